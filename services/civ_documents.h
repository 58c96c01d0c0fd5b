// A client's identity documents without their window: the document types, one entry in
// memory, and the entries loaded from and saved to the clientciv table with the client's
// CIVDate. The identification dialog edits such a list; the Australia Post form appends its
// own entry.
#pragma once

#include "core/settlement_doc.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace services {

inline constexpr int kIdDocumentTypeCount = 19;
inline constexpr int kScannedDocumentType = 16;
inline constexpr int kVerificationFormType = 17;
// An entry younger than this (730 days) shows the Use mark.
inline constexpr int64_t kIdentityLifetimeSeconds = 63072000;
// The longest document number or file name whose protected form fits Doc_Num (C 254).
inline constexpr int kMaxDocumentNumber = 146;

// "Australian Passport" (0) to "Marriage Certificate" (18).
extern const char* const kIdDocumentTypes[kIdDocumentTypeCount];
// The type's name; "" outside the list.
CString IdDocumentTypeName(int type);

// One entry: a document seen or stored for the client.
class CCIVObject {
public:
    virtual ~CCIVObject() = default;
    CString m_number;  // the document number, or a stored document's file name
    int m_type = 0;
    int64_t m_entered = 0;  // local midnight of the day it was entered
    CString m_dateOfId;     // "Date of ID", dd/mm/yyyy or ""
    CString m_location, m_performedBy;
    long m_record = -1;  // -1: not yet in the table
    bool m_use = false;
    CString m_storedPath;  // a dropped file not yet moved into the CIV folder
};
using CivEntries = std::vector<std::unique_ptr<CCIVObject>>;

// Whether the entry stands for a stored document (a scan, a drop, a verification form, or the
// use flag): its number is then that document's file name.
bool NamesStoredDocument(const CCIVObject& entry);
// The Use mark: entered less than 730 days before `now`, never for a verification form.
bool ShowsUseMark(const CCIVObject& entry, int64_t now);
// "Date of ID" as typed: empty, or a real day as dd/mm/yyyy.
bool ValidDateOfId(const CString& text);
// A dropped or scanned file's name shortened before its extension so that it stays within
// the stored limit.
CString ShortenedDocumentName(const CString& name);

// The client's live entries, in the order they were entered. False when the table could not
// be opened (the opener has said so); `out` is then empty.
bool LoadClientDocuments(CSettlementDoc& doc, const CString& clientCode, CivEntries& out);

enum class CivSave {
    Saved,     // every entry written, CIVDate set
    Refused,   // the table or its lock was refused: nothing written, CIVDate unchanged
};
// Writes the entries (new ones appended, the others rewritten by their record numbers; the
// numbers of the new ones are kept in the entries), then the client's CIVDate.
CivSave SaveClientDocuments(CSettlementDoc& doc, const CString& clientCode, CivEntries& entries);

}  // namespace services
