# SPDX-License-Identifier: MIT
# The test side of the build: the tests (tests/), the benchmarks (bench/) and the harness they share
# (harness/). Nothing outside those folders links anything inside them or waits for it to be
# built, so the product builds, installs and runs the same with the tests left out
# (MIRN_BUILD_TESTS off).
#
# mirn_check_test_side_links(), deferred to the end of the top folder's configuration, walks
# every target defined outside the test side, through its links (LINK_LIBRARIES, and the
# INTERFACE_LINK_LIBRARIES of every target reached, generator expressions included), the object
# files it takes ($<TARGET_OBJECTS:...> in its sources) and its added dependencies, and stops the
# configuration with one line for each chain that reaches a target of the test side.
set(MIRN_TEST_SIDE_FOLDERS tests bench harness)

# True in *inside when target `name` is defined in one of the test side's folders.
function(mirn_on_test_side name inside)
  get_target_property(dir ${name} SOURCE_DIR)
  set(${inside} FALSE PARENT_SCOPE)
  foreach(folder IN LISTS MIRN_TEST_SIDE_FOLDERS)
    set(root "${PROJECT_SOURCE_DIR}/${folder}")
    cmake_path(IS_PREFIX root "${dir}" NORMALIZE under)
    if(under)
      set(${inside} TRUE PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

# Every target defined in dir and the folders below it, into *targets.
function(mirn_targets_below dir targets)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    mirn_targets_below(${subdirectory} below)
    list(APPEND found ${below})
  endforeach()
  set(${targets} ${found} PARENT_SCOPE)
endfunction()

# The targets that target `name` reaches in one step, into *next: the names in its links, object
# files and dependencies that are targets of this project (imported ones are not followed).
function(mirn_next_targets name next)
  set(items "")
  foreach(property IN ITEMS LINK_LIBRARIES INTERFACE_LINK_LIBRARIES SOURCES
                            MANUALLY_ADDED_DEPENDENCIES)
    get_target_property(value ${name} ${property})
    if(value)
      list(APPEND items ${value})
    endif()
  endforeach()
  set(reached "")
  foreach(item IN LISTS items)
    # A generator expression such as $<LINK_ONLY:mirn_x> or $<TARGET_OBJECTS:mirn_x> names its
    # targets among other words; every word that is a target counts.
    string(REGEX MATCHALL "[A-Za-z0-9_.+-]+(::[A-Za-z0-9_.+-]+)*" words "${item}")
    foreach(word IN LISTS words)
      if(TARGET ${word})
        get_target_property(imported ${word} IMPORTED)
        get_target_property(aliased ${word} ALIASED_TARGET)
        if(aliased)
          list(APPEND reached ${aliased})
        elseif(NOT imported)
          list(APPEND reached ${word})
        endif()
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES reached)
  set(${next} ${reached} PARENT_SCOPE)
endfunction()

function(mirn_check_test_side_links)
  mirn_targets_below(${PROJECT_SOURCE_DIR} all_targets)
  set(faults "")
  foreach(start IN LISTS all_targets)
    mirn_on_test_side(${start} start_inside)
    if(start_inside)
      continue()
    endif()
    # Breadth first from start, each target reached once, with the chain that reached it.
    set(queue ${start})
    set(seen ${start})
    set(chain_${start} ${start})
    while(queue)
      list(POP_FRONT queue current)
      mirn_next_targets(${current} next)
      foreach(target IN LISTS next)
        if(target IN_LIST seen)
          continue()
        endif()
        list(APPEND seen ${target})
        set(chain_${target} "${chain_${current}} -> ${target}")
        mirn_on_test_side(${target} inside)
        if(inside)
          get_target_property(dir ${target} SOURCE_DIR)
          file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${dir})
          string(APPEND faults "\n  ${chain_${target}} (${target} is in ${folder}/)")
        else()
          list(APPEND queue ${target})
        endif()
      endforeach()
    endwhile()
  endforeach()
  if(faults)
    string(REPLACE ";" " " side "${MIRN_TEST_SIDE_FOLDERS}")
    message(FATAL_ERROR "Targets outside the test side (${side}) reach into it:${faults}\n"
                        "Only tests and benchmarks may link or depend on what those folders "
                        "build.")
  endif()
endfunction()

cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL mirn_check_test_side_links)
