// Names that name a folder: a name whose file part is nothing, "." or ".."
// (the folder itself, the folder above) names no file.  Given as a run name,
// as a file-name value or at the file picker it is refused, and nothing is
// read from or written under a name made from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "tests/config/fixtures.h"
#include "tests/setup/setup_fixtures.h"

namespace suite {
namespace {

using namespace suite::testing;
namespace fs = std::filesystem;

const char* const folder_names[] = {".", "..", "sub/.", "sub/..", "sub/"};

// The files of the test folder but the picker's listing.
std::map<std::string, std::string> user_files(const temp_folder& dir) {
    auto files = folder_files(dir.path());
    files.erase("dirlist.txt");
    return files;
}

// setup's editor and partials alike end the run, the name given on the
// command line or typed at the picker.  Before, "." opened the folder as a
// missing input file, and the save wrote "..PARTIALS.dat".
TEST(FolderNames, ARunNameThatNamesAFolderEndsTheRunBeforeAnythingIsRead) {
    for (const char* name : folder_names) {
        for (const bool picked : {false, true}) {
            for (const char* program : {"setup", "partials"}) {
                SCOPED_TRACE(std::string(program) + " " + name + (picked ? " picked" : ""));
                temp_folder dir;
                write_file(dir / "hostcmds.txt", unix_hostcmds());
                fs::create_directory(dir / "sub");
                const auto before = user_files(dir);
                std::vector<std::string> args{dir.with_separator(), program};
                if (std::string(program) == "setup") args.push_back("partials");
                if (!picked) args.push_back(name);
                // No .PARTIALS.dat file to offer: the picker asks for a name.
                const std::string answers = (picked ? std::string(name) + "\n" : "") + "save\ny\ne\n";
                const auto r = run_program(program_path(program), args, answers, dir.path());
                EXPECT_EQ(r.status, 1) << r.output;
                EXPECT_NE(r.output.find(std::string("\npartials> The input file ") + name + ": \"" + name +
                                        "\" names a folder, not a file - the run ends here: nothing read or written.\n"),
                          std::string::npos)
                    << r.output;
                EXPECT_EQ(user_files(dir), before);
            }
        }
    }
}

// Without hostcmds.txt no separator is configured, and names are used as
// given; a "/" still ends a folder's name: a dot in a folder is no
// extension's, and a name ending in "/" names a folder.
TEST(FolderNames, WithoutHostCommandsASlashStillEndsAFolder) {
    temp_folder dir;
    fs::create_directories(dir / "v1.2");
    auto r = run_program(program_path("setup"), {"", "setup", "partials", "v1.2/run"}, "save\ne\n", dir.path());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("\nsetup_input_file> Full filename = v1.2/run.PARTIALS.dat\n"), std::string::npos) << r.output;
    EXPECT_TRUE(fs::exists(dir / "v1.2" / "run.PARTIALS.dat"));
    const auto before = user_files(dir);
    r = run_program(program_path("setup"), {"", "setup", "partials", "v1.2/"}, "save\ne\n", dir.path());
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("\"v1.2/\" names a folder, not a file"), std::string::npos) << r.output;
    EXPECT_EQ(user_files(dir), before);
}

// A file-name value that names a folder keeps the old value, typed, picked
// or read from the input file, and the saved input file never holds it.
TEST(FolderNames, AFileNameValueThatNamesAFolderKeepsTheOldValue) {
    enum class given { typed, picked, from_file };
    for (const char* parameter : {"fnameato", "fnamepcof", "datafile", "wtsfile"}) {
        for (const char* name : folder_names) {
            for (const given how : {given::typed, given::picked, given::from_file}) {
                SCOPED_TRACE(std::string(parameter) + " " + name + " " + std::to_string(static_cast<int>(how)));
                temp_folder dir;
                fs::create_directory(dir / "sub");
                write_file(dir / "box.ato", tiny_box);
                const std::string set = std::string(parameter) + " " + name + "\n";
                std::string answers;
                if (how == given::from_file) {
                    write_file(dir / "r.KORV.inp", "r.KORV   Title of this file\nfnameato box.ato\nfnamepcof r\n" + set + "q\n");
                    answers = "save\ny\ne\n";
                } else {
                    answers = "fnameato box\nfnamepcof r\n";
                    if (how == given::typed) {
                        answers += set;
                    } else {
                        // The picker offers box.ato for fnameato (e passes over it) and
                        // asks for a data file's extension first.
                        const std::string p = parameter;
                        answers += p + " search\n" + (p == "fnameato" ? "e\n" : p == "datafile" ? ".dat\n" : "") +
                                   name + "\n";
                    }
                    answers += "save\ne\n";
                }
                const auto r = run_setup(dir, {"korv", "r"}, answers);
                EXPECT_EQ(r.status, 0) << r.output;
                EXPECT_NE(r.output.find(std::string("\nSetup korv> ") + parameter + ": \"" + name +
                                        "\" names a folder, not a file - the old value is kept\n"),
                          std::string::npos)
                    << r.output;
                const std::string saved = read_file(dir / "r.KORV.inp");
                const std::string line = "\n" + std::string(parameter) + std::string(12 - std::string(parameter).size(), ' ') +
                                         name + std::string(15, ' ');
                EXPECT_EQ(saved.find(line), std::string::npos) << saved;
                EXPECT_FALSE(fs::exists(dir / "sub" / ".pcof"));
                EXPECT_FALSE(fs::exists(dir / "..pcof"));
            }
        }
    }
}

}  // namespace
}  // namespace suite
