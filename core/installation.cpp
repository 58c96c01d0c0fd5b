// The build's lists of firm codes per installation variant: see installation.h.
#include "core/installation.h"

#include "core/text_helpers.h"

#ifndef NORVA_KEEP_AS_TYPED_FIRMS
#define NORVA_KEEP_AS_TYPED_FIRMS ""
#endif
#ifndef NORVA_SKIP_PRINTER_BACKUP_FIRMS
#define NORVA_SKIP_PRINTER_BACKUP_FIRMS ""
#endif
#ifndef NORVA_UNGUARDED_CHEQUE_NUMBERS_FIRMS
#define NORVA_UNGUARDED_CHEQUE_NUMBERS_FIRMS ""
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

namespace {

// `list` holds codes separated by commas or semicolons; codes compare trimmed, any case.
bool CodeInList(const CString& firmCode, const char* list) {
    CString code = TrimBoth(firmCode);
    if (code.IsEmpty()) return false;
    CString rest = list;
    rest.Replace(';', ',');
    CToken tokens(rest, ",");
    while (tokens.HasMoreTokens()) {
        if (TrimBoth(tokens.GetNextToken()).CompareNoCase(code) == 0) return true;
    }
    return false;
}

}  // namespace

bool FirmSelectsKeepAsTyped(const CString& firmCode) {
    return CodeInList(firmCode, NORVA_KEEP_AS_TYPED_FIRMS);
}

bool FirmSelectsSkipPrinterBackup(const CString& firmCode) {
    return CodeInList(firmCode, NORVA_SKIP_PRINTER_BACKUP_FIRMS);
}

bool FirmSelectsUnguardedChequeNumbers(const CString& firmCode) { return CodeInList(firmCode, NORVA_UNGUARDED_CHEQUE_NUMBERS_FIRMS); }

bool FirmSelectsSecondChequeBook(const CString& firmCode) { return CodeInList(firmCode, NORVA_SECOND_CHEQUE_BOOK_FIRMS); }

bool FirmSelectsManualLedgerReference(const CString& firmCode) { return CodeInList(firmCode, NORVA_MANUAL_LEDGER_REFERENCE_FIRMS); }

bool FirmSelectsKeepDailyLogs(const CString& firmCode) { return CodeInList(firmCode, NORVA_KEEP_DAILY_LOGS_FIRMS); }

bool FirmSelectsSingleDepositSlip(const CString& firmCode) { return CodeInList(firmCode, NORVA_SINGLE_DEPOSIT_SLIP_FIRMS); }

bool FirmSelectsPickListOnTick(const CString& firmCode) { return CodeInList(firmCode, NORVA_PICK_LIST_ON_TICK_FIRMS); }

bool FirmSelectsLeftJustifiedReferences(const CString& firmCode) { return CodeInList(firmCode, NORVA_LEFT_JUSTIFIED_REFERENCES_FIRMS); }

bool FirmSelectsMortgageJournalPages(const CString& firmCode) { return CodeInList(firmCode, NORVA_MORTGAGE_JOURNAL_PAGES_FIRMS); }

bool FirmSelectsGeneralJournalPages(const CString& firmCode) { return CodeInList(firmCode, NORVA_GENERAL_JOURNAL_PAGES_FIRMS); }
