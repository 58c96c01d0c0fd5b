// What the combo box and the list box share: their items' search, sorted insertion, item
// data, and the item messages both answer alike under their own numbers (CB_ and LB_).
#pragma once

#include "platform/mfc/ui/native_controls.h"

#include <QComboBox>
#include <QListWidget>

#include <cstring>
#include <functional>
#include <optional>

namespace mfc::ui {

constexpr int kItemDataRole = Qt::UserRole + 1;

inline int compareNoCase(const CString& a, const CString& b) { return a.CompareNoCase(b); }

// The search of LB_FINDSTRING / CB_FINDSTRING: after `start`, wrapping round.
template <class TextAt>
int findItem(int count, int start, const CString& what, bool exact, TextAt textAt) {
    if (count <= 0) return -1;
    const int first = (start < 0 || start >= count) ? 0 : start + 1;
    for (int n = 0; n < count; ++n) {
        const int i = (first + n) % count;
        const CString t = textAt(i);
        if (exact ? compareNoCase(t, what) == 0 : compareNoCase(t.Left(what.GetLength()), what) == 0) return i;
    }
    return -1;
}

// Where a sorted list puts a new item: after the items that compare below or equal.
inline int sortedPosition(int count, const CString& text, const std::function<CString(int)>& textAt) {
    int lo = 0, hi = count;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (compareNoCase(textAt(mid), text) <= 0) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

inline int itemCount(QComboBox* cb) { return cb->count(); }
inline int itemCount(QListWidget* lw) { return lw->count(); }
inline CString itemText(QComboBox* cb, int i) { return fromQ(cb->itemText(i)); }
inline CString itemText(QListWidget* lw, int i) {
    QListWidgetItem* it = lw->item(i);
    return it ? fromQ(it->text()) : CString();
}
inline qulonglong itemData(QComboBox* cb, int i) { return cb->itemData(i, kItemDataRole).toULongLong(); }
inline qulonglong itemData(QListWidget* lw, int i) { return lw->item(i)->data(kItemDataRole).toULongLong(); }
inline void setItemData(QComboBox* cb, int i, qulonglong v) {
    cb->setItemData(i, QVariant::fromValue(v), kItemDataRole);
}
inline void setItemData(QListWidget* lw, int i, qulonglong v) {
    lw->item(i)->setData(kItemDataRole, QVariant::fromValue(v));
}

// The numbers one of the two classes gives the shared item messages.
struct ItemMessages {
    UINT getCount, getText, getTextLen, find, findExact, selectString, getData, setData;
};
inline constexpr ItemMessages kComboItemMessages{CB_GETCOUNT,        CB_GETLBTEXT,    CB_GETLBTEXTLEN, CB_FINDSTRING,
                                                 CB_FINDSTRINGEXACT, CB_SELECTSTRING, CB_GETITEMDATA,  CB_SETITEMDATA};
inline constexpr ItemMessages kListItemMessages{LB_GETCOUNT,        LB_GETTEXT,      LB_GETTEXTLEN,  LB_FINDSTRING,
                                                LB_FINDSTRINGEXACT, LB_SELECTSTRING, LB_GETITEMDATA, LB_SETITEMDATA};

// Answers one of the shared item messages; nothing when msg is not one of them. select
// takes the item a SELECTSTRING found. Both classes' error value is -1 (CB_ERR, LB_ERR).
template <class Widget, class Select>
std::optional<LRESULT> itemMessage(const ItemMessages& m, Widget* w, UINT msg, WPARAM wParam, LPARAM lParam,
                                   Select select) {
    constexpr LRESULT kError = -1;
    const int count = itemCount(w);
    const int i = (int)(LONG_PTR)wParam;
    const bool valid = i >= 0 && i < count;
    auto textAt = [w](int k) { return itemText(w, k); };
    if (msg == m.getCount) return count;
    if (msg == m.getText) {
        if (!valid || !lParam) return kError;
        const CString t = itemText(w, i);
        std::memcpy(reinterpret_cast<char*>(lParam), t.GetString(), (size_t)t.GetLength() + 1);
        return t.GetLength();
    }
    if (msg == m.getTextLen) return valid ? itemText(w, i).GetLength() : kError;
    if (msg == m.find || msg == m.findExact) {
        const CString what = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
        return findItem(count, i, what, msg == m.findExact, textAt);
    }
    if (msg == m.selectString) {
        const CString what = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
        const int found = findItem(count, i, what, false, textAt);
        if (found >= 0) select(found);
        return found;
    }
    if (msg == m.getData) return valid ? (LRESULT)itemData(w, i) : kError;
    if (msg == m.setData) {
        if (!valid) return kError;
        setItemData(w, i, (qulonglong)lParam);
        return TRUE;
    }
    return std::nullopt;
}

}  // namespace mfc::ui
