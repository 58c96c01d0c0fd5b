// The archive index (vededove\prarchiv, one record per archived file) as the archive list
// and the archive entry sheet read it, without windows: the search over one of four fields
// and the loading of one entry with its agents' company names.
//
//  1. The search text enters the query only through xbase::quoteLiteral: whatever it holds,
//     it is searched for literally.
//  2. Deleted index records are never hits; hits come in REFNUM order.
//  3. Loading an entry writes nothing.
#pragma once

#include "core/settlement_doc.h"

#include <vector>

struct DATA4;

namespace archive {

constexpr int kArchiveIndexTableNumber = 30;
constexpr int kArchiveIndexRefIndex = 12;

// The choices of "Search On", in the order of the box.
enum ArchiveSearchField { kSearchReference = 0, kSearchConveyancer, kSearchAddress, kSearchBuyerSeller };

// One hit of a search.
struct CArchiveDataList {
    CString m_reference;  // REFNUM as stored
    CString m_convey;     // the texts without trailing blanks
    CString m_address;
    CString m_purchaser;
    CString m_vendor;
    long m_recordNumber = 0;
    int m_diskNumber = 0;
};

// The query of a search for `text` (already in capitals) on `field`.
CString ArchiveSearchQuery(int field, const CString& text);

// Runs the search on the open index table (its REF_TAG selected) with its progress window;
// "Reference number has not been archived." when nothing matched. `hits` is replaced.
void SearchArchiveIndex(DATA4* index, int field, const CString& text, std::vector<CArchiveDataList>& hits);

// What the archive entry sheet shows, as the boxes show it.
struct ArchiveEntryTexts {
    bool found = false;
    CString reference, convey, address, vendor, purchaser;
    CString openDate, cancelDate, settleDate, archiveDate;
    CString salePrice, disburse, disburseGst, diskNumber;
    CString settScale, settFee, settGst, settTotal;
    CString agentScale, agentFee, agentGst, agentTotal;
    // Referring agent, seller's real estate and settlement agents, buyer's likewise.
    CString fromName, fromComp, fromCompName;
    CString vRealName, vRealComp, vRealCompName;
    CString vSettName, vSettComp, vSettCompName;
    CString pRealName, pRealComp, pRealCompName;
    CString pSettName, pSettComp, pSettCompName;
};

// Opens the index anew and reads the reference's record; `found` false (and every text
// empty) when the table does not open or holds no such record.
ArchiveEntryTexts LoadArchiveEntry(CSettlementDoc& doc, const CString& reference);

extern const char kNotArchivedMessage[];      // "Reference number has not been archived."
extern const char kCannotOpenArchiveMessage[];  // "Cannot open the Archive File.\n..."

}  // namespace archive
