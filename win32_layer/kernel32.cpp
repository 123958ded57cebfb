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

#if defined(__EMSCRIPTEN__)
constexpr clockid_t SINCE_BOOT = CLOCK_REALTIME;
#else
constexpr clockid_t SINCE_BOOT = CLOCK_BOOTTIME;
#endif

Win32ClockReading system_reading(Win32Clock clock) {
    timespec now{};
    clock_gettime(clock == Win32Clock::since_boot ? SINCE_BOOT : CLOCK_MONOTONIC, &now);
    return {static_cast<std::uint64_t>(now.tv_sec), static_cast<std::uint32_t>(now.tv_nsec)};
}

Win32ClockSource clock_source = system_reading;

// Whole milliseconds, truncated; 64 bits, so no realistic reading overflows.
std::uint64_t milliseconds_of(Win32Clock clock) {
    const Win32ClockReading now = clock_source(clock);
    return now.seconds * 1000u + now.nanoseconds / 1000000u;
}

} // namespace

DWORD WINAPI GetTickCount() {
    if (tick_fixed) {
        return fixed_tick;
    }
    // The count keeps its low 32 bits and so wraps after about 49.7 days.
    return static_cast<DWORD>(milliseconds_of(Win32Clock::since_boot));
}

std::uint64_t win32_steady_ms() {
    return clock_fixed ? fixed_clock_ms : milliseconds_of(Win32Clock::steady);
}

void win32_fix_clock(std::uint64_t ms) {
    clock_fixed = true;
    fixed_clock_ms = ms;
}

void win32_set_clock_source(Win32ClockSource source) {
    clock_source = source != nullptr ? source : system_reading;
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
