// A client's identity documents: see civ_documents.h.
#include "services/civ_documents.h"

#include "core/date_text.h"
#include "core/record_fields.h"
#include "core/stored_secrets.h"
#include "core/table_access.h"
#include "core/text_helpers.h"
#include "platform/win/clock.h"
#include "platform/xbase/xbase.h"

#include <string>

namespace services {

namespace {

// Loads a client's identity documents into memory and saves them back, with small rules for their
// types, dates, file names and Use mark. LoadClientDocuments reads the live rows by entry date and
// reveals each document number; SaveClientDocuments protects the numbers again, writes the rows
// under a table lock and then dates the client's record. The record number in each entry links the
// two: a negative one asks for an append, any other names the row to rewrite.
constexpr int kClientsTable = 104;
constexpr int kClientsIndex = 52;
constexpr int kClientCivTable = 110;
constexpr int kClientCivIndex = 54;

// The code as wide as the table's CODE, so that "AB" never matches "ABC".
CString PaddedCode(DATA4* t, const CString& code) {
    CString out = code;
    // With a CODE field six wide, "AB" gains four blanks. A longer code is not cut, and without
    // the field the code stays as given.
    if (FIELD4* f = FindField(t, "CODE"))
        while (out.GetLength() < int(f4len(f))) out += ' ';
    return out;
}

CString Today() { return TimeToDbfDate(win::nowSeconds()); }

}  // namespace

const char* const kIdDocumentTypes[kIdDocumentTypeCount] = {
    "Australian Passport",       "Australian Drivers Licence", "Australian Proof of Age Card",
    "Birth Certificate",         "Citizen Certificate",        "Descent Certificate",
    "Resident Visa",             "Medicare Card",              "Centrelink Card",
    "Dept Veteran Affairs Card", "Declaration of Identity",    "Foreign Passport",
    "Visa",                      "Rates Notice for Property",  "Foreign Drivers Licence",
    "Photo ID issued by Govt",   "Scanned/Dragged Documents",  "Verification Form",
    "Marriage Certificate",
};

CString IdDocumentTypeName(int type) {
    return type >= 0 && type < kIdDocumentTypeCount ? CString(kIdDocumentTypes[type]) : CString();
}

bool NamesStoredDocument(const CCIVObject& entry) {
    return entry.m_use || entry.m_type == kScannedDocumentType || entry.m_type == kVerificationFormType ||
           !entry.m_storedPath.IsEmpty();
}

// An entry without a date has m_entered at 0 and gets no mark. The limit is 730 times 86400
// seconds, so an entry 729 days old still shows it and one exactly 730 days old does not.
bool ShowsUseMark(const CCIVObject& entry, int64_t now) {
    return entry.m_type != kVerificationFormType && entry.m_entered > 0 &&
           now - entry.m_entered < kIdentityLifetimeSeconds;
}

// The date is optional, so blanks pass. A short form such as "5/3/2025" has only 8 characters and
// is turned down before it is converted.
bool ValidDateOfId(const CString& text) {
    const CString trimmed = TrimBoth(text);
    if (trimmed.IsEmpty()) return true;
    // A day that does not exist ("31/02/2025") reads as another one; it must read back as typed.
    const int64_t time = trimmed.GetLength() == 10 ? TextDateToTime(trimmed) : 0;
    return time != 0 && TimeToText(time) == trimmed;
}

// A name of 150 characters ending in ".pdf" keeps its first 142 and the 4 of the extension, 146 in
// all. An ending longer than 10 characters with its dot, or a dot in first place, is not taken as
// an extension, and the name is simply cut.
CString ShortenedDocumentName(const CString& name) {
    if (name.GetLength() <= kMaxDocumentNumber) return name;
    const int dot = name.ReverseFind('.');
    const CString extension = dot > 0 && name.GetLength() - dot <= 10 ? name.Mid(dot) : CString();
    return name.Left(kMaxDocumentNumber - extension.GetLength()) + extension;
}

bool LoadClientDocuments(CSettlementDoc& doc, const CString& clientCode, CivEntries& out) {
    out.clear();
    TableHandle civ;
    if (OpenTable(doc, civ.Slot(), kClientCivTable, 0) != 1) return false;
    DATA4* t = civ.get();
    RELATE4* relation = relate4init(t);
    if (!relation) return false;
    const std::string query = "CODE = " + xbase::quoteLiteral(PaddedCode(t, clientCode).str()) + " .AND. .NOT. DELETED()";
    if (relate4querySet(relation, query.c_str()) == 0 && relate4sortSet(relation, "ENTERED") == 0) {
        for (int rc = relate4top(relation); rc == r4success; rc = relate4skip(relation, 1)) {
            auto entry = std::make_unique<CCIVObject>();
            entry->m_type = FieldInt(t, "DOC_TYPE");
            entry->m_number = RevealDocumentName(doc, FieldText(t, "Doc_Num"));
            entry->m_entered = DbfDateToTime(FieldTextTrimmed(t, "ENTERED"));
            // Saving uses this number to rewrite the same row instead of appending a second one.
            entry->m_record = d4recNo(t);
            entry->m_dateOfId = DbfDateToText(FieldTextTrimmed(t, "SITED"));
            entry->m_location = FieldTextTrimmed(t, "ID_LOC");
            entry->m_performedBy = FieldTextTrimmed(t, "ID_BY");
            entry->m_use = FieldTrue(t, "USE");
            out.push_back(std::move(entry));
        }
    }
    // The relation works on the open table, so it is freed here, before civ goes out of scope on
    // return.
    relate4free(relation, 0);
    error4set(doc.m_engine, 0);
    return true;
}

CivSave SaveClientDocuments(CSettlementDoc& doc, const CString& clientCode, CivEntries& entries) {
    // Every number in protected form first: none goes into the table in clear.
    std::vector<CString> stored(entries.size());
    // This pass ends before the table is opened, so one number that can't be protected refuses the
    // save with no row changed. Results are kept by position, so entries must keep its order until
    // the rows are written.
    for (size_t i = 0; i < entries.size(); ++i)
        if (!ProtectStoredSecret(doc, entries[i]->m_number, stored[i])) return CivSave::Refused;
    {
        TableHandle civ;
        if (!OpenIndexedTable(doc, civ, kClientCivTable, kClientCivIndex)) return CivSave::Refused;
        DATA4* t = civ.get();
        if (d4lockAll(t) != 0) {
            error4set(d4code(t), 0);
            return CivSave::Refused;
        }
        for (size_t i = 0; i < entries.size(); ++i) {
            CCIVObject& e = *entries[i];
            if (e.m_record < 0) {
                if (AppendStartChecked(t, 0) != 0) continue;
                // Empties the new record first, so fields not set below hold no leftovers from
                // another row.
                d4blank(t);
                SetFieldText(t, "CODE", clientCode);
                // Set only on append: rewriting an entry keeps the day it was first entered, which
                // the Use mark is counted from.
                SetFieldText(t, "Entered", TimeToDbfDate(e.m_entered));
            } else if (GoRecordChecked(t, e.m_record) != 0) {
                continue;
            }
            SetFieldInt(t, "DOC_TYPE", e.m_type);
            SetFieldText(t, "Doc_Num", stored[i]);
            SetFieldText(t, "SITED", TextDateToDbf(TrimBoth(e.m_dateOfId)));
            SetFieldText(t, "ID_LOC", e.m_location);
            SetFieldText(t, "ID_BY", e.m_performedBy);
            SetFieldTrue(t, "USE", e.m_use);
            if (e.m_record < 0) {
                // The number is known only once the append succeeds. Keeping it makes a second
                // save of the same list rewrite this row rather than add a duplicate.
                if (AppendRecordChecked(t) == 0) e.m_record = d4recNo(t);
            } else {
                d4flush(t);
            }
        }
        d4unlock(t);
    }
    TableHandle clients;
    if (OpenIndexedTable(doc, clients, kClientsTable, kClientsIndex) &&
        SeekLive(clients.get(), PaddedCode(clients.get(), clientCode))) {
        DATA4* c = clients.get();
        const long record = d4recNo(c);
        // One record is enough here, so other clients stay open to other users, unlike the
        // document table, which is locked whole while its rows are written.
        if (d4lock(c, record) == 0) {
            // This is the day of the save, not the entry date of a document.
            SetFieldText(c, "CIVDate", Today());
            d4unlock(c);
        } else {
            error4set(d4code(c), 0);
        }
    }
    return CivSave::Saved;
}

}  // namespace services
