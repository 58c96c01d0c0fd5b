// The move of a record between the third-party tables: see third_party_transfer.h.
#include "parties/third_party_transfer.h"

#include "core/record_fields.h"
#include "core/record_helpers.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/user_message.h"
#include "parties/third_party_procedures.h"
#include "platform/xbase/xbase.h"

namespace parties {

namespace {

CString ModeOfTable(int table) {
    if (table == kCompanyTable) return kCompanyMode;
    if (table == ThirdPartyTableOf(kAuthorityMode)) return kAuthorityMode;
    if (table == ThirdPartyTableOf(kClientMode)) return kClientMode;
    return "?";
}

void ClearEngineError(CSettlementDoc& doc) {
    if (doc.m_engine && doc.m_engine->errorCode < 0) error4set(doc.m_engine, 0);
}

// Every field of the source's record that is not a memo into the target's field of the
// same name, in the source's order; fields the target lacks are passed over.
void CopyFields(DATA4* source, DATA4* target) {
    for (short j = 1; j <= d4numFields(source); ++j) {
        FIELD4* from = d4fieldJ(source, j);
        if (f4type(from) == 'M') continue;
        const int position = FieldIndexByName(target, f4name(from));
        FIELD4* to = position > 0 ? d4fieldJ(target, short(position)) : nullptr;
        if (!to || f4type(to) == 'M') continue;
        if ((f4type(from) == 'N' || f4type(from) == 'F') && (f4type(to) == 'N' || f4type(to) == 'F')) {
            f4assignDouble(to, f4double(from));
        } else {
            CString text = f4str(from);
            text.TrimRight();
            AssignFieldText(to, text);
        }
    }
}

}  // namespace

bool TransferThirdParty(CSettlementDoc& doc, const CString& mode, const CString& code, int targetTable) {
    const CString targetMode = ModeOfTable(targetTable);
    if (targetMode == "?" || targetTable == ThirdPartyTableOf(mode)) return false;
    const CString padded = PadCode(code);
    TableHandle source;
    if (!OpenThirdPartyTable(doc, mode, source)) return false;
    DATA4* s = source.get();
    if (d4seek(s, padded) != r4success || d4deleted(s)) {
        ClearEngineError(doc);
        return false;
    }
    const long sourceRecord = d4recNo(s);
    // The source is ours before anything is copied: a source that could not be marked
    // afterwards would leave the party live in both tables.
    if (d4lock(s, sourceRecord) != 0) {
        ClearEngineError(doc);
        ShowMessageBox("Error Locking Company File");
        return false;
    }

    TableHandle target;
    if (!OpenThirdPartyTable(doc, targetMode, target)) {
        d4unlock(s);
        return false;
    }
    DATA4* t = target.get();
    const int rc = d4seek(t, padded);
    bool appending = false;
    if (rc == r4success && !d4deleted(t)) {
        CString message;
        CString shown = code;
        shown.TrimRight();
        message.Format("The Code :%s already exists in this database.\nCannot transfer the selected entry across.",
                       static_cast<const char*>(shown));
        ShowMessageBox(message);
        d4unlock(s);
        return false;
    }
    if (rc == r4success) {
        if (d4lock(t, d4recNo(t)) != 0) {
            ClearEngineError(doc);
            d4unlock(s);
            return false;
        }
        d4recall(t);
        // The deleted party's old values go with it.
        d4blank(t);
    } else {
        if (rc < 0 || d4lockAll(t) != 0) {
            ClearEngineError(doc);
            d4unlock(s);
            return false;
        }
        // Without a new record the copy would overwrite the record the table stands on.
        if (AppendStartChecked(t, 1) != 0) {
            ClearEngineError(doc);
            d4unlock(t);
            d4unlock(s);
            return false;
        }
        d4blank(t);
        appending = true;
    }

    CopyFields(s, t);
    if (FIELD4* notes = FindField(s, "Notes"); notes && f4type(notes) == 'M') {
        CString text = f4memoStr(notes);
        text.TrimRight();
        if (!text.IsEmpty()) SetFieldText(t, "NOTES", text);
    }
    const int written = appending ? AppendRecordChecked(t) : d4flush(t);
    if (written != 0) {
        if (!appending) ShowEngineError(written, "flush");
        ClearEngineError(doc);
        d4changed(t, 0);
        d4unlock(t);
        d4unlock(s);
        return false;
    }
    // The copy is written at the unlock of the target: the source stays when it fails.
    if (UnlockAfterWrite(t) != 0) {
        ClearEngineError(doc);
        d4unlock(s);
        return false;
    }
    target.Close();

    SetFieldText(s, "CODE", kDeletedCode);
    SetFieldText(s, "NAME", "");
    SetFieldText(s, "CLASS", "");
    d4delete(s);
    UnlockAfterWrite(s);
    ClearEngineError(doc);
    source.Close();
    ShowMessageBox("Record Transfered");
    return true;
}

}  // namespace parties
