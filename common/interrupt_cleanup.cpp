// The stop handler and the table it reads. The table is written only with the stop signals held,
// so the handler never sees a half-copied path.
#include "common/interrupt_cleanup.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

char remembered_paths[CLEANUP_MAX_FILES][CLEANUP_MAX_PATH];
volatile std::sig_atomic_t remembered[CLEANUP_MAX_FILES];
pid_t remembered_by[CLEANUP_MAX_FILES]; // the process that made the file: a fork's copy is not it
bool handlers_installed = false;

// Async-signal-safe: unlink and getpid only.
void remove_remembered() {
    const pid_t self = getpid();
    for (int slot = 0; slot < CLEANUP_MAX_FILES; ++slot) {
        if (remembered[slot] != 0 && remembered_by[slot] == self) {
            unlink(remembered_paths[slot]);
        }
    }
}

// The kernel's SIGPIPE for a write of this process comes as if the process had sent it to itself.
bool from_own_write(int signal_number, const siginfo_t* info) {
    return signal_number == SIGPIPE && info != nullptr && info->si_code == SI_USER &&
           info->si_pid == getpid();
}

void on_stop(int signal_number, siginfo_t* info, void*) {
    if (from_own_write(signal_number, info)) {
        return; // the write returns EPIPE, and the writer says what it could not write
    }
    remove_remembered();
    // Delivered with the default action as soon as this handler returns (it is blocked until
    // then), so the program ends exactly as the signal would have ended it.
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

void remove_remembered_at_exit() {
    sigset_t previous;
    hold_stop_signals(&previous);
    remove_remembered();
    for (int slot = 0; slot < CLEANUP_MAX_FILES; ++slot) {
        remembered[slot] = 0;
    }
    release_stop_signals(previous);
}

} // namespace

void watch_stop_signals() {
    sigset_t held;
    hold_stop_signals(&held);
    if (!handlers_installed) {
        struct sigaction action {};
        action.sa_sigaction = on_stop;
        sigemptyset(&action.sa_mask);
        for (int signal_number : CLEANUP_SIGNALS) {
            sigaddset(&action.sa_mask, signal_number); // one stop at a time
        }
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        for (int signal_number : CLEANUP_SIGNALS) {
            struct sigaction previous {};
            sigaction(signal_number, nullptr, &previous);
            if (previous.sa_handler != SIG_IGN) {
                sigaction(signal_number, &action, nullptr);
            }
        }
        std::atexit(remove_remembered_at_exit);
        handlers_installed = true;
    }
    release_stop_signals(held);
}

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
    watch_stop_signals();
    sigset_t previous;
    hold_stop_signals(&previous);
    int found = -1;
    for (int slot = 0; slot < CLEANUP_MAX_FILES && found < 0; ++slot) {
        if (remembered[slot] == 0) {
            std::strcpy(remembered_paths[slot], path);
            remembered_by[slot] = getpid();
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
