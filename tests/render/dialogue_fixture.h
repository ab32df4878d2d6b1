// The plotting library's dialogue for tests: a parameter file written in a
// temporary folder, and a console whose terminal answers are given as text
// and whose output is kept.
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "framework/console.h"
#include "framework/files.h"
#include "render/questions.h"
#include "tests/support/run_program.h"

namespace suite::testing {

struct dialogue {
    temp_folder dir;
    text_file_reader params;
    std::ostringstream out;
    console con;
    plot_dialogue io{con, params};
    explicit dialogue(const std::string& answers, const std::string& terminal = "")
        : con(std::make_unique<string_line_source>(terminal), out) {
        write_file(dir / "plot.txt", answers);
        params.open((dir / "plot.txt").string());
    }
};

}  // namespace suite::testing
