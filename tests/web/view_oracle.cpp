// mirn-view-oracle: what the browser test asks of the renderer, as a small program that the
// Python driver calls (the world search is the desktop end-to-end driver's, tests/e2e/).
//
//   mirn-view-oracle seed VIEW_FILE           the world a view shows from the start camera
//   mirn-view-oracle frame TICK X Y           the frame of tick TICK's world from camera (X, Y)
//   mirn-view-oracle png WIDTH HEIGHT RGBA_FILE OUT.png
//   mirn-view-oracle changed SHOWN.png HIDDEN.png [LEFT TOP RIGHT BOTTOM]...
//   mirn-view-oracle blocks SHOT.png LEFT TOP SCALE TICK X Y
//   mirn-view-oracle autopilot TICK RATE MS...
//
// VIEW_FILE and frame's output are a Frame's bytes (256 x 200, blue, green, red, top row first).
// seed prints the odd seed, or exits 1 with one line when no world gives the view. frame writes to
// standard output and builds the world as the program does (build_world keeps the low 16 bits).
// png keeps a canvas dump (red, green, blue, alpha) as a PNG for a failure report. changed compares
// two screenshots of one size pixel for pixel and prints one line: their width and height, how
// many pixels differ, how many of those lie inside the rectangles given ([LEFT, RIGHT) x
// [TOP, BOTTOM), pixels of the screenshots), and the first of those as X,Y (or -,-). blocks checks
// that a screenshot shows the frame of tick TICK's world from camera (X, Y) with its top-left
// corner at (LEFT, TOP), every frame pixel a whole SCALE x SCALE block, and prints one line: how
// many screenshot pixels differ, and the first as X,Y (or -,-). autopilot prints, for each
// instant MS (milliseconds since the first view, in increasing order), one line "X Y": the
// camera after every move of tick TICK's autopilot at RATE moves a second due by then, from the
// start camera (autopilot/autopilot.h, steered as flight/flight_file.h steers); RATE "default" is
// the rate the program flies without one.
#include "autopilot/autopilot.h"
#include "common/strict_decimal.h"
#include "flight/flight_file.h"
#include "harness/world_search.h"
#include "tools/image_file.h"

#include <png.h>

#include <algorithm>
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
                 "       mirn-view-oracle png WIDTH HEIGHT RGBA_FILE OUT.png\n"
                 "       mirn-view-oracle changed SHOWN.png HIDDEN.png [LEFT TOP RIGHT BOTTOM]...\n"
                 "       mirn-view-oracle blocks SHOT.png LEFT TOP SCALE TICK X Y\n"
                 "       mirn-view-oracle autopilot TICK RATE MS...\n",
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

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

Picture read_png(const char* path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path) == 0) {
        usage((std::string("cannot read the PNG file ") + path).c_str());
    }
    image.format = PNG_FORMAT_RGBA;
    Picture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) == 0) {
        usage((std::string("cannot decode the PNG file ") + path).c_str());
    }
    return picture;
}

int compare_pictures(int argc, char** argv) {
    const Picture shown = read_png(argv[2]);
    const Picture hidden = read_png(argv[3]);
    if (shown.width != hidden.width || shown.height != hidden.height) {
        usage("the screenshots differ in size");
    }
    struct Box {
        std::int64_t left, top, right, bottom;
    };
    std::vector<Box> boxes;
    for (int at = 4; at + 3 < argc; at += 4) {
        boxes.push_back({number(argv[at], 1 << 20), number(argv[at + 1], 1 << 20),
                         number(argv[at + 2], 1 << 20), number(argv[at + 3], 1 << 20)});
    }
    long long changed = 0;
    long long inside = 0;
    int first_x = -1;
    int first_y = -1;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * shown.width + x) * 4;
            if (std::equal(shown.rgba.begin() + at, shown.rgba.begin() + at + 4,
                           hidden.rgba.begin() + at)) {
                continue;
            }
            ++changed;
            for (const Box& box : boxes) {
                if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) {
                    if (inside++ == 0) {
                        first_x = x;
                        first_y = y;
                    }
                    break;
                }
            }
        }
    }
    if (first_x < 0) {
        std::printf("%d %d %lld %lld -,-\n", shown.width, shown.height, changed, inside);
    } else {
        std::printf("%d %d %lld %lld %d,%d\n", shown.width, shown.height, changed, inside, first_x,
                    first_y);
    }
    return 0;
}

