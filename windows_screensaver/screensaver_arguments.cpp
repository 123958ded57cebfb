// The screensaver's command line (screensaver_arguments.h says the forms).
#include "windows_screensaver/screensaver_arguments.h"

#include "common/strict_decimal.h"

#include <string_view>

namespace {

constexpr std::int64_t LARGEST_WINDOW = 0xFFFFFFFF; // a window handle is 32 bits here

// The window number in text, or 0 when text is no number of a window.
std::uint32_t window_number(std::string_view text) {
    std::int64_t value = 0;
    if (parse_decimal(text, 1, LARGEST_WINDOW, &value) != DecimalResult::ok) {
        return 0;
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace

ScreensaverStart read_screensaver_arguments(int argument_count, const char* const* arguments) {
    const ScreensaverStart refused = {ScreensaverMode::refused, 0};
    if (argument_count <= 0) {
        return {ScreensaverMode::settings, 0};
    }
    const std::string_view first = arguments[0];
    if (first.size() < 2 || (first[0] != '/' && first[0] != '-')) {
        return refused;
    }
    const char letter =
        first[1] >= 'A' && first[1] <= 'Z' ? static_cast<char>(first[1] + 32) : first[1];
    // The window's number after a colon, or as the next argument.
    std::string_view number;
    int used = 1;
    if (first.size() > 2) {
        if (first[2] != ':') {
            return refused;
        }
        number = first.substr(3);
        if (number.empty()) {
            return refused;
        }
    } else if (argument_count > 1) {
        number = arguments[1];
        used = 2;
    }
    if (used != argument_count) {
        return refused;
    }
    const std::uint32_t window = number.empty() ? 0 : window_number(number);
    if (!number.empty() && window == 0) {
        return refused;
    }
    switch (letter) {
    case 's':
        return number.empty() ? ScreensaverStart{ScreensaverMode::full_screen, 0} : refused;
    case 'p':
        return window != 0 ? ScreensaverStart{ScreensaverMode::preview, window} : refused;
    case 'c':
        return {ScreensaverMode::settings, window};
    default:
        return refused;
    }
}
