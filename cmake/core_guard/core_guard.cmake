# SPDX-License-Identifier: MIT
# mirn_core_includes: the check that the core (world/, render/) includes no platform header
# (core_includes.cmake says what it may include). It reads the folders afresh at every build, so
# a new file is checked without configuring again; the core libraries are compiled only after it
# has passed (world/ and render/ depend on it).
add_custom_target(mirn_core_includes
                  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR}
                          -P ${CMAKE_CURRENT_LIST_DIR}/core_includes.cmake
                  COMMENT "Checking the includes of world/ and render/"
                  VERBATIM)
