# SPDX-License-Identifier: MIT
# Tries the Windows executable checker on a good header dump and on damaged copies of it: the good
# one must pass and every damaged one must fail with the expected reason.
#   cmake -DCHECKER=check_windows_exe.cmake -DSAMPLE=windows_exe_sample.txt -P this file
cmake_minimum_required(VERSION 3.25)

file(READ "${SAMPLE}" good)
set(work "${CMAKE_CURRENT_BINARY_DIR}/windows_exe_checker")
file(MAKE_DIRECTORY "${work}")

# Each case: name | text to replace | replacement | file size | expected reason ("" passes).
set(cases
    "good|||20480|"
    "at_limit|||32768|"
    "too_large|||32769|more than 32768"
    "x86_64|pei-i386|pei-x86-64|20480|not a PE file for i386"
    "dll|Characteristics 0x30e|Characteristics 0x230e|20480|is a DLL"
    "not_executable|Characteristics 0x30e|Characteristics 0x30c|20480|not marked executable"
    "no_characteristics|Characteristics 0x30e|Flags 0x30e|20480|no Characteristics"
    "pe32_plus|010b|020b|20480|not PE32"
    "console|00000002	(Windows GUI)|00000003	(Windows CUI)|20480|subsystem 3"
    "no_aslr|00000140|00000100|20480|DYNAMIC_BASE"
    "no_dep|00000140|00000040|20480|NX_COMPAT"
    "thread_dll|DLL Name: GDI32.dll|DLL Name: libwinpthread-1.dll|20480|libwinpthread-1.dll"
    "cxx_dll|DLL Name: msvcrt.dll|DLL Name: libstdc++-6.dll|20480|libstdc++-6.dll"
    "no_imports|DLL Name:|Name:|20480|no import table")

set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 from)
  list(GET fields 2 to)
  list(GET fields 3 size)
  list(GET fields 4 reason)
  set(text "${good}")
  if(NOT from STREQUAL "")
    string(REPLACE "${from}" "${to}" text "${good}")
  endif()
  file(WRITE "${work}/${name}.txt" "${text}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -DOBJDUMP_OUTPUT=${work}/${name}.txt -DSIZE=${size}
                          -P "${CHECKER}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(reason STREQUAL "")
    if(NOT result EQUAL 0)
      string(APPEND failures "\n  ${name}: rejected a good executable: ${errors}")
    endif()
  elseif(result EQUAL 0)
    string(APPEND failures "\n  ${name}: accepted, expected a rejection naming '${reason}'")
  else()
    # CMake wraps long messages; compare with the line breaks taken out.
    string(REGEX REPLACE "[ \t\n]+" " " flat "${errors}")
    string(FIND "${flat}" "${reason}" at)
    if(at LESS 0)
      string(APPEND failures "\n  ${name}: rejected without naming '${reason}': ${errors}")
    endif()
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "windows exe checker:${failures}")
endif()
