// Maps derived from the raw relief, and the start-up build of the whole world.
#include "world/world_state.h"

namespace {

// Linear-index wrap: a step past the end of a row lands in the next row.
constexpr std::uint32_t wrap(std::uint32_t index) {
    return index & 0xFFFFu;
}

// The cloud entry over a raw height: two shifts summed separately, so only 32 distinct entries,
// 48 never among them.
constexpr int cloud_entry(int height) {
    return (height >> 4) + (height >> 3) + CLOUD_MIN;
}
static_assert(cloud_entry(0) == CLOUD_MIN && cloud_entry(255) == CLOUD_MAX);

void build_cloud_map() {
    const Map& raw = world_state.height_map;
    for (int i = 0; i < MAP_SAMPLES; ++i) {
        world_state.cloud_map[i] = static_cast<std::uint8_t>(cloud_entry(raw[i]));
    }
}

// Rows 3..252 need no wrap: every tap of theirs lies inside the map, so their loop runs without
// the index arithmetic of the wrapping taps, which the ends keep.
constexpr std::uint32_t UNWRAPPED_FIRST = 768;
constexpr std::uint32_t UNWRAPPED_END = MAP_SAMPLES - 768;

// A tap's index: wrapped near the map's ends, as is inside it.
template <bool Wrapping> constexpr std::uint32_t tap(std::uint32_t index) {
    return Wrapping ? wrap(index) : index;
}

template <bool Wrapping> std::uint8_t smoothed(const Map& raw, std::uint32_t j) {
    // The tap set is deliberately lopsided: x, x+1, x-2, x+3 and rows y-3, y-1, y+1, y+3.
    const std::uint32_t sum = raw[j] + raw[tap<Wrapping>(j + 1)] + raw[tap<Wrapping>(j - 2)] +
                              raw[tap<Wrapping>(j + 3)] + raw[tap<Wrapping>(j + 256)] +
                              raw[tap<Wrapping>(j - 256)] + raw[tap<Wrapping>(j + 768)] +
                              raw[tap<Wrapping>(j - 768)];
    return static_cast<std::uint8_t>(sum / 8);
}

void build_smooth_map() {
    const Map& raw = world_state.height_map;
    for (std::uint32_t j = 0; j < UNWRAPPED_FIRST; ++j) {
        world_state.smooth_map[j] = smoothed<true>(raw, j);
    }
    for (std::uint32_t j = UNWRAPPED_FIRST; j < UNWRAPPED_END; ++j) {
        world_state.smooth_map[j] = smoothed<false>(raw, j);
    }
    for (std::uint32_t j = UNWRAPPED_END; j < MAP_SAMPLES; ++j) {
        world_state.smooth_map[j] = smoothed<true>(raw, j);
    }
}

std::uint8_t clamped_shade(int difference) {
    int shade = difference + 32;
    if (shade < SHADE_MIN) {
        shade = SHADE_MIN;
    }
    if (shade > SHADE_MAX) {
        shade = SHADE_MAX;
    }
    return static_cast<std::uint8_t>(shade);
}

void build_shade_map() {
    const Map& smooth = world_state.smooth_map;
    // Every sample but the last three compares with one further along without a wrap.
    for (std::uint32_t i = 0; i < MAP_SAMPLES - 3; ++i) {
        world_state.shade_map[i] = clamped_shade(smooth[i] - smooth[i + 3]);
    }
    for (std::uint32_t i = MAP_SAMPLES - 3; i < MAP_SAMPLES; ++i) {
        world_state.shade_map[i] = clamped_shade(smooth[i] - smooth[wrap(i + 3)]);
    }
}

// The build's one order; raw_relief, when given, receives the relief before the shade takes its
// storage.
void build_world_keeping(std::uint32_t tick, Map* raw_relief) {
    seed_generator(tick);
    build_palette();
    grow_relief();
    if (raw_relief != nullptr) {
        for (int i = 0; i < MAP_SAMPLES; ++i) {
            (*raw_relief)[i] = world_state.height_map[i];
        }
    }
    derive_maps();
}

} // namespace

void derive_maps() {
    build_cloud_map();
    build_smooth_map();
    // Last: the shade takes the raw relief's storage.
    build_shade_map();
}

void build_world(std::uint32_t tick) {
    build_world_keeping(tick, nullptr);
}

void build_world(std::uint32_t tick, Map& raw_relief) {
    build_world_keeping(tick, &raw_relief);
}
