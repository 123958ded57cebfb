# Installing and packing, in the optimised build (the programs a user installs): the install tree
# of `cmake --install` (a fixture: installed once into the build folder's Testing/, read by the
# checks of the menu entry and the manual pages and compared with the Debian package), the same
# install rules in a build configured without the tests, the .deb
# that `cpack -G DEB` makes, and the Windows zip that cpack makes in the Windows build. The package
# tests run cpack in folders of their own. Registered always: a missing tool or Windows build is
# a failure that says what to install or build.
if(MIRN_SANITIZE)
  return()
endif()

set(package_dir ${CMAKE_CURRENT_LIST_DIR}/package)
set(install_out ${CMAKE_BINARY_DIR}/Testing/install-tree)

add_test(NAME install_tree
         COMMAND bash ${package_dir}/install_tree.sh ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR}
                 ${PROJECT_VERSION} ${install_out})
set_tests_properties(install_tree PROPERTIES FIXTURES_SETUP install_tree TIMEOUT 300
                                             LABELS package)

add_test(NAME install_menu_entry COMMAND bash ${package_dir}/menu_entry.sh ${install_out})
add_test(NAME install_manual_pages
         COMMAND bash ${package_dir}/manual_pages.sh ${install_out} ${PROJECT_VERSION})
add_test(NAME package_debian
         COMMAND bash ${package_dir}/debian_package.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION}
                 ${install_out})
set_tests_properties(install_menu_entry install_manual_pages package_debian
                     PROPERTIES FIXTURES_REQUIRED install_tree TIMEOUT 600 LABELS package)

# A build configured without the tests installs the same: configured in a folder of its own.
add_test(NAME install_without_tests
         COMMAND bash ${package_dir}/install_without_tests.sh ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR})
set_tests_properties(install_without_tests PROPERTIES TIMEOUT 300 LABELS package)

add_test(NAME package_windows_zip
         COMMAND bash ${package_dir}/windows_zip.sh ${MIRN_WINDOWS_EXE} ${PROJECT_VERSION})
set_tests_properties(package_windows_zip PROPERTIES TIMEOUT 300 LABELS package)

# The README's Install section followed as written, on a fresh copy of the source tree.
add_test(NAME install_readme_route COMMAND bash ${package_dir}/readme_route.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(install_readme_route PROPERTIES TIMEOUT 1200 LABELS package)
