// mirn-snapshot's command line on any arguments: every request it accepts is within the
// options' limits and names an output, every refusal is one line that names something, and
// --help and --version are answered only alone.
#include "fuzz/fuzz_input.h"
#include "tools/snapshot_options.h"

// Turns the input bytes into an argument list, passes it to parse_snapshot_options once and checks
// the outcome by the rules of the request that comes back. A run is judged by the options filled
// in, a refusal by its error text, and help or version by how many arguments were given. The
// function returns 0 whichever request it was, so a broken rule shows through fuzz_check and not
// through the result.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> arguments = fuzz_arguments(data, size);
    SnapshotOptions options;
    std::string error;
    switch (parse_snapshot_options(arguments, &options, &error)) {
    case SnapshotRequest::run:
        fuzz_check(!options.output.empty(), "an output is named");
        fuzz_check(options.camera_x >= 0 && options.camera_x <= CAMERA_MASK &&
                       options.camera_y >= 0 && options.camera_y <= CAMERA_MASK,
                   "camera within 0..CAMERA_MASK");
        fuzz_check(options.scale >= 1 && options.scale <= SNAPSHOT_MAX_SCALE,
                   "scale within 1..SNAPSHOT_MAX_SCALE");
        fuzz_check(options.icon_size >= 0 && options.icon_size <= ICON_MAX_SIZE,
                   "icon within 0..ICON_MAX_SIZE");
        // The limits on frames and steps bind a glide alone: for another motion the first operand
        // is true and the rest is not evaluated.
        fuzz_check(options.motion != SnapshotMotion::glide ||
                       (options.frames >= 1 && options.frames <= GLIDE_MAX_FRAMES &&
                        options.glide_dx >= -GLIDE_MAX_STEP && options.glide_dx <= GLIDE_MAX_STEP &&
                        options.glide_dy >= -GLIDE_MAX_STEP && options.glide_dy <= GLIDE_MAX_STEP),
                   "glide frames within 1..GLIDE_MAX_FRAMES, steps within GLIDE_MAX_STEP");
        fuzz_check(options.motion != SnapshotMotion::flight || !options.flight_path.empty(),
                   "a flight names its file");
        break;
    case SnapshotRequest::error:
        fuzz_check(!error.empty(), "a refusal says something");
        fuzz_check(error.find('\n') == std::string::npos, "a refusal is one line");
        break;
    case SnapshotRequest::help:
    case SnapshotRequest::version:
        fuzz_check(arguments.size() == 1, "--help and --version go alone");
        break;
    }
    return 0;
}
