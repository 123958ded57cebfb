# SPDX-License-Identifier: MIT
# The check that nothing outside tests/, bench/ and harness/ links or depends on what they build
# (cmake/test_side.cmake), on a small project of its own configured twice: once with links into
# the test side of every kind the check follows, each of which must be reported with its chain,
# beside links it must let through; once without them, which must configure.
#   cmake -DMODULE=test_side.cmake -DWORK=FOLDER -P this file
cmake_minimum_required(VERSION 3.25)

set(project "${WORK}/project")
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${project}/source.cpp" "int source_function() { return 0; }\n")
file(WRITE "${project}/main.cpp" "int main() { return 0; }\n")
file(WRITE "${project}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.25)
project(test_side_fixture LANGUAGES CXX)
include(\"${MODULE}\")
foreach(folder IN ITEMS product harness tests bench)
  add_subdirectory(\${folder})
endforeach()
")
file(WRITE "${project}/harness/CMakeLists.txt" "
add_library(harness_library STATIC ../source.cpp)
add_library(harness::library ALIAS harness_library)
")
file(WRITE "${project}/tests/CMakeLists.txt" "
add_library(tests_library INTERFACE)
add_library(tests_objects OBJECT ../source.cpp)
# The test side may link the product and the harness.
add_executable(tests_program ../main.cpp)
target_link_libraries(tests_program PRIVATE product_plain harness_library)
")
file(WRITE "${project}/bench/CMakeLists.txt" "
add_library(bench_library INTERFACE)
add_custom_target(bench_tool)
add_executable(bench_program ../main.cpp)
target_link_libraries(bench_program PRIVATE harness::library product_plain)
")
file(WRITE "${project}/product/CMakeLists.txt" "
add_library(product_plain STATIC ../source.cpp)
add_executable(product_clean ../main.cpp)
target_link_libraries(product_clean PRIVATE product_plain)
if(PLANT)
  add_library(product_private STATIC ../source.cpp)
  target_link_libraries(product_private PRIVATE harness_library)
  add_library(product_middle INTERFACE)
  target_link_libraries(product_middle INTERFACE tests_library)
  add_executable(product_through_interface ../main.cpp)
  target_link_libraries(product_through_interface PRIVATE product_middle)
  add_library(product_expression INTERFACE)
  target_link_libraries(product_expression INTERFACE \"$<BUILD_INTERFACE:bench_library>\")
  add_executable(product_objects ../main.cpp $<TARGET_OBJECTS:tests_objects>)
  add_custom_target(product_waits)
  add_dependencies(product_waits bench_tool)
  add_executable(product_alias ../main.cpp)
  target_link_libraries(product_alias PRIVATE harness::library)
endif()
")

# Each expected line: the chain from a product target into the test side.
set(expected
    "product_private -> harness_library (harness_library is in harness/)"
    "product_through_interface -> product_middle -> tests_library (tests_library is in tests/)"
    "product_middle -> tests_library (tests_library is in tests/)"
    "product_expression -> bench_library (bench_library is in bench/)"
    "product_objects -> tests_objects (tests_objects is in tests/)"
    "product_waits -> bench_tool (bench_tool is in bench/)"
    "product_alias -> harness_library (harness_library is in harness/)")

set(failures "")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${project}" -B "${WORK}/planted" -DPLANT=ON
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  string(APPEND failures "\n  the links planted into the test side configured without a fault")
endif()
# The report wraps long lines: read it with its runs of white space as single spaces.
string(REGEX REPLACE "[ \t\r\n]+" " " report "${output}")
foreach(chain IN LISTS expected)
  string(FIND "${report}" "${chain}" found)
  if(found EQUAL -1)
    string(APPEND failures "\n  not reported: ${chain}")
  endif()
endforeach()
foreach(allowed IN ITEMS product_clean product_plain tests_program bench_program)
  string(FIND "${report}" " ${allowed} ->" found)
  if(NOT found EQUAL -1)
    string(APPEND failures "\n  reported, though it may link what it links: ${allowed}")
  endif()
endforeach()
if(failures)
  string(APPEND failures "\n  (the report was:\n${output})")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" -S "${project}" -B "${WORK}/clean" -DPLANT=OFF
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  string(APPEND failures "\n  the project without planted links was refused:\n${output}")
endif()

if(failures)
  message(FATAL_ERROR "The test side's link check went wrong:${failures}")
endif()
message("test_side: every planted link reported with its chain, the allowed ones let through")
