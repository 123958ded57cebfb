// For each program's option tests: the --help text it prints lists every option of the table its
// reader walks, so that no option is taken without being told, nor told without being taken.
#pragma once

#include "common/option_table.h"

#include <string>

// The first option of `table` for which `help` has no line starting with its spellings and its
// value's name ("  -o, --output FILE  ..."), or "" when it lists them all.
inline std::string option_missing_from_help(const OptionTable& table, const std::string& help) {
    for (const TableOption& option : table.options) {
        std::string line = "\n  ";
        for (std::size_t i = 0; i < option.names.size(); ++i) {
            line += (i == 0 ? "" : ", ") + option.names[i];
        }
        if (!option.value_name.empty()) {
            line += " " + option.value_name;
        }
        if (help.find(line + " ") == std::string::npos &&
            help.find(line + "\n") == std::string::npos) {
            return option.names[0];
        }
    }
    return "";
}
