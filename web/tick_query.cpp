// The tick from the page's address: found among the query's parameters, read as a strict decimal
// (common/strict_decimal.h).
#include "web/tick_query.h"

#include "common/strict_decimal.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// Walks the query once, splitting it at '&' and each piece at its first '=', and notes how often
// tick occurs and where its last value lies. The outcome is decided after the walk: no tick leaves
// the clock as the source, more than one is refused, and a single value goes to parse_decimal. The
// value stays a range inside the caller's query, not a terminated string.
constexpr char TICK_NAME[] = "tick";
constexpr std::size_t SHOWN_VALUE = 40; // longer values are cut when quoted in the line

} // namespace

TickChoice choose_tick(const char* query) {
    TickChoice choice{};
    choice.source = TickSource::clock;
    // A null query stays null here, skips the loop and ends as the clock.
    const char* at = query != nullptr && query[0] == '?' ? query + 1 : query;
    int given = 0;
    const char* value = nullptr;
    const char* value_end = nullptr;
    while (at != nullptr && *at != '\0') {
        const char* end = std::strchr(at, '&');
        end = end != nullptr ? end : at + std::strlen(at);
        const char* equals = static_cast<const char*>(std::memchr(at, '=', end - at));
        const char* name_end = equals != nullptr ? equals : end;
        // Comparing lengths first keeps "ticks" and "tic" from matching.
        if (static_cast<std::size_t>(name_end - at) == std::strlen(TICK_NAME) &&
            std::memcmp(at, TICK_NAME, name_end - at) == 0) {
            ++given;
            // A bare "tick" gets an empty value, so it is still counted and parsed.
            value = equals != nullptr ? equals + 1 : end;
            value_end = end;
        }
        at = *end == '&' ? end + 1 : end;
    }
    if (given == 0) {
        return choice;
    }
    if (given > 1) {
        choice.source = TickSource::bad;
        std::snprintf(choice.line, sizeof choice.line,
                      "mirn cannot start: the address gives tick %d times; give it once.", given);
        return choice;
    }
    std::int64_t tick = 0;
    if (parse_decimal(std::string_view(value, static_cast<std::size_t>(value_end - value)), 0,
                      UINT32_MAX, &tick) == DecimalResult::ok) {
        choice.source = TickSource::fixed;
        choice.tick = static_cast<std::uint32_t>(tick);
        return choice;
    }
    choice.source = TickSource::bad;
    const std::size_t length = static_cast<std::size_t>(value_end - value);
    // The precision stops the print at value_end; without it "tick=5x&a=b" would be quoted with
    // its "&a=b".
    const int shown = static_cast<int>(length > SHOWN_VALUE ? SHOWN_VALUE : length);
    std::snprintf(choice.line, sizeof choice.line,
                  "mirn cannot start: tick must be a whole number from 0 to 4294967295, not "
                  "\"%.*s%s\".",
                  shown, value, length > SHOWN_VALUE ? "..." : "");
    return choice;
}
