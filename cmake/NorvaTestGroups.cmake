# Run after a test program links (cmake -P): lists its tests and writes the CTest file that
# registers them, one entry per test suite, each run in one process by norva_test_runner. A suite
# of more than GROUP_SIZE tests is split into groups of about that many, so that the parallel
# run has no long tail. The list is made once at build time, not at each start of ctest.
#
#   -D PROGRAM=<exe> -D TARGET=<name> -D OUT=<file> -D RUNNER=<norva_test_runner>
#   -D WORKDIR=<dir> -D GROUP_SIZE=<n> -D PROPERTIES=<list of name;value...> -D BASE_COST=<n>
#   -D ENVIRONMENT=<NAME=value|NAME=value...> -D LONG_SUITES=<suite|suite...>
# Entries of a suite in LONG_SUITES cost as much as a SLOW program's, so ctest starts them first.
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
set(count 0)
foreach(suite IN LISTS suites)
  list(LENGTH "tests_${suite}" n)
  if(n EQUAL 0)
    continue()
  endif()
  math(EXPR count "${count} + ${n}")
  if(n LESS_EQUAL GROUP_SIZE)
    set(groups 1)
  else()
    math(EXPR groups "(${n} + ${GROUP_SIZE} - 1) / ${GROUP_SIZE}")
  endif()
  foreach(g RANGE 1 ${groups})
    if(groups EQUAL 1)
      set(entry "${TARGET}:${suite}")
      set(filter "${suite}.*")
      set(size ${n})
    else()
      set(entry "${TARGET}:${suite}#${g}")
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
    endif()
    set(cost ${BASE_COST})
    if(NOT LONG_SUITES STREQUAL "" AND suite MATCHES "^(${LONG_SUITES})$" AND cost LESS 1000)
      set(cost 1000)
    endif()
    math(EXPR cost "${cost} + ${size}")
    string(APPEND content
      "add_test([==[${entry}]==] [==[${RUNNER}]==] [==[${PROGRAM}]==] [==[${filter}]==])\n"
      "set_tests_properties([==[${entry}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==] COST ${cost}${props})\n")
  endforeach()
endforeach()
file(WRITE "${OUT}" "${content}")
