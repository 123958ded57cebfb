// The pages' reading of their address (?tick=, ?from=, ?scale=, the viewer's ?autopilot= and
// ?fps=): which addresses pick a world or a scale, which leave them to the clock or the page, and
// which are refused with a line that quotes what was given, opened by the page's own words; the
// whole address's length limit.
#include "web/page_address.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace {

// One row for choose_tick. The name becomes the end of the test's name, so within a table it must
// be unique and made of letters, digits and underscores; GoogleTest rejects other names.
struct GoodCase {
    const char* name;
    const char* query;
    TickSource source;
    // Compared only when source is fixed; in the clock rows the 0 is filler. It is unsigned 32-bit
    // so that it can hold the largest tick, 4294967295.
    std::uint32_t tick;
};

// These rows mark the edges of a name match and of the number range. "?ticks=5&x=tick&tic=1" has a
// longer name, the name as a value and a shorter name, and none of them counts as tick. 3000000001
// is above 2147483647, so a reader that goes through a signed 32-bit number would fail it. 000042
// must give 42; read as octal it would give 34.
const GoodCase good_cases[] = {
    {"no_query", "", TickSource::clock, 0},
    {"question_mark_only", "?", TickSource::clock, 0},
    {"other_parameters_only", "?ticks=5&x=tick&tic=1", TickSource::clock, 0},
    {"zero", "?tick=0", TickSource::fixed, 0},
    {"plain", "?tick=1234", TickSource::fixed, 1234},
    {"largest", "?tick=4294967295", TickSource::fixed, 4294967295u},
    {"above_16_bits", "?tick=3000000001", TickSource::fixed, 3000000001u},
    {"leading_zeros", "?tick=000042", TickSource::fixed, 42},
    {"among_others", "?a=1&tick=77&b", TickSource::fixed, 77},
    {"last", "?zoom=2&tick=9", TickSource::fixed, 9},
    {"without_question_mark", "tick=8", TickSource::fixed, 8},
};

// GoogleTest finds this overload through the argument's type, so it must stay in the same
// namespace as the struct. It makes a failed case show its query instead of the struct's raw
// bytes.
void PrintTo(const GoodCase& good, std::ostream* out) {
    *out << good.query;
}

class GoodTicks : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodTicks, GiveTheirSource) {
    const TickChoice choice = choose_tick(GetParam().query, AddressPage::viewer);
    // The line is added to the message so that a good query refused by mistake shows the reason it
    // was given.
    EXPECT_EQ(choice.source, GetParam().source) << GetParam().query << ": " << choice.line;
    // With no tick in the address the choice leaves the tick to the clock, so this test puts no
    // demand on the number then.
    if (GetParam().source == TickSource::fixed) {
        EXPECT_EQ(choice.tick, GetParam().tick) << GetParam().query;
    }
}

