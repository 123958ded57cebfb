// The preloaded side of the test's clock (test_clock.h): clock_gettime for CLOCK_MONOTONIC reads
// the shared file's milliseconds; every other clock is the system's. Without the variable every
// clock is the system's; a file named that cannot be mapped ends the program at its first reading,
// saying why, so that a test never runs on the real clock believing it controls it.
#include "tests/e2e/test_clock.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace {

std::atomic<const std::uint64_t*> shared{nullptr};

const std::uint64_t* test_clock() {
    const std::uint64_t* mapped = shared.load();
    if (mapped != nullptr) {
        return mapped;
    }
    const char* path = std::getenv(TEST_CLOCK_VARIABLE);
    if (path == nullptr || path[0] == '\0') {
        return nullptr;
    }
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    void* memory =
        file < 0 ? MAP_FAILED : mmap(nullptr, TEST_CLOCK_BYTES, PROT_READ, MAP_SHARED, file, 0);
    if (memory == MAP_FAILED) {
        std::fprintf(stderr, "test clock: cannot map %s: %s\n", path, std::strerror(errno));
        std::_Exit(125);
    }
    close(file);
    shared.store(static_cast<const std::uint64_t*>(memory));
    return static_cast<const std::uint64_t*>(memory);
}

} // namespace

extern "C" int clock_gettime(clockid_t clock, timespec* now) {
    const std::uint64_t* controlled = clock == CLOCK_MONOTONIC ? test_clock() : nullptr;
    if (controlled == nullptr) {
        return static_cast<int>(syscall(SYS_clock_gettime, clock, now));
    }
    const std::uint64_t ms = __atomic_load_n(controlled, __ATOMIC_ACQUIRE);
    now->tv_sec = static_cast<time_t>(ms / 1000);
    now->tv_nsec = static_cast<long>(ms % 1000 * 1000000);
    return 0;
}
