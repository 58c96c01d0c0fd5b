// The rows' data of the report grid: records and their items (text, number, check box),
// with the look each cell may carry (alignment, colours, bold) and the item data callers
// hang on a cell. Plain objects: they work the same whether or not a grid window exists,
// so reports filled only for PDF or CSV use them directly.
//
// Ownership: a record owns its items, a CXTPReportRecords list owns its records. Items are
// addressed by their position in the record, which a column names as its item index.
#pragma once

#include "platform/mfc/afx.h"
#include "platform/win/handle_types.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CXTPReportColumn;
class CXTPReportControl;
class CXTPReportRecord;
class CXTPReportRecordItem;
class CXTPReportRecords;
class CXTPReportRow;
namespace xtp {
class ReportModel;
}

// "No colour of its own": the cell takes the grid's colour.
#define XTP_REPORT_COLOR_DEFAULT ((COLORREF)0xFFFFFFFF)
#define XTP_REPORT_NOICON (-1)

// Alignment flags of cells and headers (the DrawText flags).
enum XTPColumnTextAlignment {
    xtpColumnTextLeft = 0x0000,        // DT_LEFT
    xtpColumnTextCenter = 0x0001,      // DT_CENTER
    xtpColumnTextRight = 0x0002,       // DT_RIGHT
    xtpColumnTextWordBreak = 0x0010,   // DT_WORDBREAK: the text wraps within the column
    xtpColumnTextMask = 0x0003,
};

// What an item's in-place operations are told about where they happen.
struct XTP_REPORTRECORDITEM_ARGS {
    CXTPReportControl* pControl = nullptr;
    CXTPReportRow* pRow = nullptr;
    CXTPReportColumn* pColumn = nullptr;
    CXTPReportRecordItem* pItem = nullptr;
};

class CXTPReportRecordItem : public CObject {
    DECLARE_DYNAMIC(CXTPReportRecordItem)
public:
    CXTPReportRecordItem();
    ~CXTPReportRecordItem() override = default;

    // The text shown in the cell. An explicit caption wins; otherwise the item's value.
    virtual CString GetCaption(CXTPReportColumn* pColumn);
    void SetCaption(LPCTSTR lpszCaption);
    void ClearCaption();
    BOOL HasCaption() const { return m_bCaption; }

    // Sorting: negative, 0 or positive as this item orders before, with or after pItem.
    // Items compare their captions without regard to case.
    virtual int Compare(CXTPReportColumn* pColumn, CXTPReportRecordItem* pItem);

    // Called when an in-place edit of the cell ends with a changed text.
    virtual void OnEditChanged(XTP_REPORTRECORDITEM_ARGS* pItemArgs, LPCTSTR szText);
    // Called after the user ticked or cleared the cell's check box.
    virtual void OnCheckChanged(XTP_REPORTRECORDITEM_ARGS* pItemArgs) {}

    // -1 (the default) leaves the column's alignment.
    void SetAlignment(int nAlignment) { m_nAlignment = nAlignment; }
    int GetAlignment() const { return m_nAlignment; }
    void SetBackgroundColor(COLORREF clr) { m_clrBackground = clr; }
    COLORREF GetBackgroundColor() const { return m_clrBackground; }
    void SetTextColor(COLORREF clr) { m_clrText = clr; }
    COLORREF GetTextColor() const { return m_clrText; }
    void SetBold(BOOL bBold = TRUE) { m_bBold = bBold; }
    BOOL IsBold() const { return m_bBold; }

    void SetItemData(DWORD_PTR dwData) { m_dwData = dwData; }
    DWORD_PTR GetItemData() const { return m_dwData; }

    // Editable in place when the grid allows editing and the column does too.
    void SetEditable(BOOL bEditable = TRUE) { m_bEditable = bEditable; }
    BOOL IsEditable() const { return m_bEditable; }

    // A check box drawn in the cell before the caption.
    void HasCheckbox(BOOL bHasCheckbox) { m_bHasCheckbox = bHasCheckbox; }
    BOOL GetHasCheckbox() const { return m_bHasCheckbox; }
    void SetChecked(BOOL bChecked) { m_bChecked = bChecked; }
    BOOL IsChecked() const { return m_bChecked; }

    // printf format of the value ("%s" for texts, "%0.f" for numbers).
    void SetFormatString(LPCTSTR lpszFormat) { m_strFormatString = lpszFormat; }
    CString GetFormatString() const { return m_strFormatString; }
    // A drop-down button at the cell's right edge; a click on it sends the grid's parent
    // XTP_NM_REPORT_INPLACEBUTTONDOWN in place of a click.
    void SetDropButton(BOOL bDropButton = TRUE) { m_bDropButton = bDropButton; }
    BOOL HasDropButton() const { return m_bDropButton; }
    void SetTooltip(LPCTSTR lpszTooltip) { m_strTooltip = lpszTooltip; }
    CString GetTooltip() const { return m_strTooltip; }

