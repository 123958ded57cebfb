# The shipped renderer against the reference one, byte for byte, over a few thousand random
# (world, camera) pairs, the edge cameras and synthetic maps. Shards keep ctest -j busy.
add_executable(fast_render_test fast_render_test.cpp render_compare.cpp)
target_link_libraries(fast_render_test PRIVATE mirn_render GTest::gtest_main)
target_include_directories(fast_render_test PRIVATE ${PROJECT_SOURCE_DIR})
gtest_discover_tests(fast_render_test DISCOVERY_TIMEOUT 60)
