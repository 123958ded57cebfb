// Child processes with deadlines. Everything a program's child needs after fork (argument and
// environment arrays, descriptors) is prepared before fork, so the child only calls
// async-signal-safe functions until exec.
#include "harness/child_process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Starts, watches and ends child processes for the harness. start_child and run_child both go
// through start_with_stdout, which prepares descriptors and arrays, forks, and learns over a pipe
// whether exec worked; start_worker forks and runs a function instead. The table live_children is
// the shared state: a slot is filled after fork, freed once the child is reaped, and read by
// kill_all_children. run_command rests on run_capture, and that on run_child, which reads the
// output first and then waits, under one deadline.
extern char** environ;

namespace {

// Children started and not yet reaped; a slot holds 0 when free.
constexpr int MAX_CHILDREN = 32;
// Volatile because a signal handler may read the slots through kill_all_children while remember or
// forget is at work.
volatile pid_t live_children[MAX_CHILDREN];

constexpr auto POLL_STEP = std::chrono::milliseconds(10);

// The Debian packages of the tools the tests and benchmarks run (scripts/deps.sh test installs
// them), so that a tool that is missing is a failure that says what to install.
struct ToolPackage {
    const char* tool;
    const char* package;
};
constexpr ToolPackage TOOL_PACKAGES[] = {
    {"Xvfb", "xvfb"}, {"xwd", "x11-apps"},  {"xlogo", "x11-apps"},  {"xdotool", "xdotool"},
    {"wine", "wine"}, {"wineboot", "wine"}, {"wineserver", "wine"},
};

// What a failed exec of tool says: the error, and for a tool not found, its package.
std::string exec_failure(const std::string& tool, int code) {
    std::string text = "cannot run " + tool + ": " + std::strerror(code);
    if (code == ENOENT) {
        for (const ToolPackage& known : TOOL_PACKAGES) {
            // The whole of argv[0] is compared, so wine gets the package hint and /usr/bin/wine
            // does not.
            if (tool == known.tool) {
                text += ": install " + std::string(known.package) + " (scripts/deps.sh test)";
            }
        }
    }
    return text;
}

void remember(pid_t pid) {
    for (volatile pid_t& slot : live_children) {
        if (slot == 0) {
            slot = pid;
            return;
        }
    }
}

void forget(pid_t pid) {
    for (volatile pid_t& slot : live_children) {
        if (slot == pid) {
            slot = 0;
        }
    }
}

// The driver's environment with the command's NAME=VALUE entries replacing or adding to it.
std::vector<std::string> merged_environment(const std::vector<std::string>& extra) {
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // The '=' stays in the name, so an added PATH_X=1 does not replace PATH=/bin: its first
        // five characters are PATH_ and not PATH=.
        const std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const std::string& added : extra) {
            replaced = replaced || added.compare(0, name.size(), name) == 0;
        }
        if (!replaced) {
            merged.push_back(text);
        }
    }
    merged.insert(merged.end(), extra.begin(), extra.end());
    return merged;
}

// The result points into the strings, so they must outlive it and stay unchanged. The null at the
// end is how exec finds the end of the array.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& s : strings) {
        result.push_back(s.data());
    }
    result.push_back(nullptr);
    return result;
}

// Returns -1 both for inherit and for a failed open; the caller tells them apart by
// command.output.
int open_output(const ChildCommand& command, std::string* error) {
    if (command.output == ChildOutput::inherit) {
        return -1;
    }
    const char* path = command.output == ChildOutput::log ? command.log_path.c_str() : "/dev/null";
    // O_APPEND puts each write at the log's current end, so children sharing a log do not
    // overwrite each other. O_CLOEXEC drops this descriptor at exec, while the copies dup2 makes
    // stay open.
    const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = std::string("cannot open ") + path + ": " + std::strerror(errno);
    }
    return fd;
}

// Forks; the child is in a group of its own and dies with this process. Returns as fork does;
// the parent remembers the child.
pid_t fork_remembered(std::string* error) {
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal covers a parent that dies after prctl. One that died between fork and
        // prctl shows up here as a changed parent pid, which is why the pid was taken before the
        // fork.
        if (getppid() != parent) {
            _exit(127); // the parent is gone already
        }
        return 0;
    }
    if (pid < 0) {
        *error = std::string("fork failed: ") + std::strerror(errno);
        return -1;
    }
    setpgid(pid, pid); // also here, so the group exists before anyone signals it
    remember(pid);
    return pid;
}

void close_if_open(int fd) {
    if (fd >= 0) {
        close(fd);
    }
}

