// Records and items of the report grid.
#include "platform/xtp/report_record.h"

#include "platform/xtp/report_column.h"

#include <cstdlib>

IMPLEMENT_DYNAMIC(CXTPReportRecordItem, CObject)
IMPLEMENT_SERIAL(CXTPReportRecordItemText, CXTPReportRecordItem, 1)
IMPLEMENT_SERIAL(CXTPReportRecordItemNumber, CXTPReportRecordItem, 1)
IMPLEMENT_SERIAL(CXTPReportRecord, CObject, 1)
IMPLEMENT_DYNAMIC(CXTPReportRecords, CObject)

CXTPReportRecordItem::CXTPReportRecordItem() : m_strFormatString(_T("%s")) {}

CString CXTPReportRecordItem::GetCaption(CXTPReportColumn*) { return m_strCaption; }

void CXTPReportRecordItem::SetCaption(LPCTSTR lpszCaption) {
    m_strCaption = lpszCaption;
    m_bCaption = TRUE;
}

void CXTPReportRecordItem::ClearCaption() {
    m_strCaption.Empty();
    m_bCaption = FALSE;
}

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

CXTPReportRecordItemText::CXTPReportRecordItemText(LPCTSTR szText) : m_strText(szText ? szText : "") {}

CString CXTPReportRecordItemText::GetCaption(CXTPReportColumn*) {
    if (m_bCaption) return m_strCaption;
    if (m_strFormatString.IsEmpty() || m_strFormatString == _T("%s")) return m_strText;
    CString s;
    s.Format(m_strFormatString, m_strText);
    return s;
}

void CXTPReportRecordItemText::OnEditChanged(XTP_REPORTRECORDITEM_ARGS*, LPCTSTR szText) {
    m_strText = szText ? szText : "";
    ClearCaption();
}

CXTPReportRecordItemNumber::CXTPReportRecordItemNumber(double dValue, LPCTSTR strFormat)
    : m_dValue(dValue) {
    m_strFormatString = strFormat ? strFormat : _T("%0.f");
}

CString CXTPReportRecordItemNumber::GetCaption(CXTPReportColumn*) {
    if (m_bCaption) return m_strCaption;
    CString s;
    s.Format(m_strFormatString, m_dValue);
    return s;
}

int CXTPReportRecordItemNumber::Compare(CXTPReportColumn* pColumn, CXTPReportRecordItem* pItem) {
    auto* other = dynamic_cast<CXTPReportRecordItemNumber*>(pItem);
    if (!other) return CXTPReportRecordItem::Compare(pColumn, pItem);
    if (m_dValue < other->m_dValue) return -1;
    if (m_dValue > other->m_dValue) return 1;
    return 0;
}

void CXTPReportRecordItemNumber::OnEditChanged(XTP_REPORTRECORDITEM_ARGS*, LPCTSTR szText) {
    m_dValue = std::strtod(szText ? szText : "", nullptr);
    ClearCaption();
}

CXTPReportRecord::CXTPReportRecord() = default;
CXTPReportRecord::~CXTPReportRecord() = default;

CXTPReportRecordItem* CXTPReportRecord::AddItem(CXTPReportRecordItem* pItem) {
    if (!pItem) return nullptr;
    pItem->m_pRecord = this;
    m_items.emplace_back(pItem);
    return pItem;
}

CXTPReportRecordItem* CXTPReportRecord::GetItem(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetItemCount()) return nullptr;
    return m_items[static_cast<size_t>(nIndex)].get();
}

CXTPReportRecordItem* CXTPReportRecord::GetItem(CXTPReportColumn* pColumn) const {
    return pColumn ? GetItem(pColumn->GetItemIndex()) : nullptr;
}

void CXTPReportRecord::RemoveAllItems() { m_items.clear(); }

int CXTPReportRecord::IndexOf(const CXTPReportRecordItem* pItem) const {
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == pItem) return static_cast<int>(i);
    }
    return -1;
}

int CXTPReportRecord::GetIndex() const { return m_pRecords ? m_index : -1; }

CXTPReportRecords::~CXTPReportRecords() = default;

CXTPReportRecord* CXTPReportRecords::Add(CXTPReportRecord* pRecord) {
    return InsertAt(GetCount(), pRecord);
}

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
    if (m_onRemove) m_onRemove(m_records[static_cast<size_t>(nIndex)].get());
    m_records.erase(m_records.begin() + nIndex);
    renumber(nIndex);
}

BOOL CXTPReportRecords::Remove(CXTPReportRecord* pRecord) {
    if (!pRecord || pRecord->m_pRecords != this) return FALSE;
    const int i = pRecord->m_index;
    if (i < 0 || i >= GetCount() || m_records[static_cast<size_t>(i)].get() != pRecord) return FALSE;
    RemoveAt(i);
    return TRUE;
}

void CXTPReportRecords::RemoveAll() {
    if (m_onRemove && !m_records.empty()) m_onRemove(nullptr);
    m_records.clear();
}

CXTPReportRecord* CXTPReportRecords::GetAt(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetCount()) return nullptr;
    return m_records[static_cast<size_t>(nIndex)].get();
}

void CXTPReportRecords::renumber(int from) {
    for (int i = from; i < GetCount(); ++i) m_records[static_cast<size_t>(i)]->m_index = i;
}
