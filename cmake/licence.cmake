# SPDX-License-Identifier: MIT
# The licence's words, read from LICENSE, their one home: MIRN_LICENSE, its SPDX name ("MIT" from
# the title line "MIT License"); MIRN_COPYRIGHT, the copyright line; MIRN_COPYRIGHT_HOLDERS, that
# line without "Copyright (c) " ("2026 the mirn authors"); MIRN_LICENSE_TERMS, the paragraphs after
# it. The programs' --version, the Windows program's version resource, the manual pages, the
# Debian copyright file and the Windows zip take them from here.
# (tests/cmake/licence_test.cmake includes it in script mode with MIRN_LICENSE_FILE set.)
if(NOT MIRN_LICENSE_FILE)
  set(MIRN_LICENSE_FILE ${PROJECT_SOURCE_DIR}/LICENSE)
endif()
set(mirn_licence_file ${MIRN_LICENSE_FILE})
if(NOT CMAKE_SCRIPT_MODE_FILE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${mirn_licence_file})
endif()
file(READ ${mirn_licence_file} mirn_licence_text)
if(NOT mirn_licence_text MATCHES "^([A-Za-z0-9.-]+) License\n\n(Copyright \\(c\\) ([^\n]+))\n\n(.+)$")
  message(FATAL_ERROR "${mirn_licence_file} does not open with a title line 'NAME License', a "
                      "blank line, one line 'Copyright (c) YEAR HOLDERS' and a blank line")
endif()
set(MIRN_LICENSE ${CMAKE_MATCH_1})
set(MIRN_COPYRIGHT ${CMAKE_MATCH_2})
set(MIRN_COPYRIGHT_HOLDERS ${CMAKE_MATCH_3})
set(MIRN_LICENSE_TERMS ${CMAKE_MATCH_4})
