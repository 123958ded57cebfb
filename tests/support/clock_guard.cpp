// No test reads the system's clocks. Before the first test, every reading the layer would make of
// them is routed here, where it fails the test that caused it: a test fixes the tick
// (win32_fix_tick_count) or the layer's clock (win32_fix_clock), or installs a source of its own
// and puts this one back afterwards.
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

Win32ClockReading refuse_system_clock(Win32Clock clock) {
    ADD_FAILURE() << "the test read the system's "
                  << (clock == Win32Clock::since_boot ? "clock since boot (GetTickCount)"
                                                      : "steady clock")
                  << "; fix the tick or the clock first";
    return {0, 0};
}

namespace {

class ClockGuard : public testing::Environment {
  public:
    void SetUp() override { win32_set_clock_source(refuse_system_clock); }
};

testing::Environment* const clock_guard = testing::AddGlobalTestEnvironment(new ClockGuard);

} // namespace
