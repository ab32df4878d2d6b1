// Full file names: every name the programs open, read or write is formed by
// one routine, which joins the extension by the caller's rule, puts the
// name after the input folder, and refuses (never cuts) a name that does not
// fit in 256 characters or that names a folder.
#include <gtest/gtest.h>

#include <sstream>

#include "framework/startup.h"
#include "tests/support/run_program.h"

namespace suite {
namespace {

using namespace suite::testing;

struct named_run {
    std::ostringstream out;
    console con{std::make_unique<string_line_source>(""), out};
    run_context ctx{con};
    explicit named_run(std::string folder, std::string separator = "/") {
        ctx.hostc[host::termination] = std::move(separator);
        ctx.dirs.input = std::move(folder);
    }
};

using rule = extension_rule;

TEST(FileNames, ExtensionRulesWorkOnTheFilePartAlone) {
    named_run run("/in/");
    struct case_ {
        const char* given;
        const char* ext;
        rule how;
        const char* name;
    };
    const case_ cases[] = {
        {"run", ".x", rule::none, "run"},
        {"run.a", ".x", rule::appended, "run.a.x"},
        {"run", ".x", rule::if_no_dot, "run.x"},
        {"run.a", ".x", rule::if_no_dot, "run.a"},
        {"v1.2/run", ".x", rule::if_no_dot, "v1.2/run.x"},
        {"run.a.b", ".ato", rule::replaces_last_dot, "run.a.ato"},
        {"v1.2/run", ".ato", rule::replaces_last_dot, "v1.2/run.ato"},
        {".h", ".ato", rule::replaces_last_dot, ".ato"},
        {"run.a.b", ".pcof", rule::replaces_after_first, "run.a.pcof"},
        {".h", ".pcof", rule::replaces_after_first, ".h.pcof"},
        {"v1.2/.h", ".pcof", rule::replaces_after_first, "v1.2/.h.pcof"},
        {"run.a.b", ".ato", rule::replaces_first_dot, "run.ato"},
        {".h.b", ".ato", rule::replaces_first_dot, ".h.ato"},
        // The extension alone, when the stem before it is empty.
        {"", ".PARTIALS.dat", rule::appended, ".PARTIALS.dat"},
        // An input file's stem ends at the first dot of its file part, or
        // before the class extension's first part where the name holds it.
        {"run1", ".PARTIALS.dat", rule::input_file_stem, "run1.PARTIALS.dat"},
        {"run1.txt", ".PARTIALS.dat", rule::input_file_stem, "run1.PARTIALS.dat"},
        {"a.b.PARTIALS.dat", ".PARTIALS.dat", rule::input_file_stem, "a.b.PARTIALS.dat"},
        {"v1.2/run", ".PARTIALS.dat", rule::input_file_stem, "v1.2/run.PARTIALS.dat"},
        {".h", ".PARTIALS.dat", rule::input_file_stem, ".h.PARTIALS.dat"},
        {"sub/.PARTIALS.dat", ".PARTIALS.dat", rule::input_file_stem, "sub/.PARTIALS.dat"},
        {"r.cfg", ".ato", rule::unless_ending, "r.cfg.ato"},
        {"r.ato", ".ato", rule::unless_ending, "r.ato"},
    };
    for (const case_& c : cases) {
        const file_name f = full_filename(run.ctx, c.given, c.ext, c.how);
        EXPECT_EQ(f.name, c.name) << c.given;
        const bool in_folder = std::string_view(c.name).find('/') == std::string_view::npos;
        EXPECT_EQ(f.full, in_folder ? "/in/" + f.name : f.name) << c.given;
        EXPECT_TRUE(f.fits()) << c.given << ": " << f.fault;
    }
}

// The files a configuration tool keeps in the input folder go after the
// folder's text whatever the name holds, also with no separator configured
// (no hostcmds.txt); the full name must fit all the same.
TEST(FileNames, AToolsFileIsAlwaysPutAfterTheInputFolder) {
    struct case_ {
        const char* separator;
        const char* folder;
        const char* given;
        const char* full;
    };
    const case_ cases[] = {
        {"/", "/in/", "run.x", "/in/run.ato"},
        {"/", "/in/", "sub/run", "/in/sub/run.ato"},
        {"", "/in/", "run", "/in/run.ato"},
        {"", "", "run", "run.ato"},
    };
    for (const case_& c : cases) {
        named_run run(c.folder, c.separator);
        const file_name f = full_filename(run.ctx, c.given, ".ato", rule::replaces_first_dot, folder_rule::always);
        EXPECT_EQ(f.full, c.full) << c.given;
        EXPECT_TRUE(f.fits()) << c.given << ": " << f.fault;
    }
    const std::string folder = "/" + std::string(250, 'd') + "/";
    named_run run(folder, "");
    const file_name f = full_filename(run.ctx, "r", ".ato", rule::appended, folder_rule::always);
    EXPECT_EQ(f.fault, "the full name " + folder + "r.ato has 257 characters, more than the 256 a file name may have");
}

// A saved name is read back by the same rule: applied to a name it made, a
// rule gives that name again, so a set saved under it reads back the same
// file.  A name with no file part is refused by every rule.
TEST(FileNames, ARuleKeepsTheNamesItMakesAndRefusesFolders) {
    const rule rules[] = {rule::appended, rule::if_no_dot, rule::replaces_last_dot, rule::replaces_after_first,
                          rule::replaces_first_dot, rule::input_file_stem, rule::unless_ending};
    const char* const names[] = {"run", "run.old", "run.a.b", ".h", ".h.b", "sub/run", "/abs/v1.2/run.x", "a..b", "..h"};
    // With a separator configured and without one (no hostcmds.txt): "/"
    // ends a folder's name either way.
    for (const char* separator : {"/", ""}) {
        named_run run("/in/", separator);
        for (const rule how : rules) {
            SCOPED_TRACE(std::string("separator \"") + separator + "\" rule " + std::to_string(static_cast<int>(how)));
            // The stem rule is the input files' own, with a class extension.
            const char* ext = how == rule::input_file_stem ? ".PARTIALS.dat" : ".pcof";
            for (const char* given : names) {
                const file_name once = full_filename(run.ctx, given, ext, how);
                ASSERT_TRUE(once.fits()) << given << ": " << once.fault;
                if (how == rule::appended) continue;  // appends again by its nature
                const file_name twice = full_filename(run.ctx, once.name, ext, how);
                EXPECT_EQ(twice.name, once.name) << given;
            }
            for (const char* folder : {"sub/", "/abs/sub/", "/", ".", "..", "sub/.", "sub/..", "/abs/sub/.."}) {
                const file_name f = full_filename(run.ctx, folder, ext, how);
                EXPECT_TRUE(f.names_folder()) << folder;
                EXPECT_EQ(f.fault, std::string("\"") + folder + "\" names a folder, not a file");
            }
            // A dot in a folder's name is not the file part's.
            EXPECT_EQ(full_filename(run.ctx, "v1.2/run", ext, how).name, std::string("v1.2/run") + ext);
        }
        // A name that the rule turns into a folder's.
        const file_name made = full_filename(run.ctx, "sub/..x", "", rule::replaces_last_dot);
        EXPECT_TRUE(made.names_folder());
        EXPECT_EQ(made.fault, "\"sub/..x\" gives the name \"sub/.\", which names a folder, not a file");
        EXPECT_TRUE(full_filename(run.ctx, "...x", "", rule::replaces_last_dot).names_folder());
        EXPECT_EQ(full_filename(run.ctx, "").fault, "no file name is given");
    }
}

// 256 characters fit and 257 do not: the name alone, the name an extension
// makes, and the name put after the input folder.  Nothing is cut.
TEST(FileNames, AFullNameFitsIn256CharactersAndIsNeverCut) {
    const std::string folder = "/" + std::string(99, 'd') + "/";  // 101 characters
    named_run run(folder);
    for (const std::size_t length : {256u, 257u}) {
        SCOPED_TRACE(length);
        const bool fits = length <= 256;
        const std::string n = std::to_string(length);

        const std::string alone = "/abs/" + std::string(length - 5, 'f');
        const file_name a = full_filename(run.ctx, alone);
        EXPECT_EQ(a.full, alone);
        EXPECT_EQ(a.fault, fits ? "" : "the file name has " + n + " characters, more than the 256 a file name may have");

        const std::string stem = "/abs/" + std::string(length - 5 - 4, 'f');
        const file_name e = full_filename(run.ctx, stem + ".b", ".ato", rule::replaces_last_dot);
        EXPECT_EQ(e.name, stem + ".ato");
        EXPECT_EQ(e.fault,
                  fits ? "" : "the .ato file name made from it has " + n + " characters, more than the 256 a file name may have");

        const std::string bare(length - folder.size(), 'b');
        const file_name f = full_filename(run.ctx, bare);
        EXPECT_EQ(f.name, bare);
        EXPECT_EQ(f.full, folder + bare);
        EXPECT_EQ(f.fault, fits ? "" : "the full name " + folder + bare + " has " + n +
                                           " characters, more than the 256 a file name may have");
    }
}

}  // namespace
}  // namespace suite
