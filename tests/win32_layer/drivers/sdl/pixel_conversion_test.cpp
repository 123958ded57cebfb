// The layer's conversion of the view's 24-bit pixels into a window surface, held to SDL's own
// conversion (SDL_ConvertPixels, which the SDL driver used before and still uses for any other
// format) for every surface format the driver converts itself, and the SSE2 version held to the
// plain one on random blocks.
//
// Buffers have exactly the size of their rows, so under the sanitizers a read or write past a
// block stops the test; targets start with random bytes, so a fourth byte or a row gap that is
// written where it must be kept shows as a difference.
#include "win32_layer/drivers/sdl/pixel_conversion.h"
#include "win32_layer/drivers/sdl/sdl_surface_layout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

// Readable parameters in failure messages.
void PrintTo(const SdlSurfaceLayout& accepted, std::ostream* out) {
    *out << SDL_GetPixelFormatName(accepted.format) << " as " << pixel_layout_name(accepted.layout);
}

namespace {

// A block to convert: its size, the bytes after each row of source and target, and whether the
// source rows run upward in memory (a bottom-up bitmap, which the driver is given with a
// negative stride).
struct Shape {
    const char* name;
    int width;
    int height;
    int source_gap; // bytes after each source row
    int target_gap; // bytes after each target row
    bool bottom_up;
};

const Shape SHAPES[] = {
    {"view_on_640_wide_screen", 256, 200, 0, (640 - 256) * 4, false},
    {"one_pixel", 1, 1, 0, 0, false},
    {"one_block_less_one", 15, 3, 0, 4, false},
    {"one_block", 16, 2, 0, 0, false},
    {"block_and_one", 17, 3, 1, 3, false},
    {"odd_width_padded", 45, 9, 3, 5, false},
    {"wide_odd_width_padded", 641, 7, 7, 9, false},
    {"bottom_up_view", 256, 200, 0, 12, true},
    {"bottom_up_odd_width", 37, 6, 3, 1, true},
};

using Convert = void (*)(const std::uint8_t*, std::intptr_t, std::uint8_t*, std::intptr_t, int, int,
                         PixelLayout);

struct Implementation {
    const char* name;
    Convert convert;
};

const Implementation IMPLEMENTATIONS[] = {
    {"plain", convert_bgr24_plain},
    {"shipped", convert_bgr24},
};

std::vector<std::uint8_t> random_bytes(std::size_t count, std::mt19937* random) {
    std::vector<std::uint8_t> bytes(count);
    for (std::uint8_t& byte : bytes) {
        byte = static_cast<std::uint8_t>((*random)() >> 24);
    }
    return bytes;
}

// A source block of random pixels: the buffer, its first (top) row and the stride.
struct SourceBlock {
    std::vector<std::uint8_t> bytes;
    const std::uint8_t* top_row;
    std::intptr_t stride;
};

SourceBlock random_source(const Shape& shape, std::mt19937* random) {
    const std::intptr_t row_bytes = std::intptr_t{shape.width} * 3 + shape.source_gap;
    SourceBlock block;
    block.bytes = random_bytes(static_cast<std::size_t>(row_bytes * shape.height), random);
    block.top_row = block.bytes.data() + (shape.bottom_up ? (shape.height - 1) * row_bytes : 0);
    block.stride = shape.bottom_up ? -row_bytes : row_bytes;
    return block;
}

// SDL's conversion of the block, as the driver made it before: in one call, or row by row when
// the rows run upward.
void convert_with_sdl(const SourceBlock& source, const Shape& shape, Uint32 format,
                      std::uint8_t* target, int pitch) {
    if (source.stride > 0) {
        ASSERT_EQ(SDL_ConvertPixels(shape.width, shape.height, SDL_PIXELFORMAT_BGR24,
                                    source.top_row, static_cast<int>(source.stride), format, target,
                                    pitch),
                  0)
            << SDL_GetError();
        return;
    }
    for (int row = 0; row < shape.height; ++row) {
        ASSERT_EQ(SDL_ConvertPixels(shape.width, 1, SDL_PIXELFORMAT_BGR24,
                                    source.top_row + row * source.stride, shape.width * 3, format,
                                    target + row * pitch, pitch),
                  0)
            << SDL_GetError();
    }
}

// Where two targets first differ, as row, pixel and byte, or "" when they are equal; each row's
// block starts offset bytes into it.
std::string first_difference(const std::vector<std::uint8_t>& expected,
                             const std::vector<std::uint8_t>& got, int pitch, int offset, int width,
                             int pixel_bytes) {
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] != got[i]) {
            const int row = static_cast<int>(i / static_cast<std::size_t>(pitch));
            const int column = static_cast<int>(i % static_cast<std::size_t>(pitch)) - offset;
            const std::string where = column >= 0 && column < width * pixel_bytes
                                          ? "row " + std::to_string(row) + ", pixel " +
                                                std::to_string(column / pixel_bytes) + ", byte " +
                                                std::to_string(column % pixel_bytes)
                                          : "row " + std::to_string(row) + ", byte " +
                                                std::to_string(column) + " outside the block";
            return where + ": expected " + std::to_string(expected[i]) + ", got " +
                   std::to_string(got[i]);
        }
    }
    return "";
}