int compare_blocks(char** argv) {
    const Picture shot = read_png(argv[2]);
    const std::int64_t left = number(argv[3], 1 << 20);
    const std::int64_t top = number(argv[4], 1 << 20);
    const std::int64_t scale = number(argv[5], 64);
    const auto seed = static_cast<std::uint32_t>(number(argv[6], 0xFFFFFFFF));
    static Frame frame;
    render_view((seed & 0xFFFFu) | 1u, static_cast<std::int32_t>(number(argv[7], 65535)),
                static_cast<std::int32_t>(number(argv[8], 65535)), &frame);
    if (scale < 1 || left + FRAME_WIDTH * scale > shot.width ||
        top + FRAME_HEIGHT * scale > shot.height) {
        std::printf("%lld -,- (the blocks do not fit the screenshot)\n",
                    static_cast<long long>(FRAME_WIDTH * scale * FRAME_HEIGHT * scale));
        return 0;
    }
    long long wrong = 0;
    long long first_x = -1;
    long long first_y = -1;
    for (std::int64_t y = 0; y < FRAME_HEIGHT * scale; ++y) {
        for (std::int64_t x = 0; x < FRAME_WIDTH * scale; ++x) {
            const std::uint8_t* want =
                frame.bytes + ((y / scale) * FRAME_WIDTH + x / scale) * 3; // blue, green, red
            const std::uint8_t* seen =
                shot.rgba.data() + ((top + y) * shot.width + left + x) * 4; // red, green, blue
            if (seen[0] != want[2] || seen[1] != want[1] || seen[2] != want[0]) {
                if (wrong++ == 0) {
                    first_x = left + x;
                    first_y = top + y;
                }
            }
        }
    }
    if (wrong == 0) {
        std::printf("0 -,-\n");
    } else {
        std::printf("%lld %lld,%lld\n", wrong, first_x, first_y);
    }
    return 0;
}

} // namespace

int autopilot_cameras(int argc, char** argv) {
    const auto tick = static_cast<std::uint32_t>(number(argv[2], 0xFFFFFFFF));
    const bool by_default = std::string(argv[3]) == "default";
    Autopilot pilot =
        autopilot_for(tick, by_default ? AUTOPILOT_DEFAULT_RATE
                                       : static_cast<int>(number(argv[3], AUTOPILOT_MAX_RATE)));
    std::uint64_t next = 0;
    std::int32_t x = CAMERA_START;
    std::int32_t y = CAMERA_START;
    for (int at = 4; at < argc; ++at) {
        const auto ms = static_cast<std::uint64_t>(number(argv[at], 0xFFFFFFFF));
        while (autopilot_move_ms(pilot, next) <= ms) {
            const AutopilotMove move = autopilot_next(&pilot);
            steer_by_move(&x, &y, {move.dx, move.dy, 0});
            ++next;
        }
        std::printf("%d %d\n", x, y);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "autopilot" && argc >= 5) {
        return autopilot_cameras(argc, argv);
    }
    if (command == "seed" && argc == 3) {
        return find_seed(argv[2]);
    }
    if (command == "frame" && argc == 5) {
        return write_frame(argv[2], argv[3], argv[4]);
    }
    if (command == "png" && argc == 6) {
        return write_png(argv[2], argv[3], argv[4], argv[5]);
    }
    if (command == "blocks" && argc == 9) {
        return compare_blocks(argv);
    }
    if (command == "changed" && argc >= 4 && (argc - 4) % 4 == 0) {
        return compare_pictures(argc, argv);
    }
    usage("unknown command or wrong number of arguments");
}
