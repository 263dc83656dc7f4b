# Writes a Ninja file that compiles every source of the given build trees on its own, syntax
# only, with the very command its unity batch is compiled with (same flags, same precompiled
# header). A unity batch compiles its sources one after another in one file, so a source that
# forgets an include still compiles when a source before it in the batch included the header;
# alone it does not. Run by scripts/check-includes.
#
# Expects: TREES (a list of build trees, each with compile_commands.json), OUT (the folder of the
# Ninja file and its stamps). A source built in several trees is checked in the first that built
# it. The commands name every path in full (CMake writes them so), so they run from anywhere.
# Only targets a tree has built (their batch's object file exists) are checked there: their
# precompiled header is then in place.
cmake_minimum_required(VERSION 3.25)

# Ninja reads `$` as its own escape, and a colon or space in a path of a build line.
function(ninja_path out path)
  string(REPLACE "$" "$$" path "${path}")
  string(REPLACE ":" "$:" path "${path}")
  string(REPLACE " " "$ " path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

set(rules "# Written by scripts/lib/sources-alone.cmake: each source of a unity batch compiled alone.
rule alone
  command = $cmd -MD -MT $out -MF $out.d && touch $out
  depfile = $out.d
  deps = gcc
  description = Alone $src
")
set(edges "")
set(count 0)
foreach(tree IN LISTS TREES)
  file(READ "${tree}/compile_commands.json" database)
  string(JSON entries LENGTH "${database}")
  math(EXPR last "${entries} - 1")
  foreach(i RANGE ${last})
    string(JSON file GET "${database}" ${i} file)
    if(NOT file MATCHES "/Unity/unity_[0-9]+_cxx\\.cxx$")
      continue()  # a source compiled alone already, or a precompiled header
    endif()
    string(JSON dir GET "${database}" ${i} directory)
    string(JSON command GET "${database}" ${i} command)
    if(NOT command MATCHES " -o ([^ ]+) ")
      message(FATAL_ERROR "No object file in the command of ${file}: ${command}")
    endif()
    set(output "${CMAKE_MATCH_1}")
    if(NOT EXISTS "${dir}/${output}")
      continue()  # a target this tree has not built
    endif()
    # The batch's command without its object file, reading one source instead of the batch.
    string(REPLACE " -o ${output} " " " command "${command}")
    string(FIND "${command}" " -c ${file}" at REVERSE)
    if(at EQUAL -1)
      message(FATAL_ERROR "Cannot read the command of ${file}: ${command}")
    endif()
    string(SUBSTRING "${command}" 0 ${at} command)
    string(REPLACE "$" "$$" command "${command}")
    file(STRINGS "${file}" includes REGEX "^#include \"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"(.*)\"$" "\\1" src "${line}")
      if(DEFINED "seen:${src}")
        continue()
      endif()
      set("seen:${src}" 1)
      math(EXPR count "${count} + 1")
      ninja_path(src_path "${src}")
      string(REPLACE "$" "$$" src_var "${src}")
      string(APPEND edges "build stamps/${count}.ok: alone ${src_path}
  cmd = ${command} -fsyntax-only ${src_var}
  src = ${src_var}
")
    endforeach()
  endforeach()
endforeach()
file(MAKE_DIRECTORY "${OUT}/stamps")
file(WRITE "${OUT}/build.ninja.new" "${rules}${edges}")
# Ninja checks again only what changed when the file itself is unchanged.
file(COPY_FILE "${OUT}/build.ninja.new" "${OUT}/build.ninja" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}/build.ninja.new")
message(STATUS "${count} sources to compile alone")
