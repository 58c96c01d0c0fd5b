// The rows' data of the report grid: records and their items (text, number, check box),
// with the look each cell may carry (alignment, colours, bold) and the item data callers
// hang on a cell. Plain objects: they work the same whether or not a grid window exists,
// so reports filled only for PDF or CSV use them directly.
//
// Ownership: a record owns its items (but for those a derived record holds as members), a
// CXTPReportRecords list owns its records. Items are addressed by their position in the
// record, which a column names as its item index.
#pragma once

#include "platform/mfc/afx.h"
#include "platform/win/handle_types.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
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

namespace xtp {

// A cell's text in 16 bytes: up to 15 characters inside, a longer one in a heap block of
// its own length. Most cells are short codes, dates and amounts, and a grid of a million
// rows holds six million of them.
class ItemText {
public:
    ItemText() noexcept { setInline({}); }
    ~ItemText() { release(); }
    ItemText(const ItemText&) = delete;
    ItemText& operator=(const ItemText&) = delete;

    void assign(std::string_view s);
    std::string_view view() const noexcept {
        if (m_bytes[kTag] == kOnHeap) {
            const char* data;
            uint32_t size;
            std::memcpy(&data, m_bytes, sizeof data);
            std::memcpy(&size, m_bytes + sizeof data, sizeof size);
            return {data, size};
        }
        return {reinterpret_cast<const char*>(m_bytes), size_t(kInline - m_bytes[kTag])};
    }

private:
    static constexpr size_t kInline = 15;
    static constexpr size_t kTag = 15;  // kInline - length inside (0 at 15: the NUL), or kOnHeap
    static constexpr unsigned char kOnHeap = 0xFF;
    void setInline(std::string_view s) noexcept;
    void release() noexcept;
    alignas(8) unsigned char m_bytes[16];
};

// What few items set: an own caption, format or tooltip, a look of their own, item data and
// the switches away from their defaults. Made the first time one of them is set.
struct ReportItemExtra {
    CString caption;
    CString format;
    CString tooltip;
    DWORD_PTR data = 0;
    int alignment = -1;
    COLORREF background = XTP_REPORT_COLOR_DEFAULT;
    COLORREF text = XTP_REPORT_COLOR_DEFAULT;
    BOOL bold = FALSE;
    BOOL editable = TRUE;
    BOOL checkbox = FALSE;
    BOOL checked = FALSE;
    BOOL dropButton = FALSE;
    bool hasCaption = false;
    bool hasFormat = false;
};

}  // namespace xtp

class CXTPReportRecordItem : public CObject {
    DECLARE_DYNAMIC(CXTPReportRecordItem)
public:
    CXTPReportRecordItem();
    ~CXTPReportRecordItem() override;

    // The text shown in the cell. An explicit caption wins; otherwise the item's value.
    virtual CString GetCaption(CXTPReportColumn* pColumn);
    void SetCaption(LPCTSTR lpszCaption);
    void ClearCaption();
    BOOL HasCaption() const { return m_extra && m_extra->hasCaption; }

    // Sorting: negative, 0 or positive as this item orders before, with or after pItem.
    // Items compare their captions without regard to case.
    virtual int Compare(CXTPReportColumn* pColumn, CXTPReportRecordItem* pItem);

    // Called when an in-place edit of the cell ends with a changed text.
    virtual void OnEditChanged(XTP_REPORTRECORDITEM_ARGS* pItemArgs, LPCTSTR szText);
    // Called after the user ticked or cleared the cell's check box.
    virtual void OnCheckChanged(XTP_REPORTRECORDITEM_ARGS* pItemArgs) {}

    // -1 (the default) leaves the column's alignment.
    void SetAlignment(int nAlignment) {
        if (m_extra || nAlignment != -1) extra().alignment = nAlignment;
    }
    int GetAlignment() const { return m_extra ? m_extra->alignment : -1; }
    void SetBackgroundColor(COLORREF clr) {
        if (m_extra || clr != XTP_REPORT_COLOR_DEFAULT) extra().background = clr;
    }
    COLORREF GetBackgroundColor() const { return m_extra ? m_extra->background : XTP_REPORT_COLOR_DEFAULT; }
    void SetTextColor(COLORREF clr) {
        if (m_extra || clr != XTP_REPORT_COLOR_DEFAULT) extra().text = clr;
    }
    COLORREF GetTextColor() const { return m_extra ? m_extra->text : XTP_REPORT_COLOR_DEFAULT; }
    void SetBold(BOOL bBold = TRUE) {
        if (m_extra || bBold != FALSE) extra().bold = bBold;
    }
    BOOL IsBold() const { return m_extra ? m_extra->bold : FALSE; }

    void SetItemData(DWORD_PTR dwData) {
        if (m_extra || dwData != 0) extra().data = dwData;
    }
    DWORD_PTR GetItemData() const { return m_extra ? m_extra->data : 0; }

    // Editable in place when the grid allows editing and the column does too.
    void SetEditable(BOOL bEditable = TRUE) {
        if (m_extra || bEditable != TRUE) extra().editable = bEditable;
    }
    BOOL IsEditable() const { return m_extra ? m_extra->editable : TRUE; }

