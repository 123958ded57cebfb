# The web program: its ?tick= reading (natively), the web build's renderer equality under node,
# and the page in a real headless Chromium. The web build (cmake --preset web) is made before this
# one by scripts/test.sh, which passes its folders; the tests are registered whether or not it is
# there, and fail with a line saying how to build it when it is not.
set(MIRN_WEB_PAGE_DIR ${PROJECT_SOURCE_DIR}/build/web CACHE PATH
    "The web page folder (index.html, mirn.js, mirn.wasm) that the browser tests serve")
set(MIRN_WEB_BUILD_DIR ${PROJECT_SOURCE_DIR}/build/web-build CACHE PATH
    "The web build's folder, holding render_equality.js")
find_program(MIRN_NODE NAMES node nodejs)
set(web_dir ${CMAKE_CURRENT_LIST_DIR})

add_executable(tick_query_test ${web_dir}/tick_query_test.cpp)
target_link_libraries(tick_query_test PRIVATE mirn_tick_query GTest::gtest_main)
gtest_discover_tests(tick_query_test DISCOVERY_TIMEOUT 60)

# The web build and the page are the same whichever native build checks them: the release build
# does, the sanitizer build (whose world search would crawl) leaves them to it.
if(MIRN_SANITIZE)
  return()
endif()

add_test(NAME web_render_equality
         COMMAND ${CMAKE_COMMAND} -DNODE=${MIRN_NODE}
                 -DSCRIPT=${MIRN_WEB_BUILD_DIR}/render_equality.js -P ${web_dir}/run_node.cmake)
set_tests_properties(web_render_equality PROPERTIES TIMEOUT 900 LABELS web)

# The browser driver's helper: expected frames and the world search, as the desktop test has them
# (mirn_world_search, from tests/e2e/).
add_executable(mirn-view-oracle ${web_dir}/view_oracle.cpp)
target_include_directories(mirn-view-oracle PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(mirn-view-oracle PRIVATE mirn_world_search)

# Debian's python3-selenium loads only under Debian's Python. One test for every case the script
# lists (it lists them without selenium), read again whenever the script changes.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${web_dir}/browser_test.py)
execute_process(COMMAND /usr/bin/python3 ${web_dir}/browser_test.py --list
                RESULT_VARIABLE list_result OUTPUT_VARIABLE browser_cases ERROR_VARIABLE list_error)
string(STRIP "${browser_cases}" browser_cases)
if(NOT list_result EQUAL 0 OR browser_cases STREQUAL "")
  message(FATAL_ERROR "/usr/bin/python3 ${web_dir}/browser_test.py --list did not list the "
                      "browser cases (${list_result}): ${list_error}")
endif()
string(REPLACE "\n" ";" browser_cases "${browser_cases}")
foreach(case IN LISTS browser_cases)
  add_test(NAME web_browser_${case}
           COMMAND /usr/bin/python3 ${web_dir}/browser_test.py --page ${MIRN_WEB_PAGE_DIR}
                   --oracle $<TARGET_FILE:mirn-view-oracle>
                   --out ${CMAKE_BINARY_DIR}/Testing/web-${case} ${case})
  set_tests_properties(web_browser_${case} PROPERTIES TIMEOUT 900 LABELS "web;e2e")
endforeach()

# The gallery and the explainer, on the same harness (page_tools_test.py imports browser_test.py).
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${web_dir}/page_tools_test.py)
execute_process(COMMAND /usr/bin/python3 ${web_dir}/page_tools_test.py --list
                RESULT_VARIABLE list_result OUTPUT_VARIABLE page_cases ERROR_VARIABLE list_error)
string(STRIP "${page_cases}" page_cases)
if(NOT list_result EQUAL 0 OR page_cases STREQUAL "")
  message(FATAL_ERROR "/usr/bin/python3 ${web_dir}/page_tools_test.py --list did not list the "
                      "page cases (${list_result}): ${list_error}")
endif()
string(REPLACE "\n" ";" page_cases "${page_cases}")
foreach(case IN LISTS page_cases)
  add_test(NAME web_pages_${case}
           COMMAND /usr/bin/python3 ${web_dir}/page_tools_test.py --page ${MIRN_WEB_PAGE_DIR}
                   --oracle $<TARGET_FILE:mirn-view-oracle>
                   --snapshot $<TARGET_FILE:mirn-snapshot>
                   --out ${CMAKE_BINARY_DIR}/Testing/web-pages-${case} ${case})
  set_tests_properties(web_pages_${case} PROPERTIES TIMEOUT 900 LABELS "web;e2e")
endforeach()
