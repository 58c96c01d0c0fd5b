// The "ComboBox" window class on a QComboBox.
#include "platform/mfc/ui/native_controls.h"

#include "platform/mfc/cstring_qt.h"
#include "platform/mfc/ui/controls.h"
#include "platform/mfc/ui/gdi_internal.h"
#include "platform/mfc/ui/hosted.h"
#include "platform/mfc/ui/resources_internal.h"
#include "platform/mfc/ui/native_item_lists.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <cstring>

namespace mfc::ui {
namespace {

// State kept beside the widget in the window record: createWidget makes it, and proc, comboSelect
// and the two signal handlers share it. Messages that edit the list or set the selection work
// under guard and send no selection notifications, while the user's choices arrive through Qt's
// signals or LM_USERSELECT and are reported to the parent.
struct ComboData : NativeData {
    // The selection the program sees, -1 for none. It is kept apart from the widget's own current
    // index because Qt can select an item by itself, as when the first item enters an empty list.
    // Inserts and deletes therefore correct curSel first and then push it back to the widget.
    int curSel = -1;
    // Set while the code here changes the widget. Both signal handlers return at once when they
    // find it set, so such a change is not taken for user input.
    bool guard = false;
    // Zero means no limit; the textEdited handler and WM_CHAR both test for that before they
    // compare lengths.
    UINT limit = 0;
    // Zero means not set, and CB_GETITEMHEIGHT then derives a height from the font.
    int itemHeight = 0;
};

class ComboWidget : public Hosted<QComboBox> {
public:
    using Hosted<QComboBox>::Hosted;
    bool dropped = false;
    void showPopup() override {
        // The parent hears of the drop-down before Qt opens the list, so items it adds in its
        // handler are already there when the popup appears.
        if (WindowRecord* r = record(hwnd())) notifyParentCommand(*r, CBN_DROPDOWN);
        dropped = true;
        QComboBox::showPopup();
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        // Qt may call hidePopup when no list is open; the flag lets CBN_CLOSEUP out only after a
        // matching showPopup.
        if (!dropped) return;
        dropped = false;
        if (WindowRecord* r = record(hwnd())) notifyParentCommand(*r, CBN_CLOSEUP);
    }
};

// Selects an item for both the program and the user. An index outside the list, -1 included,
// clears the selection and the edit text. Only with user set is the parent notified, so a
// selection made by the program stays silent.
void comboSelect(WindowRecord& rec, int index, bool user) {
    auto* d = static_cast<ComboData*>(rec.data.get());
    auto* cb = qobject_cast<QComboBox*>(rec.widget.data());
    if (!cb) return;
    d->guard = true;
    if (index < 0 || index >= cb->count()) {
        d->curSel = -1;
        cb->setCurrentIndex(-1);
        if (cb->isEditable() && cb->lineEdit()) cb->lineEdit()->clear();
    } else {
        d->curSel = index;
        cb->setCurrentIndex(index);
        if (cb->isEditable() && cb->lineEdit()) cb->lineEdit()->setText(cb->itemText(index));
    }
    d->guard = false;
    if (user) {
        // The handle is copied before the first notification because the parent's handler may
        // destroy the window, which would leave rec dangling. The second notification goes out
        // only if the handle still has a record.
        const HWND h = rec.hwnd;
        notifyParentCommand(rec, CBN_SELCHANGE);
        if (WindowRecord* r = record(h)) notifyParentCommand(*r, CBN_SELENDOK);
    }
}

class ComboClass : public WindowClass {
public:
    ComboClass() {
        name = "ComboBox";
        style = CS_DBLCLKS | CS_PARENTDC;
    }
    QWidget* createWidget(WindowRecord& rec, QWidget* parent) override {
        rec.data = std::make_unique<ComboData>();
        const HWND h = rec.hwnd;
        auto* cb = new ComboWidget(h, parent);
        // The low two style bits hold the combo box type. Simple and drop-down boxes get a line
        // edit; a drop-down list does not, so code that touches the text tests for one first.
        const DWORD type = rec.style & 0x3;
        cb->setEditable(type == CBS_DROPDOWN || type == CBS_SIMPLE);
        // Without this, Enter in the line edit would add the typed text to the list as a new item.
        cb->setInsertPolicy(QComboBox::NoInsert);
        cb->setDuplicatesEnabled(true);
        cb->setMaxVisibleItems(30);
        // Qt emits activated for the user's choices only, not for setCurrentIndex. The handler
        // captures the window handle instead of the record and looks the record up each time,
        // since the window may be gone by then.
        QObject::connect(cb, QOverload<int>::of(&QComboBox::activated), cb, [h](int index) {
            WindowRecord* r = record(h);
            if (!r) return;
            auto* d = static_cast<ComboData*>(r->data.get());
            if (d->guard) return;
            d->curSel = index;
            notifyParentCommand(*r, CBN_SELCHANGE);
            if (WindowRecord* again = record(h)) notifyParentCommand(*again, CBN_SELENDOK);
        });
        if (cb->isEditable() && cb->lineEdit()) {
            // A Windows combo box completes nothing of itself; Qt's own inline completion
            // would also undo the selection of a completion the program makes.
            cb->setCompleter(nullptr);
            QObject::connect(cb->lineEdit(), &QLineEdit::textEdited, cb, [h](const QString&) {
                WindowRecord* r = record(h);
                if (!r) return;
                auto* d = static_cast<ComboData*>(r->data.get());
                if (d->guard) return;
                if (d->limit) {
                    auto* c = qobject_cast<QComboBox*>(r->widget.data());
                    // Text past the limit is cut back to its first characters: with a limit of 5,
                    // "abcdef" becomes "abcde". The parent is notified after the cut, so it reads
                    // the shortened text.
                    if (c && (UINT)c->lineEdit()->text().size() > d->limit) {
                        d->guard = true;
                        c->lineEdit()->setText(c->lineEdit()->text().left((int)d->limit));
                        d->guard = false;
                    }
                }
                // Typed text no longer stands for a list item, so CB_GETCURSEL answers -1 from
                // here on.
                d->curSel = -1;
                notifyParentCommand(*r, CBN_EDITUPDATE);
                if (WindowRecord* again = record(h)) notifyParentCommand(*again, CBN_EDITCHANGE);
            });
            cb->lineEdit()->setText(toQ(rec.text));
        }
        return cb;
    }
    CWnd* makeTemporary() override { return new CComboBox; }

