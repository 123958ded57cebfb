// The texts of the command-line refusals every program words the same way; the option table's
// reader (common/option_table.h) makes its refusals of them. A program adds its own usage line or
// none; the texts here never end in one.
#pragma once

#include <span>
#include <string>
#include <vector>

// An option that takes the next argument as its value, and the form that value must have
// ("--scale must be 1..16").
struct ValueOption {
    const char* name;
    const char* form;
};

// The form of `option` in `options`, or nullptr when it is not among them.
const char* value_option_form(std::span<const ValueOption> options, const std::string& option);

// The options met so far on one command line, by their form (two spellings of one option share
// it): true when `form` was met before, else remembers it.
bool given_before(std::vector<const char*>* seen, const char* form);

// "unknown option 'X'" for an argument that looks like an option (a '-' and more), else
// "unexpected argument 'X'".
std::string unknown_argument(const std::string& argument);

// The option was the last argument: "OPTION needs a value: WHAT" when FORM is "OPTION must be
// WHAT" (or "OPTION NAME must be WHAT"), FORM itself when it is "OPTION needs ...", else
// "OPTION needs a value; FORM".
std::string missing_value(const std::string& option, const std::string& form);

// "OPTION is given twice": one value each, so that a later one never quietly replaces another.
std::string given_twice(const std::string& option);

// "FORM, got 'TEXT'": the value given does not have the option's form.
std::string wrong_value(const std::string& form, const std::string& text);

// "FORM, got TEXT": a well-formed number past the option's limits, where a program echoes it
// bare.
std::string out_of_range_value(const std::string& form, const std::string& text);
