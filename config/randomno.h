// The suite's one uniform random generator: Park and Miller's minimal
// standard generator behind a 32-entry Bays-Durham shuffle.  Its state travels
// with the configuration file and with randomno.dat.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace suite {

// The random state (block ran1com).
struct ran1com {
    std::int32_t ncalls = 0;  // values drawn since the last reset (statistics only)
    std::int32_t idum = 0;    // the generator's current value; <= 0 requests a restart
    std::int32_t iy = 0;      // shuffle value behind the previous output; 0 requests a restart
    std::array<std::int32_t, 32> iv{};
};

// A uniform value in (0, 1); never 1.0 (the largest is 0.99999988).
float ran1(ran1com& s);

// What initran1 found.
enum class ran1_record {
    whole,       // a state the generator can go on from
    cut_short,   // a record cut short or not an integer: the next draw restarts
    impossible,  // a state the generator could not have made (ran1_state_fault says why)
};

// Reads the state record in free format from the lines `next_line` gives.
// On a read failure the seed, the last output and the call counter become 0
// and the table keeps what was read (cut_short).  A record read whole whose
// values the generator could not have made is left as read and reported as
// impossible: the caller refuses it, since drawing from it would index
// outside the shuffle table.
ran1_record initran1(ran1com& s, const std::function<std::optional<std::string>()>& next_line);

// Empty when ran1 can draw from `s`: a restart request (seed not positive,
// or last output 0), whose every other value the next draw replaces, or a
// running state whose seed, last output and table entries all lie in
// 1-2147483646, the values of the generator.  Otherwise what is wrong.
std::string ran1_state_fault(const ran1com& s);

// The state record: one free-format line of 35 integers (no line end).
std::string saveran1(const ran1com& s);

}  // namespace suite