void PrintTo(const Shape& shape, std::ostream* out) {
    *out << shape.name;
}

void PrintTo(const Implementation& implementation, std::ostream* out) {
    *out << implementation.name;
}

using SdlCase = std::tuple<SdlSurfaceLayout, Shape, Implementation>;

class MatchesSdl : public testing::TestWithParam<SdlCase> {};

TEST_P(MatchesSdl, SameBytesAsSdlConvertPixels) {
    const auto& [accepted, shape, implementation] = GetParam();
    std::mt19937 random(static_cast<std::uint32_t>(shape.width * 7919 + shape.height));
    const SourceBlock source = random_source(shape, &random);
    const int pixel_bytes = bytes_per_pixel(accepted.layout);
    ASSERT_EQ(pixel_bytes, SDL_BYTESPERPIXEL(accepted.format));
    const int pitch = shape.width * pixel_bytes + shape.target_gap;
    const std::vector<std::uint8_t> before =
        random_bytes(static_cast<std::size_t>(pitch) * shape.height, &random);
    std::vector<std::uint8_t> expected = before;
    std::vector<std::uint8_t> got = before;
    convert_with_sdl(source, shape, accepted.format, expected.data(), pitch);
    implementation.convert(source.top_row, source.stride, got.data(), pitch, shape.width,
                           shape.height, accepted.layout);
    EXPECT_EQ(first_difference(expected, got, pitch, 0, shape.width, pixel_bytes), "")
        << SDL_GetPixelFormatName(accepted.format) << " as " << pixel_layout_name(accepted.layout);
}

std::string sdl_case_name(const testing::TestParamInfo<SdlCase>& info) {
    const auto& [accepted, shape, implementation] = info.param;
    std::string format = SDL_GetPixelFormatName(accepted.format);
    format.erase(0, std::string("SDL_PIXELFORMAT_").size());
    return format + "_" + shape.name + "_" + implementation.name;
}

INSTANTIATE_TEST_SUITE_P(EveryAcceptedFormat, MatchesSdl,
                         testing::Combine(testing::ValuesIn(SDL_SURFACE_LAYOUTS),
                                          testing::ValuesIn(SHAPES),
                                          testing::ValuesIn(IMPLEMENTATIONS)),
                         sdl_case_name);

#if defined(__SSE2__)

// Random blocks in every layout, at every alignment of source and target: widths up to 700,
// row gaps up to 15 bytes, both row orders.
TEST(PixelConversionSse2, SameBytesAsPlainOnRandomBlocks) {
    std::mt19937 random(0x5EED);
    for (int trial = 0; trial < 3000; ++trial) {
        const PixelLayout layout = ALL_PIXEL_LAYOUTS[random() % std::size(ALL_PIXEL_LAYOUTS)];
        Shape shape = {"random",
                       static_cast<int>(1 + random() % 700),
                       static_cast<int>(1 + random() % 6),
                       static_cast<int>(random() % 16),
                       static_cast<int>(random() % 16),
                       random() % 2 == 0};
        const int source_offset = static_cast<int>(random() % 16);
        const int target_offset = static_cast<int>(random() % 16);
        shape.source_gap += source_offset; // the block starts that far into its first row
        const SourceBlock source = random_source(shape, &random);
        const std::uint8_t* first = source.top_row + source_offset;
        const std::intptr_t stride = source.stride;
        const int pixel_bytes = bytes_per_pixel(layout);
        const int pitch = shape.width * pixel_bytes + shape.target_gap + target_offset;
        const std::vector<std::uint8_t> before =
            random_bytes(static_cast<std::size_t>(pitch) * shape.height, &random);
        std::vector<std::uint8_t> plain = before;
        std::vector<std::uint8_t> sse2 = before;
        convert_bgr24_plain(first, stride, plain.data() + target_offset, pitch, shape.width,
                            shape.height, layout);
        convert_bgr24_sse2(first, stride, sse2.data() + target_offset, pitch, shape.width,
                           shape.height, layout);
        const std::string difference =
            first_difference(plain, sse2, pitch, target_offset, shape.width, pixel_bytes);
        ASSERT_EQ(difference, "") << "trial " << trial << ": " << pixel_layout_name(layout) << ", "
                                  << shape.width << " x " << shape.height
                                  << (shape.bottom_up ? ", bottom-up" : "") << ", source offset "
                                  << source_offset << ", target offset " << target_offset;
    }
}

#endif

} // namespace
