// mirn-bench-conversion: the copy of one view (256 x 200 pixels of blue, green, red) into a
// 640-pixel-wide window surface, as the SDL display driver makes it once per move, for every
// surface format the driver converts itself: the plain conversion, the SSE2 one and SDL's own
// (SDL_ConvertPixels, which the driver used before). The summary gives the fastest repetition
// of each, per copy.
#include "bench/fastest_repetition.h"
#include "win32_layer/drivers/sdl/pixel_conversion.h"
#include "win32_layer/drivers/sdl/sdl_surface_layout.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// The summary heading in main spells out 256 x 200 and 640 as text, so a change to these sizes
// must be made there too.
constexpr int VIEW_WIDTH = 256;
constexpr int VIEW_HEIGHT = 200;
constexpr int SURFACE_WIDTH = 640;
constexpr int SURFACE_HEIGHT = 480;

// The fixed seed makes every call return the same bytes, so all conversions and formats are timed
// on identical input. Rows are packed with no padding: 256 * 3 = 768 bytes each.
std::vector<std::uint8_t> view_pixels() {
    std::vector<std::uint8_t> pixels(VIEW_WIDTH * VIEW_HEIGHT * 3);
    std::mt19937 random(42);
    for (std::uint8_t& byte : pixels) {
        // The generator yields 32-bit values; the shift keeps the top eight bits, 0 to 255.
        byte = static_cast<std::uint8_t>(random() >> 24);
    }
    return pixels;
}

// Copies the view into the middle of a surface of format accepted, with convert.
template <typename Convert>
void copy_view(benchmark::State& state, const SdlSurfaceLayout& accepted, Convert convert) {
    const std::vector<std::uint8_t> view = view_pixels();
    const int pixel_bytes = bytes_per_pixel(accepted.layout);
    const int pitch = SURFACE_WIDTH * pixel_bytes;
    std::vector<std::uint8_t> surface(static_cast<std::size_t>(pitch) * SURFACE_HEIGHT);
    // Skips 140 rows and then 192 pixels to centre the view. At 4 bytes a pixel the pitch is 2560,
    // so the offset is 140 * 2560 + 192 * 4 = 359168 bytes.
    std::uint8_t* target = surface.data() + (SURFACE_HEIGHT - VIEW_HEIGHT) / 2 * pitch +
                           (SURFACE_WIDTH - VIEW_WIDTH) / 2 * pixel_bytes;
    // Only the loop body is timed; the buffers are built once before it and reused by each
    // iteration.
    for (auto _ : state) {
        convert(view.data(), target, pitch);
        // Makes the compiler assume the surface is read here, so it cannot drop the copy's writes
        // as unused.
        benchmark::ClobberMemory();
    }
}

std::string format_name(Uint32 format) {
    std::string name = SDL_GetPixelFormatName(format);
    // Cuts by length without comparing the text, so the name must start with that prefix:
    // SDL_PIXELFORMAT_RGB565 becomes RGB565.
    return name.erase(0, std::string("SDL_PIXELFORMAT_").size());
}

// Registers each case as kind/format. The summary in main rebuilds these names to find the times,
// so a renamed kind must change in both places.
void register_benchmarks() {
    for (const SdlSurfaceLayout& accepted : SDL_SURFACE_LAYOUTS) {
        const std::string format = format_name(accepted.format);
        const PixelLayout layout = accepted.layout;
        // The captures are copies because the benchmark runs only after this function has
        // returned.
        benchmark::RegisterBenchmark(("plain/" + format).c_str(), [accepted,
                                                                   layout](benchmark::State& s) {
            copy_view(s, accepted,
                      [layout](const std::uint8_t* view, std::uint8_t* target, int pitch) {
                          convert_bgr24_plain(view, VIEW_WIDTH * 3, target, pitch, VIEW_WIDTH,
                                              VIEW_HEIGHT, layout);
                      });
        })->Unit(benchmark::kMicrosecond);
#if defined(__SSE2__)
        // Registered only when the build targets SSE2; otherwise the summary finds no such entry
        // and shows 0.0 for it.
        benchmark::RegisterBenchmark(("sse2/" + format).c_str(), [accepted,
                                                                  layout](benchmark::State& s) {
            copy_view(s, accepted,
                      [layout](const std::uint8_t* view, std::uint8_t* target, int pitch) {
                          convert_bgr24_sse2(view, VIEW_WIDTH * 3, target, pitch, VIEW_WIDTH,
                                             VIEW_HEIGHT, layout);
                      });
        })->Unit(benchmark::kMicrosecond);
#endif
        benchmark::RegisterBenchmark(("sdl/" + format).c_str(), [accepted](benchmark::State& s) {
            copy_view(s, accepted,
                      [accepted](const std::uint8_t* view, std::uint8_t* target, int pitch) {
                          SDL_ConvertPixels(VIEW_WIDTH, VIEW_HEIGHT, SDL_PIXELFORMAT_BGR24, view,
                                            VIEW_WIDTH * 3, accepted.format, target, pitch);
                      });
        })->Unit(benchmark::kMicrosecond);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (!start_benchmarks(argc, argv, "0.1")) {
        return 1;
    }
    // Must come before the run, which executes only what is registered by then.
    register_benchmarks();
    FastestRepetitionReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nfastest repetition, one 256 x 200 view into a 640-wide surface, real time:\n");
    std::printf("  %-10s %10s %10s %10s %9s\n", "format", "plain", "sse2", "SDL", "SDL/sse2");
    for (const SdlSurfaceLayout& accepted : SDL_SURFACE_LAYOUTS) {
        const std::string format = format_name(accepted.format);
        // Turns nanoseconds into microseconds, and gives 0.0 for a case that has no recorded
        // result.
        const auto time = [&](const char* kind) {
            const auto found = reporter.fastest.find(std::string(kind) + "/" + format);
            return found == reporter.fastest.end() ? 0.0 : found->second.real_ns / 1000.0;
        };
        const double sse2 = time("sse2");
        // The last column is SDL's time over the SSE2 time: 30 us against 10 us prints 3.00.
        // Without an SSE2 time it prints 0.00 rather than dividing by zero.
        std::printf("  %-10s %7.1f us %7.1f us %7.1f us %9.2f\n", format.c_str(), time("plain"),
                    sse2, time("sdl"), sse2 > 0 ? time("sdl") / sse2 : 0.0);
    }
    return 0;
}
