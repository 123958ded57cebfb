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
    const std::string text = form;
    const std::string named = option + " ";
    if (text.rfind(named, 0) != 0) {
        return option + " needs a value; " + text;
    }
    if (text.rfind(named + "needs ", 0) == 0) {
        return text;
    }
    const std::string must = " must be ";
    const std::size_t at = text.find(must);
    const std::size_t space = text.find(' ', named.size());
    // "OPTION must be" or "OPTION NAME must be", where NAME is one word.
    if (at != std::string::npos && (at == option.size() || at == space)) {
        return option + " needs a value: " + text.substr(at + must.size());
    }
    return option + " needs a value; " + text;
}

bool given_before(std::vector<const char*>* seen, const char* form) {
    for (const char* met : *seen) {
        if (met == form) {
            return true;
        }
    }
    seen->push_back(form);
    return false;
}

std::string given_twice(const std::string& option) {
    return option + " is given twice";
}

std::string wrong_value(const char* form, const std::string& text) {
    return std::string(form) + ", got '" + text + "'";
}
