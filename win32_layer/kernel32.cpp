// The clocks: GetTickCount, milliseconds since the system started, counting time spent suspended
// as well, so that every run seeds a different world; and the layer's own steady clock, which
// times a recorded flight. A web page sees no clock since the system started; there the count is
// the wall clock's milliseconds, which differ from load to load just as well.
#include "win32_layer/layer_internal.h"

#include <time.h>

namespace {

bool tick_fixed = false;
DWORD fixed_tick = 0;
bool clock_fixed = false;
std::uint64_t fixed_clock_ms = 0;

std::uint64_t milliseconds_of(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

} // namespace

DWORD WINAPI GetTickCount() {
    if (tick_fixed) {
        return fixed_tick;
    }
    // The count keeps its low 32 bits and so wraps after about 49.7 days.
#if defined(__EMSCRIPTEN__)
    return static_cast<DWORD>(milliseconds_of(CLOCK_REALTIME));
#else
    return static_cast<DWORD>(milliseconds_of(CLOCK_BOOTTIME));
#endif
}

std::uint64_t layer_clock_ms() {
    return clock_fixed ? fixed_clock_ms : milliseconds_of(CLOCK_MONOTONIC);
}

void win32_fix_clock(std::uint64_t ms) {
    clock_fixed = true;
    fixed_clock_ms = ms;
}

void win32_fix_tick_count(std::uint32_t tick) {
    tick_fixed = true;
    fixed_tick = tick;
}

void kernel32_reset() {
    tick_fixed = false;
    fixed_tick = 0;
    clock_fixed = false;
    fixed_clock_ms = 0;
}
