/*
 * Checks the file helpers. A safe_file_writer writes aside and replaces its target only on commit,
 * leaving the old contents after an uncommitted write, leaving nothing behind after a commit, and
 * keeping the target's permissions. A writer in a missing folder is not open and cannot commit. A
 * text_file_reader strips "\r", gives an empty optional at the end, and starts over after rewind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "framework/files.h"
#include "tests/support/run_program.h"

namespace suite {
namespace {

using testing::read_file;
using testing::temp_folder;
using testing::write_file;

TEST(SafeFileWriter, ReplacesOnlyWhenCommitted) {
    temp_folder dir;
    const auto target = (dir / "user.ato").string();
    write_file(target, "old contents\n");
    {
        safe_file_writer w(target);
        ASSERT_TRUE(w.is_open());
        w.stream() << "half written";
        // destroyed without commit: an interrupted write
    }
    // The writer was destroyed before commit, so the target still holds its old text.
    EXPECT_EQ(read_file(target), "old contents\n");
    {
        safe_file_writer w(target);
        w.stream() << "new contents\n";
        ASSERT_TRUE(w.commit());
    }
    EXPECT_EQ(read_file(target), "new contents\n");
    // No temporary files are left behind.
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++n;
    }
    // Exactly one entry, the target, means the writer's working file was moved or removed rather
    // than left beside it.
    EXPECT_EQ(n, 1);
}

TEST(SafeFileWriter, FailsWithoutTouchingAnythingInAMissingFolder) {
    temp_folder dir;
    safe_file_writer w((dir / "missing" / "x.ato").string());
    EXPECT_FALSE(w.is_open());
    EXPECT_FALSE(w.commit());
}

TEST(SafeFileWriter, KeepsThePermissionsOfTheFileItReplaces) {
    temp_folder dir;
    const auto target = (dir / "p.txt").string();
    write_file(target, "x");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    safe_file_writer w(target);
    w.stream() << "y";
    ASSERT_TRUE(w.commit());
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    // Masking with 0777 compares only the permission bits, since st_mode also holds the file type.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(TextFileReader, ReadsLinesAndRewinds) {
    temp_folder dir;
    write_file(dir / "a.txt", "one\r\ntwo\n");
    text_file_reader r((dir / "a.txt").string());
    ASSERT_TRUE(r.is_open());
    EXPECT_EQ(r.next_line().value(), "one");
    EXPECT_EQ(r.next_line().value(), "two");
    EXPECT_FALSE(r.next_line());
    r.rewind();
    EXPECT_EQ(r.next_line().value(), "one");
    EXPECT_FALSE(text_file_reader((dir / "none").string()).is_open());
}

}  // namespace
}  // namespace suite
