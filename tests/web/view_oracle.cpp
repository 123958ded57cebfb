// mirn-view-oracle: what the browser test asks of the renderer, as a small program that the
// Python driver calls (the world search is the desktop end-to-end driver's, tests/e2e/).
//
//   mirn-view-oracle seed VIEW_FILE           the world a view shows from the start camera
//   mirn-view-oracle frame TICK X Y           the frame of tick TICK's world from camera (X, Y)
//   mirn-view-oracle png WIDTH HEIGHT RGBA_FILE OUT.png
//
// VIEW_FILE and frame's output are a Frame's bytes (256 x 200, blue, green, red, top row first).
// seed prints the odd seed, or exits 1 with one line when no world gives the view. frame writes to
// standard output and builds the world as the program does (build_world keeps the low 16 bits).
// png keeps a canvas dump (red, green, blue, alpha) as a PNG for a failure report.
#include "common/strict_decimal.h"
#include "harness/world_search.h"
#include "tools/image_file.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sched.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

[[noreturn]] void usage(const char* problem) {
    std::fprintf(stderr,
                 "mirn-view-oracle: %s\n"
                 "usage: mirn-view-oracle seed VIEW_FILE\n"
                 "       mirn-view-oracle frame TICK X Y\n"
                 "       mirn-view-oracle png WIDTH HEIGHT RGBA_FILE OUT.png\n",
                 problem);
    std::exit(2);
}

// A decimal whole number within 0..limit, or usage().
std::int64_t number(const char* text, std::int64_t limit) {
    std::int64_t value = 0;
    if (parse_decimal(text, 0, limit, &value) != DecimalResult::ok) {
        usage((std::string("not a number in 0..") + std::to_string(limit) + ": " + text).c_str());
    }
    return value;
}

std::vector<std::uint8_t> read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        usage((std::string("cannot read ") + path).c_str());
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int workers() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    return sched_getaffinity(0, sizeof cores, &cores) == 0
               ? CPU_COUNT(&cores)
               : static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
}

int find_seed(const char* path) {
    const std::vector<std::uint8_t> bytes = read_file(path);
    if (bytes.size() != sizeof(Frame)) {
        usage("the view file is not one frame (256 x 200 x 3 bytes)");
    }
    static Frame view;
    std::copy(bytes.begin(), bytes.end(), view.bytes);
    std::uint32_t seed = 0;
    std::string error;
    if (!find_world_seed(view, workers(), &seed, &error)) {
        std::printf("the world search did not cover every world: %s\n", error.c_str());
        return 1;
    }
    if (seed == 0) {
        std::printf("no world gives this view from the start camera\n");
        return 1;
    }
    std::printf("%u\n", seed);
    return 0;
}

int write_frame(const char* tick, const char* x, const char* y) {
    static Frame frame;
    const auto seed = static_cast<std::uint32_t>(number(tick, 0xFFFFFFFF));
    render_view((seed & 0xFFFFu) | 1u, static_cast<std::int32_t>(number(x, 65535)),
                static_cast<std::int32_t>(number(y, 65535)), &frame);
    return std::fwrite(frame.bytes, 1, sizeof frame.bytes, stdout) == sizeof frame.bytes ? 0 : 1;
}

int write_png(const char* width_text, const char* height_text, const char* in, const char* out) {
    const int width = static_cast<int>(number(width_text, 65535));
    const int height = static_cast<int>(number(height_text, 65535));
    const std::vector<std::uint8_t> rgba = read_file(in);
    if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        usage("the dump's size is not WIDTH x HEIGHT x 4 bytes");
    }
    std::vector<std::uint8_t> rgb;
    rgb.reserve(rgba.size() / 4 * 3);
    for (std::size_t at = 0; at < rgba.size(); at += 4) {
        rgb.insert(rgb.end(), rgba.begin() + static_cast<std::ptrdiff_t>(at),
                   rgba.begin() + static_cast<std::ptrdiff_t>(at + 3));
    }
    std::string error;
    if (!write_image_file(out, width, height, PixelFormat::rgb24, rgb.data(), &error)) {
        std::fprintf(stderr, "mirn-view-oracle: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "seed" && argc == 3) {
        return find_seed(argv[2]);
    }
    if (command == "frame" && argc == 5) {
        return write_frame(argv[2], argv[3], argv[4]);
    }
    if (command == "png" && argc == 6) {
        return write_png(argv[2], argv[3], argv[4], argv[5]);
    }
    usage("unknown command or wrong number of arguments");
}
