// The build's lists of firm codes per installation variant: see installation.h.
#include "core/installation.h"

#include "core/text_helpers.h"
#include "core/installation_data.h"  // generated from the build's settings

#include <cstring>

#ifndef NORVA_KEEP_AS_TYPED_FIRMS
// This default stands only when neither the compiler's command line nor an earlier include has
// defined the macro. A replacement has to be a quoted string, because it is handed to
// FirmCodeInList as a const char*.
#define NORVA_KEEP_AS_TYPED_FIRMS ""
#endif
#ifndef NORVA_SKIP_PRINTER_BACKUP_FIRMS
#define NORVA_SKIP_PRINTER_BACKUP_FIRMS ""
#endif
#ifndef NORVA_UNGUARDED_CHEQUE_NUMBERS_FIRMS
#define NORVA_UNGUARDED_CHEQUE_NUMBERS_FIRMS ""
#endif
#ifndef NORVA_TEAM_CHEQUE_BOOKS_FIRMS
#define NORVA_TEAM_CHEQUE_BOOKS_FIRMS ""
#endif
#ifndef NORVA_SECOND_DATABASE_CHEQUE_PRINTER_FIRMS
#define NORVA_SECOND_DATABASE_CHEQUE_PRINTER_FIRMS ""
#endif
#ifndef NORVA_SECOND_CHEQUE_PRINTER_FIRMS
#define NORVA_SECOND_CHEQUE_PRINTER_FIRMS ""
#endif
#ifndef NORVA_SECOND_CHEQUE_BOOK_FIRMS
#define NORVA_SECOND_CHEQUE_BOOK_FIRMS ""
#endif
#ifndef NORVA_MANUAL_LEDGER_REFERENCE_FIRMS
#define NORVA_MANUAL_LEDGER_REFERENCE_FIRMS ""
#endif
#ifndef NORVA_KEEP_DAILY_LOGS_FIRMS
#define NORVA_KEEP_DAILY_LOGS_FIRMS ""
#endif
#ifndef NORVA_SINGLE_DEPOSIT_SLIP_FIRMS
#define NORVA_SINGLE_DEPOSIT_SLIP_FIRMS ""
#endif
#ifndef NORVA_PICK_LIST_ON_TICK_FIRMS
#define NORVA_PICK_LIST_ON_TICK_FIRMS ""
#endif
#ifndef NORVA_LEFT_JUSTIFIED_REFERENCES_FIRMS
#define NORVA_LEFT_JUSTIFIED_REFERENCES_FIRMS ""
#endif
#ifndef NORVA_MORTGAGE_JOURNAL_PAGES_FIRMS
#define NORVA_MORTGAGE_JOURNAL_PAGES_FIRMS ""
#endif
#ifndef NORVA_GENERAL_JOURNAL_PAGES_FIRMS
#define NORVA_GENERAL_JOURNAL_PAGES_FIRMS ""
#endif
#ifndef NORVA_MORTGAGE_JOURNAL_FIRMS
#define NORVA_MORTGAGE_JOURNAL_FIRMS ""
#endif
#ifndef NORVA_REFERENCE_TEAM_FIRMS
#define NORVA_REFERENCE_TEAM_FIRMS ""
#endif
#ifndef NORVA_ADMIN_FEE_FIRMS
#define NORVA_ADMIN_FEE_FIRMS ""
#endif
#ifndef NORVA_SHORT_MISC_FIRMS
#define NORVA_SHORT_MISC_FIRMS ""
#endif
#ifndef NORVA_BANK_CHEQUE_LIST_LANDSCAPE_FIRMS
#define NORVA_BANK_CHEQUE_LIST_LANDSCAPE_FIRMS ""
#endif
#ifndef NORVA_BANK_CHEQUE_LIST_REFERENCE_FIRMS
#define NORVA_BANK_CHEQUE_LIST_REFERENCE_FIRMS ""
#endif

