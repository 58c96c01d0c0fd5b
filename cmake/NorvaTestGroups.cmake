# Run after a test program links (cmake -P): lists its tests and writes the CTest file that
# registers them, each entry run in one process by norva_test_runner. A suite of more than
# GROUP_SIZE tests is split into groups of about that many, so that the parallel run has no
# long tail; smaller suites that follow one another share an entry of at most GROUP_SIZE tests
# and PACK_SUITES suites ("program:SuiteA+SuiteB"), because a test process's start (its
# libraries and Qt, some 0.1 s of processor, three times that with seven others starting
# beside it) cost more than the tests of most suites. The list is made once at build time,
# not at each start of ctest.
#
#   -D PROGRAM=<exe> -D TARGET=<name> -D OUT=<file> -D RUNNER=<norva_test_runner>
#   -D WORKDIR=<dir> -D GROUP_SIZE=<n> -D PROPERTIES=<list of name;value...> -D BASE_COST=<n>
#   -D ENVIRONMENT=<NAME=value|NAME=value...> -D LONG_SUITES=<suite|suite...>
#   -D OWN_SUITES=<suite|suite...> -D FIRST_SUITES=<suite|suite...>
# A suite in LONG_SUITES runs a process a test, and its entries cost as much as a SLOW program's,
# so that ctest starts them first and side by side. OWN_SUITES keep an entry of their own;
# FIRST_SUITES too, at a SLOW program's cost.
cmake_policy(VERSION 3.25)
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKDIR}"
  OUTPUT_VARIABLE listing RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${rc}):\n${listing}\n${err}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line STREQUAL "")
    continue()
  endif()
  if(line MATCHES "^ +(.+)$")
    set(name "${CMAKE_MATCH_1}")
    if(NOT name MATCHES "^DISABLED_" AND NOT suite MATCHES "^(.*/)?DISABLED_")
      list(APPEND "tests_${suite}" "${name}")
    endif()
  elseif(line MATCHES "^(.+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
  endif()
endforeach()

set(props "")
foreach(p IN LISTS PROPERTIES)
  string(APPEND props " [==[${p}]==]")
endforeach()

string(REPLACE "|" ";" environment "${ENVIRONMENT}")
string(APPEND props " ENVIRONMENT [==[${environment}]==]")

set(content "# Written by NorvaTestGroups.cmake from ${TARGET} --gtest_list_tests.\n")
set(PACK_SUITES 10)

# add_entry(<name> <filter> <tests> <started first>)
macro(add_entry entry filter size early)
  set(cost ${BASE_COST})
  if(${early} AND cost LESS 1000)
    set(cost 1000)
  endif()
  math(EXPR cost "${cost} + ${size}")
  string(APPEND content
    "add_test([==[${entry}]==] [==[${RUNNER}]==] [==[${PROGRAM}]==] [==[${filter}]==])\n"
    "set_tests_properties([==[${entry}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==] COST ${cost}${props})\n")
endmacro()

set(pack_names "")
set(pack_filters "")
set(pack_size 0)
macro(flush_pack)
  if(pack_names)
    list(JOIN pack_names "+" pack_entry)
    list(JOIN pack_filters ":" pack_filter)
    add_entry("${TARGET}:${pack_entry}" "${pack_filter}" ${pack_size} OFF)
  endif()
  set(pack_names "")
  set(pack_filters "")
  set(pack_size 0)
endmacro()

# listed(<out> <names>): whether the suite is one of the names ("A|B").
macro(listed out names)
  set(${out} OFF)
  if(NOT "${names}" STREQUAL "" AND suite MATCHES "^(${names})$")
    set(${out} ON)
  endif()
endmacro()

foreach(suite IN LISTS suites)
  list(LENGTH "tests_${suite}" n)
  if(n EQUAL 0)
    continue()
  endif()
  listed(long "${LONG_SUITES}")
  listed(own "${OWN_SUITES}")
  listed(first "${FIRST_SUITES}")
  if(first)
    set(own ON)
  endif()
  set(early OFF)
  if(long OR first)
    set(early ON)
  endif()
  if(NOT long AND NOT own AND n LESS_EQUAL GROUP_SIZE)
    list(LENGTH pack_names packed)
    math(EXPR together "${pack_size} + ${n}")
    if(together GREATER GROUP_SIZE OR packed GREATER_EQUAL PACK_SUITES)
      flush_pack()
    endif()
    list(APPEND pack_names "${suite}")
    list(APPEND pack_filters "${suite}.*")
    math(EXPR pack_size "${pack_size} + ${n}")
    continue()
  endif()
  if(long AND n GREATER 1)
    set(groups ${n})
  elseif(n LESS_EQUAL GROUP_SIZE)
    set(groups 1)
  else()
    math(EXPR groups "(${n} + ${GROUP_SIZE} - 1) / ${GROUP_SIZE}")
  endif()
  foreach(g RANGE 1 ${groups})
    if(groups EQUAL 1)
      add_entry("${TARGET}:${suite}" "${suite}.*" ${n} ${early})
      continue()
    endif()
    set(filter "")
    set(size 0)
    set(i 0)
    foreach(t IN LISTS "tests_${suite}")
      math(EXPR k "${i} % ${groups} + 1")
      if(k EQUAL g)
        list(APPEND filter "${suite}.${t}")
        math(EXPR size "${size} + 1")
      endif()
      math(EXPR i "${i} + 1")
    endforeach()
    list(JOIN filter ":" filter)
    add_entry("${TARGET}:${suite}#${g}" "${filter}" ${size} ${early})
  endforeach()
endforeach()
flush_pack()
file(WRITE "${OUT}" "${content}")
