# Writes a Ninja file that compiles every project source and header on its own, syntax only, with
# the flags of the target that builds it. A unity batch compiles its sources one after another in
# one file, so a source that forgets an include still compiles when a source before it in the batch
# included the header; and the precompiled header is included ahead of every source
# (<nlohmann/json.hpp>, <memory>, <string>, gtest...), so a source that forgets one of those
# compiles too. Alone, neither does. Run by scripts/check-includes.
#
# The target's precompiled header, which its build made already, is kept for a file whose own
# includes bring every header it holds anyway (a source that includes <nlohmann/json.hpp> itself,
# or a header of the project that does, gets <functional>, <memory>, <string> and <vector> with
# it): what it precompiled is then what the file would parse itself, only read sooner. Sooner
# matters only to the headers the file includes before those, and each header of the project is
# compiled alone too, in a file that includes nothing before it. A file that brings only some of
# them gets a precompiled header of just those, in the same order, made here once for each command
# and list (a few dozen, each a few seconds): the same argument holds for it. A file with anything
# but include lines and comments before its last include (a macro that could change a precompiled
# header) is compiled without one. Parsing the standard library, the JSON library and gtest again
# for each file made up most of the check's time.
#
# Expects: TREES (a list of build trees, each with compile_commands.json), OUT (the folder of the
# Ninja file, its stamps and the one-line sources that include each header). A source built in
# several trees is checked once, in the first that built it: list the tree that builds the most
# first. The commands name every path in full (CMake writes them so), so they run from anywhere.
# Only targets a tree has built (their object file exists) are checked there: what they generate,
# their precompiled header among it, is then in place.
#
# A header is checked by the source of the same name when that source includes it before anything
# else (the usual first line of X.cpp is #include "dir/X.h") and the source precompiles nothing
# that the header does not bring itself; any other header gets a source of one line that
# includes just it, compiled with the flags of a source that includes it, or else of the nearest
# folder that has sources.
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

# Writes `text` to `file` unless it holds it already: Ninja checks again what includes a file
# whose time changed.
function(write_if_changed file text)
  set(old "")
  if(EXISTS "${file}")
    file(READ "${file}" old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE "${file}" "${text}")
  endif()
endfunction()

