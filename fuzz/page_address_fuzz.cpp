// The pages' reading of their address's query on any text, for every page: a chosen tick or
// scale is written in the query as digits, and a refusal is a line, whole, within its buffer.
#include "fuzz/fuzz_input.h"
#include "web/page_address.h"

#include <cstring>
#include <string>

namespace {

void check_line(const char* line, std::size_t size, const std::string& query) {
    fuzz_check(std::memchr(line, '\0', size) != nullptr, "the line ends within its buffer");
    fuzz_check(line[0] != '\0', "a refusal says something");
    // A value is quoted as given (a browser's address never holds a raw line break).
    fuzz_check(std::strchr(line, '\n') == nullptr || query.find('\n') != std::string::npos,
               "a refusal is one line unless the query breaks it");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The address's query is a C string: up to the first NUL byte.
    const std::string query(reinterpret_cast<const char*>(data),
                            strnlen(reinterpret_cast<const char*>(data), size));
    for (const AddressPage page :
         {AddressPage::viewer, AddressPage::gallery, AddressPage::explainer}) {
        const AddressReading reading =
            read_address(query.c_str(), static_cast<int>(query.size()), page);
        if (reading.refused) {
            check_line(reading.line, sizeof reading.line, query);
            continue;
        }
        if (reading.tick.source == TickSource::fixed) {
            fuzz_check(query.find(std::to_string(reading.tick.tick)) != std::string::npos,
                       "the tick chosen is written in the query");
        }
        if (reading.scale.source == ScaleSource::fixed) {
            fuzz_check(reading.scale.scale >= 1 && reading.scale.scale <= PAGE_MAX_SCALE,
                       "the scale chosen is in its range");
            fuzz_check(query.find(std::to_string(reading.scale.scale)) != std::string::npos,
                       "the scale chosen is written in the query");
        }
        fuzz_check(reading.tick.source != TickSource::bad &&
                       reading.scale.source != ScaleSource::bad,
                   "an address read whole has no bad part");
    }
    return 0;
}
