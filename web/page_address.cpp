// The tick, the scale and the viewer's autopilot from a page's address: found among the query's
// parameters, each read as a strict decimal (common/strict_decimal.h), each refusal opened by the
// page's own words.
#include "web/page_address.h"

#include "common/strict_decimal.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// A query string becomes a tick, a scale and autopilot settings, or one line saying why not.
// read_address first refuses a query that was cut, then runs the three choosers; each goes through
// read_parameter and find_parameter and writes a refusal into its own line. The first refusal, in
// the order tick, scale, autopilot, becomes the line of the whole reading. shown_tick then settles
// which tick to use when the address gave none. Nothing is kept between calls.
constexpr std::size_t SHOWN_VALUE = 40; // longer values are cut when quoted in the line

// What each page calls its tick and how its refusals open, in AddressPage's order.
struct PageWords {
    // The parameter choose_tick looks for on this page; the gallery reads from=5, and a tick=5
    // there is ignored.
    const char* tick_name;
    const char* opener;
};

constexpr PageWords PAGE_WORDS[] = {
    {"tick", "mirn cannot start"},
    {"from", "The gallery cannot show"},
    {"tick", "The explainer cannot show"},
};
// Fails the build when the table and the enumeration differ in length, which relies on explainer
// being the last page. The order of the rows is not checked.
static_assert(sizeof PAGE_WORDS / sizeof PAGE_WORDS[0] ==
              static_cast<std::size_t>(AddressPage::explainer) + 1);

const PageWords& words_of(AddressPage page) {
    return PAGE_WORDS[static_cast<std::size_t>(page)];
}

// One whole-number parameter of the query: how often it is given, and the last value.
struct Parameter {
    int given;
    // Points into the query itself, without a terminator, so it is valid only as long as the
    // query's text is.
    std::string_view value;
};

// Walks the pairs between '&' signs and compares names exactly, with no percent-decoding. A null
// query has no parameters, and the leading '?' is optional. For "?tick=5&tick=7" and the name tick
// it returns given 2 and value "7".
Parameter find_parameter(const char* query, std::string_view name) {
    Parameter found{0, {}};
    const char* at = query != nullptr && query[0] == '?' ? query + 1 : query;
    while (at != nullptr && *at != '\0') {
        const char* end = std::strchr(at, '&');
        end = end != nullptr ? end : at + std::strlen(at);
        const char* equals = static_cast<const char*>(std::memchr(at, '=', end - at));
        const char* name_end = equals != nullptr ? equals : end;
        if (std::string_view(at, static_cast<std::size_t>(name_end - at)) == name) {
            ++found.given;
            // A name without '=' still counts as given, with an empty value, so it is passed on to
            // be parsed rather than treated as absent.
            const char* value = equals != nullptr ? equals + 1 : end;
            found.value = std::string_view(value, static_cast<std::size_t>(end - value));
        }
        // After the last pair this lands on the terminator, which ends the loop.
        at = *end == '&' ? end + 1 : end;
    }
    return found;
}

// Reads the parameter `name` as a strict decimal in least..largest: 0 when absent, 1 with *number
// when good, -1 with the line to show (opened by `opener`) when given twice or unusable.
int read_parameter(const char* query, const char* name, const char* opener, std::int64_t least,
                   std::int64_t largest, std::int64_t* number, char* line, std::size_t line_size) {
    const Parameter found = find_parameter(query, name);
    if (found.given == 0) {
        return 0;
    }
    // A repeated parameter is refused even when its values agree, so no rule about which one wins
    // is needed.
    if (found.given > 1) {
        std::snprintf(line, line_size, "%s: the address gives %s %d times; give it once.", opener,
                      name, found.given);
        return -1;
    }
    if (parse_decimal(found.value, least, largest, number) == DecimalResult::ok) {
        return 1;
    }
    const std::size_t length = found.value.size();
    // The precision is needed because the value has no terminator and would otherwise run on into
    // the rest of the query. A value of 45 characters is shown as its first 40 and "...".
    const int shown = static_cast<int>(length > SHOWN_VALUE ? SHOWN_VALUE : length);
    std::snprintf(line, line_size,
                  "%s: %s must be a whole number from %lld to %lld, not \"%.*s%s\".", opener, name,
                  static_cast<long long>(least), static_cast<long long>(largest), shown,
                  found.value.data(), length > SHOWN_VALUE ? "..." : "");
    return -1;
}

} // namespace

