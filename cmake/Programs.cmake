# The target `programs`: every executable of the tree but the test programs (which
# `test_programs` builds). Nothing runs most of the benchmarks, nor picgen once its pictures are
# drawn, so CI builds this to learn at once of a program that no longer compiles. Included last,
# once every directory has made its targets; a new add_executable anywhere joins by itself.

function(qvs_collect_programs dir tests)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE" AND NOT target IN_LIST tests)
      add_dependencies(programs ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    qvs_collect_programs("${subdir}" "${tests}")
  endforeach()
endfunction()

add_custom_target(programs)
get_target_property(qvs_test_programs test_programs MANUALLY_ADDED_DEPENDENCIES)
qvs_collect_programs("${CMAKE_SOURCE_DIR}" "${qvs_test_programs}")
