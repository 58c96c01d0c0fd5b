# Sources compiled on their own in a unity build: each declares at file scope a name that
# another source of its target declares too (a helper in an unnamed namespace, a
# using-directive), so it does not compile in one batch with it.
set(norva_unity_alone
  agenda/daily_rollover.cpp
  agenda/tests/daily_agenda_test.cpp
  agenda/tests/diary_entry_test.cpp
  agenda/tests/file_agenda_test.cpp
  agenda/tests/settlement_book_editor_test.cpp
  agenda/tests/settlement_booking_view_test.cpp
  agenda/tests/task_rows_test.cpp
  agenda/ui/daily_agenda.cpp
  agenda/ui/diary_print.cpp
  agenda/ui/file_agenda.cpp
  agenda/ui/settlement_book_print.cpp
  archive/de_archive.cpp
  archive/old_notes.cpp
  archive/ui/archive_list.cpp
  archive/ui/archive_report.cpp
  archive/ui/restore_files.cpp
  archive/ui/system_ledgers.cpp
  calc/balances.cpp
  calc/settlement_instructions.cpp
  calc/tests/adjust_extra_rates_test.cpp
  calc/tests/adjust_fees_test.cpp
  calc/tests/adjust_held_test.cpp
  calc/tests/adjust_shire_rates_test.cpp
  calc/tests/adjust_strata_levies_test.cpp
  calc/tests/adjust_water_board_test.cpp
  calc/tests/adjust_water_consumption_test.cpp
  calc/tests/adjust_water_rates_test.cpp
  calc/tests/apportion_water_test.cpp
  calc/tests/duty_test.cpp
  calc/tests/fees_authority_test.cpp
  calc/tests/support/recalc_office.cpp
  calc/ui/adjust_extra_rates.cpp
  calc/ui/adjust_fees_sheet.cpp
  calc/ui/adjust_held_sheet.cpp
  calc/ui/adjust_strata_levies.cpp
  calc/ui/adjust_water_board.cpp
  calc/ui/adjust_water_consumption.cpp
  calc/ui/adjust_water_rates.cpp
  controls/tests/date_entry_test.cpp
  controls/tests/label_test.cpp
  core/date_text.cpp
  core/note_entries.cpp
  core/starting_tables_services.cpp
  core/tests/note_entries_test.cpp
  file/agenda_services.cpp
  file/notepad.cpp
  file/notepad_mail.cpp
  file/party_records.cpp
  file/property_details.cpp
  file/reference_numbers.cpp
  file/subdivision.cpp
  file/tests/agent_details_sheet_test.cpp
  file/tests/change_current_file_test.cpp
  file/tests/notepad_mail_test.cpp
  file/tests/notepad_test.cpp
  file/tests/notepad_ui_test.cpp
  file/tests/party_entry_test.cpp
  file/tests/settlement_file_records_test.cpp
  file/tests/title_register_test.cpp
  file/ui/address_format_box.cpp
  file/ui/agent_details_sheet.cpp
  file/ui/contract_finance_resources.cpp
  file/ui/property_pages.cpp
  file/ui/title_register_ui.cpp
  letterdesk/tests/execution_clauses_test.cpp
  letterdesk/tests/merge_gather_test.cpp
  letterdesk/tests/text_template_test.cpp
  letterdesk/tests/word_merge_test.cpp
  letterdesk/word_merge.cpp
  parties/tests/company_view_test.cpp
  parties/third_party_record.cpp
  parties/ui/company_view.cpp
  parties/ui/company_view_edit.cpp
  parties/ui/lookup_lists.cpp
  parties/ui/referrer_edit.cpp
  parties/ui/referrer_lists.cpp
  parties/ui/referrer_notes.cpp
  platform/mail/smtp.cpp
  platform/mfc/testing/tests/keyboard_test.cpp
  platform/mfc/testing/tests/mdi_frame_test.cpp
  platform/mfc/ui/mdi_frame.cpp
  platform/net/testing/smtp_server.cpp
  platform/win/process.cpp
  platform/win/secrets.cpp
  platform/xbase/table_file.cpp
  platform/xbase/tests/damage_test.cpp
  platform/xbase/tests/mdx_table_test.cpp
  platform/xtp/numeric_format.cpp
  platform/xtp/tests/edit_controls_test.cpp
  quotes/quote_rates.cpp
  quotes/ui/quote_details_sheet.cpp
  reports/disbursements_report.cpp
  reports/file_status_report.cpp
  reports/managers_report.cpp
  reports/new_files_report.cpp
  reports/rep_agenda_report.cpp
  reports/rep_settlement_report.cpp
  reports/settlement_date_report.cpp
  reports/settlement_prices_report.cpp
  reports/yearly_report.cpp
  rtfproc/quillon_reader.cpp
  services/bill_searches.cpp
  services/civ_documents.cpp
  services/client_export.cpp
  services/search_charge_import.cpp
  services/search_print.cpp
  services/search_requests.cpp
  services/tests/client_id_verify_test.cpp
  services/ui/bill_searches_box.cpp
  services/ui/client_id_verify.cpp
  settings/tests/fee_chart_test.cpp
  settings/tests/office_settings_test.cpp
  settings/ui/ftp_setup_details.cpp
  settings/ui/misc_rates.cpp
  settings/ui/setup_printer_defaults.cpp
  settings/ui/user_data.cpp
  settings/ui/water_rates.cpp
  shell/startup/about_info.cpp
  shell/startup/tests/password_upgrade_test.cpp
  trust/cheque_posting.cpp
  trust/iba_accounts.cpp
  trust/iba_postings.cpp
  trust/ledger_maintenance.cpp
  trust/ledger_view.cpp
  trust/reports/ui/bank_reconciliation.cpp
  trust/reports/ui/transaction_log.cpp
  trust/tests/iba_accounts_test.cpp
  trust/ui/adjust_cancel.cpp
  trust/ui/adjust_cancel_resources.cpp
  trust/ui/iba_posting_resources.cpp
  trust/ui/journal_entries.cpp
  trust/ui/ledger_dialogs.cpp
  trust/ui/ledger_view_dialog.cpp
  trust/ui/receive_receipts.cpp
  trust/ui/tests/account_details_test.cpp
  trust/ui/tests/auto_journal_options_test.cpp
  trust/ui/tests/auto_journal_test.cpp
  trust/ui/tests/bank_file_dialogs_test.cpp
  trust/ui/tests/journal_entries_test.cpp
  trust/ui/tests/period_end_dialogs_test.cpp
)
# Sources whose own code takes most of the time a change may take to rebuild: in a batch, a
# change to a neighbour would compile them too.
set(norva_unity_kept_alone
  platform/pdf/pdf_library.cpp
)
list(APPEND norva_unity_alone ${norva_unity_kept_alone})
foreach(src IN LISTS norva_unity_alone)
  # The property belongs to the folder that defines the target: set it in every folder
  # from the source's own up to the root.
  get_filename_component(dir "${CMAKE_SOURCE_DIR}/${src}" DIRECTORY)
  set(dirs "")
  while(NOT dir STREQUAL CMAKE_SOURCE_DIR AND IS_DIRECTORY "${dir}")
    if(EXISTS "${dir}/CMakeLists.txt")
      list(APPEND dirs "${dir}")
    endif()
    get_filename_component(dir "${dir}" DIRECTORY)
  endwhile()
  if(dirs)
    set_source_files_properties("${CMAKE_SOURCE_DIR}/${src}" DIRECTORY ${dirs}
      PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endforeach()

# norva_unity_group(<target> <source>...): sources of the first list above that do not collide
# with one another, compiled as one batch of <target> in the order given (a member whose
# using-directives could reach the others comes last). The batch is a generated source that
# includes its members by absolute path, as CMake's own batches do; the members stay in the
# target's sources, marked header-only. cmake/unity_groups.py finds the groups again when
# sources change.
function(norva_unity_group target)
  if(NOT NORVA_UNITY_BUILD)
    return()
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "norva_unity_group: there is no target ${target}")
  endif()
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(bin ${target} BINARY_DIR)
  get_target_property(sources ${target} SOURCES)
  get_property(neighbours DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  list(REMOVE_ITEM neighbours ${target})
  set(content "/* generated by cmake/UnityExceptions.cmake */\n\n")
  set(members "")
  foreach(src IN LISTS ARGN)
    set(full "${CMAKE_SOURCE_DIR}/${src}")
    file(RELATIVE_PATH rel "${dir}" "${full}")
    if(NOT src IN_LIST norva_unity_alone OR src IN_LIST norva_unity_kept_alone)
      message(FATAL_ERROR "norva_unity_group: ${src} is not on the list of sources compiled alone")
    elseif(NOT EXISTS "${full}" OR NOT (rel IN_LIST sources OR full IN_LIST sources))
      message(FATAL_ERROR "norva_unity_group: ${src} is not a source of ${target}")
    endif()
    # Header-only is a property of the folder's source, not of one target's.
    foreach(other IN LISTS neighbours)
      get_target_property(theirs ${other} SOURCES)
      if(theirs AND (rel IN_LIST theirs OR full IN_LIST theirs))
        message(FATAL_ERROR "norva_unity_group: ${src} is a source of ${other} too")
      endif()
    endforeach()
    string(APPEND content "#include \"${full}\"\n")
    list(APPEND members "${full}")
  endforeach()
  get_property(made GLOBAL PROPERTY norva_unity_groups_${target})
  if(NOT made)
    set(made 0)
  endif()
  math(EXPR made "${made} + 1")
  set_property(GLOBAL PROPERTY norva_unity_groups_${target} ${made})
  set(batch "${bin}/unity_groups/${target}_${made}.cxx")
  set(old "")
  if(EXISTS "${batch}")
    file(READ "${batch}" old)
  endif()
  if(NOT old STREQUAL content)  # unchanged, it is not compiled again
    file(WRITE "${batch}" "${content}")
  endif()
  target_sources(${target} PRIVATE "${batch}")
  set_source_files_properties("${batch}" TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  set_source_files_properties(${members} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/UnityGroups.cmake)
