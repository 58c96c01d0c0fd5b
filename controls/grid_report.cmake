# The grid report: its PDF with pagination, the documents store, the report grid's drops and
# the report dialog. Included by this folder's CMakeLists.txt after norva_controls is made.
target_sources(norva_controls PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/grid_report_services.cpp
  ${CMAKE_CURRENT_LIST_DIR}/grid_report_pdf.cpp
  ${CMAKE_CURRENT_LIST_DIR}/grid_report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/documents_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_for_dialog_drop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_for_dialog.cpp)
target_link_libraries(norva_controls PUBLIC norva_pdf norva_print norva_xtpmodel norva_xtp norva_mfcui)

norva_test(grid_report_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/grid_report_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/grid_report_pdf_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/grid_report_store_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/grid_report_drop_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/grid_report_grid_test.cpp
  DEPS norva_controls)
