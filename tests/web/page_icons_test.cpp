// The web app's icons (web/icons, listed in web/manifest.json) are what the command beside them in
// the README makes today: mirn-snapshot --tick 31337 --camera 1000,1000 --icon N, the icons of the
// Linux package at the sizes a browser installs an app with. The web build cannot run the native
// tool, so they are kept in the source folder and held to it here.
#include "tests/tools/snapshot_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string source_file(const std::string& name) {
    std::ifstream in(std::string(MIRN_SOURCE_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class PageIcons : public testing::TestWithParam<int> {};

TEST_P(PageIcons, AreWhatTheirCommandMakesAndTheManifestNamesThem) {
    const std::string size = std::to_string(GetParam());
    const std::string file = "mirn-" + size + ".png";
    const std::string command =
        "mirn-snapshot --tick 31337 --camera 1000,1000 --icon " + size + " -o web/icons/" + file;
    EXPECT_NE(source_file("docs/using.md").find(command), std::string::npos)
        << "docs/using.md has no command " << command;
    const std::string entry = "{\"src\": \"" + file + "\", \"sizes\": \"" + size + "x" + size +
                              "\", \"type\": \"image/png\"}";
    EXPECT_NE(source_file("web/manifest.json").find(entry), std::string::npos)
        << "web/manifest.json does not list " << entry;

    ScratchFolder folder;
    const ToolRun run = run_snapshot(
        {"--tick", "31337", "--camera", "1000,1000", "--icon", size, "-o", "@/icon.png"}, folder);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    DecodedImage made;
    DecodedImage kept;
    ASSERT_TRUE(decode_png(read_file(folder / "icon.png"), &made));
    ASSERT_TRUE(decode_png(source_file("web/icons/" + file), &kept))
        << "web/icons/" << file << " is no PNG";
    EXPECT_EQ(kept.width, GetParam());
    EXPECT_EQ(kept.height, GetParam());
    EXPECT_EQ(kept.channels, made.channels);
    EXPECT_TRUE(kept.pixels == made.pixels)
        << "web/icons/" << file << " is not what " << command << " makes today";
}

INSTANTIATE_TEST_SUITE_P(Sizes, PageIcons, testing::Values(192, 512),
                         [](const auto& info) { return std::to_string(info.param); });

} // namespace