    CXTPReportRecord* GetRecord() const { return m_pRecord; }
    // Position in the record, or -1 when the item belongs to none.
    int GetIndex() const;

protected:
    CString m_strCaption;
    BOOL m_bCaption = FALSE;
    CString m_strFormatString;
    CString m_strTooltip;
    int m_nAlignment = -1;
    COLORREF m_clrBackground = XTP_REPORT_COLOR_DEFAULT;
    COLORREF m_clrText = XTP_REPORT_COLOR_DEFAULT;
    BOOL m_bBold = FALSE;
    DWORD_PTR m_dwData = 0;
    BOOL m_bEditable = TRUE;
    BOOL m_bHasCheckbox = FALSE;
    BOOL m_bChecked = FALSE;
    BOOL m_bDropButton = FALSE;

private:
    friend class CXTPReportRecord;
    CXTPReportRecord* m_pRecord = nullptr;
};

class CXTPReportRecordItemText : public CXTPReportRecordItem {
    DECLARE_SERIAL(CXTPReportRecordItemText)
public:
    explicit CXTPReportRecordItemText(LPCTSTR szText = _T(""));

    CString GetCaption(CXTPReportColumn* pColumn) override;
    void OnEditChanged(XTP_REPORTRECORDITEM_ARGS* pItemArgs, LPCTSTR szText) override;

    void SetValue(LPCTSTR szText) { m_strText = szText; }
    void SetValue(CString&& text) { m_strText = std::move(text); }
    const CString& GetValue() const { return m_strText; }

protected:
    CString m_strText;
};

class CXTPReportRecordItemNumber : public CXTPReportRecordItem {
    DECLARE_SERIAL(CXTPReportRecordItemNumber)
public:
    explicit CXTPReportRecordItemNumber(double dValue = 0.0, LPCTSTR strFormat = _T("%0.f"));

    CString GetCaption(CXTPReportColumn* pColumn) override;
    // Numbers sort by value; against an item of another kind they sort by caption.
    int Compare(CXTPReportColumn* pColumn, CXTPReportRecordItem* pItem) override;
    // The edited text is read as a number (digits, point and sign; anything else ends it).
    void OnEditChanged(XTP_REPORTRECORDITEM_ARGS* pItemArgs, LPCTSTR szText) override;

    void SetValue(double dValue) { m_dValue = dValue; }
    double GetValue() const { return m_dValue; }

protected:
    double m_dValue;
};

// One row's data. Records made by class name (DECLARE_SERIAL in a derived class) fill
// themselves in CreateItems.
class CXTPReportRecord : public CObject {
    DECLARE_SERIAL(CXTPReportRecord)
public:
    CXTPReportRecord();
    ~CXTPReportRecord() override;

    // Takes ownership; returns the item.
    CXTPReportRecordItem* AddItem(CXTPReportRecordItem* pItem);
    // Room for `count` items, for a record that knows how many it will hold.
    void ReserveItems(int count) {
        if (count > 0) m_items.reserve(static_cast<size_t>(count));
    }
    // nullptr when out of range.
    CXTPReportRecordItem* GetItem(int nIndex) const;
    CXTPReportRecordItem* GetItem(CXTPReportColumn* pColumn) const;
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    void RemoveAllItems();
    int IndexOf(const CXTPReportRecordItem* pItem) const;

    // The items a record of this class starts with; the base has none.
    virtual void CreateItems() {}

    void SetVisible(BOOL bVisible) { m_bVisible = bVisible; }
    BOOL IsVisible() const { return m_bVisible; }
    void SetEditable(BOOL bEditable = TRUE) { m_bEditable = bEditable; }
    BOOL IsEditable() const { return m_bEditable; }
    void SetExpanded(BOOL bExpanded) { m_bExpanded = bExpanded; }
    BOOL IsExpanded() const { return m_bExpanded; }

    CXTPReportRecords* GetRecords() const { return m_pRecords; }
    // Position in its list, or -1.
    int GetIndex() const;

private:
    friend class CXTPReportRecords;
    friend class CXTPReportControl;
    friend class xtp::ReportModel;
    std::vector<std::unique_ptr<CXTPReportRecordItem>> m_items;
    CXTPReportRecords* m_pRecords = nullptr;
    BOOL m_bVisible = TRUE;
    BOOL m_bEditable = TRUE;
    BOOL m_bExpanded = TRUE;
    // Selection lives with the data, so that it survives re-sorting and repopulating.
    bool m_selected = false;
    int m_index = -1;
};

class CXTPReportRecords : public CObject {
    DECLARE_DYNAMIC(CXTPReportRecords)
public:
    CXTPReportRecords() = default;
    ~CXTPReportRecords() override;

    // Takes ownership; returns the record.
    CXTPReportRecord* Add(CXTPReportRecord* pRecord);
    CXTPReportRecord* InsertAt(int nIndex, CXTPReportRecord* pRecord);
    // Deletes the record.
    void RemoveAt(int nIndex);
    BOOL Remove(CXTPReportRecord* pRecord);
    void RemoveAll();
    // nullptr when out of range.
    CXTPReportRecord* GetAt(int nIndex) const;
    int GetCount() const { return static_cast<int>(m_records.size()); }

    // Told before records are deleted (nullptr: all of them), so that a grid drops the
    // rows that show them at once.
    void setRemoveListener(std::function<void(CXTPReportRecord*)> listener) { m_onRemove = std::move(listener); }

private:
    void renumber(int from);
    std::vector<std::unique_ptr<CXTPReportRecord>> m_records;
    std::function<void(CXTPReportRecord*)> m_onRemove;
};
