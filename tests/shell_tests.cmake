# The shell and the Linux Win32 layer: the real WinMain driven over the headless display (also at a
# scale and recording flights), the layer's calls on their own, the program's options, and its
# start without a display.
add_executable(shell_test
  ${CMAKE_CURRENT_LIST_DIR}/shell_winmain_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell_layer_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell_scale_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell_flight_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/start_options_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell_allocations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell_clock_guard.cpp)
target_link_libraries(shell_test PRIVATE mirn_shell mirn_win32 mirn_display_headless
                                         mirn_child_process GTest::gtest_main)
target_include_directories(shell_test PRIVATE ${PROJECT_SOURCE_DIR})
# The options are also tried on the real program.
target_compile_definitions(shell_test PRIVATE MIRN_PROGRAM="$<TARGET_FILE:mirn>"
                                              MIRN_VERSION="${PROJECT_VERSION}")
add_dependencies(shell_test mirn)
# A fault in the message loop shows as a loop that never ends: stop it soon.
gtest_discover_tests(shell_test DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60)

# Without a display the program ends at once: exit code 1 and one line on standard error.
add_test(NAME mirn_without_display
         COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                 --unset=SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0
                 sh ${CMAKE_CURRENT_LIST_DIR}/shell_no_display.sh $<TARGET_FILE:mirn>)
