// The refusal texts the programs share.
#include "common/command_options.h"

std::string unknown_argument(const std::string& argument) {
    return (argument.size() > 1 && argument[0] == '-' ? "unknown option '"
                                                      : "unexpected argument '") +
           argument + "'";
}

std::string missing_value(const std::string& option, const std::string& form) {
    const std::string named = option + " ";
    if (form.rfind(named, 0) != 0) {
        return option + " needs a value; " + form;
    }
    if (form.rfind(named + "needs ", 0) == 0) {
        return form;
    }
    const std::string must = " must be ";
    const std::size_t at = form.find(must);
    const std::size_t space = form.find(' ', named.size());
    // "OPTION must be" or "OPTION NAME must be", where NAME is one word.
    if (at != std::string::npos && (at == option.size() || at == space)) {
        return option + " needs a value: " + form.substr(at + must.size());
    }
    return option + " needs a value; " + form;
}

std::string given_twice(const std::string& option) {
    return option + " is given twice";
}

std::string wrong_value(const std::string& form, const std::string& text) {
    return form + ", got '" + text + "'";
}

std::string out_of_range_value(const std::string& form, const std::string& text) {
    return form + ", got " + text;
}
