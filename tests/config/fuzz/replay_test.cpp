// Replays the fuzz target's regression inputs and seed corpus through the
// reader and the writer.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/config/fuzz/ato_check.h"
#include "tests/support/run_program.h"

namespace suite::testing {
namespace {

TEST(AtoFuzzReplay, RegressionsAndSeeds) {
    temp_folder dir;
    int replayed = 0;
    for (const char* folder : {"regressions", "corpus"}) {
        const auto root = std::filesystem::path(SUITE_SOURCE_DIR) / "tests/config/fuzz" / folder;
        for (const auto& entry : std::filesystem::directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            SCOPED_TRACE(entry.path().string());
            EXPECT_EQ(check_ato_input(entry.path().string(), (dir / "scratch").string()), "");
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0);
}

}  // namespace
}  // namespace suite::testing
