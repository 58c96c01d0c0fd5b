// The cheque and receipt inquiry: see register_inquiry.h.
#include "trust/register_inquiry.h"

#include "core/date_text.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "platform/xbase/xbase.h"
#include "trust/trust_tables.h"

#include <cctype>

namespace trust {

// Finds a cheque, electronic payment or receipt by number in the unpresented tables and copies its
// fields out as text. The typed text is cut to its leading digits, so "1234 x" searches for 1234
// and text without them searches for 0. The kind picks the table, and for the cheque table also
// the EFTCHQ condition.
long LeadingNumber(const CString& text) {
    long number = 0;
    for (int i = 0; i < text.GetLength() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        // Stops after nine digits at most, so the value stays within a 32-bit long.
        if (number > 99999999L) break;  // beyond any register number
        number = number * 10 + (text[i] - '0');
    }
    return number;
}

// Leaves found untouched when it returns false.
bool FindRegisterRecord(CSettlementDoc& doc, RegisterKind kind, const CString& numberText, RegisterRecord& found) {
    const bool receipt = kind == RegisterKind::Receipt;
    TableHandle table;
    if (OpenTable(doc, table.Slot(), receipt ? kUreceiptTable : kUchequeTable, 0) != 1) return false;
    INDEX4* index = nullptr;
    if (OpenIndex(doc, table.get(), &index, receipt ? kUreceiptNumIndex : kUchequeNumIndex) != 1) return false;
    const long number = LeadingNumber(numberText);
    CString query;
    if (receipt) query.Format("NUMBER = %ld", number);
    else query.Format(kind == RegisterKind::Eft ? "NUMBER = %ld .AND. EFTCHQ" : "NUMBER = %ld .AND. .NOT. EFTCHQ", number);
    DATA4* t = table.get();
    RELATE4* r = relate4init(t);
    if (!r) return false;
    bool any = false;
    if (relate4querySet(r, query) == 0) {
        // When several rows share the number, each overwrites the one before, so the last row
        // visited is returned.
        for (int rc = relate4top(r); rc == r4success; rc = relate4skip(r, 1)) {
            any = true;
            found.reference = FieldTextTrimmed(t, "REFNUM");
            found.transNum = FieldTextTrimmed(t, "TRANSNUM");
            found.transDate = DbfDateToText(FieldTextTrimmed(t, "TRANSDATE"));
            found.name = FieldTextTrimmed(t, "NAME");
            found.amount = FieldTextTrimmed(t, "AMOUNT");
            found.presented = FieldTextTrimmed(t, "PRESENTED");
            found.presentedDate = DbfDateToText(FieldTextTrimmed(t, "PRESNTDATE"));
            found.add1 = FieldTextTrimmed(t, "ADD1");
            found.add2 = FieldTextTrimmed(t, "ADD2");
            found.add3 = FieldTextTrimmed(t, "ADD3");
            // One output field serves both tables: the deposit number for a receipt, the EFTCHQ
            // flag otherwise.
            found.eftOrDeposit = FieldTextTrimmed(t, receipt ? "DEPOSITNUM" : "EFTCHQ");
            found.conveyancer = FieldTextTrimmed(t, "CONVEY");
            found.drawer = FieldTextTrimmed(t, "DRAWER");
            // The query does not leave out deleted rows, so this mark is how the caller tells them
            // from live ones.
            found.deleted = d4deleted(t) ? "Y" : "N";
            found.type = receipt ? FieldTextTrimmed(t, "TYPE") : CString();
            // Numbers without the field's leading blanks.
            for (CString* number : {&found.transNum, &found.amount, &found.eftOrDeposit, &found.type}) number->TrimLeft();
        }
    }
    relate4free(r, 0);
    return any;
}

}  // namespace trust
