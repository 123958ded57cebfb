// Counts every allocation the test program makes through operator new, so that a test can show
// that the message loop allocates nothing per event. Kept in its own file: nothing else here can
// see these definitions.
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

std::uint64_t allocation_count = 0;

} // namespace

std::uint64_t allocations_made() {
    return allocation_count;
}

void* operator new(std::size_t size) {
    ++allocation_count;
    if (void* memory = std::malloc(size != 0 ? size : 1)) {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
