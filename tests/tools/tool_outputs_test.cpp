// Where cfgblend, graftmol and pairstat put what they write, and what they do
// when it cannot be written.
#include <gtest/gtest.h>

#include <map>

#include "tests/analysis/program_fixtures.h"
#include "tests/tools/ato_fixtures.h"
#include "tests/tools/tool_runs.h"

namespace suite::testing {
namespace {

namespace fs = std::filesystem;

// The three programs on their small inputs, with the output name given as
// `out` (the answer to the last question for cfgblend, word 14 for graftmol).
struct tool_case {
    const char* program;
    std::vector<std::string> words;
    std::string answers;
};

tool_case blend(const std::string& out) { return {"cfgblend", {"1"}, "e\nmethane\n2\n0.1\n" + out + "\n"}; }
tool_case graft(const std::string& out) {
    return {"graftmol", {"methane", "H", "C", "0", "1", "5", "ethane", "C", "H", "0", "0", "0", out}, ""};
}

struct inputs : tool_folder {
    inputs() {
        fx_config m, e;
        m.molecules = {methane({0, 0, 0})};
        m.types = e.types = carbon_hydrogen();
        e.molecules = {ethane({1, 1, 1})};
        put("methane.ato", m.text());
        put("ethane.ato", e.text());
        fs::create_directory(*this / "sub");
        write_file(*this / "sub" / "ethane.ato", e.text());
    }
};

// Names that would lead out of the input folder, or name a folder, are
// refused and asked for again; pairstat puts its table in the input folder whatever folder the
// configuration came from.
TEST(ToolOutputs, StayInTheInputFolder) {
    for (const auto& c : {blend("../up"), graft("../up")}) {
        SCOPED_TRACE(c.program);
        inputs f;
        const auto r = f.run(c.program, c.words, c.answers + "sub/x\n..\nmix\n");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(count_of(r.output, " would name a file outside the input folder - give a plain name"), 2u)
            << r.output;
        EXPECT_EQ(count_of(r.output, "> File name ..: \"..\" names a folder, not a file - give the name of a file"), 1u)
            << r.output;
        EXPECT_TRUE(fs::exists(f / "mix.ato"));
        EXPECT_FALSE(fs::exists(f.path().parent_path() / "up.ato"));
        EXPECT_FALSE(fs::exists(f / "sub" / "x.ato"));
    }
    inputs f;
    const auto r = f.run("pairstat", {f.with_separator() + "sub/ethane"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(fs::exists(f / "ethane.bonds"));
    EXPECT_FALSE(fs::exists(f / "sub" / "ethane.bonds"));
}

// A file in the way (a folder of the output's name) is reported, the run
// ends with an error status and the folder is left as it was.
TEST(ToolOutputs, AnOutputThatCannotBeWrittenEndsTheRunWithAnError) {
    struct case_ {
        tool_case run;
        std::string blocked;
        std::string message;
    };
    const case_ cases[] = {
        {blend("blocked"), "blocked.ato", "moloutc> Problems with file "},
        {graft("blocked"), "blocked.ato", "moloutc> Problems with file "},
        {{"pairstat", {"ethane"}, ""}, "ethane.bonds", "bonds> Could not write "},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.run.program);
        inputs f;
        fs::create_directory(f / c.blocked);
        const auto r = f.run(c.run.program, c.run.words, c.run.answers);
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_TRUE(holds(r.output, c.message + f.with_separator() + c.blocked)) << r.output;
        EXPECT_TRUE(fs::is_directory(f / c.blocked));
        EXPECT_TRUE(fs::is_empty(f / c.blocked));
    }
}

// Every file of the folder with its contents, but the listing that the file
// picker writes for the user to choose from.
std::map<std::string, std::string> user_files(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.is_regular_file() && e.path().filename() != "dirlist.txt")
            files[e.path().filename().string()] = read_file(e.path());
    }
    return files;
}

// A configuration whose box has no usable volume, or that has no atoms to
// count (charge-only sites alone), is refused by every tool as soon as it is
// read, naming the reason: the tools that stop say so and end with an error
// status, cfgblend and graftmol ask for another file (here the input ends).
// No file changes.
TEST(ToolOutputs, AnUnusableBoxOrNoAtomsToCountIsRefusedBeforeAnythingIsWritten) {
    struct case_ {
        tool_case run;
        std::string problems, ending;  // the lines that name the file, around its name
    };
    const std::string stops = "\nRoutine will exit now\n";
    const case_ cases[] = {
        {{"pairstat", {"ethane"}, ""}, "Problems with .ato file ", stops},
        {{"boxshuffle", {"ethane"}, ""}, "Problems with .ato file ", stops},
        {{"molshake", {"ethane", "1", "1"}, ""}, "molshake> Problems with .ato file ", stops},
        {{"cfgshow", {"ethane"}, "3\n1\n0\n"}, "Problems with .ato file ", stops},
        {{"cfgblend", {"1"}, "e\nethane\n"}, "Problems with .ato file ", " Try again.\n"},
        {graft("mix"), "Problems with .ato file ", " Try again.\n"},  // the target
    };
    for (const case_& c : cases) {
        const auto ethane_in = [](double edge) {
            fx_config bad;
            bad.box = edge;
            bad.molecules = {ethane({1, 1, 1})};
            bad.types = carbon_hydrogen();
            return bad.text();
        };
        for (const unusable_configuration& u : unusable_configurations(ethane_in)) {
            SCOPED_TRACE(std::string(c.run.program) + " " + u.what);
            inputs f;
            f.put("ethane.ato", u.text);
            const auto before = user_files(f.path());

            const auto r = f.run(c.run.program, c.run.words, c.run.answers);
            EXPECT_EQ(r.status, 1) << r.output;
            const std::string name = f.with_separator() + "ethane.ato";
            EXPECT_TRUE(holds(r.output, u.line(name) + "\n\n" + c.problems + name + c.ending))
                << r.output;
            EXPECT_EQ(user_files(f.path()), before) << "no file changed, none left behind";
        }
    }
}

}  // namespace
}  // namespace suite::testing
