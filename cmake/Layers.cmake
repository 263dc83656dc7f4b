# The JSON library is by far the heaviest header of the project: parse it once per target.
option(QVS_PCH "Precompile the heaviest headers" ON)
function(qvs_precompile target)
  if(NOT QVS_PCH)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE <nlohmann/json.hpp> <functional> <memory> <string> <vector> ${ARGN})
endfunction()

# Unity builds: each target compiles its sources in batches, so the project's own headers and
# the templates they pull in are parsed once per batch rather than once per file. Batches of 30
# build a fresh tree in far less time than small ones; a developer who edits much may configure
# smaller ones, which recompile fewer neighbours after an edit (-DQVS_UNITY_BATCH=10, or the
# environment variable of that name for the scripts). Files keep their file-local helpers apart
# by giving them distinct names; a file that cannot opts out with the source property
# SKIP_UNITY_BUILD_INCLUSION. Whatever the batching, every source must compile alone, including
# what it uses itself: scripts/check-includes proves it.
option(QVS_UNITY "Compile each target's sources in small batches" ON)
set(QVS_UNITY_BATCH 30 CACHE STRING "Sources per unity batch")
function(qvs_unity target)
  if(QVS_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QVS_UNITY_BATCH})
    # GCC takes every batched source for a header and warns when a class holds a member of a
    # file-local type; within one source file that is sound.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# Test code is compiled without optimising: it is not where the time of a test run goes (the
# layers under test stay optimised), and it compiles in little more than half the time.
function(qvs_unoptimised target)
  target_compile_options(${target} PRIVATE -O0)
endfunction()

# Each layer is one library made of every .cpp below its folder, so adding a
# class never means editing a CMake file. Include paths start at the top of the
# tree: #include "platform/foundation/RunLoop.h".
function(qvs_layer name)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT srcs)
    # An empty layer still exists so that the layers above can link it.
    set(srcs "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${L_DEPS})
  qvs_precompile(${name})
  qvs_unity(${name})
endfunction()

# One test executable per layer, made of every .cpp below tests/<layer>.
function(qvs_layer_tests name)
  cmake_parse_arguments(T "SLOW" "LONG_SUITES" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name}_tests ${srcs})
  target_link_libraries(${name}_tests PRIVATE ${T_DEPS} qvs_test_main qvs_test_support GTest::gtest GTest::gmock)
  qvs_unoptimised(${name}_tests)
  qvs_precompile(${name}_tests <gtest/gtest.h>)
  qvs_unity(${name}_tests)
  qvs_add_test_suites(${name}_tests "${T_SLOW}" "${T_LONG_SUITES}")
  add_dependencies(test_programs ${name}_tests)
endfunction()

# One ctest test per GoogleTest suite of `target`, found by listing the built executable when
# ctest starts (so adding a case or suite never means re-running CMake).
# Each bound is a guard against a hang, in real time, which a crowded core stretches: a suite that
# computes for a minute of processor time takes ten on a core shared six ways (scripts/test passes
# its own guard, scripts/lib/sanitized-tree.sh).
set(QVS_TEST_TIMEOUT 1200 CACHE STRING "Seconds of real time a test suite may run")
# The suites named by a layer's LONG_SUITES (a regular expression) walk the whole app, as the tour
# shards do, minutes on two busy cores: their bound leaves room for a machine busier still.
set(QVS_TEST_LONG_TIMEOUT 2400 CACHE STRING "Seconds of real time a long test suite may run")
# SLOW (end-to-end suites) marks them costly, so that a fresh run starts them first rather than
# leaving one of them running alone at the end.
function(qvs_add_test_suites target slow long_suites)
  set(cost 0)
  if(slow)
    set(cost 1000)
  endif()
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(QVS_TEST_EXECUTABLE \"$<TARGET_FILE:${target}>\")
set(QVS_TEST_WORKING_DIR \"${CMAKE_CURRENT_BINARY_DIR}\")
set(QVS_TEST_TIMEOUT \"${QVS_TEST_TIMEOUT}\")
set(QVS_TEST_LONG_SUITES \"${long_suites}\")
set(QVS_TEST_LONG_TIMEOUT \"${QVS_TEST_LONG_TIMEOUT}\")
set(QVS_TEST_COST \"${cost}\")
include(\"${CMAKE_SOURCE_DIR}/cmake/GTestSuites.cmake\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
