// A clock the end-to-end test controls, for the program under test: a small library preloaded
// into it (LD_PRELOAD) makes its CLOCK_MONOTONIC, the clock its played flights and its autopilot
// keep time by, read the milliseconds the test last wrote into a shared file, and nothing else.
// The program's waits still last real time (they wait until a move is due by the clock it reads),
// so a move due by the time the test sets shows up within one such wait.
#pragma once

#include <cstdint>

// The environment variable naming the shared file: TEST_CLOCK_BYTES bytes, the milliseconds as
// one std::uint64_t in the machine's order, written whole.
inline constexpr const char* TEST_CLOCK_VARIABLE = "MIRN_TEST_CLOCK_FILE";
inline constexpr int TEST_CLOCK_BYTES = 8;
