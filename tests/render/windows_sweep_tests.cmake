# SPDX-License-Identifier: MIT
# The Windows program's renderer against the reference one: the world sweep cross-built for
# 32-bit Windows with the program's own renderer and flags (world_sweep in CMakeLists.txt, built by
# the Windows build), run under Wine. The same strided subset and shards as the Linux sweep run
# with every test run; every world runs with the label full-sweep:
#   ctest --preset full-sweep-windows -j "$(nproc)"
#
# Registered in the optimised build only (the Windows program is the same file whichever Linux
# build looks at it), and always: when the Windows programs have not been built the tests fail
# and say how to build them. The shards share one Wine prefix in the build folder, made once by
# the fixture windows_wine_prefix; they need no display.
if(MIRN_SANITIZE)
  return()
endif()

set(MIRN_WINDOWS_WORLD_SWEEP "${PROJECT_SOURCE_DIR}/build/windows/world_sweep.exe" CACHE FILEPATH
    "The world sweep cross-built for Windows (build/windows/world_sweep.exe), run under Wine")
set(wine_prefix ${CMAKE_BINARY_DIR}/wine-prefix)

add_test(NAME windows_wine_prefix COMMAND sh ${PROJECT_SOURCE_DIR}/tests/support/wine_prefix.sh ${wine_prefix})
set_tests_properties(windows_wine_prefix PROPERTIES FIXTURES_SETUP windows_wine_prefix TIMEOUT 600
                                                     LABELS wine)

foreach(shard RANGE ${mirn_last_shard})
  math(EXPR first_seed "${shard} * 2 + 1")
  foreach(sweep IN ITEMS strided full)
    set(test world_sweep_windows_${sweep}_${shard})
    add_test(NAME ${test}
             COMMAND sh ${PROJECT_SOURCE_DIR}/tests/support/wine_run.sh ${wine_prefix}
                     ${MIRN_WINDOWS_WORLD_SWEEP} ${first_seed} 65535 ${mirn_${sweep}_step})
    set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED windows_wine_prefix TIMEOUT 1800
                                            LABELS wine)
  endforeach()
  set_tests_properties(world_sweep_windows_full_${shard} PROPERTIES LABELS "wine;full-sweep")
endforeach()
