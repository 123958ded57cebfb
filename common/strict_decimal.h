// Whole decimal numbers read strictly, for command lines and text files: an optional '-' (only
// where the range allows negative values, and only before a number below zero: "-0" is no
// number, wherever it is read), then the digits 0-9 and nothing else. No '+', no spaces, no other
// base, no trailing characters; leading zeros are plain decimal ("010" is 10).
// A value outside the allowed range is refused, never wrapped or clamped, however many digits it
// has.
#pragma once

#include <cstdint>
#include <string_view>

enum class DecimalResult {
    ok,           // *value holds the number
    not_a_number, // not of the form above (empty, a sign where none may be or before zero, a
                  // stray character)
    out_of_range, // a well-formed number below min or above max
};

// Reads all of text as one decimal integer in min..max; *value is written only on ok.
DecimalResult parse_decimal(std::string_view text, std::int64_t min, std::int64_t max,
                            std::int64_t* value);
