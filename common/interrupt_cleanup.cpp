// The stop handler and the table it reads. The table is written only with the stop signals held,
// so the handler never sees a half-copied path.
#include "common/interrupt_cleanup.h"

#include <unistd.h>

#include <cstring>

namespace {

char remembered_paths[CLEANUP_MAX_FILES][CLEANUP_MAX_PATH];
volatile std::sig_atomic_t remembered[CLEANUP_MAX_FILES];
bool handlers_installed = false;

void on_stop(int signal_number) {
    for (int slot = 0; slot < CLEANUP_MAX_FILES; ++slot) {
        if (remembered[slot] != 0) {
            unlink(remembered_paths[slot]);
        }
    }
    // Delivered with the default action as soon as this handler returns (it is blocked until
    // then), so the program ends exactly as the signal would have ended it.
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

void install_handlers() {
    struct sigaction action {};
    action.sa_handler = on_stop;
    sigemptyset(&action.sa_mask);
    for (int signal_number : CLEANUP_SIGNALS) {
        sigaddset(&action.sa_mask, signal_number); // one stop at a time
    }
    action.sa_flags = SA_RESTART;
    for (int signal_number : CLEANUP_SIGNALS) {
        struct sigaction previous {};
        sigaction(signal_number, nullptr, &previous);
        if (previous.sa_handler != SIG_IGN) {
            sigaction(signal_number, &action, nullptr);
        }
    }
    handlers_installed = true;
}

} // namespace

void hold_stop_signals(sigset_t* previous) {
    sigset_t stops;
    sigemptyset(&stops);
    for (int signal_number : CLEANUP_SIGNALS) {
        sigaddset(&stops, signal_number);
    }
    sigprocmask(SIG_BLOCK, &stops, previous);
}

void release_stop_signals(const sigset_t& previous) {
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

int remember_temporary(const char* path) {
    if (std::strlen(path) >= CLEANUP_MAX_PATH) {
        return -1;
    }
    sigset_t previous;
    hold_stop_signals(&previous);
    if (!handlers_installed) {
        install_handlers();
    }
    int found = -1;
    for (int slot = 0; slot < CLEANUP_MAX_FILES && found < 0; ++slot) {
        if (remembered[slot] == 0) {
            std::strcpy(remembered_paths[slot], path);
            remembered[slot] = 1;
            found = slot;
        }
    }
    release_stop_signals(previous);
    return found;
}

void forget_temporary(int slot) {
    if (slot < 0 || slot >= CLEANUP_MAX_FILES) {
        return;
    }
    sigset_t previous;
    hold_stop_signals(&previous);
    remembered[slot] = 0;
    release_stop_signals(previous);
}
