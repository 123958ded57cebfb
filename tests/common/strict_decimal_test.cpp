// The one strict decimal reader: the forms it takes, the ones it refuses, and ranges at both ends,
// including the ends of 64 bits.
#include "common/strict_decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace {

constexpr std::int64_t LOWEST = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t HIGHEST = std::numeric_limits<std::int64_t>::max();

struct DecimalCase {
    const char* name;
    std::string_view text;
    std::int64_t min;
    std::int64_t max;
    DecimalResult result;
    std::int64_t value; // when ok
};

void PrintTo(const DecimalCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr DecimalResult OK = DecimalResult::ok;
constexpr DecimalResult NAN_ = DecimalResult::not_a_number;
constexpr DecimalResult RANGE = DecimalResult::out_of_range;

const DecimalCase cases[] = {
    {"Zero", "0", 0, 10, OK, 0},
    {"Plain", "1234", 0, 99999, OK, 1234},
    {"LeadingZerosAreDecimal", "010", 0, 100, OK, 10},
    {"Highest32BitTick", "4294967295", 0, 4294967295, OK, 4294967295},
    {"OnePastTheTop", "4294967296", 0, 4294967295, RANGE, 0},
    {"BelowTheBottom", "0", 1, 8, RANGE, 0},
    {"Negative", "-65535", -65535, 65535, OK, -65535},
    {"OnePastTheNegativeEnd", "-65536", -65535, 65535, RANGE, 0},
    // A sign is for numbers below zero only, the same wherever a number is read.
    {"MinusZero", "-0", -1, 1, NAN_, 0},
    {"MinusZeros", "-000", -10, 10, NAN_, 0},
    {"MinusZeroWhereNoSignMayBe", "-0", 0, 10, NAN_, 0},
    {"MinusWithLeadingZero", "-01", -10, 10, OK, -1},
    {"NegativeWhereNoneMayBe", "-1", 0, 10, NAN_, 0},
    {"NegativeRangeAboveIt", "-3", -10, -5, RANGE, 0},
    {"LowestOf64Bits", "-9223372036854775808", LOWEST, HIGHEST, OK, LOWEST},
    {"HighestOf64Bits", "9223372036854775807", LOWEST, HIGHEST, OK, HIGHEST},
    {"PastTheHighestOf64Bits", "9223372036854775808", LOWEST, HIGHEST, RANGE, 0},
    {"PastTheLowestOf64Bits", "-9223372036854775809", LOWEST, HIGHEST, RANGE, 0},
    {"FarMoreDigitsThan64Bits", "184467440737095516160000000", 0, HIGHEST, RANGE, 0},
    // Sums that would wrap into the range if the top of a small or negative range were not kept.
    {"PositivePastANegativeRange", "18446744073709551611", -10, -5, RANGE, 0},
    {"DigitsAboveASmallTop", "9999999999999999999", LOWEST, 3, RANGE, 0},
    {"SmallTopItself", "3", LOWEST, 3, OK, 3},
    {"OnePastASmallTop", "4", LOWEST, 3, RANGE, 0},
    {"Empty", "", 0, 10, NAN_, 0},
    {"SignAlone", "-", -10, 10, NAN_, 0},
    {"PlusSign", "+5", 0, 10, NAN_, 0},
    {"LeadingSpace", " 5", 0, 10, NAN_, 0},
    {"TrailingSpace", "5 ", 0, 10, NAN_, 0},
    {"Hex", "0x10", 0, 100, NAN_, 0},
    {"Exponent", "1e3", 0, 10000, NAN_, 0},
    {"Fraction", "2.5", 0, 10, NAN_, 0},
    {"DoubleSign", "--5", -10, 10, NAN_, 0},
    {"InnerNul", std::string_view("1\0", 2), 0, 10, NAN_, 0},
    {"SignAfterDigits", "5-", -10, 10, NAN_, 0},
};

class StrictDecimal : public testing::TestWithParam<DecimalCase> {};

TEST_P(StrictDecimal, ReadsExactlyTheNumberOrRefuses) {
    const DecimalCase& c = GetParam();
    std::int64_t value = 777; // untouched unless the text is a number in range
    EXPECT_EQ(parse_decimal(c.text, c.min, c.max, &value), c.result);
    EXPECT_EQ(value, c.result == OK ? c.value : 777);
}

INSTANTIATE_TEST_SUITE_P(Table, StrictDecimal, testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