// Starts the child; stdout_fd replaces its standard output when >= 0.
pid_t start_with_stdout(const ChildCommand& command, int stdout_fd, std::string* error) {
    if (command.argv.empty()) {
        *error = "empty command";
        return -1;
    }
    // Copies, since exec wants writable char pointers and the command is const.
    std::vector<std::string> argv_strings = command.argv;
    std::vector<std::string> env_strings =
        command.environment_only ? command.environment : merged_environment(command.environment);
    const std::vector<char*> argv = pointers(argv_strings);
    const std::vector<char*> envp = pointers(env_strings);
    const int output_fd = open_output(command, error);
    if (command.output != ChildOutput::inherit && output_fd < 0) {
        return -1;
    }
    int stdout_file_fd = -1;
    if (!command.stdout_path.empty()) {
        stdout_file_fd =
            open(command.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (stdout_file_fd < 0) {
            *error = "cannot open " + command.stdout_path + ": " + std::strerror(errno);
            close_if_open(output_fd);
            return -1;
        }
    }
    const int null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    int report[2]; // the child writes errno here when exec fails
    if (null_fd < 0 || pipe2(report, O_CLOEXEC) != 0) {
        *error = std::string("cannot prepare a child: ") + std::strerror(errno);
        close_if_open(null_fd);
        close_if_open(output_fd);
        close_if_open(stdout_file_fd);
        return -1;
    }
    const pid_t pid = fork_remembered(error);
    if (pid == 0) {
        // Every signal at its default action and none blocked, whatever this process was started
        // with (a background job begins with SIGINT and SIGQUIT ignored): a program under test
        // starts as from a fresh shell.
        struct sigaction default_action {};
        default_action.sa_handler = SIG_DFL;
        for (int signal_number = 1; signal_number < SIGRTMIN; ++signal_number) {
            // The system does not let the action of these two be changed.
            if (signal_number != SIGKILL && signal_number != SIGSTOP) {
                sigaction(signal_number, &default_action, nullptr);
            }
        }
        // A blocked signal mask survives exec, so it has to be cleared here.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (!command.core_files) {
            const struct rlimit no_core { 0, 0 };
            setrlimit(RLIMIT_CORE, &no_core);
        }
        // Later dup2 calls win, so the order sets the priority. With output discard and a
        // stdout_path, both streams first go to /dev/null, then standard output moves to the file
        // and standard error stays. A capture pipe in stdout_fd would override the file in turn.
        dup2(null_fd, STDIN_FILENO);
        if (output_fd >= 0) {
            dup2(output_fd, STDOUT_FILENO);
            dup2(output_fd, STDERR_FILENO);
        }
        if (stdout_file_fd >= 0) {
            dup2(stdout_file_fd, STDOUT_FILENO);
        }
        if (stdout_fd >= 0) {
            dup2(stdout_fd, STDOUT_FILENO);
        }
        if (command.stderr_fd >= 0) {
            dup2(command.stderr_fd, STDERR_FILENO);
        }
        if (command.keep_fd >= 0) {
            // Clears close-on-exec, the one descriptor flag, so that the program still has this
            // descriptor.
            fcntl(command.keep_fd, F_SETFD, 0);
        }
        if (!command.directory.empty() && chdir(command.directory.c_str()) != 0) {
            const int code = errno;
            (void)!write(report[1], &code, sizeof code);
            _exit(127);
        }
        // Returns only on failure. The PATH searched is the one in this process's environment, not
        // the one in envp.
        execvpe(argv[0], argv.data(), envp.data());
        const int code = errno;
        (void)!write(report[1], &code, sizeof code);
        _exit(127);
    }
    // The parent's copy of the write end must go before the read below, or the pipe would never
    // reach its end.
    close(report[1]);
    close(null_fd);
    close_if_open(output_fd);
    close_if_open(stdout_file_fd);
    if (pid < 0) {
        close(report[0]);
        return -1;
    }
    int code = 0;
    ssize_t got;
    // Blocks until exec succeeds or fails. Success closes the child's write end and gives 0 bytes;
    // failure gives the errno as one whole int.
    do {
        got = read(report[0], &code, sizeof code);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got == sizeof code) {
        int status = 0;
        // The child is on its way to _exit, so this wait is short; it reaps the child and frees
        // its slot, and the caller gets no pid to look after.
        waitpid(pid, &status, 0);
        forget(pid);
        *error = exec_failure(command.argv[0], code);
        return -1;
    }
    return pid;
}

// Reads the pipe into *output until its writer closes it or the deadline passes; true at the
// writer's end.
bool read_until_closed(int fd, Clock::time_point deadline, std::vector<char>* output) {
    output->clear();
    char buffer[65536];
    // The end comes when the last holder of the write end closes it, so a grandchild that
    // inherited the pipe keeps the loop going after the child itself has exited.
    while (wait_readable(fd, deadline)) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            output->insert(output->end(), buffer, buffer + got);
        } else if (got == 0 || errno != EINTR) {
            return true;
        }
    }
    return false;
}

} // namespace

