// Files put in place together: all of them or none.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "framework/files.h"
#include "tests/support/run_program.h"

namespace suite {
namespace {

using namespace suite::testing;
namespace fs = std::filesystem;

std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(CommitTogether, AllFilesReplaceTheirTargets) {
    temp_folder dir;
    write_file(dir / "a.txt", "old a\n");
    safe_file_writer a((dir / "a.txt").string());
    safe_file_writer b((dir / "b.txt").string());
    a.stream() << "new a\n";
    b.stream() << "new b\n";
    EXPECT_TRUE(commit_together({&a, &b}));
    EXPECT_EQ(read_file(dir / "a.txt"), "new a\n");
    EXPECT_EQ(read_file(dir / "b.txt"), "new b\n");
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST(CommitTogether, AFailedRenamePutsBackTheFilesAlreadyReplaced) {
    temp_folder dir;
    write_file(dir / "a.txt", "old a\n");
    safe_file_writer a((dir / "a.txt").string());
    safe_file_writer b((dir / "b.txt").string());
    safe_file_writer c((dir / "c.txt").string());
    a.stream() << "new a\n";
    b.stream() << "new b\n";
    c.stream() << "new c\n";
    // c's temporary file vanishes before it can be renamed.
    for (const auto& n : names_in(dir.path())) {
        if (n.rfind("c.txt.tmp", 0) == 0) fs::remove(dir / n);
    }
    const safe_file_writer* failed = nullptr;
    EXPECT_FALSE(commit_together({&a, &b, &c}, &failed));
    EXPECT_EQ(failed, &c);
    EXPECT_EQ(c.error(), "No such file or directory");
    EXPECT_EQ(read_file(dir / "a.txt"), "old a\n");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"a.txt"});
}

TEST(CommitTogether, ATargetThatCannotBeReplacedChangesNothing) {
    temp_folder dir;
    write_file(dir / "a.txt", "old a\n");
    fs::create_directory(dir / "b.txt");
    safe_file_writer a((dir / "a.txt").string());
    safe_file_writer b((dir / "b.txt").string());
    a.stream() << "new a\n";
    b.stream() << "new b\n";
    const safe_file_writer* failed = nullptr;
    EXPECT_FALSE(commit_together({&a, &b}, &failed));
    EXPECT_EQ(failed, &b);
    EXPECT_EQ(b.error(), "Is a directory");
    EXPECT_EQ(read_file(dir / "a.txt"), "old a\n");
    EXPECT_TRUE(fs::is_directory(dir / "b.txt"));
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"a.txt", "b.txt"}));
}

// Sets or clears the append-only flag of a file; false when this file
// system or this user cannot.
bool set_append_only(const fs::path& p, bool on) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

TEST(CommitTogether, AnOldFileThatCannotBeKeptIsRefusedWithTheSystemsReason) {
    // The first file's old copy is kept under a second name (a hard link)
    // until the set is in place.  A link the system refuses, as protected
    // hard links refuse another user's symbolic link, or as here an
    // append-only file, names the first file and the system's reason.
    temp_folder dir;
    write_file(dir / "a.txt", "old a\n");
    if (!set_append_only(dir / "a.txt", true)) GTEST_SKIP() << "no append-only files here";
    safe_file_writer a((dir / "a.txt").string());
    safe_file_writer b((dir / "b.txt").string());
    a.stream() << "new a\n";
    b.stream() << "new b\n";
    const safe_file_writer* failed = nullptr;
    const bool committed = commit_together({&a, &b}, &failed);
    set_append_only(dir / "a.txt", false);
    EXPECT_FALSE(committed);
    EXPECT_EQ(failed, &a);
    EXPECT_EQ(a.error(), "Operation not permitted");
    EXPECT_EQ(read_file(dir / "a.txt"), "old a\n");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"a.txt"});
}

TEST(CommitTogether, ReplacesFilesWhoseNamesAlmostFillAFolderEntry) {
    // The old file is kept under a second name while the set goes in place;
    // that name must fit a folder entry however long the target's name is.
    temp_folder dir;
    const std::string longest(250, 'n');
    write_file(dir / longest, "old long\n");
    write_file(dir / "a.txt", "old a\n");
    safe_file_writer a((dir / "a.txt").string());
    safe_file_writer b((dir / longest).string());
    a.stream() << "new a\n";
    b.stream() << "new long\n";
    EXPECT_TRUE(commit_together({&a, &b})) << b.error();
    EXPECT_EQ(read_file(dir / "a.txt"), "new a\n");
    EXPECT_EQ(read_file(dir / longest), "new long\n");
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"a.txt", longest}));
}

}  // namespace
}  // namespace suite
