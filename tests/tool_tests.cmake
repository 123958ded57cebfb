# The X window dump reader behind mirn-xwd2png and the end-to-end screenshots.
add_executable(xwd_image_test xwd_image_test.cpp)
target_link_libraries(xwd_image_test PRIVATE mirn_xwd GTest::gtest_main)
target_include_directories(xwd_image_test PRIVATE ${PROJECT_SOURCE_DIR})
gtest_discover_tests(xwd_image_test DISCOVERY_TIMEOUT 60)