// The lambda names each test after its row, as in Queries/GoodTicks.GiveTheirSource/zero, so one
// row can be picked with a filter and keeps its name when rows are added before it.
INSTANTIATE_TEST_SUITE_P(Queries, GoodTicks, ::testing::ValuesIn(good_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    const char* query;
    // A part that the refusal must contain, not the whole of it; the page's opening words are
    // checked apart from it, once for the whole table.
    const char* line;
};

// The numbers sit where a careless reader would wrap: 4294967296 is 2^32 and would become 0 in 32
// bits, and 18446744073709551617 is 2^64 + 1 and would become 1 in 64 bits. Signs, spaces and
// escapes are not interpreted: %31 stands for the digit 1 in a URL, yet is refused and quoted as
// typed. A bare "?tick" counts as given with an empty value, not as absent. Repeats are refused
// even when the values agree, and the line tells how many there were.
const BadCase bad_cases[] = {
    {"empty", "?tick=", "tick must be a whole number from 0 to 4294967295, not \"\"."},
    {"no_equals", "?tick", "tick must be a whole number from 0 to 4294967295, not \"\"."},
    {"one_past_largest", "?tick=4294967296", "not \"4294967296\"."},
    {"far_too_large", "?tick=18446744073709551617", "not \"18446744073709551617\"."},
    {"negative", "?tick=-1", "not \"-1\"."},
    {"plus", "?tick=+5", "not \"+5\"."},
    {"hex", "?tick=0x10", "not \"0x10\"."},
    {"exponent", "?tick=1e3", "not \"1e3\"."},
    {"trailing_letter", "?tick=12a&x=1", "not \"12a\"."},
    {"space", "?tick= 5", "not \" 5\"."},
    {"percent_escape", "?tick=%31", "not \"%31\"."},
    {"fraction", "?tick=1.5", "not \"1.5\"."},
    {"twice", "?tick=1&tick=2", "the address gives tick 2 times; give it once."},
    {"twice_even_if_equal", "?tick=3&a&tick=3&tick=3", "gives tick 3 times"},
    {"long_value_cut", "?tick=12345678901234567890123456789012345678901234567890",
     "not \"1234567890123456789012345678901234567890...\"."},
    // A value of exactly the 40 characters a line quotes is quoted whole; one more is cut.
    {"value_of_the_quoted_length_whole", "?tick=1111111111111111111111111111111111111111",
     "not \"1111111111111111111111111111111111111111\"."},
    {"value_one_past_the_quoted_length_cut", "?tick=11111111111111111111111111111111111111111",
     "not \"1111111111111111111111111111111111111111...\"."},
};

void PrintTo(const BadCase& bad, std::ostream* out) {
    *out << bad.query;
}

class BadTicks : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadTicks, AreRefusedWithOneLine) {
    const TickChoice choice = choose_tick(GetParam().query, AddressPage::viewer);
    EXPECT_EQ(choice.source, TickSource::bad) << GetParam().query;
    const std::string line = choice.line;
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the line opens with these words.
    EXPECT_EQ(line.rfind("mirn cannot start: ", 0), 0u) << line;
    EXPECT_NE(line.find(GetParam().line), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Queries, BadTicks, ::testing::ValuesIn(bad_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ScaleCase {
    const char* name;
    const char* query;
    ScaleSource source;
    // Compared only in the fixed rows; 0 is no valid scale and merely fills the others.
    int scale;
    const char* line; // bad: a part of the line
};

// The range here is 1 to 16, so 0 is refused, though it is a good tick. With no scale in the
// address the source is largest, which is a choice of its own and not the number 16: "?scale=16"
// gives fixed.
const ScaleCase scale_cases[] = {
    {"no_query", "", ScaleSource::largest, 0, ""},
    {"other_parameters_only", "?tick=5&scales=2&x=scale", ScaleSource::largest, 0, ""},
    {"smallest", "?scale=1", ScaleSource::fixed, 1, ""},
    {"largest", "?scale=16", ScaleSource::fixed, 16, ""},
    {"among_others", "?tick=9&scale=3&b", ScaleSource::fixed, 3, ""},
    {"leading_zero", "?scale=04", ScaleSource::fixed, 4, ""},
    {"zero", "?scale=0", ScaleSource::bad, 0,
     "mirn cannot start: scale must be a whole number from 1 to 16, not \"0\"."},
    {"one_past_largest", "?scale=17", ScaleSource::bad, 0, "not \"17\"."},
    {"empty", "?scale=", ScaleSource::bad, 0, "not \"\"."},
    {"negative", "?scale=-2", ScaleSource::bad, 0, "not \"-2\"."},
    {"fraction", "?scale=1.5", ScaleSource::bad, 0, "not \"1.5\"."},
    {"twice", "?scale=2&scale=2", ScaleSource::bad, 0,
     "mirn cannot start: the address gives scale 2 times; give it once."},
};

void PrintTo(const ScaleCase& scale, std::ostream* out) {
    *out << scale.query;
}

class Scales : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(Scales, GiveTheirSourceOrOneLine) {
    const ScaleChoice choice = choose_scale(GetParam().query, AddressPage::viewer);
    EXPECT_EQ(choice.source, GetParam().source) << GetParam().query << ": " << choice.line;
    if (GetParam().source == ScaleSource::fixed) {
        EXPECT_EQ(choice.scale, GetParam().scale) << GetParam().query;
    }
    // Only refused rows look at the line. The other rows hold "", which is found in any string, so
    // searching for it would prove nothing.
    if (GetParam().source == ScaleSource::bad) {
        const std::string line = choice.line;
        EXPECT_NE(line.find(GetParam().line), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Queries, Scales, ::testing::ValuesIn(scale_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each page reads its own tick parameter and opens its refusals with its own words; the values
// themselves are read alike (the tables above hold the viewer's).
struct PageCase {
    const char* name;
    AddressPage page;
    const char* query;
    TickSource source;
    // Compared in each row, unlike in the tables above: a choice that is left to the clock or
    // refused must carry tick 0.
    std::uint32_t tick;
    const char* line; // bad: the whole line
};

// A parameter that belongs to another page is not even checked: the gallery passes over
// "?tick=5&tick=6" in spite of the repeat, and the explainer passes over "?from=x" in spite of the
// letter. In "?from=3&tick=0" the explainer must take the 0 from tick, and source fixed tells that
// 0 from the one that means no tick was given.
const PageCase page_cases[] = {
    {"viewer_ignores_from", AddressPage::viewer, "?from=5", TickSource::clock, 0, ""},
    {"gallery_from", AddressPage::gallery, "?from=4294967295", TickSource::fixed, 4294967295u, ""},
    {"gallery_ignores_tick", AddressPage::gallery, "?tick=5&tick=6", TickSource::clock, 0, ""},
    {"gallery_escape", AddressPage::gallery, "?from=%31", TickSource::bad, 0,
     "The gallery cannot show: from must be a whole number from 0 to 4294967295, not \"%31\"."},
    {"gallery_twice", AddressPage::gallery, "?from=1&from=7", TickSource::bad, 0,
     "The gallery cannot show: the address gives from 2 times; give it once."},
    {"gallery_past_largest", AddressPage::gallery, "?from=4294967296", TickSource::bad, 0,
     "The gallery cannot show: from must be a whole number from 0 to 4294967295, not "
     "\"4294967296\"."},
    {"explainer_tick", AddressPage::explainer, "?from=3&tick=0", TickSource::fixed, 0, ""},
    {"explainer_ignores_from", AddressPage::explainer, "?from=x", TickSource::clock, 0, ""},
    {"explainer_escape", AddressPage::explainer, "?tick=%31", TickSource::bad, 0,
     "The explainer cannot show: tick must be a whole number from 0 to 4294967295, not "
     "\"%31\"."},
    {"explainer_twice", AddressPage::explainer, "?tick=1&tick=7", TickSource::bad, 0,
     "The explainer cannot show: the address gives tick 2 times; give it once."},
};

void PrintTo(const PageCase& c, std::ostream* out) {
    *out << c.query;
}

class PageTicks : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageTicks, ReadTheirOwnParameterAndOpenWithTheirOwnWords) {
    const PageCase& c = GetParam();
    const TickChoice choice = choose_tick(c.query, c.page);
    EXPECT_EQ(choice.source, c.source) << c.query << ": " << choice.line;
    EXPECT_EQ(choice.tick, c.tick) << c.query;
    if (c.source == TickSource::bad) {
        // Compares the characters of the whole line, so a change to a page's opening, to the range
        // or to the punctuation fails here.
        EXPECT_STREQ(choice.line, c.line);
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, PageTicks, ::testing::ValuesIn(page_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The scale parameter has the same name on all three pages, so only the opening words differ
// between the expected lines.
TEST(PageScales, OpenWithTheirPagesWords) {
    const struct {
        AddressPage page;
        const char* line;
    } cases[] = {
        {AddressPage::viewer, "mirn cannot start: scale must be a whole number from 1 to 16, not "
                              "\"17\"."},
        {AddressPage::gallery, "The gallery cannot show: scale must be a whole number from 1 to "
                               "16, not \"17\"."},
        {AddressPage::explainer, "The explainer cannot show: scale must be a whole number from 1 "
                                 "to 16, not \"17\"."},
    };
    for (const auto& c : cases) {
        // The address holds both from and tick, so one query serves the three pages, and
        // choose_scale must find its parameter behind the others.
        const ScaleChoice choice = choose_scale("?from=1&tick=1&scale=17", c.page);
        EXPECT_EQ(choice.source, ScaleSource::bad);
        EXPECT_STREQ(choice.line, c.line);
    }
}

// The viewer's autopilot: off unless ?autopilot=1, its rate ?fps= (with it only) at and past
// both of its limits; the other pages leave both parameters alone.
struct AutopilotCase {
    const char* name;
    AddressPage page;
    const char* query;
    // Compared, like rate, only when the address is read; in the refused rows both are filler.
    bool flies;
    int rate;         // when read
    const char* line; // "" when read, else the whole line
};

// The limits appear here as digits in the queries and messages, but as constants in the expected
// rates. If AUTOPILOT_MIN_RATE or AUTOPILOT_MAX_RATE changes, the rows for 7, 8, 100 and 101 must
// change with it. "?fps=100&autopilot=1" has the rate first, so the reader must not depend on the
// order of the two. An autopilot that is off still reports the default rate.
const AutopilotCase autopilot_cases[] = {
    {"absent", AddressPage::viewer, "?tick=5", false, AUTOPILOT_DEFAULT_RATE, ""},
    {"on", AddressPage::viewer, "?autopilot=1", true, AUTOPILOT_DEFAULT_RATE, ""},
    {"off", AddressPage::viewer, "?autopilot=0&tick=3", false, AUTOPILOT_DEFAULT_RATE, ""},
    {"one_past_on", AddressPage::viewer, "?autopilot=2", false, 0,
     "mirn cannot start: autopilot must be a whole number from 0 to 1, not \"2\"."},
    {"empty", AddressPage::viewer, "?autopilot", false, 0,
     "mirn cannot start: autopilot must be a whole number from 0 to 1, not \"\"."},
    {"word", AddressPage::viewer, "?autopilot=yes", false, 0,
     "mirn cannot start: autopilot must be a whole number from 0 to 1, not \"yes\"."},
    {"twice", AddressPage::viewer, "?autopilot=1&autopilot=1", false, 0,
     "mirn cannot start: the address gives autopilot 2 times; give it once."},
    {"least_rate", AddressPage::viewer, "?autopilot=1&fps=8", true, AUTOPILOT_MIN_RATE, ""},
    {"largest_rate", AddressPage::viewer, "?fps=100&autopilot=1", true, AUTOPILOT_MAX_RATE, ""},
    {"rate_below_least", AddressPage::viewer, "?autopilot=1&fps=7", false, 0,
     "mirn cannot start: fps must be a whole number from 8 to 100, not \"7\"."},
    {"rate_past_largest", AddressPage::viewer, "?autopilot=1&fps=101", false, 0,
     "mirn cannot start: fps must be a whole number from 8 to 100, not \"101\"."},
    {"rate_twice", AddressPage::viewer, "?autopilot=1&fps=9&fps=9", false, 0,
     "mirn cannot start: the address gives fps 2 times; give it once."},
    // Without the autopilot the rate means nothing, and is left alone.
    {"rate_without_autopilot", AddressPage::viewer, "?fps=30&fps=x", false, AUTOPILOT_DEFAULT_RATE,
     ""},
    {"rate_with_autopilot_off", AddressPage::viewer, "?autopilot=0&fps=300", false,
     AUTOPILOT_DEFAULT_RATE, ""},
    {"gallery_leaves_it", AddressPage::gallery, "?autopilot=7&fps=1", false, AUTOPILOT_DEFAULT_RATE,
     ""},
    {"explainer_leaves_it", AddressPage::explainer, "?autopilot=1", false, AUTOPILOT_DEFAULT_RATE,
     ""},
};

void PrintTo(const AutopilotCase& c, std::ostream* out) {
    *out << c.query;
}

class Autopilots : public ::testing::TestWithParam<AutopilotCase> {};

TEST_P(Autopilots, AreReadWholeOrRefusedWithOneLine) {
    const AutopilotCase& c = GetParam();
    // The second argument is the query's length without its closing zero byte, and the view counts
    // just that.
    const AddressReading reading =
        read_address(c.query, static_cast<int>(std::string_view(c.query).size()), c.page);
    EXPECT_STREQ(reading.line, c.line);
    // The flag and the line must agree: a refused reading has a line to show, and one that was
    // read has an empty line.
    EXPECT_EQ(reading.refused, c.line[0] != '\0');
    if (!reading.refused) {
        EXPECT_EQ(reading.autopilot.flies, c.flies);
        EXPECT_EQ(reading.autopilot.rate, c.rate);
    }
}

INSTANTIATE_TEST_SUITE_P(Queries, Autopilots, ::testing::ValuesIn(autopilot_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A query of `length` bytes: "?tick=5&pad=xxx...".
std::string query_of_length(std::string_view start, int length) {
    std::string query(start);
    query += "&pad=";
    query.resize(static_cast<std::size_t>(length), 'x');
    return query;
}

struct AddressCase {
    const char* name;
    AddressPage page;
    // Owns its text, unlike the queries of the other tables, because some rows are built by
    // query_of_length when the program starts.
    std::string query;
    int length;       // as page_address_query reports it: the whole query's, however much was held
    const char* line; // "" when read
};

// Prints the name and not the query, since a padded query runs to ADDRESS_QUERY_CAPACITY - 1 bytes
// and would flood the output.
void PrintTo(const AddressCase& c, std::ostream* out) {
    *out << c.name;
}

// The rows "longest" and "one_byte_too_long" hold the same query and differ only in the reported
// length, so the refusal must come from that number and not from the text. The rows with two bad
// values fix which one is reported: tick comes before scale and scale before autopilot, whatever
// their order in the address.
const AddressCase address_cases[] = {
    {"longest", AddressPage::viewer, query_of_length("?tick=5", ADDRESS_QUERY_CAPACITY - 1),
     ADDRESS_QUERY_CAPACITY - 1, ""},
    {"one_byte_too_long", AddressPage::viewer,
     query_of_length("?tick=5", ADDRESS_QUERY_CAPACITY - 1), ADDRESS_QUERY_CAPACITY,
     "mirn cannot start: the page's address is too long."},
    {"far_too_long_gallery", AddressPage::gallery,
     query_of_length("?from=5", ADDRESS_QUERY_CAPACITY - 1), 100000,
     "The gallery cannot show: the page's address is too long."},
    {"too_long_explainer", AddressPage::explainer,
     query_of_length("?tick=5", ADDRESS_QUERY_CAPACITY - 1), ADDRESS_QUERY_CAPACITY,
     "The explainer cannot show: the page's address is too long."},
    {"tick_before_scale", AddressPage::viewer, "?scale=0&tick=x", 16,
     "mirn cannot start: tick must be a whole number from 0 to 4294967295, not \"x\"."},
    {"scale_when_tick_good", AddressPage::explainer, "?scale=0&tick=7", 16,
     "The explainer cannot show: scale must be a whole number from 1 to 16, not \"0\"."},
    {"both_good", AddressPage::gallery, "?scale=16&from=0", 16, ""},
    {"neither_given", AddressPage::viewer, "", 0, ""},
    {"scale_before_autopilot", AddressPage::viewer, "?autopilot=2&scale=0", 20,
     "mirn cannot start: scale must be a whole number from 1 to 16, not \"0\"."},
};

class Addresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(Addresses, AreReadWholeOrRefusedWithOneLine) {
    const AddressCase& c = GetParam();
    // The length is passed apart from the text, so a row can report an address longer than the
    // query it holds.
    const AddressReading reading = read_address(c.query.c_str(), c.length, c.page);
    EXPECT_EQ(reading.refused, c.line[0] != '\0') << reading.line;
    EXPECT_STREQ(reading.line, c.line);
    // An address that is read must give the same choices as the two single readers do for the same
    // query. This holds read_address to them without listing the values again.
    if (!reading.refused) {
        const TickChoice tick = choose_tick(c.query.c_str(), c.page);
        const ScaleChoice scale = choose_scale(c.query.c_str(), c.page);
        EXPECT_EQ(reading.tick.source, tick.source);
        EXPECT_EQ(reading.tick.tick, tick.tick);
        EXPECT_EQ(reading.scale.source, scale.source);
        EXPECT_EQ(reading.scale.scale, scale.scale);
    }
}

INSTANTIATE_TEST_SUITE_P(Queries, Addresses, ::testing::ValuesIn(address_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Checks literal values, because comparing read_address with the single readers would still pass
// if both were wrong in the same way. Both parameters are at their largest, and 25 is the query's
// length.
TEST(AddressReading, NamedValuesAreRead) {
    const AddressReading reading =
        read_address("?scale=16&from=4294967295", 25, AddressPage::gallery);
    // Stops the test on a refusal, since the values below would then mean nothing.
    ASSERT_FALSE(reading.refused) << reading.line;
    EXPECT_EQ(reading.tick.source, TickSource::fixed);
    EXPECT_EQ(reading.tick.tick, 4294967295u);
    EXPECT_EQ(reading.scale.source, ScaleSource::fixed);
    EXPECT_EQ(reading.scale.scale, 16);
}

// Fixes what a page shows when its own parameter is absent: the viewer and the explainer take the
// clock's tick, while the gallery starts at 0 and leaves the clock unused. "?tick=0" must show 0
// on the viewer, so a given zero may not be taken for a missing tick.
TEST(ShownTicks, AreTheAddressesElseTheClockElseTheGalleryStart) {
    const struct {
        AddressPage page;
        const char* query;
        std::uint32_t shown;
    } cases[] = {
        {AddressPage::viewer, "?tick=0", 0},
        {AddressPage::viewer, "", 777},
        {AddressPage::explainer, "?tick=9", 9},
        {AddressPage::explainer, "?from=9", 777},
        {AddressPage::gallery, "?from=4294967295", 4294967295u},
        {AddressPage::gallery, "?tick=9", 0},
    };
    for (const auto& c : cases) {
        const AddressReading reading =
            read_address(c.query, static_cast<int>(std::string_view(c.query).size()), c.page);
        // 777 is the clock's tick here. It appears in none of the queries, so a result of 777 can
        // only have come from the clock.
        EXPECT_EQ(shown_tick(reading, c.page, 777), c.shown) << c.query;
    }
}

} // namespace
