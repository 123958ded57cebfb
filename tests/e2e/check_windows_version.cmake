# SPDX-License-Identifier: MIT
# Checks the Windows program's version resource against the project's version: the fixed part's
# file and product version numbers (VS_FIXEDFILEINFO, after its signature 0xFEEF04BD) are
# MAJOR.MINOR.PATCH.0, the string ProductVersion (UTF-16) is the version as written, and the
# string LegalCopyright is the copyright line and the licence's name, "COPYRIGHT, LICENSE licence".
#   cmake -DEXE=mirn.exe -DVERSION=1.2.3 "-DCOPYRIGHT=Copyright (c) ..." -DLICENSE=MIT
#         -P check_windows_version.cmake
# Fails with one line naming the first fault found.
cmake_minimum_required(VERSION 3.25)

if(NOT EXISTS "${EXE}")
  message(FATAL_ERROR "windows version: ${EXE} does not exist: build the Windows program first "
                      "with `cmake --preset windows && cmake --build --preset windows`, or run "
                      "scripts/test.sh")
endif()
if(NOT VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
  message(FATAL_ERROR "windows version: '${VERSION}' is not MAJOR.MINOR.PATCH")
endif()
set(major ${CMAKE_MATCH_1})
set(minor ${CMAKE_MATCH_2})
set(patch ${CMAKE_MATCH_3})

# A 16-bit number as the four hex digits of its little-endian bytes.
function(little_endian_16 value out)
  math(EXPR low "${value} & 255" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR high "(${value} >> 8) & 255" OUTPUT_FORMAT HEXADECIMAL)
  foreach(byte IN ITEMS low high)
    string(REGEX REPLACE "^0x" "" digits "${${byte}}")
    string(LENGTH "${digits}" length)
    if(length EQUAL 1)
      set(digits "0${digits}")
    endif()
    set(${byte} "${digits}")
  endforeach()
  set(${out} "${low}${high}" PARENT_SCOPE)
endfunction()

# Text as the hex digits of its UTF-16LE form (ASCII only).
function(utf16_hex text out)
  file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/windows_version_text.bin" "${text}")
  file(READ "${CMAKE_CURRENT_BINARY_DIR}/windows_version_text.bin" ascii HEX)
  file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/windows_version_text.bin")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\100" wide "${ascii}")
  set(${out} "${wide}" PARENT_SCOPE)
endfunction()

file(READ "${EXE}" bytes HEX)
string(FIND "${bytes}" "bd04effe" at)
if(at LESS 0)
  message(FATAL_ERROR "windows version: ${EXE} has no version resource (no VS_FIXEDFILEINFO)")
endif()
# After the signature: the structure's version (4 bytes), then file MS, file LS, product MS,
# product LS; each 32-bit field holds its high word in its upper half, little endian.
math(EXPR numbers_at "${at} + 16")
string(SUBSTRING "${bytes}" ${numbers_at} 32 numbers)
little_endian_16(${major} major_hex)
little_endian_16(${minor} minor_hex)
little_endian_16(${patch} patch_hex)
set(expected "${minor_hex}${major_hex}0000${patch_hex}")
if(NOT numbers STREQUAL "${expected}${expected}")
  message(FATAL_ERROR "windows version: ${EXE}: the fixed version numbers (file, product) are "
                      "${numbers}, expected ${expected}${expected} for ${VERSION}.0")
endif()

# A string of the resource: its UTF-16 key, then after the key's terminating zero, aligned to 4
# bytes, its value and a terminating zero.
function(expect_string key_text value_text)
  utf16_hex("${key_text}" key)
  utf16_hex("${value_text}" value)
  string(FIND "${bytes}" "${key}" key_at)
  if(key_at LESS 0)
    message(FATAL_ERROR "windows version: ${EXE} has no ${key_text} string")
  endif()
  string(LENGTH "${key}" key_length)
  string(LENGTH "${value}" value_length)
  math(EXPR after_key "${key_at} + ${key_length}")
  math(EXPR window "${value_length} + 16")
  string(SUBSTRING "${bytes}" ${after_key} ${window} following)
  string(FIND "${following}" "${value}0000" value_at)
  if(value_at LESS 0 OR value_at GREATER 8)
    message(FATAL_ERROR "windows version: ${EXE}: ${key_text} is not '${value_text}'")
  endif()
endfunction()

expect_string(ProductVersion "${VERSION}")
# The copyright line of LICENSE and the licence's name.
expect_string(LegalCopyright "${COPYRIGHT}, ${LICENSE} licence")
message(STATUS "windows version: ${EXE} carries version ${VERSION} and '${COPYRIGHT}, ${LICENSE} licence'")
