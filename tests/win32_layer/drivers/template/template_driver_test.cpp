// The template driver (win32_layer/drivers/template/) is a driver like the others: the real
// WinMain links over it (every entry point the layer calls is there) and runs, and since its
// display never opens, the program ends at start-up with the template's one line, holding
// nothing.
#include "shell/shell.h"
#include "win32_layer/layer_control.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string TEMPLATE_REASON =
    "the template display driver shows nothing: copy it and fill it in";

TEST(TemplateDriver, TheProgramEndsAtStartUpNamingTheTemplate) {
    win32_layer_reset();
    win32_fix_tick_count(1);
    win32_fix_clock(0);
    static int module;
    char command_tail[] = "";
    EXPECT_EQ(WinMain(reinterpret_cast<HINSTANCE>(&module), nullptr, command_tail, 1),
              STARTUP_FAILED);
    EXPECT_EQ(std::string(win32_last_failure()), "cannot open a display: " + TEMPLATE_REASON);
    const Win32LiveObjects live = win32_live_objects();
    EXPECT_EQ(live.windows, 0);
    EXPECT_EQ(live.contexts, 0);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_EQ(SetCursorPos(CURSOR_HOME.x, CURSOR_HOME.y), FALSE);
    win32_layer_reset();
}

} // namespace
