// The strict decimal reader on any text and range, against the standard library's reading of
// the same digits: it takes exactly the plain decimal numbers in the range, a sign only before a
// number below zero.
#include "common/strict_decimal.h"
#include "fuzz/fuzz_input.h"

#include <charconv>
#include <cstring>

namespace {

// Whether text is '-'? then one or more digits, nothing else.
bool plain_decimal(std::string_view text) {
    std::size_t at = !text.empty() && text[0] == '-' ? 1 : 0;
    if (at == text.size()) {
        return false;
    }
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') {
            return false;
        }
    }
    return true;
}

// Whether text is '-' and zeros alone: a sign before no number below zero.
bool minus_zero(std::string_view text) {
    return text.size() > 1 && text[0] == '-' &&
           text.find_first_not_of('0', 1) == std::string_view::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first 16 bytes are the range, the rest the text.
    if (size < 16) {
        return 0;
    }
    std::int64_t min = 0;
    std::int64_t max = 0;
    std::memcpy(&min, data, 8);
    std::memcpy(&max, data + 8, 8);
    const std::string text(reinterpret_cast<const char*>(data + 16), size - 16);

    std::int64_t value = 0x5A5A5A5A;
    const DecimalResult result = parse_decimal(text, min, max, &value);

    std::int64_t standard = 0;
    const char* const end = text.data() + text.size();
    const auto [stopped, failure] = std::from_chars(text.data(), end, standard);
    const bool standard_whole = failure == std::errc() && stopped == end && plain_decimal(text);
    const bool too_big = failure == std::errc::result_out_of_range && plain_decimal(text);
    const bool sign_allowed = min < 0;
    const bool well_formed =
        (standard_whole || too_big) && (text[0] != '-' || sign_allowed) && !minus_zero(text);

    if (!well_formed) {
        fuzz_check(result == DecimalResult::not_a_number, "malformed text is not a number");
        fuzz_check(value == 0x5A5A5A5A, "no value written on a refusal");
        return 0;
    }
    const bool in_range = standard_whole && standard >= min && standard <= max;
    if (in_range) {
        fuzz_check(result == DecimalResult::ok, "a number in range is taken");
        fuzz_check(value == standard, "the value is the number written");
    } else {
        fuzz_check(result == DecimalResult::out_of_range, "a number past the range is refused");
        fuzz_check(value == 0x5A5A5A5A, "no value written on a refusal");
    }
    return 0;
}
