// Files and processes for tests: private scratch folders, whole-file reads and writes, and a way to
// run a real program with its output captured.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

// A fresh folder of its own for every test (ctest runs tests in parallel); removed afterwards.
struct ScratchFolder {
    std::string path;

    ScratchFolder() {
        std::string pattern = std::filesystem::temp_directory_path() / "mirn-snapshot-XXXXXX";
        path = mkdtemp(pattern.data()) != nullptr ? pattern : std::string{};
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

// Runs program with arguments, standard output and error captured in files under capture_folder;
// standard output goes to stdout_path instead when one is given (and run.out stays empty). The
// program gets the test's own environment, or exactly *environment (NAME=VALUE each) when given.
inline ToolRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& capture_folder, const std::string& stdout_path = "",
                           const std::vector<std::string>* environment = nullptr) {
    const std::string out_path = stdout_path.empty() ? capture_folder + "/stdout" : stdout_path;
    const std::string err_path = capture_folder + "/stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> variables =
        environment != nullptr ? *environment : std::vector<std::string>{};
    std::vector<char*> envp;
    for (std::string& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);

    ToolRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(),
                    environment != nullptr ? envp.data() : environ) == 0) {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
            run.exit_code = WEXITSTATUS(status);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = stdout_path.empty() ? read_file(out_path) : std::string{};
    run.err = read_file(err_path);
    return run;
}
