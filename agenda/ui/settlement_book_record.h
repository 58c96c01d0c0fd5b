// CSettlementBookRecord: one line of the settlement book's grid, made from one booking.
// Nine items, shown by the grid's nine columns in order:
//   0 number  running number                       5 text  conveyancer
//   1 text    "HH:MM-HH:MM" or "*Cancelled*"       6 text  "Settle", "Payout" or "Collect"
//             (data: the row's record number)                (data: acting-for number 3, 1, 2, 0)
//   2 text    place                                7 text  note line 1
//   3 text    "seller - buyer\naddress"            8 text  note line 2
//   4 text    REFNUM as stored (data: 1 settled, 0 not)
// Every item takes the line's colour unless it is "none" (white). The grid owns the record.
#pragma once

#include "agenda/settlement_book_entry.h"
#include "platform/xtp/report_record.h"

class CSettlementBookRecord : public CXTPReportRecord {
    DECLARE_SERIAL(CSettlementBookRecord)
public:
    CSettlementBookRecord() = default;
    CSettlementBookRecord(int number, const CString& times, const CString& place, const CString& seller,
                          const CString& buyer, const CString& address, const CString& reference,
                          const CString& conveyancer, const CString& modeWord, long recordNumber, int settled,
                          COLORREF colour, const CString& actingCode, const CString& note1, const CString& note2);
    // The line of one booking as the book lists it.
    static CSettlementBookRecord* FromLine(int number, const agenda::SettlementBookLine& line);

    // The nine items empty: a number item 0 and eight empty text items.
    void CreateItems() override;

    // Readers of a line.
    long RecordNumber() const;
    CString Reference() const;
    bool IsSettled() const;
    int ActingFor() const;
    CString ItemText(int item) const;
    int Number() const;
};

inline constexpr const char* kCancelledTimes = "*Cancelled*";
