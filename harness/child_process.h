// Child processes for the tests, the end-to-end driver and the benchmarks: the one way the
// project starts a process, whether it runs a program or a piece of the caller's own code.
//
// Every child starts in a process group of its own, dies with its parent (parent-death signal)
// and is remembered until it has been reaped; kill_all_children() ends every remembered group,
// also from a signal handler. A program (start_child) starts with every signal at its default
// action and none blocked. Deadlines are steady-clock time points; no call here waits past its
// deadline. Errors are one line of text.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

using Clock = std::chrono::steady_clock;

// Where a child's standard output and standard error go.
enum class ChildOutput {
    inherit, // the parent's own
    discard, // /dev/null
    log,     // appended to the command's log_path
};

// What start_child needs: the command, extra environment and the output routing.
struct ChildCommand {
    std::vector<std::string> argv;         // argv[0] is looked up in PATH
    std::vector<std::string> environment;  // NAME=VALUE, added to the parent's environment
    bool environment_only = false;         // the child gets exactly `environment`, nothing else
    ChildOutput output = ChildOutput::log; // standard output and standard error
    std::string log_path;                  // used with ChildOutput::log
    std::string stdout_path; // when set, standard output alone goes to this file, truncated first
    int keep_fd = -1;        // a descriptor the child keeps open, or -1
    int stderr_fd = -1;    // when >= 0, standard error alone goes there (a terminal's program side)
    std::string directory; // the child's working directory; empty: the parent's
    bool core_files =
        true; // false: the child dumps no core (for ending it by SIGQUIT and the like)
};

// Starts the command; returns its pid, or -1 with *error set (also when it cannot be executed).
pid_t start_child(const ChildCommand& command, std::string* error);

// Starts body(context) in a forked copy of this process, which exits with body's result; returns
// its pid, or -1 with *error set. For single-threaded callers.
pid_t start_worker(int (*body)(void* context), void* context, std::string* error);

// Waits until the child exits or the deadline passes. Returns true and sets *status (as from
// waitpid) once it has exited; false when it is still running at the deadline.
bool wait_child(pid_t pid, Clock::time_point deadline, int* status);

// True while the child has not exited; reaps it (setting *status) when it has.
bool child_running(pid_t pid, int* status);

// Ends the child's whole process group: SIGTERM, then SIGKILL after grace, and reaps the child.
void stop_child(pid_t pid, std::chrono::milliseconds grace);

// Runs a command to its end, with its standard output captured into *output unless output is
// null. True with *status set once it has exited; false with *error set when it cannot start or
// runs past the deadline (it is then killed).
bool run_child(const ChildCommand& command, Clock::time_point deadline, int* status,
               std::vector<char>* output, std::string* error);

// As run_child, and an exit code other than 0 is a failure too.
bool run_capture(const ChildCommand& command, Clock::time_point deadline, std::vector<char>* output,
                 std::string* error);

// As run_capture, with the output routed as the command says.
bool run_command(const ChildCommand& command, Clock::time_point deadline, std::string* error);

// Waits until a read from fd will not block (data, or the writer gone) or the deadline passes;
// true in the first case.
bool wait_readable(int fd, Clock::time_point deadline);

// Sends SIGKILL to the group of every child not yet reaped. Async-signal-safe.
void kill_all_children();

// "exit code N" or "killed by signal N", for messages.
std::string describe_status(int status);

// The command line as one string, for messages.
std::string join_command(const std::vector<std::string>& argv);
