// The image-file writer: the extension picks the format, the bytes are exactly the image given,
// and a refused or failed write leaves the folder as it was (no new file, no stray temporary, an
// existing target untouched).
#include "common/pixel_enlarge.h"
#include "tests/tools/snapshot_support.h"
#include "tools/image_file.h"
#include "tools/snapshot_capture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

// The table pins where an extension is looked for: only after the last dot of the last path
// component. So "d.v1/map.pgm" is a pgm although its folder has a dot, "d.png/picture" has no
// extension, and "a.png.txt" is refused for its txt. A lone "-" counts as png, but "--" is
// refused.
TEST(ImageKindForPath, ExtensionDecidesCaseInsensitively) {
    const struct {
        const char* path;
        bool known;
        ImageKind kind;
    } cases[] = {
        {"a.png", true, ImageKind::png},
        {"shots/A.PNG", true, ImageKind::png},
        {"x.PpM", true, ImageKind::ppm},
        {"d.v1/map.pgm", true, ImageKind::pgm},
        {"-", true, ImageKind::png},
        {"a.jpg", false, ImageKind::png},
        {"png", false, ImageKind::png},
        {"a.png.txt", false, ImageKind::png},
        {"d.png/picture", false, ImageKind::png},
        {"a.", false, ImageKind::png},
        {"", false, ImageKind::png},
        {"--", false, ImageKind::png},
    };
    for (const auto& c : cases) {
        // Starts as a kind the png and ppm rows do not expect, so those rows pass only if the call
        // really sets it.
        ImageKind kind = ImageKind::pgm;
        EXPECT_EQ(image_kind_for_path(c.path, &kind), c.known) << c.path;
        // For a refused path the kind is not compared; the png in those rows only fills the field.
        if (c.known) {
            EXPECT_EQ(kind, c.kind) << c.path;
        }
    }
}

// A 3 x 2 image whose every byte differs, so swapped rows, channels or a wrong stride show.
std::vector<std::uint8_t> sample_pixels(int channels) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(3 * 2 * channels));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // The largest index is 17, for three channels, giving 17 + 17 * 13 = 238, so no value
        // wraps past 255 and no two bytes are equal. More pixels or a bigger step could break
        // that.
        pixels[i] = static_cast<std::uint8_t>(17 + i * 13);
    }
    return pixels;
}

TEST(WriteImageFile, NetpbmFilesAreExactlyHeaderAndSamples) {
    ScratchFolder folder;
    const struct {
        const char* name;
        PixelFormat format;
        const char* header;
    } cases[] = {{"colour.ppm", PixelFormat::rgb24, "P6\n3 2\n255\n"},
                 {"grey.PGM", PixelFormat::grey8, "P5\n3 2\n255\n"}};
    for (const auto& c : cases) {
        // The writer gets a bare pointer with no length, so the channel count here must agree with
        // the format: 18 bytes for rgb24, 6 for grey8.
        const auto pixels = sample_pixels(c.format == PixelFormat::rgb24 ? 3 : 1);
        std::string error;
        ASSERT_TRUE(write_image_file(folder / c.name, 3, 2, c.format, pixels.data(), &error))
            << error;
        EXPECT_EQ(read_file(folder / c.name), c.header + std::string(pixels.begin(), pixels.end()));
    }
    // An exact set, so a leftover temporary fails the test, as would a target whose upper-case
    // extension was changed.
    EXPECT_EQ(folder.entries(), (std::set<std::string>{"colour.ppm", "grey.PGM"}));
}

TEST(WriteImageFile, PngRoundTripKeepsFormatAndEveryByte) {
    ScratchFolder folder;
    // Both formats go to the same a.png, so the grey round also replaces the colour file of the
    // first.
    for (const PixelFormat format : {PixelFormat::rgb24, PixelFormat::grey8}) {
        const int channels = format == PixelFormat::rgb24 ? 3 : 1;
        const auto pixels = sample_pixels(channels);
        std::string error;
        ASSERT_TRUE(write_image_file(folder / "a.png", 3, 2, format, pixels.data(), &error))
            << error;
        DecodedImage decoded;
        ASSERT_TRUE(decode_png(read_file(folder / "a.png"), &decoded));
        EXPECT_EQ(decoded.width, 3);
        EXPECT_EQ(decoded.height, 2);
        // Grey must come back as one channel; a file widened to RGB would look the same but fail
        // here.
        EXPECT_EQ(decoded.channels, channels);
        EXPECT_EQ(decoded.pixels, pixels);
    }
}

