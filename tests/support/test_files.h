// Files and processes for tests: private scratch folders, whole-file reads and writes, and a way to
// run a real program with its output captured.
#pragma once

#include "harness/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

// A fresh folder of its own for every test (ctest runs tests in parallel); removed afterwards.
// When no folder can be made the constructor throws, rather than let a test write elsewhere.
struct ScratchFolder {
    std::string path;

    ScratchFolder() {
        std::string pattern = std::filesystem::temp_directory_path() / "mirn-test-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a scratch folder " + pattern + ": " +
                                     std::strerror(errno));
        }
        path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string operator/(const std::string& name) const { return path + "/" + name; }

    // Names of everything in the folder, so a stray temporary file cannot hide.
    std::set<std::string> entries() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
};

// A program's command line, program name left out.
using Arguments = std::vector<std::string>;

// The arguments with each one that starts with "@/" turned into the path of that file in folder.
inline Arguments resolve_arguments(const Arguments& arguments, const ScratchFolder& folder) {
    Arguments resolved;
    for (const std::string& argument : arguments) {
        resolved.push_back(argument.rfind("@/", 0) == 0 ? folder / argument.substr(2) : argument);
    }
    return resolved;
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// One finished run of the binary.
struct ToolRun {
    int exit_code = -1; // the exit status, or -1 when it did not exit normally
    std::string out;    // everything written to standard output
    std::string err;    // everything written to standard error
};

// How long one run of a program may take, even on a busy machine.
inline constexpr auto TOOL_RUN_DEADLINE = std::chrono::seconds(120);

// Runs program with arguments, standard error captured in a file under capture_folder and
// standard output in run.out, or in stdout_path instead when one is given (run.out stays empty).
// The program gets the test's own environment, or exactly *environment (NAME=VALUE each) when
// given.
inline ToolRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& capture_folder, const std::string& stdout_path = "",
                           const std::vector<std::string>* environment = nullptr) {
    ChildCommand command;
    command.argv = {program};
    command.argv.insert(command.argv.end(), arguments.begin(), arguments.end());
    if (environment != nullptr) {
        command.environment = *environment;
        command.environment_only = true;
    }
    command.output = ChildOutput::log;
    command.log_path = capture_folder + "/stderr";
    command.stdout_path = stdout_path;
    ToolRun run;
    int status = 0;
    std::vector<char> out;
    std::string error;
    const bool ended = run_child(command, Clock::now() + TOOL_RUN_DEADLINE, &status,
                                 stdout_path.empty() ? &out : nullptr, &error);
    if (ended && WIFEXITED(status)) {
        run.exit_code = WEXITSTATUS(status);
    }
    run.out.assign(out.begin(), out.end());
    run.err = read_file(command.log_path);
    if (!ended) {
        run.err += "(test: " + error + ")";
    }
    return run;
}

// One finished run whose end is known exactly: exited, or ended by a signal.
struct StatusRun {
    bool ended = false; // false when it could not start or ran past its deadline
    int status = 0;     // as from waitpid
    std::string err;    // everything written to standard error
};

// Runs program with arguments under a file-size limit of limit_blocks x 512 bytes (the shell's
// ulimit unit) and with core files off, through /bin/sh, as a user's `ulimit -f` would; standard
// error is captured in a file under capture_folder.
inline StatusRun run_with_file_size_limit(const std::string& program, const Arguments& arguments,
                                          int limit_blocks, const std::string& capture_folder) {
    ChildCommand command;
    command.argv = {"/bin/sh", "-c",
                    "ulimit -c 0 && ulimit -f " + std::to_string(limit_blocks) +
                        " && exec \"$0\" \"$@\"",
                    program};
    command.argv.insert(command.argv.end(), arguments.begin(), arguments.end());
    command.output = ChildOutput::log;
    command.log_path = capture_folder + "/stderr";
    StatusRun run;
    std::string error;
    std::vector<char> out;
    run.ended = run_child(command, Clock::now() + TOOL_RUN_DEADLINE, &run.status, &out, &error);
    run.err = read_file(command.log_path);
    if (!run.ended) {
        run.err += "(test: " + error + ")";
    }
    return run;
}
