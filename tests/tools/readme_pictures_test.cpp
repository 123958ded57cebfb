// The README's pictures are what their captions say: the glide's caption names its world, its
// frame count, its first camera and its step, and every frame of docs/glide.gif must be the view
// the renderer gives for that camera.
#include "tests/support/gif_frames.h"
#include "tests/tools/snapshot_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

std::string source_file(const std::string& name) {
    std::ifstream in(std::string(MIRN_SOURCE_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Finds `pattern` in text, where '#' stands for a whole number (kept in *numbers, in order) and a
// space for any run of spaces and line breaks, as a paragraph wraps.
bool find_with_numbers(const std::string& text, const std::string& pattern,
                       std::vector<std::string>* numbers) {
    for (std::size_t start = 0; start < text.size(); ++start) {
        std::size_t at = start;
        std::vector<std::string> found;
        bool matched = true;
        for (const char want : pattern) {
            if (want == '#') {
                const std::size_t first = at;
                while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
                    ++at;
                }
                matched = at > first;
                found.push_back(text.substr(first, at - first));
            } else if (want == ' ') {
                const std::size_t first = at;
                while (at < text.size() && (text[at] == ' ' || text[at] == '\n')) {
                    ++at;
                }
                matched = at > first;
            } else {
                matched = at < text.size() && text[at] == want;
                ++at;
            }
            if (!matched) {
                break;
            }
        }
        if (matched) {
            *numbers = found;
            return true;
        }
    }
    return false;
}

TEST(ReadmePictures, TheGlideIsWhatItsCaptionSays) {
    const std::string readme = source_file("README.md");
    std::vector<std::string> said;
    ASSERT_TRUE(find_with_numbers(readme,
                                  "A glide over the world of tick #, # frames from the camera at "
                                  "(#, #), each #/16 of a map cell to the right and #/16 forward",
                                  &said))
        << "the README's glide caption does not name its world, frames, camera and step";
    const std::uint32_t tick = static_cast<std::uint32_t>(std::stoul(said[0]));
    const int frames = std::stoi(said[1]);
    const std::int32_t x = std::stoi(said[2]);
    const std::int32_t y = std::stoi(said[3]);
    const std::int32_t dx = std::stoi(said[4]);
    const std::int32_t dy = std::stoi(said[5]);
    // The command beside it makes that very glide.
    const std::string command = "mirn-snapshot --tick " + said[0] + " --camera " + said[2] + "," +
                                said[3] + " --glide " + said[4] + "," + said[5] + " --frames " +
                                said[1] + " ";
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