// The PNG that libpng's whole-image writer makes of the pixels: the bytes our PNG files must be.
std::string whole_image_png(int width, int height, PixelFormat format,
                            const std::vector<std::uint8_t>& pixels) {
    // Zeroed first, as libpng requires of a png_image before its version and size are filled in.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format == PixelFormat::grey8 ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
    const int row_bytes = width * (format == PixelFormat::grey8 ? 1 : 3);
    png_alloc_size_t size = 0;
    // With no memory given, this call only reports the size needed; the second call then writes
    // into a buffer of that size.
    EXPECT_TRUE(
        png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), row_bytes, nullptr));
    std::string bytes(size, '\0');
    EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), row_bytes,
                                          nullptr));
    png_image_free(&image);
    // The second call sets size to the bytes actually written, so the string is cut to that before
    // it is compared.
    bytes.resize(size);
    return bytes;
}

// Written row by row, whole or enlarged as it goes, a PNG is byte for byte what libpng's own
// whole-image writer makes of the same pixels: the files are the ones the tools always wrote.
TEST(WriteImageFile, PngIsWhatTheWholeImageWriterMakes) {
    const struct {
        const char* name;
        int width;
        int height;
        PixelFormat format;
        int scale;
    } cases[] = {
        {"rgb_small", 3, 2, PixelFormat::rgb24, 1},
        {"grey_small", 3, 2, PixelFormat::grey8, 1},
        {"rgb_view", 256, 200, PixelFormat::rgb24, 1},
        {"grey_wide", 777, 33, PixelFormat::grey8, 1},
        {"rgb_enlarged", 40, 30, PixelFormat::rgb24, 3},
        {"grey_enlarged", 17, 5, PixelFormat::grey8, 16},
    };
    for (const auto& c : cases) {
        SnapshotImage image;
        image.width = c.width;
        image.height = c.height;
        image.format = c.format;
        const int channels = c.format == PixelFormat::grey8 ? 1 : 3;
        image.pixels.resize(static_cast<std::size_t>(c.width * c.height * channels));
        std::uint32_t noise = 12345;
        for (std::size_t i = 0; i < image.pixels.size(); ++i) {
            // Unsigned arithmetic wraps, so the sequence is the same on every run. Of each 97
            // bytes the first 40 are i / 5, which makes runs of five equal bytes, and the other 57
            // take the top byte of noise, as the low bits of such a generator repeat soon.
            noise = noise * 1103515245u + 12345u;
            // Runs of a colour, steps and noise, so every filter has rows to choose for.
            image.pixels[i] = static_cast<std::uint8_t>(i % 97 < 40 ? i / 5 : noise >> 24);
        }
        ScratchFolder folder;
        std::string error;
        ASSERT_TRUE(write_enlarged_image(folder / "a.png", image, c.scale, &error)) << error;
        // Each pixel becomes scale * scale pixels: rgb_enlarged has 40 * 30 * 3 = 3600 bytes and
        // needs 3600 * 9 = 32400.
        std::vector<std::uint8_t> enlarged(image.pixels.size() *
                                           static_cast<std::size_t>(c.scale * c.scale));
        enlarge_pixels(image.pixels.data(), c.width * channels, c.width, c.height, channels,
                       c.scale, enlarged.data());
        // Compared inside EXPECT_TRUE so that a mismatch prints the case name and not two binary
        // files.
        EXPECT_TRUE(read_file(folder / "a.png") ==
                    whole_image_png(c.width * c.scale, c.height * c.scale, c.format, enlarged))
            << c.name;
    }
}

