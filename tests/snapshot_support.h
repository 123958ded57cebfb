// Helpers for the snapshot and image-file tests: private scratch folders, whole-file reads, image
// decoding (libpng for PNG, a strict reader for the PPM/PGM files our writer makes) and a way to
// run the real mirn-snapshot binary with its output captured.
#pragma once

#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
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

// A decoded image: channels 1 (grey) or 3 (red, green, blue), rows top first.
struct DecodedImage {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<std::uint8_t> pixels;
};

// Decodes PNG bytes in the format they were stored in (grey stays grey, RGB stays RGB).
inline bool decode_png(const std::string& bytes, DecodedImage* decoded) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        return false;
    }
    if (image.format != PNG_FORMAT_GRAY && image.format != PNG_FORMAT_RGB) {
        png_image_free(&image);
        return false;
    }
    decoded->width = static_cast<int>(image.width);
    decoded->height = static_cast<int>(image.height);
    decoded->channels = image.format == PNG_FORMAT_GRAY ? 1 : 3;
    decoded->pixels.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, decoded->pixels.data(), 0, nullptr) != 0;
}

// Decodes exactly the binary PPM/PGM layout the writer produces: "P6\nW H\n255\n" (or P5), then
// the samples and nothing more.
inline bool decode_pnm(const std::string& bytes, DecodedImage* decoded) {
    int width = 0;
    int height = 0;
    int consumed = 0;
    char magic = 0;
    if (std::sscanf(bytes.c_str(), "P%c\n%d %d\n255\n%n", &magic, &width, &height, &consumed) !=
            3 ||
        consumed == 0 || (magic != '5' && magic != '6')) {
        return false;
    }
    const int channels = magic == '5' ? 1 : 3;
    const std::string header = std::string("P") + magic + "\n" + std::to_string(width) + " " +
                               std::to_string(height) + "\n255\n";
    if (bytes.compare(0, header.size(), header) != 0 ||
        bytes.size() != header.size() + static_cast<std::size_t>(width) * height * channels) {
        return false;
    }
    decoded->width = width;
    decoded->height = height;
    decoded->channels = channels;
    decoded->pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(header.size()), bytes.end());
    return true;
}

// One finished run of the binary.
struct ToolRun {
    int exit_code = -1; // the exit status, or -1 when it did not exit normally
    std::string out;    // everything written to standard output
    std::string err;    // everything written to standard error
};

// Runs program with arguments, standard output and error captured in files under capture_folder;
// standard output goes to stdout_path instead when one is given (and run.out stays empty).
inline ToolRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& capture_folder, const std::string& stdout_path = "") {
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

    ToolRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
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