    // A check box drawn in the cell before the caption.
    void HasCheckbox(BOOL bHasCheckbox) {
        if (m_extra || bHasCheckbox != FALSE) extra().checkbox = bHasCheckbox;
    }
    BOOL GetHasCheckbox() const { return m_extra ? m_extra->checkbox : FALSE; }
    void SetChecked(BOOL bChecked) {
        if (m_extra || bChecked != FALSE) extra().checked = bChecked;
    }
    BOOL IsChecked() const { return m_extra ? m_extra->checked : FALSE; }

    // printf format of the value ("%s" for texts, "%0.f" for numbers).
    void SetFormatString(LPCTSTR lpszFormat);
    CString GetFormatString() const {
        return m_extra && m_extra->hasFormat ? m_extra->format : CString(DefaultFormat());
    }
    // A drop-down button at the cell's right edge; a click on it sends the grid's parent
    // XTP_NM_REPORT_INPLACEBUTTONDOWN in place of a click.
    void SetDropButton(BOOL bDropButton = TRUE) {
        if (m_extra || bDropButton != FALSE) extra().dropButton = bDropButton;
    }
    BOOL HasDropButton() const { return m_extra ? m_extra->dropButton : FALSE; }
    void SetTooltip(LPCTSTR lpszTooltip);
    CString GetTooltip() const { return m_extra ? m_extra->tooltip : CString(); }

    CXTPReportRecord* GetRecord() const { return m_pRecord; }
    // Position in the record, or -1 when the item belongs to none.
    int GetIndex() const;

protected:
    // The format an item of this kind has until one is set.
    virtual LPCTSTR DefaultFormat() const { return _T("%s"); }
    // The caption or format set on this item, or nullptr.
    const CString* OwnCaption() const { return m_extra && m_extra->hasCaption ? &m_extra->caption : nullptr; }
    const CString* OwnFormat() const { return m_extra && m_extra->hasFormat ? &m_extra->format : nullptr; }

private:
    friend class CXTPReportRecord;
    xtp::ReportItemExtra& extra();
    CXTPReportRecord* m_pRecord = nullptr;
    std::unique_ptr<xtp::ReportItemExtra> m_extra;
};

class CXTPReportRecordItemText : public CXTPReportRecordItem {
    DECLARE_SERIAL(CXTPReportRecordItemText)
public:
    explicit CXTPReportRecordItemText(LPCTSTR szText = _T(""));

    CString GetCaption(CXTPReportColumn* pColumn) override;
    void OnEditChanged(XTP_REPORTRECORDITEM_ARGS* pItemArgs, LPCTSTR szText) override;

    void SetValue(LPCTSTR szText);
    void SetValue(CString&& text) { m_text.assign(text.str()); }
    // A copy: the text is held compactly, not as a CString.
    CString GetValue() const { return CString(m_text.view()); }

protected:
    xtp::ItemText m_text;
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
    LPCTSTR DefaultFormat() const override { return _T("%0.f"); }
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
    void ReserveItems(int count);
    // nullptr when out of range.
    CXTPReportRecordItem* GetItem(int nIndex) const {
        if (nIndex < 0 || nIndex >= m_itemCount) return nullptr;
        return nIndex < m_inPlace ? ItemInPlace(nIndex) : m_items[nIndex - m_inPlace];
    }
    CXTPReportRecordItem* GetItem(CXTPReportColumn* pColumn) const;
    int GetItemCount() const { return m_itemCount; }
    void RemoveAllItems();
    int IndexOf(const CXTPReportRecordItem* pItem) const;

    // The items a record of this class starts with; the base has none.
    virtual void CreateItems() {}

    void SetVisible(BOOL bVisible) { m_bVisible = bVisible != FALSE; }
    BOOL IsVisible() const { return m_bVisible; }
    void SetEditable(BOOL bEditable = TRUE) { m_bEditable = bEditable != FALSE; }
    BOOL IsEditable() const { return m_bEditable; }
    void SetExpanded(BOOL bExpanded) { m_bExpanded = bExpanded != FALSE; }
    BOOL IsExpanded() const { return m_bExpanded; }

    CXTPReportRecords* GetRecords() const { return m_pRecords; }
    // Position in its list, or -1.
    int GetIndex() const;

protected:
    // For a record that holds its first items as members, so that its row is one heap block:
    // UseItemsInPlace adds `count` of them ahead of any other item, and ItemInPlace gives
    // them by position. They are never deleted here, and once removed not added again.
    void UseItemsInPlace(int count);
    // The same for a record that makes its items when one is first asked for: ItemInPlace
    // makes them and hands each to AdoptItem.
    void UseItemsMadeLater(int count);
    void AdoptItem(CXTPReportRecordItem* item) const { item->m_pRecord = const_cast<CXTPReportRecord*>(this); }
    virtual CXTPReportRecordItem* ItemInPlace(int nIndex) const { return nullptr; }

private:
    friend class CXTPReportRecords;
    friend class CXTPReportControl;
    friend class xtp::ReportModel;
    void growItems(int room);
    CXTPReportRecordItem** m_items = nullptr;  // the items owned, those after the ones in place
    int m_itemCount = 0;
    int m_itemRoom = 0;  // of m_items
    CXTPReportRecords* m_pRecords = nullptr;
    int m_index = -1;
    bool m_bVisible : 1 = true;
    bool m_bEditable : 1 = true;
    bool m_bExpanded : 1 = true;
    // Selection lives with the data, so that it survives re-sorting and repopulating.
    bool m_selected : 1 = false;
    unsigned char m_inPlace = 0;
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
