// The one strict decimal reader: digits are summed in 64-bit unsigned arithmetic and the sum stops
// growing before it would pass the range, so no digit string can overflow.
#include "common/strict_decimal.h"

DecimalResult parse_decimal(std::string_view text, std::int64_t min, std::int64_t max,
                            std::int64_t* value) {
    const bool negative = !text.empty() && text[0] == '-';
    if (negative && min >= 0) {
        return DecimalResult::not_a_number;
    }
    const std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty()) {
        return DecimalResult::not_a_number;
    }
    // The largest magnitude the range allows on this side of zero.
    const std::uint64_t limit = negative ? 0 - static_cast<std::uint64_t>(min)
                                         : static_cast<std::uint64_t>(max < 0 ? 0 : max);
    std::uint64_t magnitude = 0;
    bool too_large = false;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return DecimalResult::not_a_number;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Checked before the step, so the sum never leaves 64 bits even for a limit near 2^63.
        too_large = too_large || magnitude > (limit - digit) / 10 || digit > limit;
        if (!too_large) {
            magnitude = magnitude * 10 + digit;
        }
    }
    if (too_large) {
        return DecimalResult::out_of_range;
    }
    // A sign says the number is below zero; on zero it says nothing true.
    if (negative && magnitude == 0) {
        return DecimalResult::not_a_number;
    }
    const std::int64_t number =
        negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    if (number < min || number > max) {
        return DecimalResult::out_of_range;
    }
    *value = number;
    return DecimalResult::ok;
}
