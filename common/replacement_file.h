// Files replaced whole. The new contents go to a temporary file in the target's own folder
// (".NAME.XXXXXX", so the final rename stays within one file system) and are renamed over the
// target only once they are complete and on disk. A reader therefore sees the old file or the
// whole new one, never a part; a failed or abandoned write leaves nothing behind.
//
// While it exists, the temporary file is remembered for removal should a signal stop the program
// (common/interrupt_cleanup.h): a program stopped by Ctrl-C, kill, a hang-up or the file-size
// limit leaves the target as it was and nothing beside it.
//
// Opening creates the temporary file at once, so a target that cannot be written (a missing
// folder, a folder in the way) is known before any work is done. Errors are one line of text,
// "cannot write TARGET: reason".
#pragma once

#include <cstdio>
#include <string>

// A replacement being written; stream is null once committed or abandoned.
struct ReplacementFile {
    std::FILE* stream = nullptr;
    std::string target;
    std::string temporary;
    int cleanup_slot = -1; // where the stop handler finds the temporary file
};

// Creates the temporary file for target and opens it for writing; false with *error set when it
// cannot be made or target is a folder.
bool open_replacement(const std::string& target, ReplacementFile* file, std::string* error);

// Flushes, gives the file the usual mode (0666 less the umask), syncs it to disk, closes it and
// renames it over the target. False with *error set when any step fails (including an earlier
// write error on the stream); the temporary file is then removed.
bool commit_replacement(ReplacementFile* file, std::string* error);

// Closes and removes the temporary file; the target is left as it was.
void abandon_replacement(ReplacementFile* file);

// "cannot write TARGET: " followed by the system's reason for code (errno), or by fallback when
// code is 0.
std::string replacement_error(const std::string& target, int code, const char* fallback);
