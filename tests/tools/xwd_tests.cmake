# The X window dump reader behind mirn-xwd2png and the end-to-end screenshots, and the real
# mirn-xwd2png binary.
add_executable(xwd_image_test xwd_image_test.cpp)
target_link_libraries(xwd_image_test PRIVATE mirn_xwd mirn_child_process GTest::gtest_main)
target_include_directories(xwd_image_test PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(xwd_image_test PRIVATE
  MIRN_XWD2PNG_PROGRAM="$<TARGET_FILE:mirn-xwd2png>")
add_dependencies(xwd_image_test mirn-xwd2png)
gtest_discover_tests(xwd_image_test DISCOVERY_TIMEOUT 60)
