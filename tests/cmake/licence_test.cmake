# SPDX-License-Identifier: MIT
# The licence's words (cmake/licence.cmake): planted LICENSE files of every fault it must refuse,
# each refused; then the real LICENSE, which must be the MIT licence's standard text under one
# copyright line, and every SPDX-License-Identifier line of the build files and the packages'
# templates, which must name the licence LICENSE holds.
#   cmake -DMODULE=cmake/licence.cmake -DSOURCE=SOURCE_TREE -DWORK=FOLDER -P this file
cmake_minimum_required(VERSION 3.25)

# The SHA-256 of the MIT licence's standard text after its copyright line: its two paragraphs of
# permission and condition and its paragraph of warranty, as LICENSE holds them.
set(mit_terms_sha256 f9c4c77baa3828004ee54b8a4f2db2e88ed44a6237a493965bf551fac0fcb62d)

set(terms "Permission is hereby granted.\n")
# Each case: name | the planted file's text. Every one must be refused.
set(cases
    "no_title|Copyright (c) 2026 the mirn authors\n\n${terms}"
    "title_spelled_otherwise|MIT Licence\n\nCopyright (c) 2026 the mirn authors\n\n${terms}"
    "no_blank_after_title|MIT License\nCopyright (c) 2026 the mirn authors\n\n${terms}"
    "no_copyright_line|MIT License\n\n${terms}"
    "copyright_without_sign|MIT License\n\nCopyright 2026 the mirn authors\n\n${terms}"
    "two_copyright_lines|MIT License\n\nCopyright (c) 2026 the mirn authors\nCopyright (c) 2026 others\n\n${terms}"
    "no_terms|MIT License\n\nCopyright (c) 2026 the mirn authors\n\n")

set(failures "")
foreach(case IN LISTS cases)
  string(FIND "${case}" "|" bar)
  string(SUBSTRING "${case}" 0 ${bar} name)
  math(EXPR text_at "${bar} + 1")
  string(SUBSTRING "${case}" ${text_at} -1 text)
  string(REPLACE "\\n" "\n" text "${text}")
  file(WRITE "${WORK}/${name}/LICENSE" "${text}")
  file(WRITE "${WORK}/${name}/read.cmake"
       "set(MIRN_LICENSE_FILE \"${WORK}/${name}/LICENSE\")\ninclude(\"${MODULE}\")\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" -P "${WORK}/${name}/read.cmake"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  # The error wraps its lines: read it with its runs of white space as single spaces.
  string(REGEX REPLACE "[ \t\r\n]+" " " said "${output}")
  if(result EQUAL 0)
    string(APPEND failures "\n  ${name}: a LICENSE that must be refused was read")
  elseif(NOT said MATCHES "does not open with a title line")
    string(APPEND failures "\n  ${name}: refused without saying what LICENSE must hold:\n${output}")
  endif()
endforeach()

set(MIRN_LICENSE_FILE "${SOURCE}/LICENSE")
include("${MODULE}")
if(NOT MIRN_LICENSE STREQUAL "MIT")
  string(APPEND failures "\n  LICENSE names the licence '${MIRN_LICENSE}', not MIT")
endif()
if(NOT MIRN_COPYRIGHT MATCHES "^Copyright \\(c\\) [0-9][0-9][0-9][0-9] the mirn authors$")
  string(APPEND failures "\n  LICENSE's copyright line is '${MIRN_COPYRIGHT}'")
endif()
string(SHA256 terms_sha256 "${MIRN_LICENSE_TERMS}")
if(NOT terms_sha256 STREQUAL mit_terms_sha256)
  string(APPEND failures "\n  the terms in LICENSE are not the MIT licence's standard text")
endif()

# Every SPDX line names that licence.
file(GLOB_RECURSE build_files LIST_DIRECTORIES false RELATIVE "${SOURCE}"
     "${SOURCE}/CMakeLists.txt" "${SOURCE}/*/CMakeLists.txt" "${SOURCE}/*.cmake" "${SOURCE}/*.in")
list(FILTER build_files EXCLUDE REGEX "^(build|\\.git)/|/node_modules/")
set(carrying "")
foreach(file IN LISTS build_files)
  file(STRINGS "${SOURCE}/${file}" lines REGEX "SPDX-License-Identifier:")
  foreach(line IN LISTS lines)
    if(line MATCHES "SPDX-License-Identifier: ([A-Za-z0-9.@_+-]+)")
      if(NOT CMAKE_MATCH_1 STREQUAL MIRN_LICENSE AND NOT CMAKE_MATCH_1 STREQUAL "@MIRN_LICENSE@")
        string(APPEND failures "\n  ${file}: SPDX-License-Identifier ${CMAKE_MATCH_1}, not "
                               "${MIRN_LICENSE}")
      endif()
      list(APPEND carrying "${file}")
    endif()
  endforeach()
endforeach()
# Every build file carries one (each CMakeLists.txt and .cmake file), and so does the zip's text.
set(needing ${build_files})
list(FILTER needing INCLUDE REGEX "(^|/)CMakeLists\\.txt$|\\.cmake$")
foreach(needed IN LISTS needing ITEMS packaging/windows/README.txt.in)
  if(NOT needed IN_LIST carrying)
    string(APPEND failures "\n  ${needed} has no SPDX-License-Identifier line")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "The licence's words went wrong:${failures}")
endif()
message("licence: every planted LICENSE refused; LICENSE is the ${MIRN_LICENSE} licence, "
        "'${MIRN_COPYRIGHT}', named by every SPDX line")
