// The crash reporter: on a fatal signal the process writes a plain-text report (program,
// version, build, time, signal, backtrace) into a chosen folder and then dies of that
// signal as it would have. Reports stay in the folder; nothing is sent anywhere.
#pragma once

#include <string>

namespace win {

struct CrashReportSettings {
    std::string applicationName;     // e.g. "NorvaPlus - ABC, jsmith"
    std::string applicationVersion;  // e.g. "Built on Dec 15 2026 09:00:00"
    std::string emailSubject;        // kept in the report for whoever forwards it
    std::string reportFolder;        // program path; created when missing
};

// Installs handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT, replacing an earlier
// installation. False when the report folder cannot be created; crashReporterError() then
// says why, and the program runs on without a reporter.
[[nodiscard]] bool installCrashReporter(const CrashReportSettings& settings);
void uninstallCrashReporter();
std::string crashReporterError();

// Report files are named "crash-YYYYMMDD-HHMMSS-<pid>.txt" (UTC).
constexpr const char* kCrashReportPrefix = "crash-";

}  // namespace win
