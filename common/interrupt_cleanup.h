// Temporary files that must not outlive their program: while one is remembered here, a signal
// that ends a program by default (CLEANUP_SIGNALS: Ctrl-C, Ctrl-\, kill, a hang-up, a timer, a
// resource limit) removes it, then ends the program as that signal would have (the default
// action, re-raised), so the parent sees the usual status (128 + the signal's number in a shell).
// A program that ends through exit() with a file still remembered (a library giving up on its
// display) removes it too.
//
// SIGPIPE is the one exception: the kernel's own, raised by a write into a pipe or socket whose
// reader has gone, is let pass, so the write fails with EPIPE and the writer reports it as the
// failed write it is (one line, exit code 2) instead of the program ending without a word. A
// SIGPIPE sent by another process ends the program like the rest.
//
// The handlers are installed when the first file is remembered, or by watch_stop_signals() for a
// program about to write into a pipe; a signal the program was started with ignored (nohup, a
// background job's SIGINT and SIGQUIT) stays ignored. The handler only reads what is remembered
// here, in fixed storage, so it needs no allocation and no lock. Whoever creates or renames a
// remembered file holds the stop signals meanwhile, so a stop in between can neither miss the
// file nor remove a name that has just become the real one. A copy of the process made by fork()
// removes nothing its parent remembered.
#pragma once

#include <csignal>

inline constexpr int CLEANUP_MAX_FILES = 8;   // temporary files remembered at once
inline constexpr int CLEANUP_MAX_PATH = 4096; // longest path remembered, with its final NUL

// The signals whose default action ends a program, and whose handling here removes the files.
inline constexpr int CLEANUP_SIGNALS[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2,   SIGPIPE,
                                          SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};

// Installs the handlers now, if they are not yet; remember_temporary does it by itself.
void watch_stop_signals();

// Blocks the stop signals until release_stop_signals(*previous); they are delivered then.
void hold_stop_signals(sigset_t* previous);
void release_stop_signals(const sigset_t& previous);

// Remembers path for removal on a stop; returns its slot, or -1 when CLEANUP_MAX_FILES are
// remembered already or the path is CLEANUP_MAX_PATH characters or longer. Installs the handlers.
int remember_temporary(const char* path);

// Forgets the file in slot (from remember_temporary); -1 is allowed and does nothing.
void forget_temporary(int slot);
