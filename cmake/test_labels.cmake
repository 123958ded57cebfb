# SPDX-License-Identifier: MIT
# The labels a test may carry, and the check that every test of a build folder carries exactly one
# of them (a script: tests/cmake/ runs it on each build folder). Each names what the test needs beyond the build's own tools and libraries, so that
# `ctest --preset release -L LABEL` runs what a machine can run (docs/testing.md has a table of
# them, with what to install for each, which this check holds to the list):
#   unit      nothing more
#   x11       a virtual X screen: Xvfb, xdotool, xwd
#   wayland   a Wayland desktop: sway, Xwayland, grim, wtype
#   wine      Wine (and Xvfb for the program's run), and the Windows build
#   windows   the Windows build (MinGW-w64): the Windows program's file and resource
#   node      node, and the web build (Emscripten)
#   browser   Chromium, Firefox ESR and WebKitGTK with their drivers, and the web build
#   package   the packaging tools: dpkg-dev, file, lintian, desktop-file-utils, man-db
#   docs      every build's tools at once: the commands of the README and docs/ on a fresh copy
#   fuzz      clang's libFuzzer (the fuzz preset)
set(MIRN_TEST_LABELS unit x11 wayland wine windows node browser package docs fuzz)
# A label of when rather than what: the sweeps over every world, which run only on request (the
# test presets leave them out; the full-sweep presets run them).
set(MIRN_TEST_WHEN_LABELS full-sweep)

# The check, run as a script on a build folder, fails with one line for each test that carries no
# label of what it needs, two or more, or one of neither list; with DOC, also unless the page's
# table under "## Labels" (rows "| `NAME` | ...") lists exactly MIRN_TEST_LABELS, in order:
#   cmake -DBUILD=build/release [-DDOC=docs/testing.md] -P cmake/test_labels.cmake
cmake_minimum_required(VERSION 3.25)

# The tests of the build folder matching ctest's extra arguments, one name a list item.
function(mirn_listed_tests out)
  execute_process(COMMAND "${CMAKE_CTEST_COMMAND}" --test-dir "${BUILD}" -N ${ARGN}
                  RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_VARIABLE listing)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "test labels: ctest cannot list the tests of ${BUILD}:\n${listing}")
  endif()
  string(REGEX MATCHALL "\n *Test +#[0-9]+: [^\n]*" lines "${listing}")
  set(names "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^\n *Test +#[0-9]+: " "" name "${line}")
    # Parameterised GoogleTest cases show their parameter after the name.
    string(REGEX REPLACE "  # GetParam\\(\\) = .*$" "" name "${name}")
    list(APPEND names "${name}")
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

set(faults "")
mirn_listed_tests(all_tests)
list(LENGTH all_tests total)
if(total EQUAL 0)
  string(APPEND faults "\n  ${BUILD} has no tests")
endif()

# Every label in use must be one of the two lists.
execute_process(COMMAND "${CMAKE_CTEST_COMMAND}" --test-dir "${BUILD}" --print-labels
                OUTPUT_VARIABLE printed ERROR_VARIABLE printed)
string(REGEX REPLACE "^.*All Labels:" "" printed "${printed}")
string(REGEX MATCHALL "[^ \t\r\n]+" used_labels "${printed}")
list(REMOVE_ITEM used_labels "No" "Labels" "Exist")
foreach(label IN LISTS used_labels)
  if(NOT label IN_LIST MIRN_TEST_LABELS AND NOT label IN_LIST MIRN_TEST_WHEN_LABELS)
    mirn_listed_tests(carrying -L "^${label}$")
    list(JOIN carrying ", " carrying)
    string(APPEND faults "\n  the label '${label}' is none of cmake/test_labels.cmake's: "
                         "${carrying}")
  endif()
endforeach()

# Count each test's labels of what it needs.
set(once "")
set(twice "")
foreach(label IN LISTS MIRN_TEST_LABELS)
  mirn_listed_tests(labelled -L "^${label}$")
  foreach(name IN LISTS labelled)
    if(name IN_LIST once)
      list(APPEND twice "${name}")
    else()
      list(APPEND once "${name}")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES twice)
foreach(name IN LISTS twice)
  string(APPEND faults "\n  ${name} carries two labels of what it needs or more")
endforeach()
foreach(name IN LISTS all_tests)
  if(NOT name IN_LIST once)
    string(APPEND faults "\n  ${name} carries no label of what it needs (one of "
                         "${MIRN_TEST_LABELS})")
  endif()
endforeach()

if(DOC)
  file(READ "${DOC}" page)
  set(section "")
  string(FIND "${page}" "\n## Labels\n" start)
  if(start GREATER -1)
    string(SUBSTRING "${page}" ${start} -1 section)
    string(SUBSTRING "${section}" 1 -1 rest)
    string(FIND "${rest}" "\n## " next)
    if(next GREATER -1)
      string(SUBSTRING "${section}" 0 ${next} section)
    endif()
  endif()
  string(REGEX MATCHALL "\n\\| `[a-z0-9-]+` \\|" rows "${section}")
  set(documented "")
  foreach(row IN LISTS rows)
    string(REGEX REPLACE "^\n\\| `([a-z0-9-]+)` \\|$" "\\1" label "${row}")
    list(APPEND documented "${label}")
  endforeach()
  if(NOT documented STREQUAL MIRN_TEST_LABELS)
    string(APPEND faults "\n  ${DOC}'s table under '## Labels' lists '${documented}', not "
                         "'${MIRN_TEST_LABELS}' in that order")
  endif()
endif()

if(faults)
  message(FATAL_ERROR "test labels: every test carries one label of what it needs:${faults}")
endif()
message("test labels: each of the ${total} tests of ${BUILD} carries one label of what it needs")
