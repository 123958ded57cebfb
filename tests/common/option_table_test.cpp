// The one reader of option tables, on a small table of its own: each value form with its limits
// taken at both ends and refused one past them, an option given twice under either spelling, a
// missing value, the rules of what excludes and needs what, flags and actions, the two ways a
// program may end its refusals, and the usage line and --help text laid out from the table.
#include "common/option_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

// Returns a new table on each call, so a test may alter its copy without touching the shared one
// from fixture(). The order is relied on: tests reach entries by position, counted from 0, such as
// options[3] for --at, options[8] for --loud and rules[2] for what --step needs. Inserting an
// option shifts those positions and changes the texts expected below. Options given no value form
// here are read as flags.
OptionTable fixture_table() {
    return {
        .program = "fixture",
        .options =
            {
                {.names = {"--count"},
                 .value = ValueForm::number,
                 .value_name = "COUNT",
                 .limits = {{1, 9}},
                 .help = "how many"},
                {.names = {"--hex"},
                 .value = ValueForm::number,
                 .value_name = "NUMBER",
                 .limits = {{0, 255}},
                 .base = NumberBase::decimal_or_hex,
                 .form = "--hex must be 0..255 (decimal or 0x hex)",
                 .help = "a byte"},
                {.names = {"--step"},
                 .value = ValueForm::number,
                 .value_name = "DELTA",
                 .limits = {{-5, 5}},
                 .help = "a signed step"},
                {.names = {"--at"},
                 .value = ValueForm::pair,
                 .value_name = "X,Y",
                 .limits = {{0, 99}, {1, 3}},
                 .base = NumberBase::decimal_or_hex,
                 .form = "--at must be X,Y with X 0..99 and Y 1..3",
                 .help = "a place,\nover two lines"},
                {.names = {"--kind"},
                 .value = ValueForm::choice,
                 .value_name = "SHAPE",
                 .choices = {"round", "flat", "tall"},
                 .help = "a shape"},
                {.names = {"--side"},
                 .value = ValueForm::choice,
                 .value_name = "NAME",
                 .choices = {"left", "right"},
                 .help = "a side"},
                {.names = {"-f", "--file"},
                 .value = ValueForm::text,
                 .value_name = "FILE",
                 .empty_refused = true,
                 .form = "-f FILE must be a file name",
                 .help = "a file"},
                {.names = {"--note"},
                 .value = ValueForm::text,
                 .value_name = "MESSAGE",
                 .form = "--note needs a message",
                 .help = "any text, even none"},
                {.names = {"--loud"}, .help = "louder"},
                {.names = {"--quiet"}, .help = "quieter"},
                {.names = {"--help"}, .value = ValueForm::action, .help = "show this text"},
                {.names = {"--version"}, .value = ValueForm::action, .help = "show the version"},
            },
        .rules =
            {
                excludes({"--loud"}, {"--quiet"}, "--loud and --quiet do not go together"),
                excludes({"--kind", "--side"}, {"--kind", "--side"}, "give --kind or --side"),
                needs({"--step"}, {"--count", "--hex"}, "--step goes with --count or --hex"),
            },
        .usage = "[--count [--step]] [--hex] [--at] [--kind | --side] -f [--note] "
                 "[--loud | --quiet]",
        .about = "About the fixture.\n",
        .closing = "The end.\n",
        .usage_after_every_refusal = false,
        .out_of_range_quoted = false,
    };
}

const OptionTable& fixture() {
    static const OptionTable table = fixture_table();
    return table;
}

// The fixture's usage with the value's name put after each spelling that takes one: -f becomes -f
// FILE, --loud stays as it is. --help and --version are absent because the fixture's usage does
// not name them. The refusal tests append this same text, so a change in the usage shows there
// too.
const std::string USAGE = "usage: fixture [--count COUNT [--step DELTA]] [--hex NUMBER] [--at X,Y] "
                          "[--kind SHAPE | --side NAME] -f FILE [--note MESSAGE] "
                          "[--loud | --quiet]";

// ---- Values taken ------------------------------------------------------------------------

struct Taken {
    const char* option; // by any spelling
    std::string text;
    // The number read, the first of a pair, or a choice's position in its list from 0 (tall is 2).
    // For text and flags it is a filler that the test does not compare.
    std::int64_t first;
    std::int64_t second = 0;
};

