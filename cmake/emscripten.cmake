# SPDX-License-Identifier: MIT
# The web build: Debian's Emscripten (package emscripten) compiles the program to WebAssembly for a
# page's canvas. Debian's emcc runs its JavaScript tools under the machine's node, which finds
# Debian's node modules (acorn and the like) only through NODE_PATH, so every compile and link is
# started with it set.
#
# Every file is compiled with WebAssembly SIMD, into which Emscripten translates SSE2 intrinsics:
# the shipped renderer is the SSE2 one here too, held to the plain one by the equality run under
# node (tests/web/render_equality_main.cpp). With MIRN_WEB_SIMD off (the page's second program,
# for browsers without SIMD) nothing uses it, and the plain renderer is the one built.
set(mirn_node_modules /usr/share/nodejs)
set(ENV{NODE_PATH} ${mirn_node_modules})

find_file(mirn_emscripten_platform Emscripten.cmake
          PATHS /usr/share/emscripten/cmake/Modules/Platform
                /usr/lib/emscripten/cmake/Modules/Platform
          NO_DEFAULT_PATH)
if(NOT mirn_emscripten_platform)
  message(FATAL_ERROR "Emscripten is missing: install it with scripts/deps.sh web")
endif()
include(${mirn_emscripten_platform})

set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${mirn_node_modules})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${mirn_node_modules})
# No exceptions or run-time type information: the program uses neither, and leaving them out keeps
# the page small.
if(NOT DEFINED MIRN_WEB_SIMD OR MIRN_WEB_SIMD)
  set(CMAKE_CXX_FLAGS_INIT "-msimd128 -msse2 -fno-exceptions -fno-rtti")
else()
  set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions -fno-rtti")
endif()
