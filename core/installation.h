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
// The balance sheet's mortgage-journal variant: a file whose reference key ends in "M" takes
// the mortgage set of journal codes, the sales rep is characters 3 and 4 of the key, and the
// fee split folds the land-information enquiry fee into "Enquiry Fees.".
bool FirmSelectsMortgageJournal(const CString& firmCode);
// The settlement book lists the user's team's references only (the team letter that ends
// REFNUM), with a "Display All Teams" box.
bool FirmSelectsReferenceTeam(const CString& firmCode);

// The Fees & Duties sheet's disbursement pages: the bank cheque row carries the firm's
// administration fee and only searches, that fee, the estimate and the totals are shown; the
// misc row's label is "Misc. Expenses" and the tax rows are hidden.
bool FirmSelectsAdminFeeLayout(const CString& firmCode);
bool FirmSelectsShortMiscLabel(const CString& firmCode);

// The cheque run's variants: two cheque books chosen by the requesting user's team; the
// second cheque printer when working on the second company database; always the second
// cheque printer.
bool FirmSelectsTeamChequeBooks(const CString& firmCode);
bool FirmSelectsSecondDatabaseChequePrinter(const CString& firmCode);
bool FirmSelectsSecondChequePrinter(const CString& firmCode);

// The bank cheque list's variants: laid out A4 landscape instead of portrait; a fourth
// column with each cheque's file reference.
bool FirmSelectsBankChequeListLandscape(const CString& firmCode);
bool FirmSelectsBankChequeListReference(const CString& firmCode);

// The management reports' variants: the new files and settlement fees reports leave out the
// files the firm acts on for neither party; the file status report has a referrer column.
bool FirmSelectsActingFilesOnly(const CString& firmCode);
bool FirmSelectsReferrerColumn(const CString& firmCode);
// The scan dialog's conveyancer list holds only the users of the logged-on user's team.
bool FirmSelectsTeamConveyancerList(const CString& firmCode);
// The settlement date report's layout of three rows a file with discounts, price and
// contract date.
bool FirmSelectsDiscountAndPrice(const CString& firmCode);

// True when the firm code (trimmed, any case) is one of the codes of `list`, separated by
// commas or semicolons: how every folder's variant list is read.
bool FirmCodeInList(const CString& firmCode, const char* list);

// The installation options: named switches, each off unless the build lists the firm's code
// for it (NORVA_OPTION_<Name>_FIRMS, comma separated).
struct InstallationOptions {
    bool ClientAccessFields = false;     // payment references and party passwords on the file
    bool AltRefWhenCreating = false;     // the Alt Ref box when a file is created
    bool AltRefWhenEditing = false;      // the Alt Ref box when a file is edited
    bool ConfirmNewFileCancel = false;   // Cancel of the new-file sheet asks first
    bool BuyerOccupiesDefault = false;   // a new file's buyer occupies the property
    bool BusinessAddressLabels = false;
    bool RepCompanyEditable = false;
    bool AgentCompanyEditable = false;
    bool DocsDateLabels = false;
    bool LenderToBeAdvised = false;
    bool StartSearchAll = false;
    bool PlainFileList = false;
};
InstallationOptions InstallationOptionsFor(const CString& firmCode);

// The build's reference entry for the firm: "Layout[,rename=MASK]..." after "CODE=" in
// NORVA_REFERENCE_FIRMS, or "" when the firm has none (core/reference_settings.h reads it).
CString ReferenceFirmEntry(const CString& firmCode);
