// The settlement book's row and day reader: see settlement_book_entry.h.
#include "agenda/settlement_book_entry.h"

#include "core/date_text.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/xbase/xbase.h"

namespace agenda {

// Reads the settlement book's rows and derives from them the codes, words and colours its lines
// are shown with. SettlementBookReader must be opened before ReadDay, which otherwise returns no
// lines. ReadDay seeks the day's key, copies each row with ReadSettlementBookEntry, drops rows of
// other teams and then looks the file up in props for its address and acting code. REFNUM is the
// one reference kept with its padding, because that same text is sought in props and its last
// character is the team letter.
SettlementBookEntry ReadSettlementBookEntry(DATA4* t) {
    SettlementBookEntry e;
    e.record = d4recNo(t);
    e.cancelled = d4deleted(t) != 0;
    e.refNum = FieldText(t, "REFNUM");
    e.progId = FieldTextTrimmed(t, "PROGID");
    e.mode = FieldTextTrimmed(t, "MODE");
    e.convey = FieldTextTrimmed(t, "CONVEY");
    e.vendor = FieldTextTrimmed(t, "VENDOR");
    e.purchaser = FieldTextTrimmed(t, "PURCHASER");
    e.place = FieldTextTrimmed(t, "PLACE");
    e.dateSett = FieldTextTrimmed(t, "DATESETT");
    e.startTime = FieldTextTrimmed(t, "STIMESETT");
    e.endTime = FieldTextTrimmed(t, "ETIMESETT");
    e.line1 = FieldTextTrimmed(t, "LINE1");
    e.line2 = FieldTextTrimmed(t, "LINE2");
    e.buyerConfirmed = FieldTrue(t, "BUYERCONF");
    e.sellerConfirmed = FieldTrue(t, "SELLCONF");
    e.completed = FieldTextTrimmed(t, "COMPLETED");
    e.comment = FieldTextTrimmed(t, "COMMENT");
    return e;
}

bool OpenSettlementBookForWriting(CSettlementDoc& doc, TableHandle& settbook) {
    INDEX4* index = nullptr;
    if (OpenTable(doc, settbook.Slot(), kSettbookTable, 0) != 1) return false;
    // A row written while one of the indexes is not open would be missing from that index, so the
    // table is given up unless both opened.
    if (OpenIndex(doc, settbook.get(), &index, kSettbookDateIndex) == 1 &&
        OpenIndex(doc, settbook.get(), &index, kSettbookRefIndex) == 1)
        return true;
    settbook.Close();
    return false;
}

CString SettlementActingCode(const CString& sellerAgent, const CString& buyerAgent, const CString& firmCode) {
    const CString firm = TrimTrailing(firmCode);
    // Trailing blanks are removed on both sides first: with firm code "ABC", a seller's agent
    // stored as "ABC  " and a buyer's agent "XYZ" give "V".
    const bool seller = TrimTrailing(sellerAgent) == firm, buyer = TrimTrailing(buyerAgent) == firm;
    if (seller && buyer) return "B";
    if (seller) return "V";
    if (buyer) return "P";
    return "N";
}

// The number works as a set of bits: SettledClients::Copy tests 2 and 1 separately, so 3 covers
// both sides.
int ActingForNumber(const CString& code) {
    if (code == "B") return 3;
    if (code == "V") return 1;
    if (code == "P") return 2;
    return 0;
}

CString SettlementModeWord(const CString& mode) {
    if (mode.Left(1) == "S") return "Settle";
    if (mode.Left(1) == "P") return "Payout";
    return "Collect";
}

CString SettlementTimesText(const CString& start, const CString& end) { return start.Left(5) + "-" + end.Left(5); }

COLORREF SettlementLineColour(const SettlementBookEntry& e) {
    // The order of the tests matters: a settled booking is green even when one or both
    // confirmations are missing.
    if (e.Settled()) return kSettledColour;
    if (e.buyerConfirmed && e.sellerConfirmed) return kConfirmedColour;
    if (e.buyerConfirmed || e.sellerConfirmed) return kHalfConfirmedColour;
    return kNoLineColour;
}

bool TeamLetterFits(const CString& refNum, const CString& userTeam) {
    const CString team = TrimTrailing(userTeam);
    // A reference shorter than the padded nine characters ends in a blank, so it is listed for
    // teams other than "M" and "R". An empty reference is treated the same way, which also keeps
    // the index from going below 0.
    const char letter = refNum.IsEmpty() ? ' ' : refNum[refNum.GetLength() - 1];
    if (team == "M") return letter == 'M';
    if (team == "R") return letter == 'R';
    return letter == 'C' || letter == ' ';
}

SettlementBookReader::~SettlementBookReader() { Close(); }

void SettlementBookReader::Close() {
    if (m_book) d4close(m_book);
    if (m_props) d4close(m_props);
    // Clearing the pointers lets Close run again without closing a table twice; Open and the
    // destructor both rely on this.
    m_book = m_props = nullptr;
}

bool SettlementBookReader::Open() {
    Close();
    INDEX4* index = nullptr;
    // The chain stops at the first failure, so one table may be open while the other is still
    // null; Close copes with either.
    const bool ok = OpenTable(m_doc, &m_props, kPropsTable, 0) == 1 &&
                    OpenTable(m_doc, &m_book, kSettbookTable, 0) == 1 &&
                    OpenIndex(m_doc, m_book, &index, kSettbookDateIndex) == 1 &&
                    OpenIndex(m_doc, m_props, &index, kSettbookPropsRefIndex) == 1;
    if (!ok) Close();
    return ok;
}

std::vector<SettlementBookLine> SettlementBookReader::ReadDay(int64_t day, const SettlementTeamFilter& filter) {
    std::vector<SettlementBookLine> lines;
    if (!m_book || !m_props || day == 0) return lines;
    const CString key = TimeToDbfDate(day);
    const CString shown = TimeToText(day);
    // The props seek inside the loop moves another table, so the walk's place in the book is not
    // disturbed.
    for (int rc = d4seek(m_book, key); rc == r4success; rc = d4seekNext(m_book, key)) {
        SettlementBookLine line;
        line.entry = ReadSettlementBookEntry(m_book);
        if (DbfDateToText(line.entry.dateSett) != shown) continue;
        if (!filter.Passes(line.entry.refNum)) continue;
        // A booking whose file is not found in props is still listed, with the defaults of
        // SettlementBookLine.
        if (d4seek(m_props, line.entry.refNum) == r4success) {
            line.address = FieldTextTrimmed(m_props, "PROPADD");
            line.actingCode = SettlementActingCode(FieldText(m_props, "V_SETTCOMP"), FieldText(m_props, "P_SETTCOMP"),
                                                   m_doc.GetFirmCode(false));
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace agenda
