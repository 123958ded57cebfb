// The clock: milliseconds since the system started, counting time spent suspended as well, so
// that every run seeds a different world.
#include "win32_layer/layer_internal.h"

#include <time.h>

namespace {

bool tick_fixed = false;
DWORD fixed_tick = 0;

} // namespace

DWORD WINAPI GetTickCount() {
    if (tick_fixed) {
        return fixed_tick;
    }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    // Unsigned arithmetic; the count keeps its low 32 bits and so wraps after about 49.7 days.
    const unsigned long long milliseconds = static_cast<unsigned long long>(now.tv_sec) * 1000u +
                                            static_cast<unsigned long long>(now.tv_nsec) / 1000000u;
    return static_cast<DWORD>(milliseconds);
}

void win32_fix_tick_count(std::uint32_t tick) {
    tick_fixed = true;
    fixed_tick = tick;
}

void kernel32_reset() {
    tick_fixed = false;
    fixed_tick = 0;
}
