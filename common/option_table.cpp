// The one reader of option tables, and the usage and --help texts laid out from them.
#include "common/option_table.h"

#include "common/command_options.h"
#include "common/strict_decimal.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// Turns command-line arguments into values as a table describes them, and lays out usage and help
// from the same table. read_options walks the arguments once, looks each spelling up, has
// read_value convert the text that follows, and then checks actions and rules; the first problem
// found leaves through refused. An OptionsRead holds one value per table option at the same index
// and a pointer to the table, so the table must outlive it. option_table_fault tests what the rest
// relies on, such as rules naming only options the table has.
constexpr std::size_t HELP_INDENT = 2;       // spaces before an option's spellings
constexpr std::size_t HELP_TEXT_COLUMN = 17; // where an option's help starts, when it can
constexpr std::size_t HELP_GAP = 2;          // the least space between the two columns

// The option one of whose spellings is `name`, or -1.
int option_index(const OptionTable& table, std::string_view name) {
    // The first match wins, and the index returned also selects the option's entry in
    // OptionsRead::values. option_table_fault relies on this order to find a spelling shared by
    // two options.
    for (std::size_t i = 0; i < table.options.size(); ++i) {
        for (const std::string& spelling : table.options[i].names) {
            if (spelling == name) {
                return static_cast<int>(i);
            }
        }
    }
    return -1;
}

