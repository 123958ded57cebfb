// mirn-snapshot: writes the view of a world, or one of its maps, as an image file, or a flight
// over it as an animated GIF, so the pictures the viewer shows can be examined, compared, kept and
// shared. Every refusal is one line on standard error and SNAPSHOT_REFUSED, with no file written.
#include "common/exit_codes.h"
#include "common/interrupt_cleanup.h"
#include "common/version_text.h"
#include "tools/flight_still.h"
#include "tools/image_file.h"
#include "tools/snapshot_animation.h"
#include "tools/snapshot_capture.h"
#include "tools/snapshot_options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int refuse(const std::string& problem) {
    std::fprintf(stderr, "mirn-snapshot: %s\n", problem.c_str());
    return SNAPSHOT_REFUSED;
}

// Writes what was asked for to standard output; a write that fails (a full disk, a closed pipe)
// is refused like any other failed write, so the caller never takes a lost text for success.
int answer(const std::string& text, const char* what) {
    watch_stop_signals(); // so a closed pipe is a failed write too, not an end by SIGPIPE
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        return refuse(std::string("cannot write ") + what +
                      " to standard output: " + std::strerror(errno));
    }
    return EXIT_NORMAL;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    SnapshotOptions options;
    std::string error;
    switch (parse_snapshot_options(arguments, &options, &error)) {
    case SnapshotRequest::help:
        return answer(snapshot_usage(), "the usage text");
    case SnapshotRequest::version:
        return answer(version_text("mirn-snapshot"), "the version");
    case SnapshotRequest::error:
        return refuse(error);
    case SnapshotRequest::run:
        break;
    }
    if (options.motion == SnapshotMotion::flight || options.motion == SnapshotMotion::glide) {
        return write_snapshot_animation(options, &error) ? EXIT_NORMAL : refuse(error);
    }
    // The picture is made once and written from where it lies: a contact sheet of thousands of
    // worlds takes hundreds of megabytes, which are not to be copied.
    SnapshotImage view;
    if (options.motion == SnapshotMotion::flight_still) {
        if (!flight_still_view(options, &view, &error)) {
            return refuse(error);
        }
    } else {
        view = capture_snapshot(options);
    }
    if (options.icon_size != 0) {
        const SnapshotImage icon = icon_image(view, options.icon_size);
        if (!write_image_file(options.output, icon.width, icon.height, icon.format,
                              icon.pixels.data(), &error)) {
            return refuse(error);
        }
        return EXIT_NORMAL;
    }
    return write_enlarged_image(options.output, view, options.scale, &error) ? EXIT_NORMAL
                                                                             : refuse(error);
}
