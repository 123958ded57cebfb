// Files written whole, through whatever their name leads to. What the target name leads to when
// the writing begins decides how it is written:
//
// - A regular file, or nothing yet: the new contents go to a temporary file in that file's own
//   folder (".NAME.XXXXXX", so the final rename stays within one file system) and are renamed over
//   it only once they are complete and on disk. A reader sees the old file or the whole new one,
//   never a part; a failed or abandoned write leaves nothing behind. The file keeps the mode it had
//   (and its owner and group, where the process may set them; set-user and set-group bits only
//   with them); a new file gets 0666 less the umask.
// - A symbolic link, or a chain of them: followed, and the file it names is written as above, in
//   the folder of that file; the links stay as they were. A link that names nothing yet creates
//   the file it names, as a shell's redirection would.
// - A character or block device, or the program's own standard output (/dev/stdout, whatever it
//   is): written directly, never renamed over, so /dev/null and /dev/full work though /dev takes
//   no new file. What reached a device cannot be taken back: abandoning only stops the writing.
// - A named pipe: written directly while a program reads it; refused at once when none does, as
//   opening it would wait for a reader for ever.
// - A socket (other than standard output), which cannot be opened as a file, and a folder: refused.
// - A regular file with other hard links: refused, saying so. Replacing it would part it from its
//   other names; writing it in place would keep them but leave it half written should the program
//   stop midway. Refused, the file and its links stay as they were, and the user can remove this
//   name first or write elsewhere.
//
// While it exists, the temporary file is remembered for removal should a signal stop the program
// (common/interrupt_cleanup.h): a program stopped by any signal that ends a program leaves the
// target as it was and nothing beside it. Writing directly installs the same handlers, so a
// reader that goes away makes a write fail (EPIPE) rather than end the program without a word.
//
// Opening creates the temporary file, or opens the target, at once, so a target that cannot be
// written (a missing folder, a folder in the way, a pipe nobody reads) is known before any work is
// done. Errors are one line of text, "cannot write TARGET: reason", the target's control
// characters escaped (common/command_options.h).
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

// A file being written; stream is null once committed or abandoned.
struct ReplacementFile {
    std::FILE* stream = nullptr;
    std::string target;      // the name given, as messages name it
    std::string destination; // the regular file renamed over at the end; "" when written directly
    std::string temporary;   // the file being written, beside destination; "" when directly
    int cleanup_slot = -1;   // where the stop handler finds the temporary file
    mode_t mode = 0;         // the mode destination gets
    bool keep_owner = false; // destination exists: its owner and group are given back
    uid_t owner = 0;
    gid_t group = 0;
};

// Whether target leads (through any links) to something that exists and is neither a regular file
// nor a folder: a device, a named pipe or a socket, which open_replacement writes directly or
// refuses, and never replaces.
bool written_directly(const std::string& target);

// Opens target for writing as its kind says (above); false with *error set when it cannot be
// written, or is a folder, a socket, a pipe nobody reads or a file with other hard links.
bool open_replacement(const std::string& target, ReplacementFile* file, std::string* error);

// Flushes, gives the file its mode (and owner), syncs it to disk, closes it and renames it over
// the destination; written directly, flushes and closes. False with *error set when any step
// fails (including an earlier write error on the stream); the temporary file is then removed.
bool commit_replacement(ReplacementFile* file, std::string* error);

// Closes and removes the temporary file; the target is left as it was (written directly, what was
// written stays written).
void abandon_replacement(ReplacementFile* file);

// "cannot write TARGET: " followed by the system's reason for code (errno), or by fallback when
// code is 0.
std::string replacement_error(const std::string& target, int code, const char* fallback);
