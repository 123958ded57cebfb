# The layer's conversion of the view's pixels into a window surface: against SDL's own for every
# surface format the SDL driver converts itself, and its SSE2 version against the plain one.
find_package(SDL2 REQUIRED)
add_executable(pixel_conversion_test ${CMAKE_CURRENT_LIST_DIR}/pixel_conversion_test.cpp)
target_link_libraries(pixel_conversion_test PRIVATE mirn_pixel_conversion SDL2::SDL2
                                                    GTest::gtest_main)
target_include_directories(pixel_conversion_test PRIVATE ${PROJECT_SOURCE_DIR})
gtest_discover_tests(pixel_conversion_test DISCOVERY_TIMEOUT 60)

# The SDL driver's bookkeeping of the real X11 pointer against its warps.
add_executable(x11_pointer_tracking_test
  ${CMAKE_CURRENT_LIST_DIR}/win32_layer/drivers/sdl/x11_pointer_tracking_test.cpp)
target_link_libraries(x11_pointer_tracking_test PRIVATE mirn_x11_pointer_tracking GTest::gtest_main)
gtest_discover_tests(x11_pointer_tracking_test DISCOVERY_TIMEOUT 60)
