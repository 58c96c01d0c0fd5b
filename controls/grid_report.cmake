# The grid report: its PDF with pagination, the documents store, the report grid's drops and
# the report dialog. Included by this folder's CMakeLists.txt after norva_controls is made.
target_sources(norva_controls PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/grid_report_services.cpp
  ${CMAKE_CURRENT_LIST_DIR}/grid_report_pdf.cpp
  ${CMAKE_CURRENT_LIST_DIR}/grid_report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/documents_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_for_dialog_drop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_for_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/print_grid_report.cpp)
target_link_libraries(norva_controls PUBLIC norva_pdf norva_print norva_xtpmodel norva_xtp norva_mfcui)

# The dialog template registers itself at start-up: linked whole, as resources are.
add_library(norva_gridreport_res STATIC ${CMAKE_CURRENT_LIST_DIR}/grid_report_resources.cpp)
target_include_directories(norva_gridreport_res PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(norva_gridreport_res PUBLIC norva_mfcui norva_xtp)
target_link_libraries(norva_controls PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,norva_gridreport_res>")

norva_test(grid_report_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/grid_report_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/grid_report_pdf_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/grid_report_store_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/grid_report_drop_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/grid_report_grid_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/grid_report_dialog_test.cpp
  DEPS norva_controls norva_mfctesting)
