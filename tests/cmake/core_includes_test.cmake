# SPDX-License-Identifier: MIT
# The core's include check (cmake/core_guard/core_includes.cmake) on a small tree of its own: each
# case plants one line in one file of world/ or render/; a refused line must stop the check with
# the file and the line named, an allowed one must pass. Last, the real source tree must pass.
#   cmake -DCHECKER=core_includes.cmake -DSOURCE=SOURCE_TREE -DWORK=FOLDER -P this file
cmake_minimum_required(VERSION 3.25)

# Each case: name | file planted, from the top of the tree | the line | refused (1) or allowed (0).
set(cases
    "windows|render/planted.cpp|#include <windows.h>|1"
    "sdl|render/planted.cpp|#include <SDL.h>|1"
    "sdl2_folder|world/planted.cpp|#include <SDL2/SDL.h>|1"
    "xlib|render/planted.cpp|#include <X11/Xlib.h>|1"
    "xinput2|render/planted.h|#include <X11/extensions/XInput2.h>|1"
    "wayland|world/planted.h|#include <wayland-client.h>|1"
    "emscripten|render/planted.cpp|#include <emscripten.h>|1"
    "emscripten_html5|render/planted.cpp|#include <emscripten/html5.h>|1"
    "unistd|world/planted.cpp|#include <unistd.h>|1"
    "pthread|render/planted.cpp|#include <pthread.h>|1"
    "sys_mman|render/planted.cpp|#include <sys/mman.h>|1"
    "fcntl|world/planted.cpp|#include <fcntl.h>|1"
    "c_form_of_a_standard_header|world/planted.cpp|#include <stdint.h>|1"
    "spaced_directive|render/planted.cpp|  #  include <unistd.h>|1"
    "in_a_folder_below|render/sse/planted.cpp|#include <pthread.h>|1"
    "shell_header|render/planted.cpp|#include \"shell/shell.h\"|1"
    "layer_windows_header|world/planted.cpp|#include \"win32_layer/include/windows.h\"|1"
    "test_header|render/planted.cpp|#include \"tests/support/world_fixture.h\"|1"
    "core_header_not_from_the_top|world/planted.cpp|#include \"world_state.h\"|1"
    "core_folder_then_up|world/planted.cpp|#include \"world/../shell/shell.h\"|1"
    "missing_core_header|render/planted.cpp|#include \"render/missing.h\"|1"
    "project_header_in_angles|render/planted.cpp|#include <world/world_state.h>|1"
    "include_next|render/planted.cpp|#include_next <cstdint>|1"
    "import|render/planted.cpp|#import <cstdint>|1"
    "macro_include|render/planted.cpp|#include MIRN_PLATFORM_HEADER|1"
    "cstdint|render/planted.cpp|#include <cstdint>|0"
    "algorithm|world/planted.h|#include <algorithm>|0"
    "spaced_standard|render/planted.cpp|# include <bit>|0"
    "sse2_intrinsics|render/planted.cpp|#include <emmintrin.h>|0"
    "world_header|render/planted.cpp|#include \"world/world_state.h\"|0"
    "render_header_with_comment|render/planted.cpp|#include \"render/render.h\" // the passes|0"
    "included_word_in_a_comment|render/planted.cpp|// the unistd.h of #include fame|0")

set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 planted)
  list(GET fields 2 line)
  list(GET fields 3 refused)
  set(tree "${WORK}/${name}")
  file(REMOVE_RECURSE "${tree}")
  file(WRITE "${tree}/world/world_state.h" "#pragma once\n#include <cstdint>\n")
  file(WRITE "${tree}/render/render.h" "#pragma once\n#include \"world/world_state.h\"\n")
  # A header outside the core that exists, so that reaching it is refused for where it lies.
  file(WRITE "${tree}/shell/shell.h" "#pragma once\n#include <windows.h>\n")
  file(WRITE "${tree}/${planted}" "// planted\n#include \"world/world_state.h\"\n${line}\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${tree} -P "${CHECKER}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(STRIP "${line}" shown)
  if(refused)
    if(result EQUAL 0)
      string(APPEND failures "\n  ${name}: '${line}' in ${planted} was let through")
    else()
      string(FIND "${output}" "${planted}: ${shown}" named)
      if(named EQUAL -1)
        string(APPEND failures "\n  ${name}: refused without naming '${planted}: ${shown}':\n"
                               "${output}")
      endif()
    endif()
  elseif(NOT result EQUAL 0)
    string(APPEND failures "\n  ${name}: '${line}' in ${planted} was refused:\n${output}")
  endif()
endforeach()

execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${SOURCE} -P "${CHECKER}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  string(APPEND failures "\n  the source tree itself was refused:\n${output}")
endif()

if(failures)
  message(FATAL_ERROR "The core's include check went wrong:${failures}")
endif()
message("core_includes: every planted line judged as expected, and the source tree passes")
