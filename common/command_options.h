// The parts of command-line parsing the programs share: the table of options that take a value,
// and the texts of the refusals every program words the same way. Each program adds its own usage
// line or none; the texts here never end in one.
#pragma once

#include <span>
#include <string>

// An option that takes the next argument as its value, and the form that value must have
// ("--scale must be 1..8").
struct ValueOption {
    const char* name;
    const char* form;
};

// The form of `option` in `options`, or nullptr when it is not among them.
const char* value_option_form(std::span<const ValueOption> options, const std::string& option);

// "unknown option 'X'" for an argument that looks like an option (a '-' and more), else
// "unexpected argument 'X'".
std::string unknown_argument(const std::string& argument);

// "OPTION needs a value; FORM": the option was the last argument.
std::string missing_value(const std::string& option, const char* form);

// "FORM, got 'TEXT'": the value given does not have the option's form.
std::string wrong_value(const char* form, const std::string& text);