// Compares whole codes, not parts of them. With " CD " and the list "AB; cd,EF", the code becomes
// "CD" and the list "AB, cd,EF"; the token "AB" fails, " cd" is trimmed and matches without regard
// to case. The code "C" would match none of the three.
bool FirmCodeInList(const CString& firmCode, const char* list) {
    CString code = TrimBoth(firmCode);
    // A blank code must leave here: a list such as "A, ,B" has a token that trims to nothing, and
    // a blank code would equal it.
    if (code.IsEmpty()) return false;
    CString rest = list;
    // One separator is enough for the tokenizer once the semicolons are commas. The change is made
    // on a copy, so the caller's list stays as it is.
    rest.Replace(';', ',');
    CToken tokens(rest, ",");
    while (tokens.HasMoreTokens()) {
        if (TrimBoth(tokens.GetNextToken()).CompareNoCase(code) == 0) return true;
    }
    return false;
}

namespace {

// The name is compared exactly, capitals included, and the first row that has it wins; a second
// row of the same name would not be reached. The result points into the table and is not a copy.
const char* OptionFirms(const char* name) {
    for (const InstallationOptionFirms& row : kInstallationOptionFirms)
        if (std::strcmp(row.option, name) == 0) return row.firms;
    // An option without a row still gives a valid pointer, so the result can go straight to
    // FirmCodeInList without a null check.
    return "";
}

}  // namespace

bool FirmSelectsKeepAsTyped(const CString& firmCode) {
    return FirmCodeInList(firmCode, NORVA_KEEP_AS_TYPED_FIRMS);
}

bool FirmSelectsSkipPrinterBackup(const CString& firmCode) {
    return FirmCodeInList(firmCode, NORVA_SKIP_PRINTER_BACKUP_FIRMS);
}

// Works the switches out afresh on each call and caches nothing; a caller that needs several of
// them does best to keep the returned struct.
InstallationOptions InstallationOptionsFor(const CString& firmCode) {
    InstallationOptions o;
    // Goes from the option's name to its row's list and from there to the match with the firm
    // code.
    auto on = [&](const char* name) { return FirmCodeInList(firmCode, OptionFirms(name)); };
    // The texts repeat the member names by hand and the compiler does not compare them. A new
    // switch needs its member, a line here and a row under exactly this spelling; without the line
    // it keeps the member's false.
    o.ClientAccessFields = on("ClientAccessFields");
    o.AltRefWhenCreating = on("AltRefWhenCreating");
    o.AltRefWhenEditing = on("AltRefWhenEditing");
    o.ConfirmNewFileCancel = on("ConfirmNewFileCancel");
    o.BuyerOccupiesDefault = on("BuyerOccupiesDefault");
    o.BusinessAddressLabels = on("BusinessAddressLabels");
    o.RepCompanyEditable = on("RepCompanyEditable");
    o.AgentCompanyEditable = on("AgentCompanyEditable");
    o.DocsDateLabels = on("DocsDateLabels");
    o.LenderToBeAdvised = on("LenderToBeAdvised");
    o.StartSearchAll = on("StartSearchAll");
    o.PlainFileList = on("PlainFileList");
    return o;
}

// Walks the entries between the '|' marks. In "AB=X|CD=Y,Z" with the code "cd", the first '|' is
// at 4, "AB" does not match and start becomes 5; the entry "CD=Y,Z" has its '=' at 2, so the text
// from 3 on, "Y,Z", is returned.
CString ReferenceFirmEntry(const CString& firmCode) {
    const CString code = TrimBoth(firmCode);
    // Without this, an entry with only blanks before its '=' would match a blank code.
    if (code.IsEmpty()) return "";
    // Split by hand: masks keep their blanks.
    const CString all = kReferenceFirms;
    int start = 0;
    // The bound includes the length itself: a text that ends in '|' then gives one last empty
    // entry, which has no '=' and is passed over.
    while (start <= all.GetLength()) {
        int end = all.Find('|', start);
        // The last entry has no '|' behind it and runs to the end of the text.
        if (end < 0) end = all.GetLength();
        const CString entry = all.Mid(start, end - start);
        const int equals = entry.Find('=');
        // Above 0 leaves out entries with no '=' (-1) and with nothing before it (0). Only the
        // first '=' divides, so those in later "rename=MASK" parts stay in the result. The code is
        // trimmed for the comparison, the returned part is not.
        if (equals > 0 && TrimBoth(entry.Left(equals)).CompareNoCase(code) == 0) return entry.Mid(equals + 1);
        start = end + 1;
    }
    return "";
}

bool FirmSelectsUnguardedChequeNumbers(const CString& firmCode) { return FirmCodeInList(firmCode, NORVA_UNGUARDED_CHEQUE_NUMBERS_FIRMS); }

