// The Linux program's command line on any arguments: every request it accepts is within the
// options' limits, every refusal is one line that names something, and --help and --version
// are answered only alone.
#include "fuzz/fuzz_input.h"
#include "linux_program/start_options.h"
#include "win32_layer/layer_control.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> arguments = fuzz_arguments(data, size);
    StartOptions options;
    std::string error;
    switch (parse_start_options(arguments, &options, &error)) {
    case StartRequest::run:
        fuzz_check((options.scale >= 1 && options.scale <= WIN32_MAX_SCREEN_SCALE) ||
                       options.scale == WIN32_AUTOMATIC_SCALE,
                   "scale within 1..WIN32_MAX_SCREEN_SCALE, or automatic");
        fuzz_check(options.camera_x >= 0 && options.camera_x <= CAMERA_MASK &&
                       options.camera_y >= 0 && options.camera_y <= CAMERA_MASK,
                   "camera within 0..CAMERA_MASK");
        fuzz_check(error.empty(), "no refusal text for a request taken");
        break;
    case StartRequest::error:
        fuzz_check(!error.empty(), "a refusal says something");
        fuzz_check(error.find('\n') == std::string::npos, "a refusal is one line");
        break;
    case StartRequest::help:
    case StartRequest::version:
        fuzz_check(arguments.size() == 1, "--help and --version go alone");
        break;
    }
    return 0;
}
