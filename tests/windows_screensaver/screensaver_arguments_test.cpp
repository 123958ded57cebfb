// The screensaver's arguments: every form Windows passes, and what is refused.
#include "windows_screensaver/screensaver_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds the argument reader a table of argument lists and compares both the mode and the window
// number it returns, so a refused form must also come back with window 0.
struct ArgumentCase {
    std::vector<const char*> arguments;
    ScreensaverMode mode;
    // Zero means no window: "/c" alone expects 0, while "/c:1234" expects 1234.
    std::uint32_t window;
};

// Quotes each argument so that one empty argument, shown as '', differs from no arguments at all;
// {"/p", "1234"} gives " '/p' '1234'".
std::string shown(const std::vector<const char*>& arguments) {
    std::string text;
    for (const char* argument : arguments) {
        text += std::string(" '") + argument + "'";
    }
    return text.empty() ? " (none)" : text;
}

TEST(ScreensaverArguments, EveryFormReadsAsWindowsMeansIt) {
    using enum ScreensaverMode;
    const ArgumentCase cases[] = {
        {{}, settings, 0},
        {{"/s"}, full_screen, 0},
        {{"/S"}, full_screen, 0},
        {{"-s"}, full_screen, 0},
        {{"/p", "1234"}, preview, 1234},
        {{"/P", "1234"}, preview, 1234},
        {{"/p:1234"}, preview, 1234},
        {{"/p", "4294967295"}, preview, 4294967295u}, // the largest window number
        {{"/p", "1"}, preview, 1},
        {{"/c"}, settings, 0},
        {{"/C"}, settings, 0},
        {{"/c:1234"}, settings, 1234},
        {{"/c", "1234"}, settings, 1234},
        // Refused: a preview without a window or with a bad one, extra words, unknown letters.
        {{"/p"}, refused, 0},
        {{"/p:"}, refused, 0},
        {{"/p", "0"}, refused, 0},
        {{"/p", "4294967296"}, refused, 0}, // one past the largest
        {{"/p", "-1"}, refused, 0},
        {{"/p", "12x"}, refused, 0},
        {{"/p1234"}, refused, 0},
        {{"/p", "1234", "5"}, refused, 0},
        {{"/s", "1234"}, refused, 0},
        {{"/s:1234"}, refused, 0},
        {{"/c:"}, refused, 0},
        {{"/a"}, refused, 0},
        {{"s"}, refused, 0},
        {{"/"}, refused, 0},
        {{""}, refused, 0},
    };
    for (const ArgumentCase& c : cases) {
        // The list leaves out the program's name and, unlike main's argv, has no null pointer
        // after its end. For the empty list the count is 0 and data() may be null, so only the
        // count bounds the reading.
        const ScreensaverStart start =
            read_screensaver_arguments(static_cast<int>(c.arguments.size()), c.arguments.data());
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch.
        EXPECT_EQ(start.mode, c.mode) << shown(c.arguments);
        EXPECT_EQ(start.window, c.window) << shown(c.arguments);
    }
}

} // namespace