bool FirmSelectsSecondChequeBook(const CString& firmCode) { return FirmCodeInList(firmCode, NORVA_SECOND_CHEQUE_BOOK_FIRMS); }
bool FirmSelectsTeamChequeBooks(const CString& firmCode) { return FirmCodeInList(firmCode, NORVA_TEAM_CHEQUE_BOOKS_FIRMS); }
// Tests the firm code alone; which company database is in use is not looked at here, so that half
// of the condition is the caller's.
bool FirmSelectsSecondDatabaseChequePrinter(const CString& firmCode) {
    return FirmCodeInList(firmCode, NORVA_SECOND_DATABASE_CHEQUE_PRINTER_FIRMS);
}
bool FirmSelectsSecondChequePrinter(const CString& firmCode) {
    return FirmCodeInList(firmCode, NORVA_SECOND_CHEQUE_PRINTER_FIRMS);
}

bool FirmSelectsManualLedgerReference(const CString& firmCode) { return FirmCodeInList(firmCode, NORVA_MANUAL_LEDGER_REFERENCE_FIRMS); }

bool FirmSelectsKeepDailyLogs(const CString& firmCode) { return FirmCodeInList(firmCode, NORVA_KEEP_DAILY_LOGS_FIRMS); }

bool FirmSelectsSingleDepositSlip(const CString& firmCode) { return FirmCodeInList(firmCode, NORVA_SINGLE_DEPOSIT_SLIP_FIRMS); }

bool FirmSelectsPickListOnTick(const CString& firmCode) { return FirmCodeInList(firmCode, NORVA_PICK_LIST_ON_TICK_FIRMS); }

bool FirmSelectsLeftJustifiedReferences(const CString& firmCode) { return FirmCodeInList(firmCode, NORVA_LEFT_JUSTIFIED_REFERENCES_FIRMS); }

bool FirmSelectsMortgageJournalPages(const CString& firmCode) { return FirmCodeInList(firmCode, NORVA_MORTGAGE_JOURNAL_PAGES_FIRMS); }

bool FirmSelectsGeneralJournalPages(const CString& firmCode) { return FirmCodeInList(firmCode, NORVA_GENERAL_JOURNAL_PAGES_FIRMS); }

// This list is separate from that of the mortgage pages above: a firm that needs both variants has
// to be in both.
bool FirmSelectsMortgageJournal(const CString& firmCode) { return FirmCodeInList(firmCode, NORVA_MORTGAGE_JOURNAL_FIRMS); }

bool FirmSelectsReferenceTeam(const CString& firmCode) { return FirmCodeInList(firmCode, NORVA_REFERENCE_TEAM_FIRMS); }

bool FirmSelectsAdminFeeLayout(const CString& firmCode) { return FirmCodeInList(firmCode, NORVA_ADMIN_FEE_FIRMS); }

bool FirmSelectsShortMiscLabel(const CString& firmCode) { return FirmCodeInList(firmCode, NORVA_SHORT_MISC_FIRMS); }

bool FirmSelectsBankChequeListLandscape(const CString& firmCode) {
    return FirmCodeInList(firmCode, NORVA_BANK_CHEQUE_LIST_LANDSCAPE_FIRMS);
}

// Independent of the landscape list, so a firm can have either variant or both.
bool FirmSelectsBankChequeListReference(const CString& firmCode) {
    return FirmCodeInList(firmCode, NORVA_BANK_CHEQUE_LIST_REFERENCE_FIRMS);
}

bool FirmSelectsActingFilesOnly(const CString& firmCode) {
    return FirmCodeInList(firmCode, NORVA_ACTING_FILES_ONLY_FIRMS);
}

bool FirmSelectsReferrerColumn(const CString& firmCode) {
    return FirmCodeInList(firmCode, NORVA_REFERRER_COLUMN_FIRMS);
}

bool FirmSelectsTeamConveyancerList(const CString& firmCode) {
    return FirmCodeInList(firmCode, NORVA_TEAM_CONVEYANCER_LIST_FIRMS);
}

bool FirmSelectsDiscountAndPrice(const CString& firmCode) {
    return FirmCodeInList(firmCode, NORVA_DISCOUNT_AND_PRICE_FIRMS);
}
