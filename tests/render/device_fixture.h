// A graphics device opened in a temporary folder for tests that draw in
// process; it is closed when the object goes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "framework/console.h"
#include "render/pgplot_layer.h"
#include "render/sftbuf.h"
#include "tests/support/run_program.h"

namespace suite::testing {

struct device_run {
    temp_folder dir;
    std::ostringstream out;
    console con{std::make_unique<string_line_source>(""), out};
    sftbuf b{con};
    std::string path(const std::string& name) const { return (dir / name).string(); }
    void open(const std::string& name, const std::string& type) {
        ASSERT_EQ(pgplot::pgbegin(con, path(name) + "/" + type, 1, 1), 1);
        pgplot::page();
    }
    ~device_run() { pgplot::pgend(); }
};

}  // namespace suite::testing
