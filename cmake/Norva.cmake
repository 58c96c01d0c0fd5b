# Shared dependencies and the helpers every folder's CMakeLists.txt uses.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_package(benchmark QUIET)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets PrintSupport Network Test)
find_package(Qt6 QUIET COMPONENTS Pdf PdfWidgets)
include(GoogleTest)
# Qt's test library gives every program that links it its source and build folders as
# defines (for QFINDTESTDATA, which no test uses): they would make each clone's test objects
# differ, and the compiler cache would miss them all.
get_target_property(norva_qt_test_defs Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER norva_qt_test_defs EXCLUDE REGEX "^QT_TESTCASE_(BUILD|SOURCE)DIR=")
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${norva_qt_test_defs}")

# A faster linker than the default where one is installed (mold, else lld): a change to one
# library relinks every test program that links it.
include(CheckLinkerFlag)
set(NORVA_LINKER "" CACHE STRING "Linker for -fuse-ld (empty: mold or lld, whichever is found first)")
if(NORVA_LINKER STREQUAL "")
  foreach(ld mold lld)
    check_linker_flag(CXX "-fuse-ld=${ld}" NORVA_LINKER_${ld}_WORKS)
    if(NORVA_LINKER_${ld}_WORKS)
      set(NORVA_LINKER ${ld})
      break()
    endif()
  endforeach()
endif()
if(NOT NORVA_LINKER STREQUAL "" AND NOT NORVA_LINKER STREQUAL "default")
  add_link_options(-fuse-ld=${NORVA_LINKER})
endif()

# norva_library(<name> [SHARED|STATIC] SOURCES ... [DEPS ...])
#   the library norva_<name>: shared when it is a deliverable (SHARED) or when
#   NORVA_SHARED_LIBRARIES is on, else static; STATIC for the insides of a library loaded by
#   name, which carries its own copy and shows only its exports. Nothing in it registers itself at start-up: a
#   folder's templates, strings and services are installed by the function the folder
#   exports for it, which the program and the tests call, so a library loaded whole behaves
#   as one whose members are linked as needed.
#   Test support (names ending in "testing" or "test_support") and a library that links
#   GoogleTest (an archive) or another static library stay static: a static library inside
#   two shared ones would be two copies of its state.
# Shared application libraries let a change to one source relink that library only: a
# program is not relinked when a shared library it links changes (LINK_DEPENDS_NO_SHARED),
# so neither is its test list made again. The sanitized build stays static.
if(NORVA_SANITIZE)
  set(norva_shared_default OFF)
else()
  set(norva_shared_default ON)
endif()
option(NORVA_SHARED_LIBRARIES "Build the application folders' libraries shared" ${norva_shared_default})
if(NORVA_SHARED_LIBRARIES)
  set(CMAKE_LINK_DEPENDS_NO_SHARED ON)
