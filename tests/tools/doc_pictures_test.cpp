// The pictures of docs/using.md and docs/how-it-works.md that show a frame's steps, the palette,
// the maps, the first view and a contact sheet are what the command beside each one makes today:
// the command is in the text, and the picture's pixels equal what mirn-snapshot writes for it.
#include "tests/tools/snapshot_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string source_file(const std::string& name) {
    std::ifstream in(std::string(MIRN_SOURCE_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct DocPicture {
    const char* name;
    const char* text;    // the page that shows it, from the source folder
    const char* picture; // under docs/
    Arguments arguments; // what the command beside it gives before -o
};

void PrintTo(const DocPicture& c, std::ostream* os) {
    *os << c.name;
}

const DocPicture doc_pictures[] = {
    {"Sheet", "docs/using.md", "sheet.png", {"--sheet", "31336,8", "--columns", "4"}},
    {"Palette", "docs/how-it-works.md", "palette.png", {"--palette", "--scale", "2"}},
    {"SkyPass", "docs/how-it-works.md", "pass-sky.png", {"--pass", "sky", "--scale", "2"}},
    {"TerrainPass",
     "docs/how-it-works.md",
     "pass-terrain.png",
     {"--pass", "terrain", "--scale", "2"}},
    {"ShadeStretched",
     "docs/how-it-works.md",
     "map-shade-stretched.png",
     {"--map", "shade", "--stretch", "--scale", "2"}},
    {"CloudStretched",
     "docs/how-it-works.md",
     "map-cloud-stretched.png",
     {"--map", "cloud", "--stretch", "--scale", "2"}},
    {"Height", "docs/how-it-works.md", "map-height.png", {"--map", "height", "--scale", "2"}},
    {"Smooth", "docs/how-it-works.md", "map-smooth.png", {"--map", "smooth", "--scale", "2"}},
    {"Shade", "docs/how-it-works.md", "map-shade.png", {"--map", "shade", "--scale", "2"}},
    {"Cloud", "docs/how-it-works.md", "map-cloud.png", {"--map", "cloud", "--scale", "2"}},
    {"FirstView", "docs/how-it-works.md", "view-tick0.png", {"--scale", "3"}},
};

class DocPictures : public testing::TestWithParam<DocPicture> {};

TEST_P(DocPictures, AreWhatTheirCommandMakes) {
    const DocPicture& c = GetParam();
    std::string command = "mirn-snapshot";
    for (const std::string& argument : c.arguments) {
        command += " " + argument;
    }
    command += std::string(" -o docs/") + c.picture;
    EXPECT_NE(source_file(c.text).find(command), std::string::npos)
        << c.text << " has no command " << command;

    ScratchFolder folder;
    Arguments arguments = c.arguments;
    arguments.insert(arguments.end(), {"-o", "@/picture.png"});
    const ToolRun run = run_snapshot(arguments, folder);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    DecodedImage made;
    DecodedImage kept;
    ASSERT_TRUE(decode_png(read_file(folder / "picture.png"), &made));
    ASSERT_TRUE(decode_png(source_file(std::string("docs/") + c.picture), &kept))
        << "docs/" << c.picture << " is no PNG";
    EXPECT_EQ(kept.width, made.width);
    EXPECT_EQ(kept.height, made.height);
    EXPECT_EQ(kept.channels, made.channels);
    EXPECT_TRUE(kept.pixels == made.pixels)
        << "docs/" << c.picture << " is not what " << command << " makes today";
}

INSTANTIATE_TEST_SUITE_P(Table, DocPictures, testing::ValuesIn(doc_pictures),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
