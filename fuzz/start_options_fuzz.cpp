// The Linux program's command line on any arguments: every request it accepts is within the
// options' limits, and every refusal is a line that names something.
#include "fuzz/fuzz_input.h"
#include "linux_program/start_options.h"
#include "win32_layer/layer_control.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> arguments = fuzz_arguments(data, size);
    StartOptions options;
    std::string error;
    switch (parse_start_options(arguments, &options, &error)) {
    case StartRequest::run:
        fuzz_check(options.scale >= 1 && options.scale <= WIN32_MAX_SCREEN_SCALE,
                   "scale within 1..WIN32_MAX_SCREEN_SCALE");
        fuzz_check(error.empty(), "no refusal text for a request taken");
        break;
    case StartRequest::error:
        fuzz_check(!error.empty(), "a refusal says something");
        break;
    case StartRequest::help:
    case StartRequest::version:
        break;
    }
    return 0;
}
