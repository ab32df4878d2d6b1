// Files put in place together: all of them or none.
#include <gtest/gtest.h>

#include <filesystem>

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
    EXPECT_FALSE(commit_together({&a, &b, &c}));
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
    EXPECT_FALSE(commit_together({&a, &b}));
    EXPECT_EQ(read_file(dir / "a.txt"), "old a\n");
    EXPECT_TRUE(fs::is_directory(dir / "b.txt"));
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"a.txt", "b.txt"}));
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
