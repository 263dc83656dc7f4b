# Writes a Ninja file that compiles every project source and header on its own, syntax only, with
# the flags of the target that builds it but without the precompiled header. A unity batch
# compiles its sources one after another in one file, so a source that forgets an include still
# compiles when a source before it in the batch included the header; and the precompiled header is
# included ahead of every source (<nlohmann/json.hpp>, <memory>, <string>, gtest...), so a source
# that forgets one of those compiles too. Alone and without it, neither does. Run by
# scripts/check-includes.
#
# Expects: TREES (a list of build trees, each with compile_commands.json), OUT (the folder of the
# Ninja file, its stamps and the one-line sources that include each header). A source built in
# several trees is checked once, in the first that built it: list the tree that builds the most
# first. The commands name every path in full (CMake writes them so), so they run from anywhere.
# Only targets a tree has built (their object file exists) are checked there: what they generate is
# then in place.
#
# A header is checked by the source of the same name when that source includes it before anything
# else (the usual first line of X.cpp is #include "dir/X.h"); any other header gets a source of one
# line that includes just it, compiled with the flags of a source that includes it, or else of the
# nearest folder that has sources.
cmake_minimum_required(VERSION 3.25)

get_filename_component(root "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
get_filename_component(OUT "${OUT}" ABSOLUTE)
set(layers platform basicframework business UI app tests tools bench fuzz)

# Ninja reads `$` as its own escape, and a colon or space in a path of a build line.
function(ninja_path out path)
  string(REPLACE "$" "$$" path "${path}")
  string(REPLACE ":" "$:" path "${path}")
  string(REPLACE " " "$ " path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

set(rules "# Written by scripts/lib/sources-alone.cmake: each source and header compiled alone.
rule alone
  command = $cmd -MD -MT $out -MF $out.d && touch $out
  depfile = $out.d
  deps = gcc
  description = Alone $src
")
set(edges "")
set(count 0)

# Adds the check of `source` (a full path), shown as `shown`, compiled by the command held in the
# variable named `command_var` (a macro would read the command's escapes as its own).
macro(check_alone source shown command_var)
  math(EXPR count "${count} + 1")
  ninja_path(source_path "${source}")
  string(REPLACE "$" "$$" source_var "${source}")
  string(REPLACE "$" "$$" shown_var "${shown}")
  string(APPEND edges "build stamps/${count}.ok: alone ${source_path}
  cmd = ${${command_var}} -fsyntax-only ${source_var}
  src = ${shown_var}
")
endmacro()

# Adds the check of a source of the project once, compiled by `command`, and remembers that command
# for the headers beside it and those it includes.
macro(check_source src)
  if(NOT DEFINED "seen:${src}")
    set("seen:${src}" 1)
    check_alone("${src}" "${src}" command)
    get_filename_component(folder "${src}" DIRECTORY)
    if(NOT DEFINED "flags_${folder}")
      set("flags_${folder}" "${command}")
    endif()
    file(STRINGS "${src}" included REGEX "^#include \"")
    foreach(line IN LISTS included)
      string(REGEX REPLACE "^#include \"(.*)\".*$" "\\1" header "${line}")
      if(NOT DEFINED "flags_${root}/${header}")
        set("flags_${root}/${header}" "${command}")
      endif()
    endforeach()
  endif()
endmacro()

foreach(tree IN LISTS TREES)
  file(READ "${tree}/compile_commands.json" database)
  string(JSON entries LENGTH "${database}")
  math(EXPR last "${entries} - 1")
  foreach(i RANGE ${last})
    string(JSON file GET "${database}" ${i} file)
    string(JSON dir GET "${database}" ${i} directory)
    string(JSON command GET "${database}" ${i} command)
    if(file MATCHES "/cmake_pch\\.hxx\\.cxx$")
      continue()  # the precompiled header itself
    endif()
    if(NOT command MATCHES " -o ([^ ]+) ")
      message(FATAL_ERROR "No object file in the command of ${file}: ${command}")
    endif()
    set(output "${CMAKE_MATCH_1}")
    if(NOT EXISTS "${dir}/${output}")
      continue()  # a target this tree has not built
    endif()
    # The command without its object file and source, and without the precompiled header (clang
    # reads it with -Xclang -include-pch and -Xclang -include, gcc finds it beside -include).
    string(REPLACE " -o ${output} " " " command "${command}")
    string(FIND "${command}" " -c ${file}" at REVERSE)
    if(at EQUAL -1)
      message(FATAL_ERROR "Cannot read the command of ${file}: ${command}")
    endif()
    string(SUBSTRING "${command}" 0 ${at} command)
    string(REGEX REPLACE " -Xclang -include-pch -Xclang [^ ]+" "" command "${command}")
    string(REGEX REPLACE " -Xclang -include -Xclang [^ ]+" "" command "${command}")
    string(REGEX REPLACE " -include [^ ]+cmake_pch\\.hxx" "" command "${command}")
    string(REPLACE " -Winvalid-pch" "" command "${command}")
    if(command MATCHES "cmake_pch")
      message(FATAL_ERROR "Cannot take the precompiled header out of the command of ${file}: ${command}")
    endif()
    string(REPLACE "$" "$$" command "${command}")
    if(file MATCHES "/Unity/unity_[0-9]+_cxx\\.cxx$")
      file(STRINGS "${file}" includes REGEX "^#include \"")
      foreach(line IN LISTS includes)
        string(REGEX REPLACE "^#include \"(.*)\"$" "\\1" src "${line}")
        check_source("${src}")
      endforeach()
    elseif(file MATCHES "^${root}/")
      check_source("${file}")
    endif()
  endforeach()
endforeach()

set(headers "")
foreach(layer IN LISTS layers)
  file(GLOB_RECURSE found LIST_DIRECTORIES false "${root}/${layer}/*.h")
  list(APPEND headers ${found})
endforeach()
list(SORT headers)
set(wrapped "")
foreach(header IN LISTS headers)
  file(RELATIVE_PATH relative "${root}" "${header}")
  string(REGEX REPLACE "\\.h$" ".cpp" own "${header}")
  if(DEFINED "seen:${own}")
    file(STRINGS "${own}" first REGEX "^#include " LIMIT_COUNT 1)
    if(first STREQUAL "#include \"${relative}\"")
      continue()  # its source checks it
    endif()
  endif()
  # The flags of a source that includes it (its target's defines), else of the nearest folder.
  set(folder "${header}")
  while(NOT DEFINED "flags_${folder}" AND folder MATCHES "^${root}/.")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
  if(NOT DEFINED "flags_${folder}")
    continue()  # beside no source any tree built
  endif()
  string(MAKE_C_IDENTIFIER "${relative}" name)
  set(wrapper "${OUT}/headers/${name}.cpp")
  set(line "#include \"${relative}\"\n")
  if(EXISTS "${wrapper}")
    file(READ "${wrapper}" old)
  else()
    set(old "")
  endif()
  if(NOT old STREQUAL line)
    file(WRITE "${wrapper}" "${line}")
  endif()
  list(APPEND wrapped "${name}.cpp")
  check_alone("${wrapper}" "${header}" "flags_${folder}")
endforeach()
# Wrappers of headers gone since are stale.
file(GLOB stale RELATIVE "${OUT}/headers" "${OUT}/headers/*.cpp")
if(stale)
  list(REMOVE_ITEM stale ${wrapped})
  foreach(old IN LISTS stale)
    file(REMOVE "${OUT}/headers/${old}")
  endforeach()
endif()

file(MAKE_DIRECTORY "${OUT}/stamps")
file(WRITE "${OUT}/build.ninja.new" "${rules}${edges}")
# Ninja checks again only what changed when the file itself is unchanged.
file(COPY_FILE "${OUT}/build.ninja.new" "${OUT}/build.ninja" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}/build.ninja.new")
list(LENGTH wrapped wrapped_count)
math(EXPR source_count "${count} - ${wrapped_count}")
message(STATUS "${source_count} sources and ${wrapped_count} more headers to compile alone")
