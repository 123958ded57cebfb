// render_equality: the shipped renderer against the reference one in the web build, run under
// node (GoogleTest is not built for WebAssembly): the random (world, camera) shards of the native
// suite and more, every edge camera of its edge worlds and the costliest views, byte for byte.
// Prints every difference with its camera and world, then one summary line; exit code 1 on any
// difference.
#include "render/render.h"
#include "tests/render/render_compare.h"

#include <cstdio>
#include <string>

namespace {

constexpr int WEB_RANDOM_SHARDS = 3 * RANDOM_SHARDS; // the native shards and twice as many more

} // namespace

int main() {
    int passed = 0;
    int failed = 0;
    auto record = [&](const char* name, const std::string& problem) {
        if (problem.empty()) {
            ++passed;
            return;
        }
        ++failed;
        std::printf("FAILED %s: %s\n", name, problem.c_str());
    };
    for (int shard = 0; shard < WEB_RANDOM_SHARDS; ++shard) {
        const std::string name = "random shard " + std::to_string(shard);
        record(name.c_str(), compare_random_shard(shard));
    }
    for (std::uint32_t tick : EDGE_CAMERA_TICKS) {
        const std::string name = "edge cameras, " + tick_name(tick);
        const std::vector<std::string> problems = compare_edge_cameras(tick);
        record(name.c_str(), problems.empty() ? std::string() : problems.front());
    }
    const std::vector<std::string> costliest = compare_costliest_views();
    record("the costliest views", costliest.empty() ? std::string() : costliest.front());
    std::printf("shipped renderer: %s; %d random cameras over %d worlds, the edge cameras of %d "
                "worlds and the %d costliest views\n",
                shipped_renderer_name(), WEB_RANDOM_SHARDS * WORLDS_PER_SHARD * CAMERAS_PER_WORLD,
                WEB_RANDOM_SHARDS * WORLDS_PER_SHARD,
                static_cast<int>(std::size(EDGE_CAMERA_TICKS)),
                static_cast<int>(std::size(COSTLIEST_VIEWS)));
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
