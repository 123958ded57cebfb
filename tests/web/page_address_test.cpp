// The web program's ?tick= and ?scale= reading: which addresses pick a world or a scale, which
// leave them to the clock or the page, and which are refused with a line that quotes what was
// given.
#include "web/page_address.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace {

struct GoodCase {
    const char* name;
    const char* query;
    TickSource source;
    std::uint32_t tick;
};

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

void PrintTo(const GoodCase& good, std::ostream* out) {
    *out << good.query;
}

class GoodTicks : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodTicks, GiveTheirSource) {
    const TickChoice choice = choose_tick(GetParam().query);
    EXPECT_EQ(choice.source, GetParam().source) << GetParam().query << ": " << choice.line;
    if (GetParam().source == TickSource::fixed) {
        EXPECT_EQ(choice.tick, GetParam().tick) << GetParam().query;
    }
}

INSTANTIATE_TEST_SUITE_P(Queries, GoodTicks, ::testing::ValuesIn(good_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    const char* query;
    const char* line;
};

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
};

void PrintTo(const BadCase& bad, std::ostream* out) {
    *out << bad.query;
}

class BadTicks : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadTicks, AreRefusedWithOneLine) {
    const TickChoice choice = choose_tick(GetParam().query);
    EXPECT_EQ(choice.source, TickSource::bad) << GetParam().query;
    const std::string line = choice.line;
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
    int scale;
    const char* line; // bad: a part of the line
};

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
    const ScaleChoice choice = choose_scale(GetParam().query);
    EXPECT_EQ(choice.source, GetParam().source) << GetParam().query << ": " << choice.line;
    if (GetParam().source == ScaleSource::fixed) {
        EXPECT_EQ(choice.scale, GetParam().scale) << GetParam().query;
    }
    if (GetParam().source == ScaleSource::bad) {
        const std::string line = choice.line;
        EXPECT_NE(line.find(GetParam().line), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Queries, Scales, ::testing::ValuesIn(scale_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
