// One line of the settlement book's grid: see settlement_book_record.h.
#include "agenda/ui/settlement_book_record.h"

// Packs one booking into a grid line and reads it back. Items are found by position alone, so the
// constructor, CreateItems, the readers and the grid's columns have to agree on the same order.
// Values that are not shown, such as the record number, travel as item data on a visible item.
// FromLine is the way from a booking to a line: it picks the texts, codes and colour and passes
// them to the constructor.
IMPLEMENT_SERIAL(CSettlementBookRecord, CXTPReportRecord, 1)

CSettlementBookRecord::CSettlementBookRecord(int number, const CString& times, const CString& place,
                                             const CString& seller, const CString& buyer, const CString& address,
                                             const CString& reference, const CString& conveyancer,
                                             const CString& modeWord, long recordNumber, int settled,
                                             COLORREF colour, const CString& actingCode, const CString& note1,
                                             const CString& note2) {
    CString names;
    // The line break puts the address below the names inside one cell, so the grid needs word wrap
    // in this column and rows of variable height.
    names.Format("%s - %s\n%s", seller.GetString(), buyer.GetString(), address.GetString());
    AddItem(new CXTPReportRecordItemNumber(number));
    // AddItem returns the item it added, which lets the hidden value be attached at once.
    // RecordNumber reads it back from item 1.
    AddItem(new CXTPReportRecordItemText(times))->SetItemData(DWORD_PTR(recordNumber));
    AddItem(new CXTPReportRecordItemText(place));
    AddItem(new CXTPReportRecordItemText(names));
    AddItem(new CXTPReportRecordItemText(reference))->SetItemData(DWORD_PTR(settled));
    AddItem(new CXTPReportRecordItemText(conveyancer));
    AddItem(new CXTPReportRecordItemText(modeWord))->SetItemData(DWORD_PTR(agenda::ActingForNumber(actingCode)));
    AddItem(new CXTPReportRecordItemText(note1));
    AddItem(new CXTPReportRecordItemText(note2));
    // Without a colour of its own the line keeps the grid's background, alternate shading
    // included.
    if (colour == agenda::kNoLineColour) return;
    for (int i = 0; i < GetItemCount(); ++i) GetItem(i)->SetBackgroundColor(colour);
}

// Makes the line with new; it belongs to the grid once it has been added there.
CSettlementBookRecord* CSettlementBookRecord::FromLine(int number, const agenda::SettlementBookLine& line) {
    const agenda::SettlementBookEntry& e = line.entry;
    // The marker is more than display text: the view compares item 1 with the same constant to
    // tell whether a booking is cancelled.
    const CString times = e.cancelled ? CString(kCancelledTimes) : agenda::SettlementTimesText(e.startTime, e.endTime);
    return new CSettlementBookRecord(number, times, e.place, e.vendor, e.purchaser, line.address, e.refNum, e.convey,
                                     agenda::SettlementModeWord(e.mode), e.record, e.Settled() ? 1 : 0,
                                     agenda::SettlementLineColour(e), line.actingCode, e.line1, e.line2);
}

// A record made by the default constructor has no items until this runs. The kinds must match the
// other constructor, because the readers cast items to the number or text type.
void CSettlementBookRecord::CreateItems() {
    AddItem(new CXTPReportRecordItemNumber(0));
    for (int i = 0; i < 8; ++i) AddItem(new CXTPReportRecordItemText());
}

long CSettlementBookRecord::RecordNumber() const {
    const CXTPReportRecordItem* item = GetItem(1);
    // -1 stands for a line without items, so it cannot be mistaken for a record number of 0.
    return item ? long(item->GetItemData()) : -1;
}

CString CSettlementBookRecord::Reference() const { return ItemText(4); }

bool CSettlementBookRecord::IsSettled() const {
    const CXTPReportRecordItem* item = GetItem(4);
    return item && item->GetItemData() == 1;
}

int CSettlementBookRecord::ActingFor() const {
    const CXTPReportRecordItem* item = GetItem(6);
    // A missing item gives 0, which is also one of the stored acting-for numbers, so callers
    // cannot tell the two apart.
    return item ? int(item->GetItemData()) : 0;
}

CString CSettlementBookRecord::ItemText(int index) const {
    // The cast gives null for a missing item and for one that is not text; both read as an empty
    // string.
    auto* text = dynamic_cast<CXTPReportRecordItemText*>(GetItem(index));
    return text ? text->GetValue() : CString();
}

int CSettlementBookRecord::Number() const {
    auto* number = dynamic_cast<CXTPReportRecordItemNumber*>(GetItem(0));
    return number ? int(number->GetValue()) : 0;
}
