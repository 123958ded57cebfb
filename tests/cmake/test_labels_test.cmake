# SPDX-License-Identifier: MIT
# The check of the tests' labels (cmake/test_labels.cmake) on planted build folders of its own:
# a CTestTestfile.cmake whose tests carry every kind of fault the check must report (no label, two
# labels of what they need, an unknown label, only a label of when) beside tests it must let
# through, and planted pages whose table of labels is right or wrong. Last, the real build folder
# and docs/testing.md must pass.
#   cmake -DCHECKER=cmake/test_labels.cmake -DBUILD=BUILD_FOLDER -DDOC=docs/testing.md
#         -DWORK=FOLDER -P this file
cmake_minimum_required(VERSION 3.25)

# The labels as the checker lists them, to plant a page that lists them right.
file(STRINGS "${CHECKER}" declared REGEX "^set\\(MIRN_TEST_LABELS ")
string(REGEX REPLACE "^set\\(MIRN_TEST_LABELS (.*)\\)$" "\\1" labels "${declared}")
separate_arguments(labels)

# Runs the checker; sets result and said (its output, white space runs as single spaces).
function(run_check build doc)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DBUILD=${build} -DDOC=${doc} -P "${CHECKER}"
                  RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \t\r\n]+" " " output "${output}")
  set(result ${code} PARENT_SCOPE)
  set(said "${output}" PARENT_SCOPE)
endfunction()

set(good_page "# Testing\n\n## Labels\n\n| label | what it needs |\n|---|---|\n")
foreach(label IN LISTS labels)
  string(APPEND good_page "| `${label}` | something |\n")
endforeach()
string(APPEND good_page "\n## Next\n\n| `not-a-label` | a table of another section |\n")
file(WRITE "${WORK}/good.md" "${good_page}")

set(failures "")

# Tests with faults, each of which must be named with its fault, beside good ones, which must not.
set(faulty "${WORK}/faulty")
file(REMOVE_RECURSE "${faulty}")
file(WRITE "${faulty}/CTestTestfile.cmake" "
add_test(good_unit true)
set_tests_properties(good_unit PROPERTIES LABELS unit)
add_test(good_sweep true)
set_tests_properties(good_sweep PROPERTIES LABELS \"wine;full-sweep\")
add_test(no_label true)
add_test(two_labels true)
set_tests_properties(two_labels PROPERTIES LABELS \"unit;x11\")
add_test(unknown_label true)
set_tests_properties(unknown_label PROPERTIES LABELS gui)
add_test(only_when true)
set_tests_properties(only_when PROPERTIES LABELS full-sweep)
add_test(Cases/Param.Test/one true)
")
run_check("${faulty}" "${WORK}/good.md")
if(result EQUAL 0)
  string(APPEND failures "\n  the planted faults passed the check")
endif()
foreach(expected IN ITEMS "no_label carries no label of what it needs"
                          "two_labels carries two labels of what it needs"
                          "the label 'gui' is none of cmake/test_labels.cmake's: unknown_label"
                          "unknown_label carries no label of what it needs"
                          "only_when carries no label of what it needs"
                          "Cases/Param.Test/one carries no label of what it needs")
  string(FIND "${said}" "${expected}" found)
  if(found EQUAL -1)
    string(APPEND failures "\n  not reported: ${expected}")
  endif()
endforeach()
foreach(good IN ITEMS good_unit good_sweep)
  string(FIND "${said}" " ${good} carries" found)
  if(NOT found EQUAL -1)
    string(APPEND failures "\n  reported, though it carries one label of what it needs: ${good}")
  endif()
endforeach()

# A folder of good tests only passes with the right page, and fails with each wrong one.
set(clean "${WORK}/clean")
file(REMOVE_RECURSE "${clean}")
file(WRITE "${clean}/CTestTestfile.cmake"
     "add_test(good_unit true)\nset_tests_properties(good_unit PROPERTIES LABELS unit)\n")
run_check("${clean}" "${WORK}/good.md")
if(NOT result EQUAL 0)
  string(APPEND failures "\n  a folder of well-labelled tests was refused: ${said}")
endif()
list(GET labels 0 first)
list(GET labels 1 second)
string(REPLACE "| `${first}` |" "| `${first}s` |" misspelt "${good_page}")
string(REPLACE "| `${second}` | something |\n" "" missing "${good_page}")
string(REPLACE "| `${first}` | something |\n" "" unordered "${good_page}")
string(REPLACE "| `${second}` |" "| `${second}` | something |\n| `${first}` |" unordered
       "${unordered}")
string(REPLACE "## Labels" "## Labelling" no_section "${good_page}")
foreach(page IN ITEMS misspelt missing unordered no_section)
  file(WRITE "${WORK}/${page}.md" "${${page}}")
  run_check("${clean}" "${WORK}/${page}.md")
  string(FIND "${said}" "table under '## Labels' lists" found)
  if(result EQUAL 0 OR found EQUAL -1)
    string(APPEND failures "\n  the page '${page}' was not refused for its table: ${said}")
  endif()
endforeach()

# The real build folder and page.
run_check("${BUILD}" "${DOC}")
if(NOT result EQUAL 0)
  string(APPEND failures "\n  ${BUILD}: ${said}")
endif()

if(failures)
  message(FATAL_ERROR "The check of the tests' labels went wrong:${failures}")
endif()
message("test_labels: every planted fault reported, the good tests and page let through, and "
        "${BUILD} passes: ${said}")
