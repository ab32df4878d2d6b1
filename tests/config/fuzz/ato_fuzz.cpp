// libFuzzer target: any bytes as a configuration file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/config/fuzz/ato_check.h"

// The bytes go to a per-process file under TMPDIR, or /tmp when it is unset or empty. A broken
// promise is printed and the process aborts, so the fuzzer keeps the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Never destroyed, so that the clean-up at exit can still use it.
    static const std::string& base = *[] {
        const char* tmp = std::getenv("TMPDIR");
        std::string b = tmp && *tmp ? tmp : "/tmp";
        b += "/ato_fuzz_";
        // The process id keeps parallel fuzz processes from sharing scratch files.
        b += std::to_string(getpid());
        // Removes the input and the three written files at exit.
        std::atexit([] {
            for (const char* end : {".in", ".1.ato", ".2.ato", ".3.ato"}) std::remove((base + end).c_str());
        });
        return new std::string(b);
    }();
    const std::string input = base + ".in";
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::string broken = suite::testing::check_ato_input(input, base);
    if (!broken.empty()) {
        std::fprintf(stderr, "ato_fuzz: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
