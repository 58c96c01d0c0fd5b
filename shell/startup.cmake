# The start-up and log-on (regional checks, setup settings, version sync, database
# upgrade and migrations, housekeeping, diary carry-forward, log-on and rights): norva_startup, which needs no
# windows; the main view's timer calls StartUp through a StartUpHost of its own.

# Firm codes (comma separated) whose installation always points the letters library at the
# session's scratch folder.
set(NORVA_SCRATCH_ALWAYS_FIRMS "" CACHE STRING "Firm codes whose Scratch setting is always the session's")
# The land-information office's web site, the same for every office.
set(NORVA_LAND_OFFICE_URL "https://www.landgate.wa.gov.au/" CACHE STRING "Land-information office address")

# Firms with their own wallpaper ("CODE=file.bmp,..." under PROGRAMFILES\Settlement), and
# firms that never charge requisition fees.
set(NORVA_FIRM_WALLPAPERS "" CACHE STRING "Firm code to wallpaper file pairs")
set(NORVA_NO_REQUISITION_FEE_FIRMS "" CACHE STRING "Firm codes without requisition fees")

# The in-house installation's firm code and the code its statistics are sent under, and
# firms whose statistics never carry the file counts.
set(NORVA_IN_HOUSE_FIRM "" CACHE STRING "Firm code of the in-house installation")
set(NORVA_IN_HOUSE_SUBSTITUTE "" CACHE STRING "Code the in-house installation reports under")
set(NORVA_NO_FILE_COUNT_FIRMS "" CACHE STRING "Firm codes whose statistics carry no file counts")

norva_library(startup
  SOURCES
    startup_sequence.cpp
    startup_checks.cpp
    version_sync.cpp
    database_upgrade.cpp
    migrations.cpp
    housekeeping.cpp
    diary_carry_forward.cpp
    logon.cpp
    logon_steps.cpp
    user_rights.cpp
    about_info.cpp
    file_summary.cpp
    new_office.cpp
  DEPS norva_shell norva_core norva_xbase norva_mfc norva_win Qt6::Core)
target_compile_definitions(norva_startup PRIVATE
  NORVA_FIRM_WALLPAPERS="${NORVA_FIRM_WALLPAPERS}"
  NORVA_IN_HOUSE_FIRM="${NORVA_IN_HOUSE_FIRM}"
  NORVA_IN_HOUSE_SUBSTITUTE="${NORVA_IN_HOUSE_SUBSTITUTE}"
  NORVA_NO_FILE_COUNT_FIRMS="${NORVA_NO_FILE_COUNT_FIRMS}"
  NORVA_NO_REQUISITION_FEE_FIRMS="${NORVA_NO_REQUISITION_FEE_FIRMS}"
  NORVA_SCRATCH_ALWAYS_FIRMS="${NORVA_SCRATCH_ALWAYS_FIRMS}"
  NORVA_LAND_OFFICE_URL="${NORVA_LAND_OFFICE_URL}")

# The installation of a demo office on this machine.
add_executable(NorvaSetup office_setup.cpp)
target_link_libraries(NorvaSetup PRIVATE norva_startup)

norva_test(shell_startup_tests
  SOURCES
    tests/startup_checks_test.cpp
    tests/startup_upgrade_test.cpp
    tests/startup_migrations_test.cpp
    tests/startup_housekeeping_test.cpp
    tests/startup_diary_test.cpp
    tests/startup_logon_test.cpp
    tests/startup_day_test.cpp
    tests/startup_about_test.cpp
    tests/file_summary_test.cpp
    tests/new_office_test.cpp
    tests/startup_damage_test.cpp
  DEPS norva_startup norva_core_test_support)

# The log-on dialog, once the controls and the window layer's test driver are built.
if(TARGET norva_controls AND TARGET norva_mfctesting)
  norva_library(startupui
    SOURCES logon_dialog.cpp about_dialog.cpp
    DEPS norva_startup norva_controls norva_mfcui norva_xtp)
  # The release-notes page of the update site.
  set(NORVA_RELEASE_NOTES_URL "" CACHE STRING "Release-notes page opened by the About dialog")
  target_compile_definitions(norva_startupui PRIVATE NORVA_RELEASE_NOTES_URL="${NORVA_RELEASE_NOTES_URL}")
  norva_test(shell_startup_ui_tests
    SOURCES tests/startup_logon_dialog_test.cpp tests/startup_about_dialog_test.cpp
    DEPS norva_startupui norva_mfctesting norva_core_test_support)
endif()
