// The faster terrain pass, for targets with SSE2 (x86-64, and 32-bit x86 built with -msse2).
// Internal to render/: terrain_pass() picks it at compile time; elsewhere only the plain pass
// exists and this header declares nothing.
//
// Same contract as terrain_pass_plain: the same frame bytes, and column_top / column_shade left
// as the plain pass leaves them. Scratch memory is file-static in render/, no heap.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
// Terrain pass drawn from the nearest slice outwards, eight columns per SSE2 vector.
void terrain_pass_sse2();

// Bytes of static scratch and read-only tables the SSE2 pass uses.
std::int32_t terrain_scratch_bytes();
#endif
