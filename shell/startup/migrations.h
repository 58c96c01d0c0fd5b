// The data migrations of the upgrade to version 79: tables that version added (new rate
// scales copied from their predecessors, postcodes, margins, identity documents, streets,
// interest-bearing accounts), the default records it expects, the version mark, the
// installation's PDF password, and records whose meaning changed. Each step stands alone:
// a failure shows its message and the next step runs.
#pragma once

#include "shell/startup/startup_sequence.h"

namespace shell {

// `databaseVersion` is the version found before the upgrade; `oldVersion` is set when the
// user agreed to upgrade from 71 or 72; `newOffice` when the data folder was empty, where
// the tables of older versions are missing without anything being wrong. Each step puts its
// text and a step of the bar into `progress`, the upgrade's window, when there is one.
void MigrateUpgradeData(StartUpHost& host, int64_t startTime, int databaseVersion, bool oldVersion,
                        bool newOffice = false, ProgressSink* progress = nullptr);

// True when a printer value names one of the printer models whose stored names are cleared
// at upgrade: longer than 8 characters and beginning with "HP Laser".
bool IsRetiredPrinterName(const CString& value);

// The cheque-line rules of the balance sheet flags: pass 1 marks BALCHEQ, pass 2 BALAUTO.
bool QualifiesForChequeFlag(bool chequeType, const CString& reference);
bool QualifiesForAutoFlag(bool chequeType, const CString& reference, const CString& refNum);

// A fresh installation PDF password: 32 letters and digits from a secure random source.
CString NewInstallationPassword();

}  // namespace shell