endif()
function(norva_library name)
  cmake_parse_arguments(A "SHARED;STATIC" "" "SOURCES;DEPS" ${ARGN})
  set(type STATIC)
  if(A_SHARED)
    set(type SHARED)
  elseif(NORVA_SHARED_LIBRARIES AND NOT A_STATIC AND NOT name MATCHES "(testing|test_support)$")
    set(type SHARED)
    foreach(dep IN LISTS A_DEPS)
      if(dep MATCHES "^GTest::")
        set(type STATIC)
      elseif(dep MATCHES "^norva_" AND TARGET ${dep})
        get_target_property(dep_type ${dep} TYPE)
        if(dep_type STREQUAL "STATIC_LIBRARY")
          set(type STATIC)
        endif()
      endif()
    endforeach()
  endif()
  add_library(norva_${name} ${type} ${A_SOURCES})
  if(type STREQUAL "SHARED" AND NOT A_SHARED)
    # No norva_<name>_EXPORTS define (nothing reads it): the objects stay those of the
    # static build, and the compiler cache serves either.
    set_target_properties(norva_${name} PROPERTIES DEFINE_SYMBOL "")
  endif()
  target_include_directories(norva_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(norva_${name} PUBLIC ${A_DEPS})
endfunction()

# norva_test(<name> [SLOW] [BUILD_COMPILER] SOURCES ... [DEPS ...]): a GoogleTest program registered with
# CTest, linked with the shared test support (platform/win/testing). Tests run headless: Qt
# uses the offscreen platform. CTest runs each test suite (a large one in groups of about
# NORVA_TEST_GROUP tests) in one process through norva_test_runner (platform/win/testing),
# which names every test that fails, crashes or hangs and runs the rest of the group after a
# crash; the list is made when the program links. SLOW tests carry the label "slow" and a high cost, so that a
# parallel run starts them first and the rest runs beside them. LONG_SUITES (suite names
# separated by "|") runs a program's longest suites a process a test at that cost, so that
# they run side by side and start first even without the times of an earlier run. OWN_SUITES
# keep an entry of their own, never shared with other suites (a suite run by name elsewhere).
# FIRST_SUITES keep an entry of their own at a SLOW program's cost: suites of a few tests that
# take long (another program's round trip), started first rather than at the end of the run.
set(NORVA_TEST_GROUP 40 CACHE STRING "Tests of one suite that CTest runs in one process")
set(NORVA_TEST_OPTIMISATION -O0 CACHE STRING "Optimisation of the test programs' own sources")
# The test programs' own sources are compiled with clang where the build's compiler is GCC:
# at -O0 it does the same batch in about two thirds of GCC's time, and the tests are half of
# a fresh build's compile work. Both use the same standard library, so the objects link with
# the libraries under test, which GCC still builds. Empty: the build's compiler for all.
set(norva_test_cxx_default "")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT NORVA_SANITIZE)
  find_program(NORVA_CLANGXX clang++)
  if(NORVA_CLANGXX)
    set(norva_test_cxx_default "${NORVA_CLANGXX}")
  endif()
endif()
set(NORVA_TEST_CXX "${norva_test_cxx_default}" CACHE STRING "Compiler of the test programs' own sources (empty: the build's)")
# norva_test_compiler(<target> [BUILD_COMPILER]): the test programs' optimisation for
# <target>, and their compiler unless BUILD_COMPILER (sources whose headers only the build's
# compiler takes).
function(norva_test_compiler target)
  cmake_parse_arguments(A "BUILD_COMPILER" "" "" ${ARGN})
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:${NORVA_TEST_OPTIMISATION} -g1>)
  if(NOT NORVA_TEST_CXX STREQUAL "" AND NOT A_BUILD_COMPILER)
    set_property(GLOBAL APPEND PROPERTY NORVA_TEST_CXX_TARGETS ${target})
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
      "${CMAKE_SOURCE_DIR}/cmake/test_compiler.sh;${NORVA_TEST_CXX};${CMAKE_CXX_COMPILER_LAUNCHER};--")
    # The class library's declaration macros declare virtual functions without `override`
    # beside members that have it: clang would say so for every window class of a test.
    target_compile_options(${target} PRIVATE -Wno-inconsistent-missing-override -Wno-overloaded-virtual)
  endif()
