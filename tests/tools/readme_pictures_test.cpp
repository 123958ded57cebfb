// The README's pictures are what their captions say: the glide's caption names its world, its
// frame count, its first camera and its step, and every frame of docs/glide.gif must be the view
// the renderer gives for that camera.
#include "tests/support/gif_frames.h"
#include "tests/tools/snapshot_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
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
    const std::regex caption(
        "A glide over the world of tick ([0-9]+), ([0-9]+) frames from the camera at \\(([0-9]+), "
        "([0-9]+)\\), each ([0-9]+)/16 of a\\s+map cell to the right and ([0-9]+)/16 forward");
    std::smatch said;
    ASSERT_TRUE(std::regex_search(readme, said, caption))
        << "the README's glide caption does not name its world, frames, camera and step";
    const std::uint32_t tick = static_cast<std::uint32_t>(std::stoul(said[1]));
    const int frames = std::stoi(said[2]);
    const std::int32_t x = std::stoi(said[3]);
    const std::int32_t y = std::stoi(said[4]);
    const std::int32_t dx = std::stoi(said[5]);
    const std::int32_t dy = std::stoi(said[6]);
    // The command beside it makes that very glide.
    const std::string command = "mirn-snapshot --tick " + std::string(said[1]) + " --camera " +
                                std::string(said[3]) + "," + std::string(said[4]) + " --glide " +
                                std::string(said[5]) + "," + std::string(said[6]) + " --frames " +
                                std::string(said[2]) + " ";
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
