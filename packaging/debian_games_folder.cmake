# SPDX-License-Identifier: MIT
# Run by cpack after it has installed the programs into its staging folder and before it makes
# the package: Debian keeps a game's programs in /usr/games, so the viewer and its snapshot tool
# move there from /usr/bin.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
file(MAKE_DIRECTORY "${usr}/games")
foreach(program IN ITEMS mirn mirn-snapshot)
  if(NOT EXISTS "${usr}/bin/${program}")
    message(FATAL_ERROR "debian games folder: ${usr}/bin/${program} was not installed")
  endif()
  file(RENAME "${usr}/bin/${program}" "${usr}/games/${program}")
endforeach()
file(GLOB left_in_bin "${usr}/bin/*")
if(NOT left_in_bin)
  file(REMOVE_RECURSE "${usr}/bin")
endif()
