# SPDX-License-Identifier: MIT
# Runs a program of the web build under node, failing with one line on what to build or install
# when either is missing:
#   cmake -DNODE=node -DSCRIPT=build/web-build/render_equality.js -P run_node.cmake
if(NOT NODE)
  message(FATAL_ERROR "node is missing: install it with scripts/deps.sh test (package nodejs)")
endif()
if(NOT EXISTS "${SCRIPT}")
  message(FATAL_ERROR "${SCRIPT} is missing: build the web build with "
                      "cmake --preset web && cmake --build --preset web (scripts/test.sh does)")
endif()
# This Emscripten's output would fetch its .wasm by path under a node that has fetch.
execute_process(COMMAND ${NODE} --no-experimental-fetch ${SCRIPT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} under node: ${result}")
endif()