TEST(WriteImageFile, ReplacesAnExistingFileWithOrdinaryPermissions) {
    ScratchFolder folder;
    write_file(folder / "a.ppm", "an older, longer file that must not survive in any part");
    // The mode of a new file depends on the umask, so it is fixed here: 0666 without 022 is the
    // 0644 expected below.
    const mode_t old_mask = umask(022);
    const auto pixels = sample_pixels(3);
    std::string error;
    const bool written =
        write_image_file(folder / "a.ppm", 3, 2, PixelFormat::rgb24, pixels.data(), &error);
    // The umask belongs to the whole process, so it is put back before the first ASSERT, which
    // would leave the test early.
    umask(old_mask);
    ASSERT_TRUE(written) << error;
    // The new file is 11 header bytes and 18 samples, 29 in all, against 55 before; overwriting
    // without truncating would leave the old tail.
    EXPECT_EQ(read_file(folder / "a.ppm"),
              "P6\n3 2\n255\n" + std::string(pixels.begin(), pixels.end()));
    struct stat status {};
    ASSERT_EQ(stat((folder / "a.ppm").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
    EXPECT_EQ(folder.entries(), std::set<std::string>{"a.ppm"});
}

struct RefusedWrite {
    const char* name;
    const char* target; // inside the scratch folder
    int width;
    int height;
    PixelFormat format;
    // False where the target's folder is missing or the target is itself a folder, as no file can
    // be put there first.
    bool pre_existing_target; // whether the target can exist beforehand
};

// GoogleTest finds this by argument type, also inside the tuple parameter, and prints the name
// instead of the struct's raw bytes.
void PrintTo(const RefusedWrite& c, std::ostream* os) {
    *os << c.name;
}

const RefusedWrite refused_writes[] = {
    {"GreyAsPpm", "a.ppm", 3, 2, PixelFormat::grey8, true},
    {"ColourAsPgm", "a.pgm", 3, 2, PixelFormat::rgb24, true},
    {"UnknownExtension", "a.bmp", 3, 2, PixelFormat::rgb24, true},
    {"ZeroWidth", "a.png", 0, 2, PixelFormat::rgb24, true},
    {"NegativeHeight", "a.png", 3, -1, PixelFormat::grey8, true},
    {"TooWide", "a.png", 65536, 1, PixelFormat::grey8, true},
    {"MissingFolder", "missing/a.png", 3, 2, PixelFormat::rgb24, false},
    {"TargetIsFolder", "taken.png", 3, 2, PixelFormat::rgb24, false},
};

// Every case on a fresh folder, and again over an existing target where one can exist.
std::vector<std::tuple<RefusedWrite, bool>> refused_write_runs() {
    // Eight rows, six of which allow an existing target, make 14 runs.
    std::vector<std::tuple<RefusedWrite, bool>> runs;
    for (const RefusedWrite& c : refused_writes) {
        runs.emplace_back(c, false);
        if (c.pre_existing_target) {
            runs.emplace_back(c, true);
        }
    }
    return runs;
}

class WriteImageFileRefused : public testing::TestWithParam<std::tuple<RefusedWrite, bool>> {};

TEST_P(WriteImageFileRefused, LeavesTheFolderAsItWas) {
    const auto& [c, existing] = GetParam();
    ScratchFolder folder;
    // Made for every case, though only TargetIsFolder aims at it; it is therefore part of the
    // entries recorded below.
    std::filesystem::create_directory(folder / "taken.png");
    const std::string before = "existing content";
    if (existing) {
        write_file(folder / c.target, before);
    }
    const auto entries_before = folder.entries();
    // Enough for 3 x 2 in either format. TooWide claims 65536 pixels, so it must be refused before
    // any pixel is read, or the read runs past these 18 bytes.
    std::vector<std::uint8_t> pixels(3 * 2 * 3, 7);
    std::string error;
    EXPECT_FALSE(
        write_image_file(folder / c.target, c.width, c.height, c.format, pixels.data(), &error));
    // The message must stay on one line and, next, name the full path of the target.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_NE(error.find(folder / c.target), std::string::npos) << error;
    EXPECT_EQ(folder.entries(), entries_before);
    // The entries compare names only, so an overwritten target would show only in its content.
    if (existing) {
        EXPECT_EQ(read_file(folder / c.target), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WriteImageFileRefused, testing::ValuesIn(refused_write_runs()),
                         [](const auto& info) {
                             // Test names must be unique, so the suffix tells a row's two runs
                             // apart: GreyAsPpm_Fresh and GreyAsPpm_OverExisting.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_OverExisting" : "_Fresh");
                         });

} // namespace