    LRESULT proc(WindowRecord& rec, UINT msg, WPARAM wParam, LPARAM lParam) override {
        auto* d = static_cast<ComboData*>(rec.data.get());
        // The cast goes to ComboWidget and not to QComboBox because CB_GETDROPPEDSTATE reads its
        // dropped flag. If the widget is gone, the default procedure takes every message.
        auto* cb = dynamic_cast<ComboWidget*>(rec.widget.data());
        const HWND h = rec.hwnd;
        if (!cb) return defaultProc(rec, msg, wParam, lParam);
        auto textAt = [cb](int i) { return itemText(cb, i); };
        // List messages go to the shared item handler first, and whatever it answers never reaches
        // the switch. Selections it makes come back through comboSelect with user false, so they
        // send no notification.
        if (auto r = itemMessage(kComboItemMessages, static_cast<QComboBox*>(cb), msg, wParam, lParam,
                                 [&rec](int i) { comboSelect(rec, i, false); }))
            return *r;
        switch (msg) {
            case CB_ADDSTRING: {
                const CString text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
                // Only a CBS_SORT box looks for a sorted place; otherwise the item goes to the
                // end. CB_INSERTSTRING does not sort, even in a sorted box.
                const int at = (rec.style & CBS_SORT) ? sortedPosition(cb->count(), text, textAt) : cb->count();
                d->guard = true;
                cb->insertItem(at, toQ(text));
                cb->setItemData(at, QVariant::fromValue<qulonglong>(0), kItemDataRole);
                // An item inserted at or before the selection moves it down by one: with curSel 2
                // and at 1 the same item is now number 3. With no selection, -1 is below any
                // position and stays.
                if (d->curSel >= at) ++d->curSel;
                cb->setCurrentIndex(d->curSel);
                d->guard = false;
                return at;
            }
            case CB_INSERTSTRING: {
                const CString text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
                int at = (int)(LONG_PTR)wParam;
                // A negative index, such as the customary -1, or one past the end appends the
                // item.
                if (at < 0 || at > cb->count()) at = cb->count();
                d->guard = true;
                cb->insertItem(at, toQ(text));
                cb->setItemData(at, QVariant::fromValue<qulonglong>(0), kItemDataRole);
                if (d->curSel >= at) ++d->curSel;
                cb->setCurrentIndex(d->curSel);
                d->guard = false;
                return at;
            }
            case CB_DELETESTRING: {
                const int at = (int)wParam;
                if (at < 0 || at >= cb->count()) return CB_ERR;
                d->guard = true;
                cb->removeItem(at);
                // Deleting the selected item leaves no selection, and deleting an earlier one
                // shifts it up: with curSel 3, removing item 1 gives 2. The reply is the number of
                // items left.
                if (d->curSel == at) d->curSel = -1;
                else if (d->curSel > at) --d->curSel;
                cb->setCurrentIndex(d->curSel);
                d->guard = false;
                return cb->count();
            }
            case CB_RESETCONTENT:
                d->guard = true;
                cb->clear();
                d->curSel = -1;
                if (cb->isEditable() && cb->lineEdit()) cb->lineEdit()->clear();
                d->guard = false;
                return CB_OKAY;
            case CB_GETCURSEL: return d->curSel;
            case CB_SETCURSEL:
                comboSelect(rec, (int)(LONG_PTR)wParam, false);
                // An index of -1 clears the selection and still answers CB_ERR, as Windows does,
                // so that reply does not mean that nothing changed.
                return ((int)(LONG_PTR)wParam >= 0 && (int)(LONG_PTR)wParam < cb->count()) ? (LRESULT)wParam : CB_ERR;
            case CB_LIMITTEXT: d->limit = (UINT)wParam; return TRUE;
            case CB_SHOWDROPDOWN:
                if (wParam) cb->showPopup();
                else cb->hidePopup();
                return TRUE;
            case CB_GETDROPPEDSTATE: return cb->dropped;
            case CB_GETDROPPEDCONTROLRECT: {
                if (!lParam) return CB_ERR;
                RECT r;
                GetWindowRect(h, &r);
                // The height of the open list is an estimate added below the window rectangle:
                // visible rows times row height. With 40 items, 30 visible at most and a font
                // height of 14, that is 30 * 16 = 480 pixels.
                r.bottom += std::min(cb->count(), cb->maxVisibleItems()) * std::max(13, cb->fontMetrics().height() + 2);
                *reinterpret_cast<RECT*>(lParam) = r;
                return TRUE;
            }
            case CB_GETEDITSEL: {
                if (!cb->lineEdit()) return CB_ERR;
                QLineEdit* le = cb->lineEdit();
                // Without a selection both ends are the caret position, so the caller gets an
                // empty range there.
                const int s = le->hasSelectedText() ? le->selectionStart() : le->cursorPosition();
                const int e = le->hasSelectedText() ? s + (int)le->selectedText().size() : s;
                if (wParam) *reinterpret_cast<DWORD*>(wParam) = (DWORD)s;
                if (lParam) *reinterpret_cast<DWORD*>(lParam) = (DWORD)e;
                return MAKELRESULT(s, e);
            }
            case CB_SETEDITSEL: {
                if (!cb->lineEdit()) return CB_ERR;
                // The words are read as signed so that -1 survives. A start of -1 removes the
                // selection and an end of -1 means the end of the text: for "hello", start 2 and
                // end -1 select 3 characters.
                const int s = (short)LOWORD(lParam), e = (short)HIWORD(lParam);
                if (s < 0) cb->lineEdit()->deselect();
                else cb->lineEdit()->setSelection(s, (e < 0 ? (int)cb->lineEdit()->text().size() : e) - s);
                return TRUE;
            }
            case CB_SETITEMHEIGHT: d->itemHeight = (int)lParam; return 0;
            case CB_GETITEMHEIGHT: return d->itemHeight ? d->itemHeight : cb->fontMetrics().height() + 2;
            // The width is set as a minimum, so Qt may still make the list wider.
            case CB_SETDROPPEDWIDTH: cb->view()->setMinimumWidth((int)wParam); return (LRESULT)wParam;
            case CB_GETTOPINDEX: return 0;
            case CB_SETTOPINDEX: return 0;
            case WM_SETTEXT: {
                const CString text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
                rec.text = text;
                if (cb->isEditable() && cb->lineEdit()) {
                    d->guard = true;
                    cb->lineEdit()->setText(toQ(text));
                    d->guard = false;
                    return TRUE;
                }
                // Without a line edit, setting the text means selecting the item found for it; if
                // there is none the selection stays as it was.
                const int i = findItem(cb->count(), -1, text, true, textAt);
                if (i < 0) return CB_ERR;
                comboSelect(rec, i, false);
                return TRUE;
            }
            case WM_GETTEXT:
            case WM_GETTEXTLENGTH: {
                CString t;
                if (cb->isEditable() && cb->lineEdit()) t = fromQ(cb->lineEdit()->text());
                else if (d->curSel >= 0 && d->curSel < cb->count()) t = itemText(cb, d->curSel);
                return msg == WM_GETTEXT ? copyText(t, wParam, lParam) : t.GetLength();
            }
            case LM_USERSELECT: {
                const int i = (int)wParam;
                if (i < 0 || i >= cb->count()) return FALSE;
                // Unlike CB_SETCURSEL, this selects on the user's behalf, so the parent gets
                // CBN_SELCHANGE and CBN_SELENDOK.
                comboSelect(rec, i, true);
                return TRUE;
            }
            case WM_SETFOCUS:
                runQtDefault(h, msg);
                if (WindowRecord* r = record(h)) notifyParentCommand(*r, CBN_SETFOCUS);
                return 0;
            case WM_KILLFOCUS:
                runQtDefault(h, msg);
                if (WindowRecord* r = record(h)) notifyParentCommand(*r, CBN_KILLFOCUS);
                return 0;
            case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_WANTARROWS | (cb->isEditable() ? DLGC_HASSETSEL : 0);
            case WM_PAINT:
                if (!rec.paintBegun) {
                    // Asking for colours sends a message to the parent, whose handler may destroy
                    // this window; the record is looked up again before the palette is touched.
                    const CtlColors c = queryCtlColors(rec, cb->isEditable() ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX);
                    if (WindowRecord* r = record(h)) applyColors(r->widget.data(), c, true);
                }
                runQtDefault(h, msg);
                return 0;
            case WM_CHAR: {
                // A key sent to an editable combo box edits its text as typing would.
                QLineEdit* le = cb->isEditable() ? cb->lineEdit() : nullptr;
                if (!le || runQtDefault(h, msg)) return 0;
                const UINT ch = (UINT)wParam;
                if (ch == 8) {
                    le->backspace();
                } else if (ch >= 0x20) {
                    // Selected text is about to be replaced and does not count. With a limit of 5
                    // and "abcde", a key is refused because 5 - 0 + 1 is 6, but with two
                    // characters selected 5 - 2 + 1 is 4 and it goes in.
                    if (d->limit && (UINT)le->text().size() - (UINT)le->selectedText().size() + 1 > d->limit) {
                        MessageBeep(MB_OK);
                        return 0;
                    }
                    le->insert(toQ(CString((char)ch)));
                } else {
                    return 0;
                }
                d->curSel = -1;
                notifyParentCommand(rec, CBN_EDITUPDATE);
                if (WindowRecord* again = record(h)) notifyParentCommand(*again, CBN_EDITCHANGE);
                return 0;
            }
            case WM_CUT: if (cb->lineEdit()) cb->lineEdit()->cut(); return 0;
            case WM_COPY: if (cb->lineEdit()) cb->lineEdit()->copy(); return 0;
            case WM_PASTE: if (cb->lineEdit()) cb->lineEdit()->paste(); return 0;
            case WM_CLEAR: if (cb->lineEdit()) cb->lineEdit()->del(); return 0;
            default: return defaultProc(rec, msg, wParam, lParam);
        }
    }
};

}  // namespace

void registerComboBoxClass() {
    registerWindowClass(std::make_unique<ComboClass>());
}

}  // namespace mfc::ui
