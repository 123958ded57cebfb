# Sweeps over the distinct worlds (odd seeds 1..65535). A strided subset runs with every test
# run; the full sweep carries the label full-sweep and runs only when asked for:
#   ctest --preset sanitize -L full-sweep
add_executable(world_sweep world_sweep.cpp)
target_link_libraries(world_sweep PRIVATE mirn_render mirn_common)
target_include_directories(world_sweep PRIVATE ${PROJECT_SOURCE_DIR})

# Shards keep ctest -j busy on every core.
set(mirn_sweep_shards 16)
math(EXPR mirn_last_shard "${mirn_sweep_shards} - 1")
math(EXPR mirn_full_step "${mirn_sweep_shards} * 2")
math(EXPR mirn_strided_step "${mirn_sweep_shards} * 8")
foreach(shard RANGE ${mirn_last_shard})
  math(EXPR first_seed "${shard} * 2 + 1")
  add_test(NAME world_sweep_strided_${shard}
           COMMAND world_sweep ${first_seed} 65535 ${mirn_strided_step})
  add_test(NAME world_sweep_full_${shard} COMMAND world_sweep ${first_seed} 65535 ${mirn_full_step})
  set_tests_properties(world_sweep_full_${shard} PROPERTIES LABELS full-sweep)
endforeach()

# Long and random runs of the real WinMain over the headless display.
add_executable(shell_robustness_test
  ${CMAKE_CURRENT_LIST_DIR}/shell_soak_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell_random_messages_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell_clock_guard.cpp)
target_link_libraries(shell_robustness_test PRIVATE mirn_shell mirn_win32 mirn_display_headless
                                                    GTest::gtest_main)
target_include_directories(shell_robustness_test PRIVATE ${PROJECT_SOURCE_DIR})
gtest_discover_tests(shell_robustness_test DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 1800)
