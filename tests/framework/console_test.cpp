/*
 * Checks how a console hands out lines and ends at end of input, and that a line source built on a
 * file descriptor consumes no more bytes than the line it returns. A console wraps a line source
 * and an output stream. read_line reports the end as an empty optional. answer instead stops the
 * program with a program_stop.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <unistd.h>

#include "framework/console.h"
#include "framework/stop.h"

namespace suite {
namespace {

TEST(Console, ReadsLinesAndStopsAtEndOfInput) {
    std::ostringstream out;
    // The "\r\n" is stripped from "first", and the blank line between comes back as "" rather than
    // being skipped.
    console con(std::make_unique<string_line_source>("first\r\n\nlast"), out);
    EXPECT_EQ(con.answer(), "first");
    EXPECT_EQ(con.answer(), "");
    EXPECT_EQ(con.answer(), "last");
    // read_line signals the end with no value, while the next answer call must throw program_stop
    // with a nonzero status and an "End of input" message.
    EXPECT_FALSE(con.read_line().has_value());
    try {
        con.answer();
        FAIL() << "end of input must stop";
    } catch (const program_stop& s) {
        EXPECT_NE(s.status, 0);
        EXPECT_NE(std::string(s.what()).find("End of input"), std::string::npos);
    }
}

TEST(Console, NeverReadsPastTheLineItReturns) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string text = "one\ntwo\nthree\n";
    ASSERT_EQ(write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    // Closing the write end lets a read past the three lines see end of file rather than block.
    close(fds[1]);
    fd_line_source src(fds[0]);
    EXPECT_EQ(src.next_line().value(), "one");
    // Whatever else reads the descriptor now finds the rest intact.
    char rest[32] = {};
    const ssize_t n = read(fds[0], rest, sizeof rest);
    EXPECT_EQ(std::string(rest, static_cast<std::size_t>(n)), "two\nthree\n");
    close(fds[0]);
}

}  // namespace
}  // namespace suite
