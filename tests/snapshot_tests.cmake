# The snapshot tool and the image-file writer: option parsing and the writer in-process, and the
# real mirn-snapshot binary run end to end, stills and animated GIFs (decoded back with giflib).
find_package(PNG REQUIRED)
find_package(GIF REQUIRED)

add_executable(snapshot_test
  snapshot_options_test.cpp
  snapshot_image_test.cpp
  snapshot_tool_test.cpp
  snapshot_animation_test.cpp
  snapshot_icon_test.cpp
  tools/snapshot_sheet_test.cpp)
target_link_libraries(snapshot_test PRIVATE mirn_snapshot mirn_child_process PNG::PNG GIF::GIF
                                            GTest::gtest_main)
target_include_directories(snapshot_test PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(snapshot_test PRIVATE
  MIRN_SNAPSHOT_PROGRAM="$<TARGET_FILE:mirn-snapshot>"
  MIRN_VERSION="${PROJECT_VERSION}")
add_dependencies(snapshot_test mirn-snapshot)
gtest_discover_tests(snapshot_test DISCOVERY_TIMEOUT 60)
