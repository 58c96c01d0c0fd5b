// Behaviours that differ per installation, selected by the firm's code (setup COMPANY).
// Which codes select a variant is fixed when the program is built (the CMake cache
// variables of this folder), never read from the data.
#pragma once

#include "platform/mfc/cstring.h"

// Names are kept exactly as the firm typed them: no proper-casing at all.
bool FirmSelectsKeepAsTyped(const CString& firmCode);
// The printer-settings backup is not written at shut-down.
bool FirmSelectsSkipPrinterBackup(const CString& firmCode);

// The trust account's variants.
// Lowering the cheque or manual cheque number needs only Yes, no access code.
bool FirmSelectsUnguardedChequeNumbers(const CString& firmCode);
// A handwritten cheque is a cheque of the second cheque book (totals record 18 numbers it).
bool FirmSelectsSecondChequeBook(const CString& firmCode);
// The ledger editor proposes no reference for a new ledger.
bool FirmSelectsManualLedgerReference(const CString& firmCode);
// End of day never empties the daily logs.
bool FirmSelectsKeepDailyLogs(const CString& firmCode);
// End of day prints no duplicate deposit slip.
bool FirmSelectsSingleDepositSlip(const CString& firmCode);
// The automatic journals' pick list variant of ticking a line.
bool FirmSelectsPickListOnTick(const CString& firmCode);
// The automatic run writes the destination's REFNUM left-justified to 9.
bool FirmSelectsLeftJustifiedReferences(const CString& firmCode);
// The automatic journal options have the mortgage pages (records 21 to 40).
bool FirmSelectsMortgageJournalPages(const CString& firmCode);
// The automatic journal options have the general pages.
bool FirmSelectsGeneralJournalPages(const CString& firmCode);
