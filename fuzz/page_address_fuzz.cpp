// The web page's reading of its address's query on any text: a chosen tick is written in the
// query as digits, and a refusal is a line, whole, within its buffer.
#include "fuzz/fuzz_input.h"
#include "web/page_address.h"

#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The address's query is a C string: up to the first NUL byte.
    const std::string query(reinterpret_cast<const char*>(data),
                            strnlen(reinterpret_cast<const char*>(data), size));
    const TickChoice choice = choose_tick(query.c_str());
    switch (choice.source) {
    case TickSource::clock:
        break;
    case TickSource::fixed:
        fuzz_check(query.find(std::to_string(choice.tick)) != std::string::npos,
                   "the tick chosen is written in the query");
        break;
    case TickSource::bad:
        fuzz_check(std::memchr(choice.line, '\0', sizeof choice.line) != nullptr,
                   "the line ends within its buffer");
        fuzz_check(choice.line[0] != '\0', "a refusal says something");
        break;
    }
    return 0;
}