TickChoice choose_tick(const char* query, AddressPage page) {
    TickChoice choice{};
    std::int64_t tick = 0;
    const PageWords& words = words_of(page);
    // The number is read into 64 bits and limited to UINT32_MAX, so the narrowing below loses
    // nothing.
    const int read = read_parameter(query, words.tick_name, words.opener, 0, UINT32_MAX, &tick,
                                    choice.line, sizeof choice.line);
    choice.source = read == 0 ? TickSource::clock : read > 0 ? TickSource::fixed : TickSource::bad;
    choice.tick = read > 0 ? static_cast<std::uint32_t>(tick) : 0;
    return choice;
}

// Without a scale parameter the source is largest and scale stays 0, so check the source before
// using the number.
ScaleChoice choose_scale(const char* query, AddressPage page) {
    ScaleChoice choice{};
    std::int64_t scale = 0;
    const int read = read_parameter(query, "scale", words_of(page).opener, 1, PAGE_MAX_SCALE,
                                    &scale, choice.line, sizeof choice.line);
    choice.source = read == 0  ? ScaleSource::largest
                    : read > 0 ? ScaleSource::fixed
                               : ScaleSource::bad;
    choice.scale = read > 0 ? static_cast<int>(scale) : 0;
    return choice;
}

AutopilotChoice choose_autopilot(const char* query, AddressPage page) {
    AutopilotChoice choice{};
    // Set before anything can return, so the default rate is there even when the choice is refused
    // or the autopilot is off.
    choice.rate = AUTOPILOT_DEFAULT_RATE;
    std::int64_t flies = 0;
    std::int64_t rate = 0;
    const char* opener = words_of(page).opener;
    const int read_flies = read_parameter(query, "autopilot", opener, 0, PAGE_AUTOPILOT_ON, &flies,
                                          choice.line, sizeof choice.line);
    if (read_flies < 0) {
        choice.bad = true;
        return choice;
    }
    // autopilot=0 is accepted and, like an absent parameter, leaves the autopilot off.
    choice.flies = read_flies > 0 && flies == PAGE_AUTOPILOT_ON;
    // The rate is the autopilot's: without it, fps is left alone as any other parameter is.
    const int read_rate =
        choice.flies ? read_parameter(query, "fps", opener, AUTOPILOT_MIN_RATE, AUTOPILOT_MAX_RATE,
                                      &rate, choice.line, sizeof choice.line)
                     : 0;
    choice.bad = read_rate < 0;
    if (read_rate > 0) {
        choice.rate = static_cast<int>(rate);
    }
    return choice;
}

AddressReading read_address(const char* query, int query_length, AddressPage page) {
    AddressReading reading{};
    // query_length is the full length, as page_address_query returns it, not that of the copied
    // text. A length equal to the capacity already means a cut, since the terminator takes one
    // byte.
    if (query_length >= ADDRESS_QUERY_CAPACITY) {
        std::snprintf(reading.line, sizeof reading.line, "%s: the page's address is too long.",
                      words_of(page).opener);
        reading.refused = true;
        return reading;
    }
    reading.tick = choose_tick(query, page);
    reading.scale = choose_scale(query, page);
    if (page == AddressPage::viewer) {
        reading.autopilot = choose_autopilot(query, page);
    } else {
        reading.autopilot.rate = AUTOPILOT_DEFAULT_RATE;
    }
    const char* refusal = reading.tick.source == TickSource::bad     ? reading.tick.line
                          : reading.scale.source == ScaleSource::bad ? reading.scale.line
                          : reading.autopilot.bad                    ? reading.autopilot.line
                                                                     : nullptr;
    if (refusal != nullptr) {
        // Copies the full size of reading.line, so the line of each choice must be at least that
        // large.
        std::memcpy(reading.line, refusal, sizeof reading.line);
        reading.refused = true;
    }
    return reading;
}

// A fixed tick wins; otherwise the gallery begins at 0 and the other pages use the caller's clock.
// A bad tick takes the same path as an absent one, so look at reading.refused first.
std::uint32_t shown_tick(const AddressReading& reading, AddressPage page, std::uint32_t clock) {
    if (reading.tick.source == TickSource::fixed) {
        return reading.tick.tick;
    }
    return page == AddressPage::gallery ? 0 : clock;
}
