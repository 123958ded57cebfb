// The texts of the command-line refusals every program words the same way; the option table's
// reader (common/option_table.h) makes its refusals of them. A program adds its own usage line or
// none; the texts here never end in one.
#pragma once

#include <string>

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
