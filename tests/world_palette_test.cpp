/*
 * Checks the palette in world_state in three ways: chosen entries against literal colours, the
 * whole table across several ticks, and each entry against the gradient_table it is built from.
 * The literals do not depend on that table, so a wrong start or step in it can still show, while
 * the walk over the table reaches the entries that the literals leave out.
 */
#include "tests/world_fixture.h"

#include <gtest/gtest.h>

namespace {

struct PaletteEntry {
    const char* name;
    int index;
    std::uint32_t colour;
};

class PaletteReference : public ::testing::TestWithParam<PaletteEntry> {};

TEST_P(PaletteReference, EntryHasReferenceValue) {
    reset_world_state();
    build_palette();
    EXPECT_EQ(world_state.palette[GetParam().index], GetParam().colour)
        << "entry " << GetParam().index;
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Runs, PaletteReference,
                         ::testing::Values(PaletteEntry{"first_horizon", 0, 0x00202060},
                                           PaletteEntry{"last_horizon", 15, 0x005C5C9C},
                                           PaletteEntry{"first_cloud", 16, 0x00A0A0E0},
                                           PaletteEntry{"whitest_cloud", 47, 0x00DEDEFF},
                                           PaletteEntry{"run3_start", 48, 0x00E0E0FF},
                                           PaletteEntry{"run3_first_carry", 49, 0x01DEDEFD},
                                           PaletteEntry{"run3_carries_pile_up", 63, 0x0FC2C2E1},
                                           PaletteEntry{"first_green", 64, 0x00004000},
                                           PaletteEntry{"last_green", 127, 0x003FBE3F},
                                           PaletteEntry{"first_brown", 128, 0x00400000},
                                           PaletteEntry{"last_brown", 191, 0x00BE7E3F},
                                           PaletteEntry{"first_grey", 192, 0x00808080},
                                           PaletteEntry{"last_grey", 255, 0x00FEFEFE}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Palette, IsTheSameForEveryTick) {
    reset_world_state();
    build_world(0);
    // A copy is needed because each later build_world works on the same global palette.
    Colour first[PALETTE_SIZE];
    std::copy(world_state.palette, world_state.palette + PALETTE_SIZE, first);
    for (std::uint32_t tick : {1u, 0x5555u, 0xFFFFu, 0x12345678u, 0xFFFFFFFFu}) {
        build_world(tick);
        EXPECT_TRUE(std::equal(first, first + PALETTE_SIZE, world_state.palette)) << tick;
    }
}

TEST(Palette, RunsStepEachEntryFromTheirStart) {
    reset_world_state();
    build_palette();
    int index = 0;
    // A run with count 0 ends the table, so it must stay last; runs placed after it would not be
    // visited.
    for (const GradientRun* run = gradient_table; run->count != 0; ++run) {
        // j restarts with each run while index carries on through the palette. Entry 49 is j = 1
        // of the run that starts at 48.
        for (std::uint32_t j = 0; j < run->count; ++j, ++index) {
            ASSERT_EQ(world_state.palette[index], run->start + j * run->step) << index;
        }
    }
    // Without this check a table that ended early would pass, since the loop compares only the
    // entries its runs cover.
    EXPECT_EQ(index, PALETTE_SIZE) << "the runs must fill the palette exactly";
}

} // namespace
