// The start-up code of a GUI program: calls WinMain and makes its result the exit code. When the
// program ends with a non-zero code because a creation call failed, one line on standard error
// says what failed, since no window can show it. At the end everything the layer still holds
// goes, as the system takes back a process's windows and objects when it ends.
#include "win32_layer/layer_control.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const char* name = argc > 0 && argv[0] != nullptr ? argv[0] : "mirn";
    const char* slash = std::strrchr(name, '/');
    name = slash != nullptr ? slash + 1 : name;
    char command_tail[] = "";
    const int result = WinMain(nullptr, nullptr, command_tail, 1);
    if (result != 0 && win32_last_failure()[0] != '\0') {
        std::fprintf(stderr, "%s: %s\n", name, win32_last_failure());
    }
    win32_layer_reset();
    return result;
}
