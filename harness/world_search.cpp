// The world search: interleaved seeds per worker, so all workers advance through the seed range
// together and the parent can stop them all as soon as one reports.
#include "harness/world_search.h"

#include "harness/child_process.h"
#include "render/render.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint32_t DISTINCT_WORLDS = 32768;
constexpr int MAX_WORKERS = 64;

Frame search_frame;
// Pixels of the target in the sky rows whose colour the terrain pass never draws: the terrain only
// draws palette entries 64..255 (three bands of 64 shades), so such a pixel is left as the sky
// pass painted it, and a world whose sky pass gives another colour there cannot be the target.
std::vector<int> sky_only_pixels;
constexpr int FIRST_TERRAIN_ENTRY = 64;
WorldState saved_state; // the caller's world record, put back after an in-process search

std::uint32_t odd_seed(std::uint32_t index) {
    return 2 * index + 1;
}

std::uint32_t colour_at(const Frame& frame, int pixel) {
    const std::uint8_t* p = frame.bytes + pixel * 3;
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
}

void find_sky_only_pixels(const Frame& target) {
    build_palette();
    std::vector<std::uint32_t> terrain_colours;
    for (int entry = FIRST_TERRAIN_ENTRY; entry < PALETTE_SIZE; ++entry) {
        terrain_colours.push_back(world_state.palette[entry] & 0xFFFFFFu);
    }
    std::sort(terrain_colours.begin(), terrain_colours.end());
    sky_only_pixels.clear();
    for (int pixel = 0; pixel < SKY_ROWS * FRAME_WIDTH; ++pixel) {
        if (!std::binary_search(terrain_colours.begin(), terrain_colours.end(),
                                colour_at(target, pixel))) {
            sky_only_pixels.push_back(pixel);
        }
    }
}

bool sky_matches(const Frame& target) {
    for (int pixel : sky_only_pixels) {
        if (colour_at(search_frame, pixel) != colour_at(target, pixel)) {
            return false;
        }
    }
    return true;
}

// Searches worlds worker, worker + workers, ...; returns the first matching seed or 0.
std::uint32_t search_slice(const Frame& target, int worker, int workers) {
    world_state.frame = &search_frame;
    for (std::uint32_t index = static_cast<std::uint32_t>(worker); index < DISTINCT_WORLDS;
         index += static_cast<std::uint32_t>(workers)) {
        build_world(odd_seed(index));
        world_state.camera_x = CAMERA_START;
        world_state.camera_y = CAMERA_START;
        update_eye_height();
        sky_pass();
        if (!sky_matches(target)) {
            continue;
        }
        terrain_pass_plain();
        if (std::memcmp(search_frame.bytes, target.bytes, FRAME_BYTES) == 0) {
            return odd_seed(index);
        }
    }
    return 0;
}

// What one worker searches and where it reports.
struct WorkerTask {
    const Frame* target;
    int worker;
    int workers;
    int report_fd;
};

// A worker's body: reports the seed it finds, 4 bytes written at once so a read never sees half
// of one. Exit code 0 whether it found one or not; anything else means it failed.
int search_worker(void* context) {
    const auto* task = static_cast<const WorkerTask*>(context);
    const std::uint32_t seed = search_slice(*task->target, task->worker, task->workers);
    if (seed != 0 && write(task->report_fd, &seed, sizeof seed) != sizeof seed) {
        return 1;
    }
    return 0;
}

} // namespace

bool find_world_seed(const Frame& target, int workers, std::uint32_t* seed, std::string* error) {
    workers = std::clamp(workers, 1, MAX_WORKERS);
    *seed = 0;
    saved_state = world_state;
    find_sky_only_pixels(target);
    int results[2];
    if (pipe2(results, O_CLOEXEC) != 0) {
        *error = std::string("world search: cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    std::vector<pid_t> children;
    bool started = true;
    for (int worker = 0; worker < workers && started; ++worker) {
        WorkerTask task = {&target, worker, workers, results[1]};
        const pid_t pid = start_worker(search_worker, &task, error);
        started = pid > 0;
        if (started) {
            children.push_back(pid);
        } else {
            *error = "world search: worker " + std::to_string(worker) + " of " +
                     std::to_string(workers) + ": " + *error;
        }
    }
    close(results[1]);
    bool found = false;
    if (started) {
        // End of file: every worker has ended without a report.
        ssize_t got;
        do {
            got = read(results[0], seed, sizeof *seed);
        } while (got < 0 && errno == EINTR);
        found = got == sizeof *seed;
    }
    close(results[0]);
    bool complete = started;
    for (pid_t pid : children) {
        if (found || !started) {
            kill(-pid, SIGKILL);
        }
        int status = 0;
        wait_child(pid, Clock::time_point::max(), &status);
        // Without a match every worker must have searched its whole share.
        if (started && !found && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            complete = false;
            *error = "world search: a worker ended with " + describe_status(status) +
                     " before searching all of its worlds";
        }
    }
    if (!complete) {
        *seed = 0;
    }
    world_state = saved_state;
    return complete;
}

void render_view(std::uint32_t seed, std::int32_t camera_x, std::int32_t camera_y, Frame* frame) {
    static std::uint32_t built_seed = 0;
    if (seed != built_seed) {
        build_world(seed);
        built_seed = seed;
    }
    world_state.camera_x = camera_x;
    world_state.camera_y = camera_y;
    world_state.frame = frame;
    render_frame_plain();
}