pid_t start_child(const ChildCommand& command, std::string* error) {
    return start_with_stdout(command, -1, error);
}

pid_t start_worker(int (*body)(void* context), void* context, std::string* error) {
    const pid_t pid = fork_remembered(error);
    if (pid == 0) {
        // _exit skips the exit handlers and stdio buffers copied from the parent, which would
        // otherwise run or be flushed twice.
        _exit(body(context));
    }
    return pid;
}

bool child_running(pid_t pid, int* status) {
    const pid_t done = waitpid(pid, status, WNOHANG);
    // ECHILD means there is no such child left to wait for, so it counts as ended and its slot is
    // freed.
    if (done == pid || (done < 0 && errno == ECHILD)) {
        forget(pid);
        return false;
    }
    return true;
}

bool wait_child(pid_t pid, Clock::time_point deadline, int* status) {
    for (;;) {
        // Checked before the clock, so a child that has already exited is reported even when the
        // deadline is past.
        if (!child_running(pid, status)) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(POLL_STEP);
    }
}

void stop_child(pid_t pid, std::chrono::milliseconds grace) {
    int status = 0;
    if (!child_running(pid, &status)) {
        return;
    }
    // A negative pid addresses the whole group, so processes the child started get the signal too,
    // unless they moved to another group.
    kill(-pid, SIGTERM);
    if (!wait_child(pid, Clock::now() + grace, &status)) {
        kill(-pid, SIGKILL);
        // SIGKILL cannot be caught or ignored, so this wait needs no deadline of its own.
        waitpid(pid, &status, 0);
        forget(pid);
    }
}

bool run_child(const ChildCommand& command, Clock::time_point deadline, int* status,
               std::vector<char>* output, std::string* error) {
    // Without output both stay -1, which start_with_stdout and close_if_open take as no
    // descriptor.
    int out[2] = {-1, -1};
    if (output != nullptr && pipe2(out, O_CLOEXEC) != 0) {
        *error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    const pid_t pid = start_with_stdout(command, out[1], error);
    // While this copy is open, reading out[0] would not see the end of the output.
    close_if_open(out[1]);
    if (pid < 0) {
        close_if_open(out[0]);
        return false;
    }
    bool in_time = true;
    if (output != nullptr) {
        // Reading has to come before waiting: a child that fills the pipe blocks in write and
        // would not exit until someone empties it.
        in_time = read_until_closed(out[0], deadline, output);
        close(out[0]);
    }
    if (!in_time || !wait_child(pid, deadline, status)) {
        stop_child(pid, std::chrono::milliseconds(500));
        *error = join_command(command.argv) + ": still running at its deadline";
        return false;
    }
    return true;
}

bool run_capture(const ChildCommand& command, Clock::time_point deadline, std::vector<char>* output,
                 std::string* error) {
    int status = 0;
    if (!run_child(command, deadline, &status, output, error)) {
        return false;
    }
    // The exit code has meaning only after a normal exit, so WIFEXITED is tested first; death by a
    // signal fails as well.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *error = join_command(command.argv) + ": " + describe_status(status);
        return false;
    }
    return true;
}

bool run_command(const ChildCommand& command, Clock::time_point deadline, std::string* error) {
    return run_capture(command, deadline, nullptr, error);
}

bool wait_readable(int fd, Clock::time_point deadline) {
    for (;;) {
        // Worked out again on each pass, so interruptions by signals do not stretch the wait. The
        // cast drops fractions: with 0.9 ms left the count is 0 and the deadline counts as
        // reached.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd watch{fd, POLLIN, 0};
        const int ready = poll(&watch, 1, static_cast<int>(left.count()));
        if (ready > 0) {
            return true;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

void kill_all_children() {
    for (volatile pid_t& slot : live_children) {
        const pid_t pid = slot;
        // A free slot must be skipped: kill with pid 0 would hit this process's own group.
        if (pid > 0) {
            kill(-pid, SIGKILL);
        }
    }
}

// Exit code 3 gives "exit code 3"; a child ended by SIGKILL gives "killed by signal 9 (Killed)".
std::string describe_status(int status) {
    if (WIFEXITED(status)) {
        return "exit code " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
        return "killed by signal " + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")";
    }
    return "status " + std::to_string(status);
}

// Arguments are joined by single spaces without quoting, so one that contains a space reads like
// two.
std::string join_command(const std::vector<std::string>& argv) {
    std::string text;
    for (const std::string& arg : argv) {
        text += (text.empty() ? "" : " ") + arg;
    }
    return text;
}