// Flags and actions stand by themselves; every other form makes read_options consume the next
// argument and requires a value_name in the table.
bool takes_value(ValueForm value) {
    return value != ValueForm::flag && value != ValueForm::action;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

// Hexadecimal digits stop being summed before the sum would pass the top, so no digit string can
// overflow (the decimal reader does the same).
DecimalResult read_number(const std::string& text, NumberLimits limits, NumberBase base,
                          std::int64_t* value) {
    // A bare "0x" has no digits and goes to the decimal reader, as does text with a sign before
    // the prefix, since the 0 must come first.
    const bool hex = base == NumberBase::decimal_or_hex && text.size() > 2 && text[0] == '0' &&
                     (text[1] == 'x' || text[1] == 'X');
    if (!hex) {
        return parse_decimal(text, limits.min, limits.max, value);
    }
    // The cast needs a maximum of 0 or more; option_table_fault ensures it for hexadecimal options
    // by refusing a negative minimum and a minimum above the maximum.
    const auto top = static_cast<std::uint64_t>(limits.max);
    std::uint64_t total = 0;
    bool too_large = false;
    // The scan goes on after the number has grown too large, so a bad digit further on still makes
    // the text not_a_number rather than out_of_range.
    for (std::size_t i = 2; i < text.size(); ++i) {
        const int digit = hex_digit(text[i]);
        if (digit < 0) {
            return DecimalResult::not_a_number;
        }
        const auto step = static_cast<std::uint64_t>(digit);
        // Checked before the step, so the sum never leaves 64 bits whatever the top.
        too_large = too_large || step > top || total > (top - step) / 16;
        // With a top of 65535, "0x10000" reaches 4096 after four digits; the last digit is 0 and
        // 4096 is more than 65535 / 16 = 4095, so the sum stops there and the result is
        // out_of_range.
        if (!too_large) {
            total = total * 16 + step;
        }
    }
    // The value is written only on success; on either failure this branch leaves the caller's
    // number as it was.
    if (too_large || static_cast<std::int64_t>(total) < limits.min) {
        return DecimalResult::out_of_range;
    }
    *value = static_cast<std::int64_t>(total);
    return DecimalResult::ok;
}

namespace {

// Reads value->text as the option's value into value->numbers; the refusal, or "".
std::string read_value(const OptionTable& table, const TableOption& option, OptionValue* value) {
    const std::string& text = value->text;
    const std::string form = option_form(option);
    switch (option.value) {
    case ValueForm::flag:
    case ValueForm::action:
        return "";
    case ValueForm::text:
        // Text is kept as typed in value->text, so there is nothing to convert; an empty one is
        // refused only where the option asks for that.
        return option.empty_refused && text.empty() ? wrong_value(form, text) : "";
    case ValueForm::number:
        // Words are tried before digits, so an option may take a number or a named choice. A match
        // stores the word's index in value->word and leaves numbers[0] alone.
        for (std::size_t i = 0; i < option.choices.size(); ++i) {
            if (text == option.choices[i]) {
                value->word = static_cast<int>(i);
                return "";
            }
        }
        switch (read_number(text, option.limits[0], option.base, &value->numbers[0])) {
        case DecimalResult::ok:
            return "";
        case DecimalResult::not_a_number:
            return wrong_value(form, text);
        case DecimalResult::out_of_range:
            // The table decides whether a well-formed number past its limits is echoed in quotes,
            // got '99', or bare, got 99.
            return table.out_of_range_quoted ? wrong_value(form, text)
                                             : out_of_range_value(form, text);
        }
        return wrong_value(form, text);
    case ValueForm::pair: {
        // The text splits at its first comma, and each half has its own limits. A half that is
        // malformed and one that is out of range get the same refusal, which quotes the whole
        // pair.
        const std::size_t comma = text.find(',');
        if (comma == std::string::npos ||
            read_number(text.substr(0, comma), option.limits[0], option.base, &value->numbers[0]) !=
                DecimalResult::ok ||
            read_number(text.substr(comma + 1), option.limits[1], option.base,
                        &value->numbers[1]) != DecimalResult::ok) {
            return wrong_value(form, text);
        }
        return "";
    }
    case ValueForm::choice:
        for (std::size_t i = 0; i < option.choices.size(); ++i) {
            if (text == option.choices[i]) {
                // A choice is reported as its position in option.choices, so reordering the
                // table's choices changes the numbers a program receives.
                value->numbers[0] = static_cast<std::int64_t>(i);
                return "";
            }
        }
        return wrong_value(form, text);
    }
    return wrong_value(form, text);
}

// Each name is looked up through operator[], which aborts on one the table lacks, so rules must
// name real spellings.
bool any_given(const OptionsRead& read, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (read[name].given) {
            return true;
        }
    }
    return false;
}

bool rule_broken(const OptionsRead& read, const OptionRule& rule) {
    // One given option of these is enough to raise the need, and one of those is enough to meet
    // it.
    if (rule.kind == RuleKind::needs) {
        return any_given(read, rule.these) && !any_given(read, rule.those);
    }
    for (const std::string& one : rule.these) {
        for (const std::string& other : rule.those) {
            // Comparing addresses keeps an option from excluding itself when it stands in both
            // lists, perhaps under two spellings, since both lead to the same value.
            if (read[one].given && read[other].given && &read[one] != &read[other]) {
                return true;
            }
        }
    }
    return false;
}

// Takes the read by value and hands it back marked as refused, with whatever was read so far still
// in it. The usage line follows an unknown argument, and follows other problems only if the table
// asks for it.
OptionsRead refused(OptionsRead read, const std::string& problem, bool unknown) {
    const OptionTable& table = *read.table;
    read.outcome = OptionsOutcome::refused;
    read.refusal =
        table.usage_after_every_refusal || unknown ? problem + "; " + usage_line(table) : problem;
    return read;
}

// A spelling and its value's name, as the usage line and the help's first column show it.
std::string with_value_name(const std::string& spelling, const TableOption& option) {
    return option.value_name.empty() ? spelling : spelling + " " + option.value_name;
}

bool usage_separator(char c) {
    return c == ' ' || c == '[' || c == ']' || c == '|';
}

// The usage's words that start with '-', each with the place it takes.
std::vector<std::pair<std::size_t, std::string>> usage_words(const std::string& usage) {
    // For "[-x|-y]" the result is -x at 1 and -y at 4. The places let usage_line copy the brackets
    // and bars between words unchanged.
    std::vector<std::pair<std::size_t, std::string>> words;
    for (std::size_t at = 0; at < usage.size();) {
        if (usage_separator(usage[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < usage.size() && !usage_separator(usage[end])) {
            ++end;
        }
        if (usage[at] == '-') {
            words.emplace_back(at, usage.substr(at, end - at));
        }
        at = end;
    }
    return words;
}

} // namespace

OptionRule excludes(std::vector<std::string> these, std::vector<std::string> those,
                    std::string refusal) {
    return {RuleKind::excludes, std::move(these), std::move(those), std::move(refusal)};
}

OptionRule needs(std::vector<std::string> these, std::vector<std::string> those,
                 std::string refusal) {
    return {RuleKind::needs, std::move(these), std::move(those), std::move(refusal)};
}

std::string limits_text(NumberLimits limits) {
    return std::to_string(limits.min) + ".." + std::to_string(limits.max);
}

// Two choices read "a or b"; any other number reads "one of a, b, c". option_form puts this after
// "must be".
std::string choices_text(const std::vector<std::string>& choices) {
    if (choices.size() == 2) {
        return choices[0] + " or " + choices[1];
    }
    std::string text = "one of ";
    for (std::size_t i = 0; i < choices.size(); ++i) {
        text += (i == 0 ? "" : ", ") + choices[i];
    }
    return text;
}

// A form written in the table wins; otherwise one is made for numbers and choices, such as "-n
// must be 1..8 or auto". Text and pair options have no made form, so option_table_fault reports
// them when theirs is empty. The " must be " wording matters, because missing_value looks for it
// to shorten its message.
std::string option_form(const TableOption& option) {
    if (!option.form.empty() || option.names.empty()) {
        return option.form;
    }
    if (option.value == ValueForm::number) {
        std::string words;
        for (const std::string& choice : option.choices) {
            words += " or " + choice;
        }
        return option.names[0] + " must be " + limits_text(option.limits[0]) + words;
    }
    if (option.value == ValueForm::choice) {
        return option.names[0] + " must be " + choices_text(option.choices);
    }
    return option.form;
}

// A name outside the table is a mistake in the program, not in the user's input, so it ends the
// run. The name is printed with an explicit length because a string_view need not end in a NUL.
const OptionValue& OptionsRead::operator[](std::string_view name) const {
    const int index = option_index(*table, name);
    if (index < 0) {
        std::fprintf(stderr, "no option %.*s in the table of %s\n", static_cast<int>(name.size()),
                     name.data(), table->program.c_str());
        std::abort();
    }
    return values[static_cast<std::size_t>(index)];
}

OptionsRead read_options(const OptionTable& table, const std::vector<std::string>& arguments) {
    OptionsRead read;
    read.table = &table;
    read.values.resize(table.options.size());
    const TableOption* action = nullptr; // the first action given
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const int index = option_index(table, argument);
        if (index < 0) {
            return refused(std::move(read), unknown_argument(argument), true);
        }
        const TableOption& option = table.options[static_cast<std::size_t>(index)];
        OptionValue& value = read.values[static_cast<std::size_t>(index)];
        // Values belong to options rather than spellings, so giving one option under two of its
        // spellings also counts as twice.
        if (value.given) {
            return refused(std::move(read), given_twice(argument), false);
        }
        value.given = true;
        if (option.value == ValueForm::action && action == nullptr) {
            action = &option;
        }
        if (!takes_value(option.value)) {
            continue;
        }
        if (i + 1 == arguments.size()) {
            // The message starts with the spelling the user typed, while a made form starts with
            // the first spelling; missing_value joins the two when they differ.
            return refused(std::move(read), missing_value(argument, option_form(option)), false);
        }
        // The next argument is taken whatever it looks like, so a value may begin with '-' or even
        // equal another option's spelling.
        value.text = arguments[++i];
        const std::string problem = read_value(table, option, &value);
        if (!problem.empty()) {
            return refused(std::move(read), problem, false);
        }
    }
    // Actions are settled after the whole walk, so an unknown or malformed argument beside one is
    // reported first. They are settled before the rules, so an action given alone is not held to a
    // needs rule.
    if (action != nullptr) {
        // Answering alone, it would drop the rest unread: a mistyped command would seem to work.
        if (arguments.size() > 1) {
            return refused(std::move(read), not_alone(action->names[0]), false);
        }
        read.outcome = OptionsOutcome::action;
        read.action = action->names[0];
        return read;
    }
    // Rules are tried in table order and only the first broken one is reported, so the order
    // decides which refusal a user sees.
    for (const OptionRule& rule : table.rules) {
        if (rule_broken(read, rule)) {
            return refused(std::move(read), rule.refusal, false);
        }
    }
    return read;
}

std::string usage_line(const OptionTable& table) {
    std::string options;
    // Without a usage of its own, the table gets every option in brackets under its first
    // spelling, in table order.
    if (table.usage.empty()) {
        for (const TableOption& option : table.options) {
            options +=
                (options.empty() ? "[" : " [") + with_value_name(option.names[0], option) + "]";
        }
    } else {
        // copied marks the end of the last word handled. The text up to each word is copied as it
        // stands, then the word with its value's name, and the tail after the loop.
        std::size_t copied = 0;
        for (const auto& [at, word] : usage_words(table.usage)) {
            const int index = option_index(table, word);
            options += table.usage.substr(copied, at - copied);
            options += index < 0
                           ? word
                           : with_value_name(word, table.options[static_cast<std::size_t>(index)]);
            copied = at + word.size();
        }
        options += table.usage.substr(copied);
    }
    return "usage: " + table.program + " " + options;
}

std::string help_text(const OptionTable& table) {
    // Only the usage line and the options get a line end here; about and closing must bring their
    // own.
    std::string text = usage_line(table) + "\n" + table.about;
    for (const TableOption& option : table.options) {
        std::string spellings;
        for (const std::string& spelling : option.names) {
            spellings += (spellings.empty() ? "" : ", ") + spelling;
        }
        std::string line = std::string(HELP_INDENT, ' ') + with_value_name(spellings, option);
        // "  --camera X,Y" is 14 characters, so 3 spaces bring its help to column 17. From 16
        // characters on the column cannot be kept, and the help starts after a gap of 2.
        line.append(line.size() + HELP_GAP > HELP_TEXT_COLUMN ? HELP_GAP
                                                              : HELP_TEXT_COLUMN - line.size(),
                    ' ');
        for (const char c : option.help) {
            line += c;
            if (c == '\n') {
                // Further lines of a help text start at the column even when the first was pushed
                // past it.
                line.append(HELP_TEXT_COLUMN, ' ');
            }
        }
        text += line + "\n";
    }
    return text + table.closing;
}

// Returns the first fault found, or an empty string for a usable table. Options are checked before
// the rules and the usage, which refer to them by spelling.
std::string option_table_fault(const OptionTable& table) {
    for (const TableOption& option : table.options) {
        if (option.names.empty()) {
            return "an option has no spelling";
        }
        const std::string& name = option.names[0];
        for (const std::string& spelling : option.names) {
            if (spelling.size() < 2 || spelling[0] != '-') {
                return "'" + spelling + "' does not start with '-'";
            }
            // option_index finds the first holder of a spelling, so a different address means an
            // earlier option already has it.
            if (&table.options[static_cast<std::size_t>(option_index(table, spelling))] !=
                &option) {
                return spelling + " belongs to two options";
            }
        }
        if (option.help.empty()) {
            return name + " has no help";
        }
        if (takes_value(option.value) != !option.value_name.empty()) {
            return name +
                   (option.value_name.empty() ? " names no value" : " names a value it lacks");
        }
        if (takes_value(option.value) && option_form(option).empty()) {
            return name + " has no form";
        }
        // The number of limits the option's reader uses; forms with none skip the check.
        const int halves = option.value == ValueForm::pair     ? 2
                           : option.value == ValueForm::number ? 1
                                                               : 0;
        for (int i = 0; i < halves; ++i) {
            const NumberLimits& limits = option.limits[i];
            if (limits.min > limits.max ||
                (option.base == NumberBase::decimal_or_hex && limits.min < 0)) {
                return name + "'s limits " + limits_text(limits) + " cannot be read";
            }
        }
        if (option.value == ValueForm::choice && option.choices.size() < 2) {
            return name + " offers fewer than two choices";
        }
        if (!option.choices.empty() && option.value != ValueForm::choice &&
            option.value != ValueForm::number) {
            return name + " offers words but takes no number or choice";
        }
    }
    for (const OptionRule& rule : table.rules) {
        for (const std::vector<std::string>* names : {&rule.these, &rule.those}) {
            if (names->empty()) {
                return "the rule '" + rule.refusal + "' names no options";
            }
            for (const std::string& name : *names) {
                if (option_index(table, name) < 0) {
                    return "the rule '" + rule.refusal + "' names " + name + ", not an option";
                }
            }
        }
    }
    for (const auto& [at, word] : usage_words(table.usage)) {
        if (option_index(table, word) < 0) {
            return "the usage names " + word + ", not an option";
        }
    }
    return "";
}
