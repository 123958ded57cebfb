// The palette: six runs of evenly stepped colours.
#include "world/world_state.h"

const GradientRun gradient_table[] = {
    {16, 0x00202060, 0x00040404}, //   0..15  horizon band, dark blue growing lighter
    {32, 0x00A0A0E0, 0x00020201}, //  16..47  clouds, pale blue rising to near white
    {16, 0x00E0E0FF, 0x00FDFDFE}, //  48..63  clouds over high ground, back toward grey-blue
    {64, 0x00004000, 0x00010201}, //  64..127 low terrain, greens
    {64, 0x00400000, 0x00020201}, // 128..191 middle terrain, red-browns
    {64, 0x00808080, 0x00020202}, // 192..255 high terrain, greys to near white
    {0, 0, 0},
};

void build_palette() {
    int index = 0;
    for (const GradientRun* run = gradient_table; run->count != 0; ++run) {
        // Unsigned wrap-around is intended: run 3 steps each byte down through the carries,
        // which pile up in the unseen fourth byte.
        for (std::uint32_t j = 0; j < run->count; ++j) {
            world_state.palette[index++] = run->start + j * run->step;
        }
    }
}
