# End-to-end suite: the driver that runs a real program on a virtual X screen (the Linux program,
# and the Windows program under Wine), its own parts, and the checks of the Windows executable's
# format.

# The Windows program is checked in the optimised build. Its tests are always there: when the
# file is missing they fail and say how to build it.
set(MIRN_WINDOWS_EXE "${PROJECT_SOURCE_DIR}/build/windows/mirn.exe" CACHE FILEPATH
    "The Windows program to check and run under Wine (built by the windows preset)")
find_program(MIRN_MINGW_OBJDUMP i686-w64-mingw32-objdump)
find_package(X11 REQUIRED)
if(NOT TARGET X11::Xfixes)
  message(FATAL_ERROR "The end-to-end driver needs XFixes: install libxfixes-dev "
                      "(scripts/deps.sh test)")
endif()
set(e2e_dir ${CMAKE_CURRENT_LIST_DIR}/e2e)

add_executable(screen_report_test ${e2e_dir}/screen_report_test.cpp ${e2e_dir}/screen_report.cpp)
target_include_directories(screen_report_test PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(screen_report_test PRIVATE GTest::gtest_main)
gtest_discover_tests(screen_report_test DISCOVERY_TIMEOUT 60)

# The driver identifies the world on the screen by rendering up to 32,768 worlds. Under the
# sanitizers that search would take minutes, so in the sanitizer build the driver and its own
# copies of the libraries it uses are built without them; the program under test keeps them.
set(e2e_libraries mirn_render mirn_common mirn_flight mirn_image mirn_xwd mirn_child_process)
if(MIRN_SANITIZE)
  function(mirn_e2e_unsanitized_copy original)
    get_target_property(sources ${original} SOURCES)
    get_target_property(source_dir ${original} SOURCE_DIR)
    list(TRANSFORM sources PREPEND ${source_dir}/ REGEX "^[^/]")
    add_library(${original}_unsanitized STATIC EXCLUDE_FROM_ALL ${sources})
    foreach(property IN ITEMS INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES
                              COMPILE_DEFINITIONS COMPILE_OPTIONS LINK_LIBRARIES
                              INTERFACE_LINK_LIBRARIES)
      get_target_property(value ${original} ${property})
      if(value)
        list(FILTER value EXCLUDE REGEX "sanitize")
        list(TRANSFORM value APPEND _unsanitized REGEX "^mirn_[a-z_]+$")
        set_property(TARGET ${original}_unsanitized PROPERTY ${property} ${value})
      endif()
    endforeach()
  endfunction()
  set(e2e_libraries "")
  foreach(original IN ITEMS mirn_world mirn_render mirn_common mirn_flight mirn_image mirn_xwd
                            mirn_child_process)
    mirn_e2e_unsanitized_copy(${original})
    list(APPEND e2e_libraries ${original}_unsanitized)
  endforeach()
endif()

add_executable(mirn-e2e
  ${e2e_dir}/e2e_driver.cpp
  ${e2e_dir}/flight_scenarios.cpp
  ${e2e_dir}/screen_report.cpp
  ${e2e_dir}/world_search.cpp
  ${e2e_dir}/x_display.cpp)
target_include_directories(mirn-e2e PRIVATE ${PROJECT_SOURCE_DIR})
find_package(GIF REQUIRED)
target_link_libraries(mirn-e2e PRIVATE ${e2e_libraries} X11::X11 X11::Xfixes GIF::GIF)
if(MIRN_SANITIZE)
  foreach(property IN ITEMS COMPILE_OPTIONS LINK_OPTIONS)
    get_target_property(value mirn-e2e ${property})
    if(value)
      list(FILTER value EXCLUDE REGEX "sanitize")
      set_property(TARGET mirn-e2e PROPERTY ${property} ${value})
    endif()
  endforeach()
endif()

# The driver's own promises (its output folder, a missing Windows program), on the real driver.
add_executable(e2e_driver_test ${e2e_dir}/e2e_driver_test.cpp)
target_include_directories(e2e_driver_test PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(e2e_driver_test PRIVATE mirn_child_process GTest::gtest_main)
target_compile_definitions(e2e_driver_test PRIVATE MIRN_E2E_PROGRAM="$<TARGET_FILE:mirn-e2e>")
add_dependencies(e2e_driver_test mirn-e2e)
gtest_discover_tests(e2e_driver_test DISCOVERY_TIMEOUT 60)

# The Linux program, in both builds. Under the sanitizers, the leaks reported at exit come from the
# system libraries behind SDL (D-Bus, X client libraries unloaded by then), so leak checking is
# off for the program alone; every other check stays on.
set(e2e_program_env "")
if(MIRN_SANITIZE)
  set(e2e_program_env --env ASAN_OPTIONS=detect_leaks=0)
endif()
add_test(NAME e2e_linux
         COMMAND mirn-e2e --out ${CMAKE_BINARY_DIR}/Testing/e2e-linux ${e2e_program_env}
                 -- $<TARGET_FILE:mirn>)
set_tests_properties(e2e_linux PROPERTIES TIMEOUT 600 LABELS e2e)

# The Linux program's options: a recorded flight against the picture made of it, and enlarged
# screens, one scale with display pixels left over on both axes and one with a column left over.
add_test(NAME e2e_linux_flight
         COMMAND mirn-e2e --out ${CMAKE_BINARY_DIR}/Testing/e2e-linux-flight ${e2e_program_env}
                 --scenario flight --snapshot $<TARGET_FILE:mirn-snapshot>
                 -- $<TARGET_FILE:mirn>)
add_test(NAME e2e_linux_scale_2
         COMMAND mirn-e2e --out ${CMAKE_BINARY_DIR}/Testing/e2e-linux-scale-2 ${e2e_program_env}
                 --scenario scale --scale 2 --screen 645x483 -- $<TARGET_FILE:mirn>)
add_test(NAME e2e_linux_scale_3
         COMMAND mirn-e2e --out ${CMAKE_BINARY_DIR}/Testing/e2e-linux-scale-3 ${e2e_program_env}
                 --scenario scale --scale 3 --screen 1024x768 -- $<TARGET_FILE:mirn>)
set_tests_properties(e2e_linux_flight e2e_linux_scale_2 e2e_linux_scale_3
                     PROPERTIES TIMEOUT 600 LABELS e2e)

# Checks of the Windows executable's format; the checker itself is tried on bad headers first.
add_test(NAME windows_exe_checker_rejects_faults
         COMMAND ${CMAKE_COMMAND} -DCHECKER=${e2e_dir}/check_windows_exe.cmake
                 -DSAMPLE=${e2e_dir}/windows_exe_sample.txt
                 -P ${e2e_dir}/check_windows_exe_selftest.cmake)
if(NOT MIRN_SANITIZE)
  add_test(NAME windows_exe_format
           COMMAND ${CMAKE_COMMAND} -DEXE=${MIRN_WINDOWS_EXE} -DOBJDUMP=${MIRN_MINGW_OBJDUMP}
                   -P ${e2e_dir}/check_windows_exe.cmake)
  # Its version resource carries the project's version.
  add_test(NAME windows_exe_version
           COMMAND ${CMAKE_COMMAND} -DEXE=${MIRN_WINDOWS_EXE} -DVERSION=${PROJECT_VERSION}
                   -P ${e2e_dir}/check_windows_version.cmake)
  add_test(NAME e2e_wine
           COMMAND mirn-e2e --out ${CMAKE_BINARY_DIR}/Testing/e2e-wine --start-timeout 180
                   --step-timeout 60 --windows-exe ${MIRN_WINDOWS_EXE})
  set_tests_properties(e2e_wine PROPERTIES TIMEOUT 900 LABELS e2e)
endif()
