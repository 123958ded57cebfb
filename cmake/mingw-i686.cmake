# SPDX-License-Identifier: MIT
# Cross build of the Windows program for 32-bit x86 with Debian's MinGW-w64 toolchain
# (g++-mingw-w64-i686, its default thread model), against the toolchain's own Windows headers.
#
# Every file is compiled for the program's baseline: SSE2, with the stack realigned on entry to
# each function because 32-bit Windows only keeps it 4-byte aligned while SSE2 spills need 16.
# No exceptions, run-time type information or unwind tables: the program uses none of them, and
# leaving them out keeps the file small, as does one section per function, so that the linker
# drops the functions the program never calls. The executable links its runtime statically (so it needs nothing beyond
# the system DLLs), is stripped, and is marked for address-space randomisation and no-execute
# data.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(mingw_prefix i686-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_prefix}-gcc)
set(CMAKE_CXX_COMPILER ${mingw_prefix}-g++)
set(CMAKE_RC_COMPILER ${mingw_prefix}-windres)
set(CMAKE_OBJDUMP ${mingw_prefix}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CXX_FLAGS_INIT
    "-msse2 -mstackrealign -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables -ffunction-sections")
set(CMAKE_C_FLAGS_INIT "-msse2 -mstackrealign")
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-static -static-libgcc -static-libstdc++ -s -Wl,--gc-sections,--dynamicbase,--nxcompat")
