// The texts of the command-line refusals every program words the same way; the option table's
// reader (common/option_table.h) makes its refusals of them. A program adds its own usage line or
// none; the texts here never end in one.
//
// A value given on the command line is echoed as the user typed it, but always on one short line:
// control characters (and bytes that are no UTF-8 character) are shown escaped, "\n", "\t", "\r"
// or "\xHH", and a value whose shown form is longer than ECHO_MAX_CHARACTERS characters is cut
// to fit them, its last one "…".
#pragma once

#include <string>

// The most characters an echoed value takes, its closing "…" included.
inline constexpr int ECHO_MAX_CHARACTERS = 40;

// The text as a refusal shows it (above).
std::string echoed(const std::string& text);

// The text with its control characters and stray bytes escaped as echoed() does, but whole: a
// file name in a message keeps the message on one line and stays one the user can find.
std::string escaped(const std::string& text);

// "unknown option 'X'" for an argument that looks like an option (a '-' and more), else
// "unexpected argument 'X'".
std::string unknown_argument(const std::string& argument);

// The option was the last argument: "OPTION needs a value: WHAT" when FORM is "OPTION must be
// WHAT" (or "OPTION NAME must be WHAT"), FORM itself when it is "OPTION needs ...", else
// "OPTION needs a value; FORM".
std::string missing_value(const std::string& option, const std::string& form);

// "OPTION is given twice": one value each, so that a later one never quietly replaces another.
std::string given_twice(const std::string& option);

// "OPTION goes alone": an action (--help) was given with other arguments, which it would ignore.
std::string not_alone(const std::string& option);

// Each text below shows the argument or value echoed (echoed()).

// "FORM, got 'TEXT'": the value given does not have the option's form.
std::string wrong_value(const std::string& form, const std::string& text);

// "FORM, got TEXT": a well-formed number past the option's limits, where a program echoes it
// bare.
std::string out_of_range_value(const std::string& form, const std::string& text);
