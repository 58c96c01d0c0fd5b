// The start-up's first steps: the check that the user's regional settings write dates day
// first with two decimal places, and the reading of the office's shared setup record into
// the session (firm, folders, printers, servers, the print-process port and the next date
// on which the office statistics are sent).
#pragma once

#include "shell/startup/startup_sequence.h"

namespace shell {

// The user's regional formats, read from the user's "Control Panel\International" key
// (sShortDate, iDigits), which the desktop's region settings write; day-first and two
// digits when the values are not there.
struct RegionalFormats {
    CString shortDate;
    int fractionDigits = 2;
};
RegionalFormats ReadRegionalFormats();

// The message that ends the start-up for these formats, or "" when they suit the program.
CString RegionalFormatProblem(const RegionalFormats& formats);

// Shows the problem, sets the session's disconnected flag and asks the main window to
// close; false then.
bool CheckRegionalFormats(CSettlementDoc& doc, const RegionalFormats& formats);

// Reads the setup record into the session and `values`, sends the office statistics when
// they are due, and corrects the print port. False (the start-up has ended) when the setup
// table does not open or its record cannot be read in full.
bool LoadSetupSettings(StartUpHost& host, StartUpValues& values);

// The print port kept in Section3: values of 1024 and below (and text that is no number)
// become 23166.
CString CorrectedPrintPort(const CString& section3);

// The print-server or settlement-server machine: the stored name, else this computer's name
// on the server and the database server address on a workstation; in capitals.
CString ServerMachineName(const CSettlementDoc& doc, const CString& stored);

// The message for a table or index file the start-up cannot read: the file, the engine's
// error and the operation it failed in (code 0: the open failed and showed its own error),
// and what the office should do before anyone logs on.
CString DamagedFileText(const char* what, const CString& path, int code, const char* operation, const char* advice);
extern const char kRepairTableAdvice[];
extern const char kReindexAdvice[];
extern const char kRepairTableOrIndexAdvice[];  // a table whose open (with its index) failed

// The path of a table or index file of the data folder, as the opens name it.
CString DataFilePath(const CSettlementDoc& doc, const char* file);

// The installation's secret files (the machine and user settings stores, which hold the
// master-password hash and the protected passwords, the user's key and the office key):
// any that others may read is tightened to its owner (the office key: to the owner and the
// office group). Files that are not there, or not this user's, are left alone.
void TightenSecretFiles(const CSettlementDoc& doc);

}  // namespace shell
