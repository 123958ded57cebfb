// Child processes for the end-to-end driver: started in process groups of their own, waited for
// with deadlines, and killed as whole groups so nothing outlives a run.
//
// Every child started here dies with the driver (parent-death signal) and is remembered until it
// has been reaped; kill_all_children() ends every remembered group, also from a signal handler.
// Deadlines are steady-clock time points; no call here waits past its deadline.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

using Clock = std::chrono::steady_clock;

// Where a child's standard output goes.
enum class ChildOutput {
    inherit, // the driver's own
    discard, // /dev/null
    log,     // appended to the log file given to start_child
};

// What start_child needs: the command, extra environment and the output routing.
struct ChildCommand {
    std::vector<std::string> argv;         // argv[0] is looked up in PATH
    std::vector<std::string> environment;  // NAME=VALUE, added to the driver's environment
    ChildOutput output = ChildOutput::log; // standard output and standard error
    std::string log_path;                  // used with ChildOutput::log
    int keep_fd = -1;                      // a descriptor the child keeps open, or -1
};

// Starts the child in a new process group; returns its pid, or -1 with *error set.
pid_t start_child(const ChildCommand& command, std::string* error);

// Waits until the child exits or the deadline passes. Returns true and sets *status (as from
// waitpid) once it has exited; false when it is still running at the deadline.
bool wait_child(pid_t pid, Clock::time_point deadline, int* status);

// True while the child has not exited; reaps it (setting *status) when it has.
bool child_running(pid_t pid, int* status);

// Ends the child's whole process group: SIGTERM, then SIGKILL after grace, and reaps the child.
void stop_child(pid_t pid, std::chrono::milliseconds grace);

// Runs a command to completion with its standard output captured into *output; false with *error
// set when it cannot start, runs past the deadline (it is then killed) or exits unsuccessfully.
bool run_capture(const ChildCommand& command, Clock::time_point deadline, std::vector<char>* output,
                 std::string* error);

// Runs a command to completion, output routed as the command says; false with *error set as above.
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
