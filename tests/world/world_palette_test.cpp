/*
 * Pins the colour table that build_palette writes into the global world_state. The parameterised
 * test resets that state, builds the palette and compares one whole 32-bit entry with a literal;
 * two lists feed it, one mostly with the ends of the colour runs and one with entries inside them.
 * The last test goes through build_world instead and checks that the palette stays the same for
 * several ticks.
 */
#include "tests/support/world_fixture.h"

#include <gtest/gtest.h>

namespace {

struct PaletteEntry {
    const char* name;
    int index;
    std::uint32_t colour;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PaletteEntry. Without it a failing case is printed as raw bytes, the name's pointer among them.
void PrintTo(const PaletteEntry& entry, std::ostream* out) {
    *out << entry.name;
}

class PaletteReference : public ::testing::TestWithParam<PaletteEntry> {};

TEST_P(PaletteReference, EntryHasReferenceValue) {
    reset_world_state();
    build_palette();
    EXPECT_EQ(world_state.palette[GetParam().index], GetParam().colour)
        << "entry " << GetParam().index;
}

// A run's first and last entries together fix its step: cloud goes from 16 to 47 in 31 steps of
// 0x00020201, so 0xA0 + 62 = 0xDE and 0xE0 + 31 = 0xFF. Entry 63 lies 15 steps past 48: 0xE0 - 30
// = 0xC2, 0xFF - 30 = 0xE1, and fifteen carries leave 0x0F in the top byte.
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

// Inside every run, worked out by hand a channel at a time: the second entry (start plus one
// step) and one further on (start plus several steps), so a wrong step or a run that starts at the
// wrong entry shows. Run 3 steps each byte down by 2 through the carries, which pile up in the
// fourth byte: entry 50 is 0x02DCDCFB, entry 56 0x08D0D0EF.
INSTANTIATE_TEST_SUITE_P(RunsStepEachEntryFromTheirStart, PaletteReference,
                         ::testing::Values(PaletteEntry{"horizon_second", 1, 0x00242464},
                                           PaletteEntry{"horizon_ninth", 8, 0x00404080},
                                           PaletteEntry{"cloud_second", 17, 0x00A2A2E1},
                                           PaletteEntry{"cloud_sixteenth", 31, 0x00BEBEEF},
                                           PaletteEntry{"run3_third", 50, 0x02DCDCFB},
                                           PaletteEntry{"run3_ninth", 56, 0x08D0D0EF},
                                           PaletteEntry{"green_second", 65, 0x00014201},
                                           PaletteEntry{"green_33rd", 96, 0x00208020},
                                           PaletteEntry{"brown_second", 129, 0x00420201},
                                           PaletteEntry{"brown_33rd", 160, 0x00804020},
                                           PaletteEntry{"grey_second", 193, 0x00828282},
                                           PaletteEntry{"grey_33rd", 224, 0x00C0C0C0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Palette, IsTheSameForEveryTick) {
    reset_world_state();
    build_world(0);
    Colour first[PALETTE_SIZE];
    std::copy(world_state.palette, world_state.palette + PALETTE_SIZE, first);
    // These ticks give different seeds, among them 21845 and 65535, which the generator treats
    // specially. No reset runs between builds, so each starts on the palette the last one left,
    // and a build that added to old entries would show.
    for (std::uint32_t tick : {1u, 0x5555u, 0xFFFFu, 0x12345678u, 0xFFFFFFFFu}) {
        build_world(tick);
        EXPECT_TRUE(std::equal(first, first + PALETTE_SIZE, world_state.palette)) << tick;
    }
}

} // namespace
