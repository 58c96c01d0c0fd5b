// Records and items of the report grid.
#include "platform/xtp/report_record.h"

#include "platform/xtp/report_column.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Holds the cell items of a record, and the records of the grid, with each list owning what is
// added to it. An item shows its own caption if one was set and otherwise forms its text from its
// value and format; rarely used settings sit in a block created on first need. A record counts its
// in-place items first and keeps pointers to the added ones behind them. The record list stores
// each record's position in the record and calls its listener before records are deleted.
IMPLEMENT_DYNAMIC(CXTPReportRecordItem, CObject)
IMPLEMENT_SERIAL(CXTPReportRecordItemText, CXTPReportRecordItem, 1)
IMPLEMENT_SERIAL(CXTPReportRecordItemNumber, CXTPReportRecordItem, 1)
IMPLEMENT_SERIAL(CXTPReportRecord, CObject, 1)
IMPLEMENT_DYNAMIC(CXTPReportRecords, CObject)

namespace {

// A small integer cast to a pointer names a string resource, as CString takes it.
bool isResourceId(LPCTSTR psz) { return psz && reinterpret_cast<uintptr_t>(psz) < 0x10000; }

}  // namespace

namespace xtp {

// Takes at most kInline bytes. The tag stores the room left over: an empty text gives kInline and
// a full one 0.
void ItemText::setInline(std::string_view s) noexcept {
    std::memcpy(m_bytes, s.data(), s.size());
    m_bytes[s.size()] = 0;
    m_bytes[kTag] = static_cast<unsigned char>(kInline - s.size());
}

// Leaves the tag and the old pointer in place, so new contents must be written straight
// afterwards, or a second call would free the block again.
void ItemText::release() noexcept {
    if (m_bytes[kTag] != kOnHeap) return;
    char* data;
    // The pointer is kept as plain bytes among the others, so it is copied out rather than read
    // through a cast.
    std::memcpy(&data, m_bytes, sizeof data);
    delete[] data;
}

void ItemText::assign(std::string_view s) {
    if (s.size() <= kInline) {
        // s may lie in this text's own heap block.
        unsigned char copy[kInline];
        std::memcpy(copy, s.data(), s.size());
        release();
        setInline({reinterpret_cast<const char*>(copy), s.size()});
        return;
    }
    // The new block is filled before the old one is released: s may point into the old one, and if
    // the allocation throws, the text is unchanged.
    char* data = new char[s.size() + 1];
    std::memcpy(data, s.data(), s.size());
    data[s.size()] = 0;
    release();
    const auto size = static_cast<uint32_t>(s.size());
    std::memcpy(m_bytes, &data, sizeof data);
    std::memcpy(m_bytes + sizeof data, &size, sizeof size);
    m_bytes[kTag] = kOnHeap;
}

}  // namespace xtp

CXTPReportRecordItem::CXTPReportRecordItem() = default;
CXTPReportRecordItem::~CXTPReportRecordItem() = default;

// Creates the block on first use. Callers that have nothing to store test m_extra first, so plain
// items do without the allocation.
xtp::ReportItemExtra& CXTPReportRecordItem::extra() {
    if (!m_extra) m_extra = std::make_unique<xtp::ReportItemExtra>();
    return *m_extra;
}

CString CXTPReportRecordItem::GetCaption(CXTPReportColumn*) {
    const CString* caption = OwnCaption();
    return caption ? *caption : CString();
}

void CXTPReportRecordItem::SetCaption(LPCTSTR lpszCaption) {
    xtp::ReportItemExtra& e = extra();
    e.caption = lpszCaption;
    // Set for an empty text as well, so a caption that was deliberately made empty is still
    // recorded as set.
    e.hasCaption = true;
}

void CXTPReportRecordItem::ClearCaption() {
    if (!m_extra) return;
    m_extra->caption.Empty();
    m_extra->hasCaption = false;
}

void CXTPReportRecordItem::SetFormatString(LPCTSTR lpszFormat) {
    // The default format needs no storing while the item has no extra block. Once there is one,
    // even the default is written, since it may have to replace an earlier format. The resource
    // test comes before strcmp because such a pointer cannot be read as text.
    if (!m_extra && lpszFormat && !isResourceId(lpszFormat) && std::strcmp(lpszFormat, DefaultFormat()) == 0) return;
    xtp::ReportItemExtra& e = extra();
    e.format = lpszFormat;
    e.hasFormat = true;
}

