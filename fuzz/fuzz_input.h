// What the fuzz targets share: the fuzzer's bytes turned into the shapes the readers take, and a
// check that stops the run (libFuzzer keeps the input that made it stop) when a reader breaks
// its contract.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Ends the run with `what` when `holds` is false: a broken contract is a finding like a crash.
inline void fuzz_check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "contract broken: %s\n", what);
        std::abort();
    }
}

// The bytes as a command line: arguments separated by NUL bytes, as the system hands them over.
inline std::vector<std::string> fuzz_arguments(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments;
    std::string argument;
    for (std::size_t at = 0; at < size; ++at) {
        if (data[at] == 0) {
            arguments.push_back(argument);
            argument.clear();
        } else {
            argument += static_cast<char>(data[at]);
        }
    }
    if (size > 0) {
        arguments.push_back(argument);
    }
    return arguments;
}
