# The pieces the programs and tools share: the strict decimal reader and the flight file format.
add_executable(flight_test
  ${CMAKE_CURRENT_LIST_DIR}/strict_decimal_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/flight_file_test.cpp)
target_link_libraries(flight_test PRIVATE mirn_flight mirn_child_process GTest::gtest_main)
target_include_directories(flight_test PRIVATE ${PROJECT_SOURCE_DIR})
gtest_discover_tests(flight_test DISCOVERY_TIMEOUT 60)
