# Shared dependencies and the helpers every folder's CMakeLists.txt uses.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark QUIET)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets PrintSupport Network)
find_package(Qt6 QUIET COMPONENTS Pdf PdfWidgets)
include(GoogleTest)

# norva_library(<name> [SHARED] SOURCES ... [RESOURCES ...] [DEPS ...])
#   a static library norva_<name> (or a shared one for a deliverable).
#   RESOURCES are sources that register themselves at static-init time (string tables,
#   dialog templates, images): they go into norva_<name>_res, which every program that links
#   norva_<name> takes whole, so nothing needs to reference them for the linker to keep them.
function(norva_library name)
  cmake_parse_arguments(A "SHARED" "" "SOURCES;RESOURCES;DEPS" ${ARGN})
  if(A_SHARED)
    add_library(norva_${name} SHARED ${A_SOURCES} ${A_RESOURCES})
  else()
    add_library(norva_${name} STATIC ${A_SOURCES})
  endif()
  target_include_directories(norva_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(norva_${name} PUBLIC ${A_DEPS})
  if(A_RESOURCES AND NOT A_SHARED)
    add_library(norva_${name}_res STATIC ${A_RESOURCES})
    target_include_directories(norva_${name}_res PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(norva_${name}_res PUBLIC ${A_DEPS})
    target_link_libraries(norva_${name} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,norva_${name}_res>")
  endif()
endfunction()

# norva_test(<name> SOURCES ... [DEPS ...]): a GoogleTest program registered with CTest.
# Tests run headless: Qt uses the offscreen platform.
function(norva_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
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