void CXTPReportRecordItem::SetTooltip(LPCTSTR lpszTooltip) {
    // An empty tooltip is skipped only while there is no extra block; otherwise it must overwrite
    // the earlier one.
    if (!m_extra && (!lpszTooltip || (!isResourceId(lpszTooltip) && !*lpszTooltip))) return;
    extra().tooltip = lpszTooltip;
}

// Orders by the displayed text, ignoring case, so "10" comes before "9" for items that do not
// override this. An item sorts after a missing one.
int CXTPReportRecordItem::Compare(CXTPReportColumn* pColumn, CXTPReportRecordItem* pItem) {
    if (!pItem) return 1;
    const CString a = GetCaption(pColumn);
    const CString b = pItem->GetCaption(pColumn);
    return a.CompareNoCase(b);
}

void CXTPReportRecordItem::OnEditChanged(XTP_REPORTRECORDITEM_ARGS*, LPCTSTR szText) {
    SetCaption(szText);
}

int CXTPReportRecordItem::GetIndex() const { return m_pRecord ? m_pRecord->IndexOf(this) : -1; }

CXTPReportRecordItemText::CXTPReportRecordItemText(LPCTSTR szText) { SetValue(szText); }

void CXTPReportRecordItemText::SetValue(LPCTSTR szText) {
    // Tested first, as a resource number must not be read as an address. The temporary CString
    // lives until assign has copied its text.
    if (isResourceId(szText)) m_text.assign(CString(szText).str());
    else if (szText) m_text.assign(szText);
    else m_text.assign({});
}

CString CXTPReportRecordItemText::GetCaption(CXTPReportColumn*) {
    if (const CString* caption = OwnCaption()) return *caption;
    const CString* format = OwnFormat();
    // A format that would give back the bare text is skipped. With "%s kg" and the text "5" the
    // caption becomes "5 kg".
    if (!format || format->IsEmpty() || *format == _T("%s")) return GetValue();
    CString s;
    s.Format(*format, m_text.view());
    return s;
}

void CXTPReportRecordItemText::OnEditChanged(XTP_REPORTRECORDITEM_ARGS*, LPCTSTR szText) {
    SetValue(szText ? szText : "");
    // A caption set earlier takes precedence over the value in GetCaption, so it has to go for the
    // edit to show.
    ClearCaption();
}

CXTPReportRecordItemNumber::CXTPReportRecordItemNumber(double dValue, LPCTSTR strFormat) : m_dValue(dValue) {
    if (strFormat) SetFormatString(strFormat);
}

CString CXTPReportRecordItemNumber::GetCaption(CXTPReportColumn*) {
    if (const CString* caption = OwnCaption()) return *caption;
    const CString* format = OwnFormat();
    CString s;
    s.Format(format ? format->GetString() : DefaultFormat(), m_dValue);
    return s;
}

int CXTPReportRecordItemNumber::Compare(CXTPReportColumn* pColumn, CXTPReportRecordItem* pItem) {
    // The cast also fails for a null item, which the base class then handles. Two numbers compare
    // by value whatever their formats, so 9 comes before 10.
    auto* other = dynamic_cast<CXTPReportRecordItemNumber*>(pItem);
    if (!other) return CXTPReportRecordItem::Compare(pColumn, pItem);
    if (m_dValue < other->m_dValue) return -1;
    if (m_dValue > other->m_dValue) return 1;
    return 0;
}

void CXTPReportRecordItemNumber::OnEditChanged(XTP_REPORTRECORDITEM_ARGS*, LPCTSTR szText) {
    // strtod reads the leading number and ignores the rest: "12abc" gives 12, and text without a
    // number gives 0.
    m_dValue = std::strtod(szText ? szText : "", nullptr);
    ClearCaption();
}

CXTPReportRecord::CXTPReportRecord() = default;

// RemoveAllItems deletes the added items but keeps the pointer array, which is freed here.
CXTPReportRecord::~CXTPReportRecord() {
    RemoveAllItems();
    delete[] m_items;
}

// Moves only the pointers, so the items stay at their addresses. room must be no smaller than the
// number of added items.
void CXTPReportRecord::growItems(int room) {
    auto** items = new CXTPReportRecordItem*[static_cast<size_t>(room)];
    std::copy(m_items, m_items + (m_itemCount - m_inPlace), items);
    delete[] m_items;
    m_items = items;
    m_itemRoom = room;
}

void CXTPReportRecord::ReserveItems(int count) {
    // In-place items need no slot: reserving 10 with 3 in place asks for room for 7.
    if (count - m_inPlace > m_itemRoom) growItems(count - m_inPlace);
}

