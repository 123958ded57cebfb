# mirn-frame-timing (frame_timing.cpp) as a Windows console program, built by the Windows build with
# the very renderer and world libraries of mirn.exe, so that its figures are those of the program's
# renderer. Run it under Wine by hand; it is no test:
#   WINEPREFIX=$(mktemp -d) WINEDEBUG=-all wine build/windows/mirn-frame-timing.exe
add_executable(mirn-frame-timing ${CMAKE_CURRENT_LIST_DIR}/frame_timing.cpp)
target_link_libraries(mirn-frame-timing PRIVATE mirn_render mirn_world)
target_include_directories(mirn-frame-timing PRIVATE ${PROJECT_SOURCE_DIR})
