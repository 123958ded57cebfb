// The shared option table lookup and refusal texts.
#include "common/command_options.h"

const char* value_option_form(std::span<const ValueOption> options, const std::string& option) {
    for (const ValueOption& known : options) {
        if (option == known.name) {
            return known.form;
        }
    }
    return nullptr;
}

std::string unknown_argument(const std::string& argument) {
    return (argument.size() > 1 && argument[0] == '-' ? "unknown option '"
                                                      : "unexpected argument '") +
           argument + "'";
}

std::string missing_value(const std::string& option, const char* form) {
    return option + " needs a value; " + form;
}

std::string wrong_value(const char* form, const std::string& text) {
    return std::string(form) + ", got '" + text + "'";
}
