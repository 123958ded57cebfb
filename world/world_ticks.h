// Which tick grows which world, for every tool and page that steps from world to world:
// seed_generator keeps bits 1..15 of a tick (bit 0 is forced on), so the ticks 2k and 2k + 1 grow
// one world, and the worlds repeat every 65,536 ticks. Ticks wrap modulo 2^32.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t TICKS_PER_WORLD = 2;  // the ticks 2k and 2k + 1
inline constexpr std::uint32_t SEEDED_TICKS = 65536; // the ticks seed_generator tells apart
inline constexpr std::uint32_t DISTINCT_WORLDS = SEEDED_TICKS / TICKS_PER_WORLD; // 32,768

// The first tick of the world `steps` worlds on from the world of `tick` (back, when negative):
// 0 steps give the world's own first tick, (tick & ~1).
constexpr std::uint32_t world_tick_after(std::uint32_t tick, std::int32_t steps) {
    return (tick / TICKS_PER_WORLD + static_cast<std::uint32_t>(steps)) * TICKS_PER_WORLD;
}

// The tick after `tick` whose world is the next different one: (tick | 1) + 1.
constexpr std::uint32_t next_world_tick(std::uint32_t tick) {
    return world_tick_after(tick, 1);
}
