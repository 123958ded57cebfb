# SPDX-License-Identifier: MIT
# cmake -DROOT=SOURCE_TREE -P core_includes.cmake
#
# The core (world/ and render/) is plain C++ over the one world record: it sees no platform. Every
# C++ file in those folders may include only
#   - the C++ standard library's headers (<cstdint>, <algorithm>, ...; not the C forms such as
#     <stdint.h>),
#   - the compiler's own SIMD intrinsics that the shipped renderer uses (<emmintrin.h>),
#   - the core's own headers, by their path from the top of the tree ("world/world_state.h").
# Anything else (windows.h, SDL, X11, Wayland, Emscripten, POSIX headers such as <unistd.h>,
# <pthread.h> or <sys/mman.h>, or a header from another folder of the project) stops the build
# with one line for each such include. Every build runs this before it compiles the core
# (core_guard.cmake).
cmake_minimum_required(VERSION 3.25)

set(CORE_FOLDERS world render)
set(STANDARD_HEADERS
    algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex concepts
    condition_variable coroutine deque exception execution filesystem format forward_list fstream
    functional future initializer_list iomanip ios iosfwd iostream istream iterator latch limits
    list locale map memory memory_resource mutex new numbers numeric optional ostream queue random
    ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span sstream
    stack stdexcept stop_token streambuf string string_view strstream syncstream system_error
    thread tuple type_traits typeindex typeinfo unordered_map unordered_set utility valarray
    variant vector version
    cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg
    cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype)
set(COMPILER_HEADERS emmintrin.h)

if(NOT IS_DIRECTORY "${ROOT}")
  message(FATAL_ERROR "core_includes.cmake: ROOT must name the source tree (-DROOT=...)")
endif()

set(faults "")
foreach(folder IN LISTS CORE_FOLDERS)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${ROOT}" "${ROOT}/${folder}/*")
  list(FILTER files INCLUDE REGEX "\\.(h|hh|hpp|hxx|inc|ipp|c|cc|cpp|cxx)$")
  list(SORT files)
  foreach(file IN LISTS files)
    # Only the lines that are directives of inclusion; no such line holds a semicolon that
    # matters, so splitting the rest of a line on one loses nothing checked.
    file(STRINGS "${ROOT}/${file}" directives
         REGEX "^[ \t]*#[ \t]*(include|include_next|import)([^A-Za-z0-9_]|$)")
    foreach(line IN LISTS directives)
      string(STRIP "${line}" shown)
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>")
        set(header "${CMAKE_MATCH_1}")
        if(header IN_LIST STANDARD_HEADERS OR header IN_LIST COMPILER_HEADERS)
          continue()
        endif()
        string(APPEND faults "\n  ${file}: ${shown}: <${header}> is not a standard C++ header")
      elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(header "${CMAKE_MATCH_1}")
        string(REGEX MATCH "^[^/]+" header_folder "${header}")
        if(header_folder IN_LIST CORE_FOLDERS AND NOT header MATCHES "\\.\\."
           AND EXISTS "${ROOT}/${header}")
          continue()
        endif()
        string(APPEND faults "\n  ${file}: ${shown}: \"${header}\" is not a header of world/ "
                             "or render/ named from the top of the tree")
      else()
        string(APPEND faults "\n  ${file}: ${shown}: not an include of a named header")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "The core (world/, render/) includes what it may not: only the C++ standard "
                      "library, <emmintrin.h> and its own headers, never a platform's:${faults}")
endif()