struct GoodCase {
    const char* name;
    Arguments arguments;
    std::vector<Taken> taken; // every other option stays not given
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of GoodCase.
// A failing case then shows its name, not the raw bytes of the struct.
void PrintTo(const GoodCase& c, std::ostream* os) {
    *os << c.name;
}

// The text must come back as typed even where the number looks different: 07 gives 7 and 0X1f
// gives 1 * 16 + 15 = 31. An option that takes a value takes the next argument whatever it looks
// like, so --note --loud leaves --loud not given. --kind alone is taken although its rule lists it
// on both sides.
const GoodCase good_cases[] = {
    {"Nothing", {}, {}},
    {"CountLowest", {"--count", "1"}, {{"--count", "1", 1}}},
    {"CountHighest", {"--count", "9"}, {{"--count", "9", 9}}},
    {"CountLeadingZero", {"--count", "07"}, {{"--count", "07", 7}}},
    {"HexLowestDecimal", {"--hex", "0"}, {{"--hex", "0", 0}}},
    {"HexLowestInHex", {"--hex", "0x0"}, {{"--hex", "0x0", 0}}},
    {"HexHighestInHex", {"--hex", "0xFF"}, {{"--hex", "0xFF", 255}}},
    {"HexUpperCasePrefix", {"--hex", "0X1f"}, {{"--hex", "0X1f", 31}}},
    {"HexHighestDecimal", {"--hex", "255"}, {{"--hex", "255", 255}}},
    {"StepLowest", {"--count", "1", "--step", "-5"}, {{"--count", "1", 1}, {"--step", "-5", -5}}},
    {"StepHighest", {"--hex", "1", "--step", "5"}, {{"--hex", "1", 1}, {"--step", "5", 5}}},
    {"PairLowest", {"--at", "0,1"}, {{"--at", "0,1", 0, 1}}},
    {"PairHighest", {"--at", "99,3"}, {{"--at", "99,3", 99, 3}}},
    {"PairInHex", {"--at", "0x63,0x2"}, {{"--at", "0x63,0x2", 99, 2}}},
    {"ChoiceFirst", {"--kind", "round"}, {{"--kind", "round", 0}}},
    {"ChoiceLast", {"--kind", "tall"}, {{"--kind", "tall", 2}}},
    {"ChoiceOfTwo", {"--side", "right"}, {{"--side", "right", 1}}},
    {"ShortSpelling", {"-f", "a b"}, {{"--file", "a b", 0}}},
    {"LongSpelling", {"--file", "x"}, {{"-f", "x", 0}}},
    {"EmptyTextWhereAllowed", {"--note", ""}, {{"--note", "", 0}}},
    {"ValueLooksLikeAnOption", {"--note", "--loud"}, {{"--note", "--loud", 0}}},
    {"Flag", {"--loud"}, {{"--loud", "", 0}}},
    {"OneOfAnExcludingGroupAlone", {"--kind", "flat"}, {{"--kind", "flat", 1}}},
    {"Everything",
     {"--quiet", "--at", "5,2", "-f", "f", "--side", "left", "--hex", "0x10", "--step", "3",
      "--count", "4", "--note", "n"},
     {{"--quiet", "", 0},
      {"--at", "5,2", 5, 2},
      {"-f", "f", 0},
      {"--side", "left", 0},
      {"--hex", "0x10", 16},
      {"--step", "3", 3},
      {"--count", "4", 4},
      {"--note", "n", 0}}},
};

class OptionTableGood : public testing::TestWithParam<GoodCase> {};

// Walks the whole table and not just the expected values, so an option that wrongly counts as
// given fails too.
TEST_P(OptionTableGood, TakesEachValueInItsForm) {
    const GoodCase& c = GetParam();
    const OptionsRead read = read_options(fixture(), c.arguments);
    ASSERT_EQ(read.outcome, OptionsOutcome::values) << read.refusal;
    EXPECT_EQ(read.refusal, "");
    for (const TableOption& option : fixture().options) {
        const OptionValue& value = read[option.names[0]];
        const Taken* expected = nullptr;
        for (const Taken& taken : c.taken) {
            // Two spellings of one option must lead to the same value object, so addresses are
            // compared: the case given as -f and expected as --file matches only if both names
            // reach one entry.
            if (&read[taken.option] == &value) {
                expected = &taken;
            }
        }
        ASSERT_EQ(value.given, expected != nullptr) << option.names[0];
        if (expected == nullptr || option.value == ValueForm::flag) {
            continue;
        }
        EXPECT_EQ(value.text, expected->text) << option.names[0];
        // A choice is checked here as well, its number being its position in the list.
        if (option.value != ValueForm::text) {
            EXPECT_EQ(value.numbers[0], expected->first) << option.names[0];
        }
        if (option.value == ValueForm::pair) {
            EXPECT_EQ(value.numbers[1], expected->second) << option.names[0];
        }
    }
}

// GoogleTest needs each name to be unique in the suite and made of letters, digits and
// underscores, so the names in the table must keep to that.
INSTANTIATE_TEST_SUITE_P(Table, OptionTableGood, testing::ValuesIn(good_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Refusals ----------------------------------------------------------------------------

struct BadCase {
    const char* name;
    Arguments arguments;
    std::string refusal;  // without the usage line
    bool unknown = false; // an unknown or unexpected argument: the usage follows in both modes
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

// These prefixes must be defined before bad_cases, which joins them to its texts: objects at
// namespace scope in one file are made in the order they are written, and a string used earlier
// would not exist yet. What follows the prefix tells two refusals apart: a readable number past
// its limits stands bare, as 10 does, while text that is no number for this option is quoted, as
// 0x1 is, since --count takes decimals alone.
const std::string COUNT = "--count must be 1..9, got ";
const std::string HEX = "--hex must be 0..255 (decimal or 0x hex), got ";
// With a lowest limit below 0 a minus sign is part of a number, so -6 stands bare here, while -1
// is quoted for --count. -0 is no accepted spelling of 0 and is quoted.
const std::string STEP = "--step must be -5..5, got ";
// A pair is quoted whole even when both halves are numbers and just one is past its limits, as in
// 100,1.
const std::string AT = "--at must be X,Y with X 0..99 and Y 1..3, got ";

// The cases also fix which refusal wins. Faults met while reading come first: a bad value, an
// unknown argument or an option given twice, even when that second use lacks its value. Next comes
// an action that is not alone, and last the rules, in table order. So --loud --quiet --version is
// told that --version goes alone, and --loud --quiet --count 0 hears about the 0.
const BadCase bad_cases[] = {
    {"UnknownOption", {"--counts", "1"}, "unknown option '--counts'", true},
    {"EqualsForm", {"--count=1"}, "unknown option '--count=1'", true},
    {"StrayArgument", {"--loud", "1"}, "unexpected argument '1'", true},
    {"LoneDash", {"-"}, "unexpected argument '-'", true},
    {"CountBelowLowest", {"--count", "0"}, COUNT + "0"},
    {"CountAboveHighest", {"--count", "10"}, COUNT + "10"},
    {"CountNegative", {"--count", "-1"}, COUNT + "'-1'"},
    {"CountHexWhereDecimalOnly", {"--count", "0x1"}, COUNT + "'0x1'"},
    {"CountEmpty", {"--count", ""}, COUNT + "''"},
    {"CountPlusSign", {"--count", "+1"}, COUNT + "'+1'"},
    {"HexAboveHighestInHex", {"--hex", "0x100"}, HEX + "0x100"},
    {"HexAboveHighestDecimal", {"--hex", "256"}, HEX + "256"},
    {"HexBareprefix", {"--hex", "0x"}, HEX + "'0x'"},
    {"HexBadDigit", {"--hex", "0x1g"}, HEX + "'0x1g'"},
    {"HexPast64Bits",
     {"--hex", "0xffffffffffffffffffffffffffffffff"},
     HEX + "0xffffffffffffffffffffffffffffffff"},
    {"StepBelowLowest", {"--step", "-6", "--count", "1"}, STEP + "-6"},
    {"StepAboveHighest", {"--step", "6", "--count", "1"}, STEP + "6"},
    {"StepMinusZero", {"--step", "-0", "--count", "2"}, STEP + "'-0'"},
    {"PairXAboveHighest", {"--at", "100,1"}, AT + "'100,1'"},
    {"PairYBelowLowest", {"--at", "0,0"}, AT + "'0,0'"},
    {"PairYAboveHighest", {"--at", "0,4"}, AT + "'0,4'"},
    {"PairNegative", {"--at", "-1,1"}, AT + "'-1,1'"},
    {"PairOneNumber", {"--at", "5"}, AT + "'5'"},
    {"PairThreeNumbers", {"--at", "1,2,3"}, AT + "'1,2,3'"},
    {"PairNoFirst", {"--at", ",2"}, AT + "',2'"},
    {"ChoiceUnknown",
     {"--kind", "square"},
     "--kind must be one of round, flat, tall, got 'square'"},
    {"ChoiceWrongCase", {"--side", "Left"}, "--side must be left or right, got 'Left'"},
    {"TextEmptyWhereRefused", {"--file", ""}, "-f FILE must be a file name, got ''"},
    {"CountWithoutValue", {"--count"}, "--count needs a value: 1..9"},
    {"PairWithoutValue", {"--loud", "--at"}, "--at needs a value: X,Y with X 0..99 and Y 1..3"},
    {"ChoiceWithoutValue", {"--side"}, "--side needs a value: left or right"},
    {"ShortSpellingWithoutValue", {"-f"}, "-f needs a value: a file name"},
    {"LongSpellingWithoutValue", {"--file"}, "--file needs a value; -f FILE must be a file name"},
    {"NeedsPhrasedFormWithoutValue", {"--note"}, "--note needs a message"},
    // One value per option, whichever spelling gives it.
    {"GivenTwice", {"--count", "1", "--count", "1"}, "--count is given twice"},
    {"GivenTwiceShortThenLong", {"-f", "a", "--file", "b"}, "--file is given twice"},
    {"GivenTwiceLongThenShort", {"--file", "a", "-f", "b"}, "-f is given twice"},
    {"FlagGivenTwice", {"--loud", "--hex", "1", "--loud"}, "--loud is given twice"},
    {"GivenTwiceBeforeItsMissingValue", {"--count", "1", "--count"}, "--count is given twice"},
    {"ExcludedPair", {"--quiet", "--loud"}, "--loud and --quiet do not go together"},
    {"ExcludedWithinAGroup", {"--side", "left", "--kind", "flat"}, "give --kind or --side"},
    {"NeededMissing", {"--step", "1"}, "--step goes with --count or --hex"},
    // The rules are checked in order: the first broken one is said.
    {"FirstBrokenRuleSaid",
     {"--step", "1", "--kind", "flat", "--side", "left", "--loud", "--quiet"},
     "--loud and --quiet do not go together"},
    // A value refused before the end wins over a rule.
    {"ValueBeforeRule", {"--loud", "--quiet", "--count", "0"}, COUNT + "0"},
    {"ErrorBeforeActionWins", {"--count", "0", "--help"}, COUNT + "0"},
    // An action goes alone: with anything else it is refused like any conflict, wherever it is.
    {"ErrorAfterActionWins", {"--help", "--bogus"}, "unknown option '--bogus'", true},
    {"ActionGivenTwice", {"--help", "--help"}, "--help is given twice"},
    {"ActionAfterAnOption",
     {"--count", "2", "--help"},
     "--help goes alone, without other arguments"},
    {"ActionBeforeAnOption",
     {"--version", "--loud"},
     "--version goes alone, without other arguments"},
    {"TwoActions", {"--version", "--help"}, "--version goes alone, without other arguments"},
    {"ActionBeforeABrokenRule",
     {"--loud", "--quiet", "--version"},
     "--version goes alone, without other arguments"},
};

class OptionTableBad : public testing::TestWithParam<BadCase> {};

// The same refusals from a program that ends only an unknown argument's line with the usage and
// echoes numbers past their limits bare, and from one that ends every line with it and quotes
// every echo.
TEST_P(OptionTableBad, RefusedWithOneLineInEitherWording) {
    const BadCase& c = GetParam();
    const OptionsRead read = read_options(fixture(), c.arguments);
    ASSERT_EQ(read.outcome, OptionsOutcome::refused);
    // A missing value is worded from the option's form: --at must be X,Y and so on gives --at
    // needs a value: X,Y and so on. When the typed spelling does not begin the form, as with
    // --file, the whole form is added after a semicolon. A form that already says needs, like that
    // of --note, stands by itself.
    EXPECT_EQ(read.refusal, c.unknown ? c.refusal + "; " + USAGE : c.refusal);

    // Both switches are changed on a copy of its own; the shared fixture must keep its settings
    // for the other tests.
    OptionTable every = fixture_table();
    every.usage_after_every_refusal = true;
    every.out_of_range_quoted = true;
    std::string quoted = c.refusal;
    // Works out the second wording from the first: --count must be 1..9, got 10 becomes got '10'.
    // A text already ending in a quote is left alone, as is one without an echo, such as --count
    // is given twice. The 6 below is the length of the piece searched for here.
    const std::size_t got = quoted.find(", got ");
    if (got != std::string::npos && quoted.back() != '\'') {
        quoted = quoted.substr(0, got) + ", got '" + quoted.substr(got + 6) + "'";
    }
    const OptionsRead everywhere = read_options(every, c.arguments);
    ASSERT_EQ(everywhere.outcome, OptionsOutcome::refused);
    EXPECT_EQ(everywhere.refusal, quoted + "; " + USAGE);
}

INSTANTIATE_TEST_SUITE_P(Table, OptionTableBad, testing::ValuesIn(bad_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Hexadecimal digits are summed in 64 bits: up to the top of a range near 2^63, and never past
// it by wrapping round.
TEST(OptionTable, HexNumbersNearSixtyFourBits) {
    const OptionTable table = {
        .program = "wide",
        .options = {{.names = {"--big"},
                     .value = ValueForm::number,
                     .value_name = "N",
                     .limits = {{1, INT64_MAX}},
                     .base = NumberBase::decimal_or_hex,
                     .help = "a large number"}},
    };
    // The last case is the telling one: 2^64 wrapped to 0 would still be refused for being below
    // 1, but 2^64 + 1 wrapped to 1 would be taken. The long row of zeros before a 1 must be taken,
    // so counting digits cannot replace summing them.
    const struct {
        const char* text;
        bool taken;
        std::int64_t value;
    } cases[] = {
        {"0x7fffffffffffffff", true, INT64_MAX},
        {"0x0000000000000000000001", true, 1},
        {"0x0", false, 0},
        {"0x8000000000000000", false, 0},
        {"0xffffffffffffffff", false, 0},
        {"0x10000000000000000", false, 0}, // 2^64: 0 had the sum wrapped
        {"0x10000000000000001", false, 0},
    };
    for (const auto& c : cases) {
        const OptionsRead read = read_options(table, {"--big", c.text});
        EXPECT_EQ(read.outcome == OptionsOutcome::values, c.taken) << c.text << read.refusal;
        if (c.taken) {
            EXPECT_EQ(read["--big"].numbers[0], c.value) << c.text;
        } else {
            // This table leaves the quoting switch at its default, and numbers past the limits
            // come back quoted, unlike in the fixture, which turns it off.
            EXPECT_EQ(read.refusal,
                      std::string("--big must be 1..9223372036854775807, got '") + c.text + "'");
        }
    }
}

// A number may also take a word instead ("--scale auto"): the word exactly as spelled, or a number
// within the limits, each refused past them with the form naming both.
TEST(OptionTable, ANumberWithAWordTakesEither) {
    const OptionTable table = {
        .program = "zoom",
        .options = {{.names = {"--zoom"},
                     .value = ValueForm::number,
                     .value_name = "N",
                     .limits = {{1, 16}},
                     .choices = {"auto"},
                     .help = "how far"}},
    };
    // One word is enough beside a number, whereas a choice needs at least two, so the check of the
    // table must let this one pass.
    EXPECT_EQ(option_table_fault(table), "");
    const struct {
        const char* text;
        int word;            // -1: a number
        std::int64_t number; // when a number
        const char* refusal; // "" when taken
    } cases[] = {
        {"auto", 0, 0, ""},
        {"1", -1, 1, ""},
        {"16", -1, 16, ""},
        {"0", -1, 0, "--zoom must be 1..16 or auto, got '0'"},
        {"17", -1, 0, "--zoom must be 1..16 or auto, got '17'"},
        {"Auto", -1, 0, "--zoom must be 1..16 or auto, got 'Auto'"},
        {"auto ", -1, 0, "--zoom must be 1..16 or auto, got 'auto '"},
        {"", -1, 0, "--zoom must be 1..16 or auto, got ''"},
    };
    for (const auto& c : cases) {
        const OptionsRead read = read_options(table, {"--zoom", c.text});
        if (c.refusal[0] != '\0') {
            EXPECT_EQ(read.outcome, OptionsOutcome::refused) << c.text;
            EXPECT_EQ(read.refusal, c.refusal);
            continue;
        }
        ASSERT_EQ(read.outcome, OptionsOutcome::values) << read.refusal;
        // word tells which kind of value was given and has to be looked at before the number: -1
        // means that numbers[0] holds the value, 0 that the first word, auto, was typed.
        EXPECT_EQ(read["--zoom"].word, c.word) << c.text;
        if (c.word < 0) {
            EXPECT_EQ(read["--zoom"].numbers[0], c.number) << c.text;
        }
    }
    // The form made from the limits and the word serves both messages: after must be in a refusal,
    // and after needs a value when nothing follows the option.
    EXPECT_EQ(read_options(table, {"--zoom"}).refusal, "--zoom needs a value: 1..16 or auto");
}

TEST(OptionTable, AnActionAloneIsAnswered) {
    const struct {
        Arguments arguments;
        const char* action;
    } cases[] = {
        {{"--help"}, "--help"},
        {{"--version"}, "--version"},
    };
    for (const auto& c : cases) {
        const OptionsRead read = read_options(fixture(), c.arguments);
        // The outcome is neither values nor refused; read.action then names which action the
        // program has to answer.
        EXPECT_EQ(read.outcome, OptionsOutcome::action) << testing::PrintToString(c.arguments);
        EXPECT_EQ(read.action, c.action) << testing::PrintToString(c.arguments);
    }
}

// ---- Texts laid out from the table -----------------------------------------------------

TEST(OptionTable, UsageLineAddsEachValueName) {
    EXPECT_EQ(usage_line(fixture()), USAGE);
    OptionTable plain = fixture_table();
    plain.usage = "";
    // This line goes through the options in table order, each in brackets and by its first
    // spelling, so --file is shown as -f FILE. It reflects none of the rules: --step no longer
    // sits inside the brackets of --count, and --help and --version appear.
    EXPECT_EQ(usage_line(plain), "usage: fixture [--count COUNT] [--hex NUMBER] [--step DELTA] "
                                 "[--at X,Y] [--kind SHAPE] [--side NAME] [-f FILE] "
                                 "[--note MESSAGE] [--loud] [--quiet] [--help] [--version]");
}

// Each option's help starts in one column; a first column that reaches it leaves two spaces.
TEST(OptionTable, HelpListsEveryOptionInTwoColumns) {
    // The help column is 17 characters in: two spaces, up to 13 of spelling and value name, and
    // two more, as for --count COUNT. Shorter ones are padded to it. --note MESSAGE ends at 16 and
    // -f, --file FILE at 17, so their help starts at 18 and 19 instead. A line break within a help
    // text carries on in the common column, as for --at.
    EXPECT_EQ(help_text(fixture()), USAGE + "\n"
                                            "About the fixture.\n"
                                            "  --count COUNT  how many\n"
                                            "  --hex NUMBER   a byte\n"
                                            "  --step DELTA   a signed step\n"
                                            "  --at X,Y       a place,\n"
                                            "                 over two lines\n"
                                            "  --kind SHAPE   a shape\n"
                                            "  --side NAME    a side\n"
                                            "  -f, --file FILE  a file\n"
                                            "  --note MESSAGE  any text, even none\n"
                                            "  --loud         louder\n"
                                            "  --quiet        quieter\n"
                                            "  --help         show this text\n"
                                            "  --version      show the version\n"
                                            "The end.\n");
}

TEST(OptionTable, FormsAndLimitsPrintedFromTheirValues) {
    EXPECT_EQ(limits_text({-65535, 65535}), "-65535..65535");
    EXPECT_EQ(limits_text({0, 4294967295}), "0..4294967295");
    // Two choices are joined by or, while three follow one of; the refusals for --side and --kind
    // read accordingly.
    EXPECT_EQ(choices_text({"sky", "terrain"}), "sky or terrain");
    EXPECT_EQ(choices_text({"a", "b", "c"}), "one of a, b, c");
    EXPECT_EQ(option_form(fixture().options[0]), "--count must be 1..9");
    // --hex brings a form of its own, which is used as it stands; --count and --kind have none, so
    // theirs is built from the spelling and the limits or choices.
    EXPECT_EQ(option_form(fixture().options[1]), "--hex must be 0..255 (decimal or 0x hex)");
    EXPECT_EQ(option_form(fixture().options[4]), "--kind must be one of round, flat, tall");
}

// ---- The table itself ------------------------------------------------------------------

TEST(OptionTable, FaultsOfATableAreNamed) {
    // The fixture itself must be faultless, or a case below could be told about an older fault
    // instead of the one it adds.
    EXPECT_EQ(option_table_fault(fixture()), "");
    const struct {
        const char* name;
        // Brings one fault into the table it is given. A lambda that captures nothing converts to
        // such a plain pointer.
        void (*spoil)(OptionTable*);
        const char* fault;
    } cases[] = {
        {"NoDash", [](OptionTable* t) { t->options[0].names = {"count"}; },
         "'count' does not start with '-'"},
        {"SpellingTwice",
         [](OptionTable* t) {
             // --file is already a spelling of options[6], so two options would answer to one
             // name.
             t->options[1].names = {"--hex", "--file"};
         },
         "--file belongs to two options"},
        {"NoHelp", [](OptionTable* t) { t->options[8].help = ""; }, "--loud has no help"},
        {"ValueUnnamed", [](OptionTable* t) { t->options[0].value_name = ""; },
         "--count names no value"},
        {"FlagWithValueName", [](OptionTable* t) { t->options[8].value_name = "X"; },
         "--loud names a value it lacks"},
        {"TextWithoutForm", [](OptionTable* t) { t->options[7].form = ""; }, "--note has no form"},
        {"LimitsReversed",
         [](OptionTable* t) {
             t->options[0].limits[0] = {9, 1};
         },
         "--count's limits 9..1 cannot be read"},
        {"SecondLimitsReversed",
         [](OptionTable* t) {
             // Only the second limits are wrong here: a check that stopped at the first of a pair
             // would miss them.
             t->options[3].limits[1] = {3, 1};
         },
         "--at's limits 3..1 cannot be read"},
        {"NegativeHex",
         [](OptionTable* t) {
             // --hex takes decimal or hex, and a lowest limit below 0 does not go with that;
             // --step may go down to -5 because it is read as decimal.
             t->options[1].limits[0] = {-1, 255};
         },
         "--hex's limits -1..255 cannot be read"},
        {"OneChoice", [](OptionTable* t) { t->options[5].choices = {"left"}; },
         "--side offers fewer than two choices"},
        {"WordsOnAFlag", [](OptionTable* t) { t->options[8].choices = {"very"}; },
         "--loud offers words but takes no number or choice"},
        {"RuleNamesAStranger", [](OptionTable* t) { t->rules[0].those = {"--silent"}; },
         "the rule '--loud and --quiet do not go together' names --silent, not an option"},
        {"RuleNamesNothing", [](OptionTable* t) { t->rules[2].those = {}; },
         "the rule '--step goes with --count or --hex' names no options"},
        {"UsageNamesAStranger", [](OptionTable* t) { t->usage = "[--count] --silent"; },
         "the usage names --silent, not an option"},
    };
    for (const auto& c : cases) {
        // A new table for each case, so that faults do not pile up and the text names the one just
        // made.
        OptionTable table = fixture_table();
        c.spoil(&table);
        EXPECT_EQ(option_table_fault(table), c.fault) << c.name;
    }
}

TEST(OptionTableDeathTest, AValueAskedByANameTheTableLacksStopsTheProgram) {
    const OptionsRead read = read_options(fixture(), {});
    // EXPECT_DEATH runs the statement in a child process and matches what that writes to standard
    // error, so the stop does not end the test run. A misspelt name in a program's own code thus
    // comes to light at once and does not pass for an option not given. The cast drops the result
    // openly, as the stop is what matters.
    EXPECT_DEATH(static_cast<void>(read["--silent"]), "no option --silent in the table of fixture");
}

} // namespace
