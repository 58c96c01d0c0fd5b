# Shared dependencies and the helpers every folder's CMakeLists.txt uses.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_package(benchmark QUIET)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets PrintSupport Network Test)
find_package(Qt6 QUIET COMPONENTS Pdf PdfWidgets)
include(GoogleTest)

# norva_library(<name> [SHARED] SOURCES ... [DEPS ...])
#   a static library norva_<name> (or a shared one for a deliverable). Nothing in it registers
#   itself at start-up: a folder's templates, strings and services are installed by the
#   function the folder exports for it, which the program and the tests call.
function(norva_library name)
  cmake_parse_arguments(A "SHARED" "" "SOURCES;DEPS" ${ARGN})
  if(A_SHARED)
    add_library(norva_${name} SHARED ${A_SOURCES})
  else()
    add_library(norva_${name} STATIC ${A_SOURCES})
  endif()
  target_include_directories(norva_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(norva_${name} PUBLIC ${A_DEPS})
endfunction()

# norva_test(<name> [SLOW] SOURCES ... [DEPS ...]): a GoogleTest program registered with
# CTest, linked with the shared test support (platform/win/testing). Tests run headless: Qt
# uses the offscreen platform. SLOW tests carry the label "slow" and a high cost, so that a
# parallel run starts them first and the rest runs beside them.
function(norva_test name)
  cmake_parse_arguments(A "SLOW" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} norva_wintesting GTest::gtest GTest::gmock GTest::gtest_main
    Threads::Threads)
  # Test sources are mostly code generation (many small fixtures and expectations): a lighter
  # optimisation and line tables only build them about a third faster, while the libraries
  # under test stay fully optimised. Line tables keep a failure's backtrace readable.
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1 -g1>)
  set(extra)
  if(A_SLOW)
    set(extra LABELS slow COST 1000)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300 ${extra})
endfunction()

# norva_bench(<name> SOURCES ... [DEPS ...]): a Google Benchmark program <name>_bench,
# run by `./norva bench`, never by CTest.
function(norva_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT TARGET benchmark::benchmark)
    message(STATUS "Google Benchmark not found: ${name}_bench not built")
    return()
  endif()
  add_executable(${name}_bench ${A_SOURCES})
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
      if(d AND TARGET ${d})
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

# norva_qt_pch(<target>): precompiled Qt and class-library headers for a library whose
# sources are mostly window code; each of its files would otherwise parse them again
# (some seconds a file). Angle brackets keep the generated header free of the clone's
# absolute path, so that ccache shares the precompiled header between clones.
function(norva_qt_pch target)
  target_precompile_headers(${target} PRIVATE
    <algorithm> <functional> <map> <memory> <string> <vector>
    <QApplication> <QImage> <QPainter> <QString> <QWidget>
    <platform/mfc/afx.h>)
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/Gsoap.cmake)