# A file's include lines, read once: the project's headers it includes (full paths; the project
# includes them by their path from the top) and the other headers it names as written
# ("nlohmann/json.hpp", "memory"), both only when no preprocessor condition surrounds them.
function(read_includes file)
  get_property(done GLOBAL PROPERTY "includes_read:${file}" SET)
  if(done)
    return()
  endif()
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*(if|ifdef|ifndef|endif|include)")
  set(depth 0)
  set(project "")
  set(named "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*#[ \t]*(if|ifdef|ifndef)[ \t(]")
      math(EXPR depth "${depth} + 1")
    elseif(line MATCHES "^[ \t]*#[ \t]*endif")
      math(EXPR depth "${depth} - 1")
    elseif(NOT depth EQUAL 0)
      continue()
    elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"" AND EXISTS "${root}/${CMAKE_MATCH_1}")
      list(APPEND project "${root}/${CMAKE_MATCH_1}")
    elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
      list(APPEND named "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY "includes_read:${file}" 1)
  set_property(GLOBAL PROPERTY "project_includes:${file}" "${project}")
  set_property(GLOBAL PROPERTY "named_includes:${file}" "${named}")
endfunction()

# What a file brings with it, following the project's headers: the other headers named on the way
# (`out_named`) and the project's headers (`out_project`).
function(closure_of file out_named out_project)
  get_property(known GLOBAL PROPERTY "closure_named:${file}" SET)
  if(NOT known)
    read_includes("${file}")
    get_property(project GLOBAL PROPERTY "project_includes:${file}")
    get_property(named GLOBAL PROPERTY "named_includes:${file}")
    # Set before the walk: a header met again on the way adds nothing more.
    set_property(GLOBAL PROPERTY "closure_named:${file}" "${named}")
    set_property(GLOBAL PROPERTY "closure_project:${file}" "${project}")
    set(all_named ${named})
    set(all_project ${project})
    foreach(header IN LISTS project)
      closure_of("${header}" header_named header_project)
      list(APPEND all_named ${header_named})
      list(APPEND all_project ${header_project})
    endforeach()
    list(REMOVE_DUPLICATES all_named)
    list(REMOVE_DUPLICATES all_project)
    set_property(GLOBAL PROPERTY "closure_named:${file}" "${all_named}")
    set_property(GLOBAL PROPERTY "closure_project:${file}" "${all_project}")
  endif()
  get_property(named GLOBAL PROPERTY "closure_named:${file}")
  get_property(project GLOBAL PROPERTY "closure_project:${file}")
  set(${out_named} "${named}" PARENT_SCOPE)
  set(${out_project} "${project}" PARENT_SCOPE)
endfunction()

# Whether a file has nothing but include lines, #pragma once, comments and blank lines before its
# last include: nothing that could change what a header included earlier means.
function(only_includes_first file out)
  file(READ "${file}" text)
  # Semicolons and brackets would split or join CMake's list items.
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(before "")
  set(pending "")
  foreach(line IN LISTS lines)
    list(APPEND pending "${line}")
    if(line MATCHES "^[ \t]*#[ \t]*include")
      list(APPEND before ${pending})
      set(pending "")
    endif()
  endforeach()
  set(clean TRUE)
  foreach(line IN LISTS before)
    if(NOT line MATCHES "^[ \t]*(#[ \t]*include|#[ \t]*pragma once|//|/\\*|\\*|$)")
      set(clean FALSE)
      break()
    endif()
  endforeach()
  set(${out} ${clean} PARENT_SCOPE)
endfunction()

# For each header a precompiled header holds, the others of them that it includes itself, asked of
# the compiler of the tree (its dependency list) with the flags of `command`.
function(learn_implied_headers command names)
  separate_arguments(args UNIX_COMMAND "${command}")
  foreach(name IN LISTS names)
    get_property(known GLOBAL PROPERTY "header_deps:${name}" SET)
    if(known)
      continue()
    endif()
    string(MAKE_C_IDENTIFIER "${name}" id)
    set(probe "${OUT}/probes/${id}.cpp")
    file(WRITE "${probe}" "#include <${name}>\n")
    execute_process(COMMAND ${args} -M "${probe}" OUTPUT_VARIABLE deps RESULT_VARIABLE failed ERROR_QUIET)
    set(path "")
    if(failed)
      set(deps "")
    else()
      # The probe, then the header itself and what it includes (after the object file and what the
      # compiler reads besides, such as a sanitizer's ignore list).
      string(REGEX REPLACE "[\\\n\t ]+" ";" deps "${deps}")
      list(FIND deps "${probe}" at)
      if(at GREATER -1)
        math(EXPR at "${at} + 1")
        list(GET deps ${at} path)
      endif()
    endif()
    set_property(GLOBAL PROPERTY "header_deps:${name}" "${deps}")
    set_property(GLOBAL PROPERTY "header_path:${name}" "${path}")
  endforeach()
  foreach(name IN LISTS names)
    get_property(deps GLOBAL PROPERTY "header_deps:${name}")
    get_property(implied GLOBAL PROPERTY "implied:${name}")
    foreach(other IN LISTS names)
      get_property(other_path GLOBAL PROPERTY "header_path:${other}")
      if(NOT other_path STREQUAL "" AND other_path IN_LIST deps AND NOT other IN_LIST implied)
        list(APPEND implied "${other}")
      endif()
    endforeach()
    set_property(GLOBAL PROPERTY "implied:${name}" "${implied}")
  endforeach()
endfunction()

# The headers `file` brings with it: those it names on the way and those they include themselves,
# among the headers a precompiled header holds (learn_implied_headers).
function(brought_headers file out)
  closure_of("${file}" named project)
  set(brought ${named})
  foreach(name IN LISTS named)
    get_property(implied GLOBAL PROPERTY "implied:${name}")
    list(APPEND brought ${implied})
  endforeach()
  set(${out} "${brought}" PARENT_SCOPE)
endfunction()

# Whether the headers `file` brings with it include every one of `names` (a precompiled header's).
function(brings_all file names out)
  brought_headers("${file}" brought)
  set(result TRUE)
  foreach(name IN LISTS names)
    if(NOT name IN_LIST brought)
      set(result FALSE)
      break()
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The command that compiles a file with a precompiled header of `names` (headers, in order) added to
# `plain`, and the Ninja path of that header, added once for each command and list. The commands of
# a tree's targets differ only by target, so there are about as many as targets times the few lists
# their files bring. Made as the target's own was (`with_pch` tells clang's way from gcc's).
function(partial_pch plain with_pch names out_command out_path)
  string(SHA1 id "${plain}\n${names}")
  string(SUBSTRING "${id}" 0 12 id)
  set(header "${OUT}/pch/${id}.hxx")
  set(text "")
  foreach(name IN LISTS names)
    string(APPEND text "#include <${name}>\n")
  endforeach()
  if(with_pch MATCHES " -Xclang -include-pch ")
    set(made "pch/${id}.pch")
    # As CMake's own commands make and read one.
    set(use " -Winvalid-pch -Xclang -include-pch -Xclang ${OUT}/${made}")
    string(APPEND use " -Xclang -include -Xclang ${header}")
    set(make "${plain} -fpch-instantiate-templates -Xclang -emit-pch")
    string(APPEND make " -x c++-header -o ${OUT}/${made} ${header}")
  else()
    set(made "pch/${id}.hxx.gch")  # gcc reads it for `-include` of the header beside it
    set(use " -Winvalid-pch -include ${header}")
    set(make "${plain} -x c++-header -o ${OUT}/${made} ${header}")
  endif()
  get_property(known GLOBAL PROPERTY "pch_made:${id}" SET)
  if(NOT known)
    set_property(GLOBAL PROPERTY "pch_made:${id}" 1)
    get_property(n GLOBAL PROPERTY pch_count)
    math(EXPR n "${n} + 1")
    set_property(GLOBAL PROPERTY pch_count ${n})
    set_property(GLOBAL APPEND PROPERTY pch_headers "${id}.hxx")
    write_if_changed("${header}" "${text}")
    string(REPLACE "$" "$$" make "${make}")
    set_property(GLOBAL APPEND_STRING PROPERTY edges "build ${made}: pch pch/${id}.hxx
  cmd = ${make}
")
  endif()
  set(${out_command} "${plain}${use}" PARENT_SCOPE)
  set(${out_path} "${made}" PARENT_SCOPE)
endfunction()

# The command compiling `file` alone, and the headers it precompiles (`out_kept`) and the Ninja
# path of what precompiled them (`out_made`, empty for the target's own). The file keeps a
# precompiled header of those its target's holds that it brings itself, in the same order: its
# target's own when it brings them all, else one of just those, and none when it brings none or
# has anything but includes before them.
function(choose_command file plain with_pch pch_names out out_kept out_made)
  set(kept "")
  set(made "")
  if(NOT with_pch STREQUAL "")
    brought_headers("${file}" brought)
    foreach(name IN LISTS pch_names)
      if(name IN_LIST brought)
        list(APPEND kept "${name}")
      endif()
    endforeach()
    if(NOT kept STREQUAL "")
      only_includes_first("${file}" clean)
      if(NOT clean)
        set(kept "")
      endif()
    endif()
  endif()
  if(kept STREQUAL "")
    set(chosen "${plain}")
  elseif(kept STREQUAL pch_names)
    set(chosen "${with_pch}")
  else()
    partial_pch("${plain}" "${with_pch}" "${kept}" chosen made)
  endif()
  set(${out} "${chosen}" PARENT_SCOPE)
  set(${out_kept} "${kept}" PARENT_SCOPE)
  set(${out_made} "${made}" PARENT_SCOPE)
endfunction()

set(rules "# Written by scripts/lib/sources-alone.cmake: each source and header compiled alone.
rule alone
  command = $cmd -MD -MT $out -MF $out.d && touch $out
  depfile = $out.d
  deps = gcc
  description = Alone $src
rule pch
  command = $cmd -MD -MT $out -MF $out.d
  depfile = $out.d
  deps = gcc
  description = Precompile $out
")
set_property(GLOBAL PROPERTY edges "")
set_property(GLOBAL PROPERTY checks 0)
set_property(GLOBAL PROPERTY checks_with_pch 0)
set_property(GLOBAL PROPERTY checks_with_part 0)
set_property(GLOBAL PROPERTY pch_count 0)
set_property(GLOBAL PROPERTY pch_headers "")

# Adds the check of `source` (a full path), shown as `shown`, compiled by `command`; `kept` is
# what of the precompiled header that command keeps, `made` the edge that made it when it is not
# the target's own.
function(check_alone source shown command kept made)
  get_property(n GLOBAL PROPERTY checks)
  math(EXPR n "${n} + 1")
  set_property(GLOBAL PROPERTY checks ${n})
  set(after "")
  if(NOT made STREQUAL "")
    set(counter checks_with_part)
    set(after " | ${made}")
  elseif(NOT kept STREQUAL "")
    set(counter checks_with_pch)
  else()
    set(counter "")
  endif()
  if(counter)
    get_property(m GLOBAL PROPERTY ${counter})
    math(EXPR m "${m} + 1")
    set_property(GLOBAL PROPERTY ${counter} ${m})
  endif()
  ninja_path(source_path "${source}")
  string(REPLACE "$" "$$" command "${command}")
  string(REPLACE "$" "$$" source_var "${source}")
  string(REPLACE "$" "$$" shown_var "${shown}")
  set_property(GLOBAL APPEND_STRING PROPERTY edges "build stamps/${n}.ok: alone ${source_path}${after}
  cmd = ${command} -fsyntax-only ${source_var}
  src = ${shown_var}
")
endfunction()

# Adds the check of a source of the project once, and remembers its target's commands for the
# headers beside it and those it includes.
macro(check_source src)
  if(NOT DEFINED "seen_${src}")
    set("seen_${src}" 1)
    choose_command("${src}" "${plain}" "${with_pch}" "${pch_names}" chosen kept made)
    check_alone("${src}" "${src}" "${chosen}" "${kept}" "${made}")
    set("pch_kept_${src}" "${kept}")
    get_filename_component(folder "${src}" DIRECTORY)
    read_includes("${src}")
    get_property(direct GLOBAL PROPERTY "project_includes:${src}")
    foreach(key IN ITEMS "${folder}" LISTS direct)
      if(NOT DEFINED "plain_${key}")
        set("plain_${key}" "${plain}")
        set("with_pch_${key}" "${with_pch}")
        set("pch_names_${key}" "${pch_names}")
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
    # The command without its object file and source; then without the precompiled header too
    # (clang reads it with -Xclang -include-pch and -Xclang -include, gcc finds it beside -include).
    string(REPLACE " -o ${output} " " " command "${command}")
    string(FIND "${command}" " -c ${file}" at REVERSE)
    if(at EQUAL -1)
      message(FATAL_ERROR "Cannot read the command of ${file}: ${command}")
    endif()
    string(SUBSTRING "${command}" 0 ${at} command)
    # The headers the target's precompiled header holds, as written in it.
    set(pch_header "")
    if(command MATCHES " -Xclang -include -Xclang ([^ ]+cmake_pch\\.hxx)")
      set(pch_header "${CMAKE_MATCH_1}")
    elseif(command MATCHES " -include ([^ ]+cmake_pch\\.hxx)")
      set(pch_header "${CMAKE_MATCH_1}")
    endif()
    set(pch_names "")
    if(NOT pch_header STREQUAL "")
      file(STRINGS "${pch_header}" pch_lines REGEX "^#include <")
      foreach(line IN LISTS pch_lines)
        string(REGEX REPLACE "^#include <(.*)>.*$" "\\1" name "${line}")
        list(APPEND pch_names "${name}")
      endforeach()
    endif()
    set(with_pch "")
    if(NOT pch_names STREQUAL "")
      set(with_pch "${command}")
    endif()
    string(REGEX REPLACE " -Xclang -include-pch -Xclang [^ ]+" "" plain "${command}")
    string(REGEX REPLACE " -Xclang -include -Xclang [^ ]+" "" plain "${plain}")
    string(REGEX REPLACE " -include [^ ]+cmake_pch\\.hxx" "" plain "${plain}")
    string(REPLACE " -Winvalid-pch" "" plain "${plain}")
    if(plain MATCHES "cmake_pch")
      message(FATAL_ERROR "Cannot take the precompiled header out of the command of ${file}: ${command}")
    endif()
    if(NOT pch_names STREQUAL "")
      learn_implied_headers("${plain}" "${pch_names}")
    endif()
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
  if(DEFINED "seen_${own}")
    file(STRINGS "${own}" first REGEX "^#include " LIMIT_COUNT 1)
    if(first STREQUAL "#include \"${relative}\"")
      brings_all("${header}" "${pch_kept_${own}}" brings)
      if(brings)
        continue()  # its source checks it: what it precompiled brings nothing the header does not
      endif()
    endif()
  endif()
  # The commands of a source that includes it (its target's defines), else of the nearest folder.
  set(key "${header}")
  while(NOT DEFINED "plain_${key}" AND key MATCHES "^${root}/.")
    get_filename_component(key "${key}" DIRECTORY)
  endwhile()
  if(NOT DEFINED "plain_${key}")
    continue()  # beside no source any tree built
  endif()
  string(MAKE_C_IDENTIFIER "${relative}" name)
  set(wrapper "${OUT}/headers/${name}.cpp")
  set(line "#include \"${relative}\"\n")
  write_if_changed("${wrapper}" "${line}")
  list(APPEND wrapped "${name}.cpp")
  # The header's own includes decide, as they do for a source.
  choose_command("${header}" "${plain_${key}}" "${with_pch_${key}}" "${pch_names_${key}}" chosen kept made)
  check_alone("${wrapper}" "${header}" "${chosen}" "${kept}" "${made}")
endforeach()
# Wrappers of headers gone since are stale.
file(GLOB stale RELATIVE "${OUT}/headers" "${OUT}/headers/*.cpp")
if(stale)
  list(REMOVE_ITEM stale ${wrapped})
  foreach(old IN LISTS stale)
    file(REMOVE "${OUT}/headers/${old}")
  endforeach()
endif()

# And so are the lists of headers no check precompiles any more, with what precompiled them.
file(GLOB stale RELATIVE "${OUT}/pch" "${OUT}/pch/*.hxx")
if(stale)
  get_property(current GLOBAL PROPERTY pch_headers)
  list(REMOVE_ITEM stale ${current})
  foreach(old IN LISTS stale)
    string(REGEX REPLACE "\\.hxx$" "" id "${old}")
    file(GLOB made "${OUT}/pch/${id}.*")
    file(REMOVE ${made})
  endforeach()
endif()

file(MAKE_DIRECTORY "${OUT}/stamps")
get_property(edges GLOBAL PROPERTY edges)
file(WRITE "${OUT}/build.ninja.new" "${rules}${edges}")
# Ninja checks again only what changed when the file itself is unchanged.
file(COPY_FILE "${OUT}/build.ninja.new" "${OUT}/build.ninja" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}/build.ninja.new")
list(LENGTH wrapped wrapped_count)
get_property(count GLOBAL PROPERTY checks)
get_property(with_pch_count GLOBAL PROPERTY checks_with_pch)
get_property(with_part_count GLOBAL PROPERTY checks_with_part)
get_property(pch_count GLOBAL PROPERTY pch_count)
math(EXPR source_count "${count} - ${wrapped_count}")
message(STATUS "${source_count} sources and ${wrapped_count} more headers to compile alone, "
  "${with_pch_count} of them with their target's precompiled header, ${with_part_count} with "
  "one of the ${pch_count} precompiled here of part of it")
