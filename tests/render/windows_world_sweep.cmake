# The world sweep (world_sweep.cpp) as a Windows console program, built by the Windows build with
# the very renderer and world libraries of mirn.exe, so it is held to the same code and flags as
# the program. The optimised Linux build runs it under Wine (windows_sweep_tests.cmake).
add_executable(world_sweep ${CMAKE_CURRENT_LIST_DIR}/world_sweep.cpp)
target_link_libraries(world_sweep PRIVATE mirn_render mirn_world mirn_strict_decimal)
target_include_directories(world_sweep PRIVATE ${PROJECT_SOURCE_DIR})