endfunction()
function(norva_test name)
  cmake_parse_arguments(A "SLOW;BUILD_COMPILER" "LONG_SUITES;OWN_SUITES;FIRST_SUITES" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} norva_wintesting GTest::gtest GTest::gmock GTest::gtest_main
    Threads::Threads)
  # Test sources are mostly code generation (many small fixtures and expectations): without
  # optimisation and with line tables only they build in about half the time of -O2 -g (-O0
  # over -O1: a quarter less), while the libraries under test stay fully optimised. Line
  # tables keep a failure's backtrace readable.
  set(compiler_flag)
  if(A_BUILD_COMPILER)
    set(compiler_flag BUILD_COMPILER)
  endif()
  norva_test_compiler(${name} ${compiler_flag})
  if(NORVA_UNITY_BUILD)
    set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${NORVA_UNITY_TEST_BATCH})
  endif()
  add_dependencies(${name} norva_test_runner)
  set(props TIMEOUT 900)
  set(cost 0)
  if(A_SLOW)
    list(APPEND props LABELS slow)
    set(cost 1000)
  endif()
  set(tests_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_groups.cmake")
  set(run_env)
  if(NORVA_SANITIZE)
    # Every binary carries its own copy of the version stamp on purpose: not an ODR fault.
    set(run_env "${CMAKE_COMMAND}" -E env ASAN_OPTIONS=detect_odr_violation=0)
  endif()
  add_custom_command(TARGET ${name} POST_BUILD
    BYPRODUCTS "${tests_file}"
    COMMAND ${run_env} "${CMAKE_COMMAND}" -D "PROGRAM=$<TARGET_FILE:${name}>" -D "TARGET=${name}"
            -D "OUT=${tests_file}" -D "RUNNER=$<TARGET_FILE:norva_test_runner>"
            -D "WORKDIR=${CMAKE_CURRENT_BINARY_DIR}" -D "GROUP_SIZE=${NORVA_TEST_GROUP}"
            -D "PROPERTIES=${props}" -D "BASE_COST=${cost}" -D "LONG_SUITES=${A_LONG_SUITES}" -D "OWN_SUITES=${A_OWN_SUITES}" -D "FIRST_SUITES=${A_FIRST_SUITES}"
            -D "ENVIRONMENT=${NORVA_TEST_ENVIRONMENT}"
            -P "${NORVA_TEST_GROUPS_SCRIPT}"
    VERBATIM)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
  file(WRITE "${include_file}"
    "if(EXISTS \"${tests_file}\")\n  include(\"${tests_file}\")\nelse()\n"
    "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
# norva_path_defines(<target> BUILD|SOURCE NAME=<path> ...): each NAME a string of its path
# relative to the build (BUILD) or source (SOURCE) root, which the program makes whole with
# win::testing::BuildPath or SourcePath (platform/win/testing/build_tree.h). An absolute path
# of the clone on the compiler's command line would keep another clone from taking the
# object from the compiler cache.
function(norva_path_defines target root)
  if(root STREQUAL "BUILD")
    set(base "${CMAKE_BINARY_DIR}")
  elseif(root STREQUAL "SOURCE")
    set(base "${CMAKE_SOURCE_DIR}")
  else()
    message(FATAL_ERROR "norva_path_defines: BUILD or SOURCE, not ${root}")
  endif()
  foreach(def IN LISTS ARGN)
    if(NOT def MATCHES "^([A-Za-z_][A-Za-z0-9_]*)=(.+)$")
      message(FATAL_ERROR "norva_path_defines: NAME=path, not ${def}")
    endif()
    target_compile_definitions(${target} PRIVATE "${CMAKE_MATCH_1}=\"$<PATH:RELATIVE_PATH,${CMAKE_MATCH_2},${base}>\"")
  endforeach()
endfunction()

# The tests' environment, entries separated by "|". Their temporary folders (each test's
# office among them) go to a memory file system when the machine has one.
set(NORVA_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
if(IS_DIRECTORY /dev/shm)
  string(APPEND NORVA_TEST_ENVIRONMENT "|TMPDIR=/dev/shm")
endif()
set(NORVA_TEST_GROUPS_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/NorvaTestGroups.cmake")

# norva_bench(<name> SOURCES ... [DEPS ...]): a Google Benchmark program <name>_bench,
# run by `./norva bench`, never by CTest. Benchmarks are not part of the default build (the
# test run does not need their tenth of its compile work); the target `benches` builds them
# all, and `./norva build` and `./norva bench` build it.
function(norva_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT TARGET benchmark::benchmark)
    message(STATUS "Google Benchmark not found: ${name}_bench not built")
    return()
  endif()
  add_executable(${name}_bench EXCLUDE_FROM_ALL ${A_SOURCES})
  set_property(GLOBAL APPEND PROPERTY NORVA_BENCHES ${name}_bench)
  target_link_libraries(${name}_bench PRIVATE ${A_DEPS} benchmark::benchmark Threads::Threads)
endfunction()

# norva_write_target_graph(<file>): every target of the source tree with its folder, its
# sources and the targets it links or depends on, as JSON, for the include_link_check test.
function(norva_collect_targets dir out)
  get_property(here DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    norva_collect_targets(${sub} below)
    list(APPEND here ${below})
  endforeach()
  set(${out} ${here} PARENT_SCOPE)
endfunction()

# norva_linked_target(<item> <var>): the target a link item names, or "" for none. A library
# linked with a feature, $<LINK_LIBRARY:FEATURE,target>, links the target.
function(norva_linked_target item var)
  if(item MATCHES "^\\$<LINK_LIBRARY:[A-Za-z0-9_]+,([^>]+)>$")
    set(item "${CMAKE_MATCH_1}")
  endif()
  if(item AND TARGET ${item})
    set(${var} "${item}" PARENT_SCOPE)
  else()
    set(${var} "" PARENT_SCOPE)
  endif()
endfunction()

function(norva_write_target_graph file)
  norva_collect_targets(${CMAKE_SOURCE_DIR} all)
  set(entries "")
  foreach(t IN LISTS all)
    get_target_property(dir ${t} SOURCE_DIR)
    file(RELATIVE_PATH dir ${CMAKE_SOURCE_DIR} ${dir})
    if(dir STREQUAL "")
      set(dir ".")
    endif()
    get_target_property(sources ${t} SOURCES)
    get_target_property(links ${t} LINK_LIBRARIES)
    get_target_property(added ${t} MANUALLY_ADDED_DEPENDENCIES)
    set(deps "")
    foreach(d IN LISTS links added)
      norva_linked_target("${d}" d)
      if(d)
        list(APPEND deps "\"${d}\"")
      endif()
    endforeach()
    set(srcs "")
    foreach(s IN LISTS sources)
      if(s)
        list(APPEND srcs "\"${s}\"")
      endif()
    endforeach()
    list(JOIN deps "," deps)
    list(JOIN srcs "," srcs)
    list(APPEND entries "  {\"name\": \"${t}\", \"dir\": \"${dir}\", \"sources\": [${srcs}], \"links\": [${deps}]}")
  endforeach()
  list(JOIN entries ",\n" entries)
  file(WRITE ${file} "[\n${entries}\n]\n")
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/Gsoap.cmake)

# norva_uses_qt(<target> <var> [<Qt target>]): whether <target> compiles against Qt (or the
# Qt target named), through what it links or what the targets it links pass on (not what
# they link privately).
function(norva_uses_qt target var)
  set(wanted "^Qt6::")
  if(ARGC GREATER 2)
    set(wanted "^${ARGV2}$")
  endif()
  set(seen "")
  set(todo ${target})
  set(found FALSE)
  while(todo AND NOT found)
    list(POP_FRONT todo t)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    if(t MATCHES "${wanted}")
      set(found TRUE)
      break()
    endif()
    get_target_property(type ${t} TYPE)
    set(links "")
    if(t STREQUAL target AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${t} LINK_LIBRARIES)
    else()
      get_target_property(links ${t} INTERFACE_LINK_LIBRARIES)
    endif()
    foreach(l IN LISTS links)
      if(l MATCHES "^\\$<LINK_ONLY:")
        continue()
      endif()
      norva_linked_target("${l}" l)
      if(l)
        list(APPEND todo ${l})
      endif()
    endforeach()
  endwhile()
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# norva_test_pch(): the standard library's, GoogleTest's and (for window tests) Qt's headers
# precompiled once for every program built by the test compiler: they were half or more of
# each test batch's compile time, parsed again in every batch. Two headers, as Qt's users
# are compiled position-independent and the others are not, which a precompiled header must
# match; a test adds its own definitions beside them.
function(norva_test_pch)
  get_property(targets GLOBAL PROPERTY NORVA_TEST_CXX_TARGETS)
  if(NOT targets)
    return()
  endif()
  set(std <algorithm> <array> <atomic> <chrono> <cstdint> <cstdio> <cstdlib> <cstring>
          <filesystem> <fstream> <functional> <map> <memory> <optional> <set> <sstream>
          <string> <string_view> <thread> <tuple> <unordered_map> <utility> <variant> <vector>
          <gtest/gtest.h> <gmock/gmock.h>)
  set(qt <QApplication> <QCoreApplication> <QDir> <QFile> <QImage> <QPainter> <QString>
         <QTemporaryDir> <QWidget>)
  set(src "${CMAKE_BINARY_DIR}/norva_test_pch.cpp")
  # A program, as the tests are: a precompiled header is compiled position-independent as
  # its users are.
  file(WRITE "${src}" "int main() { return 0; }\n")
  foreach(flavour plain qt)
    set(pch norva_test_pch_${flavour})
    add_executable(${pch} EXCLUDE_FROM_ALL "${src}")
    target_link_libraries(${pch} PRIVATE GTest::gtest GTest::gmock Threads::Threads)
    if(flavour STREQUAL "qt")
      target_link_libraries(${pch} PRIVATE Qt6::Widgets)
      target_precompile_headers(${pch} PRIVATE ${std} ${qt})
    else()
      target_precompile_headers(${pch} PRIVATE ${std})
    endif()
    set_target_properties(${pch} PROPERTIES UNITY_BUILD OFF)
    norva_test_compiler(${pch})
  endforeach()
  foreach(t IN LISTS targets)
    if(t MATCHES "^norva_test_pch_")
      continue()
    endif()
    norva_uses_qt(${t} uses_qt)
    if(uses_qt)
      target_precompile_headers(${t} REUSE_FROM norva_test_pch_qt)
    else()
      target_precompile_headers(${t} REUSE_FROM norva_test_pch_plain)
    endif()
  endforeach()
endfunction()

# norva_lib_pch(): the standard library's and Qt's headers precompiled once for the window
# libraries the build's compiler makes, where each batch parsed them again (about a third of
# a batch's time at -O2). One header for all: GCC takes it where the definitions it was made
# with stand on the command line too (Qt Widgets' users), and a library's own beside them.
function(norva_lib_pch)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  norva_collect_targets(${CMAKE_SOURCE_DIR} targets)
  get_property(test_targets GLOBAL PROPERTY NORVA_TEST_CXX_TARGETS)
  set(users "")
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(SHARED|STATIC|OBJECT|MODULE)_LIBRARY$" OR t IN_LIST test_targets)
      continue()
    endif()
    get_target_property(own ${t} PRECOMPILE_HEADERS)
    get_target_property(reuse ${t} PRECOMPILE_HEADERS_REUSE_FROM)
    if(own OR reuse)
      continue()
    endif()
    norva_uses_qt(${t} uses_widgets Qt6::Widgets)
    if(uses_widgets)
      list(APPEND users ${t})
    endif()
  endforeach()
  if(NOT users)
    return()
  endif()
  set(src "${CMAKE_BINARY_DIR}/norva_lib_pch.cpp")
  file(WRITE "${src}" "// The precompiled header's own object: nothing of its own.\n")
  add_library(norva_lib_pch OBJECT "${src}")
  target_link_libraries(norva_lib_pch PRIVATE Qt6::Widgets)
  set_target_properties(norva_lib_pch PROPERTIES UNITY_BUILD OFF)
  set(headers <algorithm> <array> <chrono> <cstdint> <cstring> <filesystem> <functional> <map>
              <memory> <optional> <set> <string> <string_view> <unordered_map> <vector>
              <QApplication> <QImage> <QPainter> <QString> <QWidget>)
  list(TRANSFORM headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
  list(TRANSFORM headers APPEND ">")
  target_precompile_headers(norva_lib_pch PRIVATE ${headers})
  foreach(t IN LISTS users)
    target_precompile_headers(${t} REUSE_FROM norva_lib_pch)
  endforeach()
endfunction()
