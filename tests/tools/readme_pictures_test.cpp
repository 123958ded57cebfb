// The README's pictures are what their captions say: the glide's caption names its world, its
// frame count, its first camera and its step, and every frame of docs/glide.gif must be the view
// the renderer gives for that camera.
#include "tests/support/gif_frames.h"
#include "tests/tools/snapshot_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

std::string source_file(const std::string& name) {
    std::ifstream in(std::string(MIRN_SOURCE_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ReadmePictures, TheGlideIsWhatItsCaptionSays) {
    const std::string readme = source_file("README.md");
    // Read with sscanf, whose blanks match any run of white space (the caption wraps): the
    // compiler's std::regex trips -Werror=maybe-uninitialized in the sanitizer build.
    // The picture's own alt text starts the same way: the caption is the occurrence that reads
    // whole.
    unsigned long tick_said = 0;
    int frames = 0;
    int x = 0;
    int y = 0;
    int dx = 0;
    int dy = 0;
    bool caption_read = false;
    const std::string opening = "A glide over the world of tick ";
    for (std::size_t at = readme.find(opening); at != std::string::npos && !caption_read;
         at = readme.find(opening, at + 1)) {
        caption_read =
            std::sscanf(readme.c_str() + at,
                        "A glide over the world of tick %lu, %d frames from the camera at "
                        "(%d, %d), each %d/16 of a map cell to the right and %d/16 forward",
                        &tick_said, &frames, &x, &y, &dx, &dy) == 6;
    }
    ASSERT_TRUE(caption_read)
        << "the README's glide caption does not name its world, frames, camera and step";
    const auto tick = static_cast<std::uint32_t>(tick_said);
    // The command beside it makes that very glide.
    const std::string command = "mirn-snapshot --tick " + std::to_string(tick_said) + " --camera " +
                                std::to_string(x) + "," + std::to_string(y) + " --glide " +
                                std::to_string(dx) + "," + std::to_string(dy) + " --frames " +
                                std::to_string(frames) + " ";
    EXPECT_NE(readme.find(command), std::string::npos) << "no command " << command;

    GifFrames gif;
    std::string error;
    ASSERT_TRUE(read_gif_frames(std::string(MIRN_SOURCE_DIR) + "/docs/glide.gif", &gif, &error))
        << error;
    ASSERT_EQ(static_cast<int>(gif.rgb.size()), frames);
    for (int frame = 0; frame < frames; ++frame) {
        const Viewpoint camera{tick, (x + frame * dx) & 0xFFFF, (y + frame * dy) & 0xFFFF};
        ASSERT_EQ(gif.rgb[frame], rendered_rgb(camera))
            << "frame " << frame << " is not the view from " << camera.x << "," << camera.y;
    }
}

} // namespace
