// Temporary files that must not outlive their program: while one is remembered here, a signal
// that stops the program (SIGINT, SIGTERM, SIGHUP, SIGXFSZ) removes it, then ends the program as
// that signal would have (the default action, re-raised), so the parent sees the usual status
// (128 + the signal's number in a shell).
//
// The handlers are installed when the first file is remembered; a signal the program was started
// with ignored (nohup, a background job's SIGINT) stays ignored. The handler only reads what is
// remembered here, in fixed storage, so it needs no allocation and no lock. Whoever creates or
// renames a remembered file holds the stop signals meanwhile, so a stop in between can neither
// miss the file nor remove a name that has just become the real one.
#pragma once

#include <csignal>

inline constexpr int CLEANUP_MAX_FILES = 8;   // temporary files remembered at once
inline constexpr int CLEANUP_MAX_PATH = 4096; // longest path remembered, with its final NUL

// The signals that stop a program and whose handling here removes the files.
inline constexpr int CLEANUP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};

// Blocks the stop signals until release_stop_signals(*previous); they are delivered then.
void hold_stop_signals(sigset_t* previous);
void release_stop_signals(const sigset_t& previous);

// Remembers path for removal on a stop; returns its slot, or -1 when CLEANUP_MAX_FILES are
// remembered already or the path is too long. Installs the handlers on first use.
int remember_temporary(const char* path);

// Forgets the file in slot (from remember_temporary); -1 is allowed and does nothing.
void forget_temporary(int slot);
