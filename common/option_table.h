// A program's command line as a table the program declares, and the one reader that walks any
// such table. Each option has its spellings, whether it takes a value and of what form, the
// value's limits, the words of its refusals and its lines in --help; the table adds the rules of
// which options exclude or need which. The reader refuses, in one line each: an unknown or
// unexpected argument, an option given twice (under any of its spellings), a missing value, a
// value not of its form or past its limits, and a broken rule. The usage line and the --help text
// are laid out from the same table, so they list exactly the options the reader takes.
//
// Numbers are strict decimal (common/strict_decimal.h), or also 0x-prefixed hexadecimal where an
// option allows it; no sign unless the limits go below zero. Every refusal text comes from
// common/command_options.h, from the option's form or from the rule's own words. An action
// (--help, --version) goes alone: given with any other argument it is refused like any conflict.
#pragma once

#include "common/strict_decimal.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What follows an option on the command line.
enum class ValueForm {
    flag,   // nothing: the option is given or not
    action, // nothing, and nothing else may be given: the program only answers (--help)
    text,   // the next argument, any text ("" refused when empty_refused)
    number, // the next argument, a whole number within limits[0], or one of choices when it has any
    pair,   // the next argument "A,B": A within limits[0], B within limits[1]
    choice, // the next argument, one of choices exactly as spelled
};

enum class NumberBase {
    decimal,        // digits only
    decimal_or_hex, // digits, or 0x (or 0X) and hexadecimal digits
};

// The values a number may have, both ends included.
struct NumberLimits {
    std::int64_t min = 0;
    std::int64_t max = 0;
};

// One option. Declared with designated initializers; what an option does not use stays empty.
struct TableOption {
    std::vector<std::string> names = {}; // its spellings; the first names it in rules and usage
    ValueForm value = ValueForm::flag;
    std::string value_name = {}; // how the usage names its value ("N", "X,Y"); "" for none
    NumberLimits limits[2] = {}; // number: [0]; pair: one for each half
    NumberBase base = NumberBase::decimal;
    std::vector<std::string> choices = {}; // choice: the words taken, in order; number: words
                                           // taken instead of a number ("auto")
    bool empty_refused = false;            // text: an empty value is refused with the form
    // The form its value must have, which every refusal of the value starts with ("--scale must
    // be 1..16"); "" for a number or a choice is "NAME must be " and the limits or the choices
    // ("--scale must be 1..16 or auto" for a number with a word).
    std::string form = {};
    std::string help = {}; // its --help lines after its spellings, '\n' between lines
};

// Which options go together: broken when an option of `these` is given and
//  - excludes: a different option of `those` is given too;
//  - needs: no option of `those` is given.
enum class RuleKind { excludes, needs };

struct OptionRule {
    RuleKind kind = RuleKind::excludes;
    std::vector<std::string> these = {}; // options by any of their spellings
    std::vector<std::string> those = {};
    std::string refusal = {}; // the whole line said when the rule is broken
};

// The two kinds of rule, as a table lists them: excludes(these, those, "the line").
OptionRule excludes(std::vector<std::string> these, std::vector<std::string> those,
                    std::string refusal);
OptionRule needs(std::vector<std::string> these, std::vector<std::string> those,
                 std::string refusal);

// A program's whole command line.
struct OptionTable {
    std::string program = {};              // as the usage line names it
    std::vector<TableOption> options = {}; // in the order --help lists them
    std::vector<OptionRule> rules = {};    // checked in order once every argument is read
    // The usage line after the program's name, with each option by one of its spellings and
    // the reader adding its value's name ("[--scale | --icon] -o" gives "[--scale K | --icon
    // SIZE] -o FILE"); "" gives every option in brackets, in table order.
    std::string usage = {};
    std::string about = {};   // --help's lines between the usage line and the options
    std::string closing = {}; // --help's lines after the options
    // false: only a refusal of an unknown or unexpected argument ends with "; " and the usage
    // line; true: every refusal the reader makes does.
    bool usage_after_every_refusal = false;
    // How a well-formed number past its limits is echoed: true "FORM, got 'TEXT'", as any value
    // not of its form; false "FORM, got TEXT".
    bool out_of_range_quoted = true;
};

// All of text as one number within limits, in the base given, as the reader takes an option's
// number (also for a value that comes from elsewhere, such as the environment).
DecimalResult read_number(const std::string& text, NumberLimits limits, NumberBase base,
                          std::int64_t* value);

// "MIN..MAX", as forms and --help texts print limits.
std::string limits_text(NumberLimits limits);

// "A or B" for two words, "one of A, B, C" for more.
std::string choices_text(const std::vector<std::string>& choices);

// The form of an option's value: its own, or the one made from its limits or choices.
std::string option_form(const TableOption& option);

// One option's value as the reader found it.
struct OptionValue {
    bool given = false;
    std::string text = {};        // the value as given; "" for a flag
    std::int64_t numbers[2] = {}; // number: [0]; pair: both; choice: [0] is the word's index
    int word = -1;                // number: the index of the word given instead of a number, or -1
};

enum class OptionsOutcome {
    values,  // every argument was taken: the values are complete
    action,  // an action option was the one argument: `action` names it
    refused, // `refusal` holds the one line
};

// What the reader made of a command line.
struct OptionsRead {
    const OptionTable* table = nullptr;
    OptionsOutcome outcome = OptionsOutcome::values;
    std::string action = {};              // the action option's first spelling
    std::string refusal = {};             // one line, no newline
    std::vector<OptionValue> values = {}; // one for each option of the table, in its order

    // The value of the option spelled `name`; a name the table lacks is a fault of the program
    // and aborts it.
    const OptionValue& operator[](std::string_view name) const;
};

// Reads the arguments after the program's name against table: each argument in turn, the first
// fault said; then an action given with anything else; then the rules, in order.
OptionsRead read_options(const OptionTable& table, const std::vector<std::string>& arguments);

// "usage: PROGRAM ...": the usage line, without a newline.
std::string usage_line(const OptionTable& table);

// The --help text: the usage line, the table's about, each option with its spellings and
// value's name in a first column and its help beside them, then the closing; each line ends in
// a newline.
std::string help_text(const OptionTable& table);

// What is wrong with a table, or "" when nothing is: each spelling starts with '-' and belongs
// to one option; a value has a name, a form and limits in order (hexadecimal ones from zero); a
// flag or an action has none; only a number or a choice offers words; every option has help; rules
// and the usage name options the table has.
std::string option_table_fault(const OptionTable& table);