CXTPReportRecordItem* CXTPReportRecord::AddItem(CXTPReportRecordItem* pItem) {
    if (!pItem) return nullptr;
    // Room goes 4, 8, 16 and so on, so adding many items seldom copies the array.
    if (m_itemCount - m_inPlace == m_itemRoom) growItems(m_itemRoom < 4 ? 4 : m_itemRoom * 2);
    pItem->m_pRecord = this;
    // The slot is the item's index less the in-place count: with 3 in place, the first added item
    // has index 3 and slot 0.
    m_items[m_itemCount++ - m_inPlace] = pItem;
    return pItem;
}

void CXTPReportRecord::UseItemsInPlace(int count) {
    // Only ahead of every item this record owns, so that those stay the ones in m_items.
    if (m_itemCount != m_inPlace || count <= 0 || m_inPlace + count > 255) return;
    for (int i = m_inPlace; i < m_inPlace + count; ++i) ItemInPlace(i)->m_pRecord = this;
    m_inPlace = static_cast<unsigned char>(m_inPlace + count);
    m_itemCount = m_inPlace;
}

// Only counts the items; unlike UseItemsInPlace it neither calls ItemInPlace nor sets m_pRecord.
// It works only on a record that has no items yet.
void CXTPReportRecord::UseItemsMadeLater(int count) {
    if (m_itemCount != 0 || count <= 0 || count > 255) return;
    m_inPlace = static_cast<unsigned char>(count);
    m_itemCount = count;
}

CXTPReportRecordItem* CXTPReportRecord::GetItem(CXTPReportColumn* pColumn) const {
    return pColumn ? GetItem(pColumn->GetItemIndex()) : nullptr;
}

void CXTPReportRecord::RemoveAllItems() {
    // In-place items are dropped from the count but not deleted, as they were not allocated one by
    // one here. The array and its room remain for reuse.
    for (int i = 0; i < m_itemCount - m_inPlace; ++i) delete m_items[i];
    m_itemCount = 0;
    m_inPlace = 0;
}

int CXTPReportRecord::IndexOf(const CXTPReportRecordItem* pItem) const {
    for (int i = 0; i < m_itemCount; ++i) {
        if (GetItem(i) == pItem) return i;
    }
    return -1;
}

int CXTPReportRecord::GetIndex() const { return m_pRecords ? m_index : -1; }

CXTPReportRecords::~CXTPReportRecords() = default;

CXTPReportRecord* CXTPReportRecords::Add(CXTPReportRecord* pRecord) {
    return InsertAt(GetCount(), pRecord);
}

// Takes ownership and clamps the position: 7 in a list of three appends at 3, and a negative one
// inserts at the front.
CXTPReportRecord* CXTPReportRecords::InsertAt(int nIndex, CXTPReportRecord* pRecord) {
    if (!pRecord) return nullptr;
    if (nIndex < 0) nIndex = 0;
    if (nIndex > GetCount()) nIndex = GetCount();
    pRecord->m_pRecords = this;
    m_records.insert(m_records.begin() + nIndex, std::unique_ptr<CXTPReportRecord>(pRecord));
    renumber(nIndex);
    return pRecord;
}

void CXTPReportRecords::RemoveAt(int nIndex) {
    if (nIndex < 0 || nIndex >= GetCount()) return;
    // The listener runs while the record still exists, because the erase below deletes it.
    if (m_onRemove) m_onRemove(m_records[static_cast<size_t>(nIndex)].get());
    m_records.erase(m_records.begin() + nIndex);
    renumber(nIndex);
}

BOOL CXTPReportRecords::Remove(CXTPReportRecord* pRecord) {
    if (!pRecord || pRecord->m_pRecords != this) return FALSE;
    const int i = pRecord->m_index;
    // Confirms that the stored index really leads to this record before anything is deleted. The
    // index spares a search through the list.
    if (i < 0 || i >= GetCount() || m_records[static_cast<size_t>(i)].get() != pRecord) return FALSE;
    RemoveAt(i);
    return TRUE;
}

void CXTPReportRecords::RemoveAll() {
    // nullptr stands for all records at once, which saves a call for each. An empty list reports
    // nothing.
    if (m_onRemove && !m_records.empty()) m_onRemove(nullptr);
    m_records.clear();
}

CXTPReportRecord* CXTPReportRecords::GetAt(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetCount()) return nullptr;
    return m_records[static_cast<size_t>(nIndex)].get();
}

// Needed after every insertion or removal in the middle, since Remove and GetIndex rely on
// m_index. Records before from keep their positions.
void CXTPReportRecords::renumber(int from) {
    for (int i = from; i < GetCount(); ++i) m_records[static_cast<size_t>(i)]->m_index = i;
}
