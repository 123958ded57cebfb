# SPDX-License-Identifier: MIT
# The web program: the pages' address reading and pictures (natively), the web build's renderer
# equality under node, and the pages in real browsers. The web build (cmake --preset web) is made before this
# one by scripts/test.sh, which passes its folders; the tests are registered whether or not it is
# there, and fail with a line saying how to build it when it is not.
set(MIRN_WEB_PAGE_DIR ${PROJECT_SOURCE_DIR}/build/web CACHE PATH
    "The web page folder (index.html, mirn.js, mirn.wasm) that the browser tests serve")
set(MIRN_WEB_BUILD_DIR ${PROJECT_SOURCE_DIR}/build/web-build CACHE PATH
    "The web build's folder, holding render_equality.js")
find_program(MIRN_NODE NAMES node nodejs)
set(web_dir ${CMAKE_CURRENT_LIST_DIR})

add_executable(page_address_test ${web_dir}/page_address_test.cpp)
target_link_libraries(page_address_test PRIVATE mirn_page_address GTest::gtest_main)
gtest_discover_tests(page_address_test DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)

add_executable(page_layout_test ${web_dir}/page_layout_test.cpp)
# The layer chooses the scale with the room; it links a display driver, the headless one.
target_link_libraries(page_layout_test PRIVATE mirn_page_layout mirn_win32 mirn_display_headless
                                               GTest::gtest_main)
# shell/shell.h (the least screen) reads windows.h, which the layer declares.
target_include_directories(page_layout_test PRIVATE ${PROJECT_SOURCE_DIR}
                                                    ${PROJECT_SOURCE_DIR}/win32_layer/include)
gtest_discover_tests(page_layout_test DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)

# The web app's icons against mirn-snapshot --icon (they are kept in web/icons: the web build
# cannot run the native tool).
find_package(PNG REQUIRED)
add_executable(page_icons_test ${web_dir}/page_icons_test.cpp)
target_link_libraries(page_icons_test PRIVATE mirn_snapshot mirn_child_process PNG::PNG
                                              GTest::gtest_main)
target_include_directories(page_icons_test PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(page_icons_test PRIVATE
  MIRN_SNAPSHOT_PROGRAM="$<TARGET_FILE:mirn-snapshot>"
  MIRN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(page_icons_test mirn-snapshot)
gtest_discover_tests(page_icons_test DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)

add_executable(page_pictures_test ${web_dir}/page_pictures_test.cpp)
target_link_libraries(page_pictures_test PRIVATE mirn_page_pictures GTest::gtest_main)
target_include_directories(page_pictures_test PRIVATE ${PROJECT_SOURCE_DIR})
gtest_discover_tests(page_pictures_test DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)

# The web build and the page are the same whichever native build checks them: the release build
# does, the sanitizer build (whose world search would crawl) leaves them to it.
if(MIRN_SANITIZE)
  return()
endif()

add_test(NAME web_render_equality
         COMMAND ${CMAKE_COMMAND} -DNODE=${MIRN_NODE}
                 -DSCRIPT=${MIRN_WEB_BUILD_DIR}/render_equality.js -P ${web_dir}/run_node.cmake)
set_tests_properties(web_render_equality PROPERTIES TIMEOUT 900 LABELS node)

# The browser driver's helper: expected frames, the autopilot's cameras and the world search, as the desktop test has them
# (mirn_world_search, from harness/), and the comparison of two screenshots.
add_executable(mirn-view-oracle ${web_dir}/view_oracle.cpp)
target_include_directories(mirn-view-oracle PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(mirn-view-oracle PRIVATE mirn_world_search mirn_autopilot mirn_flight PNG::PNG)

# Debian's python3-selenium loads only under Debian's Python. One test NAME_PREFIX<case> for every
# case the script lists (it lists them without selenium), read again whenever the script changes;
# each case keeps its failure pictures in Testing/OUT_PREFIX<case>.
function(mirn_browser_cases script name_prefix out_prefix)
  set(script_path ${web_dir}/${script})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script_path}
               ${web_dir}/browser_common.py ${web_dir}/browser_engines.py ${web_dir}/page_model.py)
  execute_process(COMMAND /usr/bin/python3 ${script_path} --list
                  RESULT_VARIABLE list_result OUTPUT_VARIABLE cases ERROR_VARIABLE list_error)
  string(STRIP "${cases}" cases)
  if(NOT list_result EQUAL 0 OR cases STREQUAL "")
    message(FATAL_ERROR "/usr/bin/python3 ${script_path} --list did not list its cases "
                        "(${list_result}): ${list_error}")
  endif()
  string(REPLACE "\n" ";" cases "${cases}")
  foreach(case IN LISTS cases)
    add_test(NAME ${name_prefix}${case}
             COMMAND /usr/bin/python3 ${script_path} --page ${MIRN_WEB_PAGE_DIR}
                     --oracle $<TARGET_FILE:mirn-view-oracle> ${ARGN}
                     --out ${CMAKE_BINARY_DIR}/Testing/${out_prefix}${case} ${case})
    set_tests_properties(${name_prefix}${case} PROPERTIES TIMEOUT 900 LABELS browser)
  endforeach()
endfunction()

mirn_browser_cases(browser_test.py web_browser_ web-)
# The gallery and the explainer, on the same shared parts (browser_common.py, browser_engines.py,
# page_model.py).
mirn_browser_cases(page_tools_test.py web_pages_ web-pages- --snapshot $<TARGET_FILE:mirn-snapshot>)
# The viewer's flights that fly themselves, on a clock the test sets (Chromium).
mirn_browser_cases(flight_page_test.py web_flight_ web-flight- --snapshot $<TARGET_FILE:mirn-snapshot>)
# The three pages on a table of real windows, one browser session a page and an engine.
mirn_browser_cases(device_table_test.py web_devices_ web-devices-)
