// The "Edit" window class: single- and multi-line edits with their EM_ messages.
#include "platform/mfc/ui/native_controls.h"

#include "platform/mfc/cstring_qt.h"
#include "platform/mfc/ui/controls.h"
#include "platform/mfc/ui/gdi_internal.h"
#include "platform/mfc/ui/hosted.h"
#include "platform/mfc/ui/resources_internal.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>
#include <cstring>

namespace mfc::ui {
namespace {

// ---- Edit -----------------------------------------------------------------------------------

struct EditData : NativeData {
    // Counted in Windows characters, so a line break in a multi-line edit uses up two.
    UINT limit = 32767;
    // onTextChanged returns at once while this is set, so neither the limit nor the change
    // notifications apply to that text.
    bool suppress = false;  // the layer itself is changing the text
    // Kept only to answer EM_GETPASSWORDCHAR; the widget hides the text with Qt's own echo
    // character.
    TCHAR passwordChar = '*';
    // The text after the last accepted change. onTextChanged compares its length with the limit to
    // tell an edit that crosses the limit from text that was already longer.
    CString lastText;
};

using LineEdit = Hosted<QLineEdit>;
using TextEdit = Hosted<QPlainTextEdit>;

// Chooses the widget in createWidget: QPlainTextEdit when true, QLineEdit when false.
bool multiline(const WindowRecord& rec) { return (rec.style & ES_MULTILINE) != 0; }

// Windows keeps CR LF in multi-line text; Qt keeps LF.
QString toWidgetText(const CString& s, bool ml) {
    QString q = toQ(s);
    if (ml) {
        // The pair has to be replaced before the single CR. In the other order "a\r\nb" would
        // become "a\n\nb", with an empty line between.
        q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        q.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    return q;
}

// Reads the text from the widget, which holds the current state, and turns each LF back into CR
// LF. Lengths and positions taken from the result are thus Windows ones. The text in the record
// serves only when there is no edit widget.
CString editText(const WindowRecord& rec) {
    QWidget* w = rec.widget.data();
    if (auto* le = qobject_cast<QLineEdit*>(w)) return fromQ(le->text());
    if (auto* te = qobject_cast<QPlainTextEdit*>(w)) {
        QString q = te->toPlainText();
        q.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        return fromQ(q);
    }
    return rec.text;
}

// Replaces the whole text without any notification, and marks it unmodified. The limit is not
// applied here. Setting the text also resets the widget's caret, so a caller that wants to keep it
// must read it first.
void setEditText(WindowRecord& rec, const CString& text) {
    auto* d = static_cast<EditData*>(rec.data.get());
    QWidget* w = rec.widget.data();
    d->suppress = true;
    if (auto* le = qobject_cast<QLineEdit*>(w)) {
        le->setText(toQ(text));
        le->setModified(false);
    } else if (auto* te = qobject_cast<QPlainTextEdit*>(w)) {
        te->setPlainText(toWidgetText(text, true));
        te->document()->setModified(false);
    }
    d->suppress = false;
    d->lastText = text;
}

// The caret and selection in Windows character positions (CR LF counts two).
void getSel(const WindowRecord& rec, int& start, int& end) {
    QWidget* w = rec.widget.data();
    start = end = 0;
    if (auto* le = qobject_cast<QLineEdit*>(w)) {
        if (le->hasSelectedText()) {
            start = le->selectionStart();
            end = start + (int)le->selectedText().size();
        } else {
            start = end = le->cursorPosition();
        }
    } else if (auto* te = qobject_cast<QPlainTextEdit*>(w)) {
        const QTextCursor c = te->textCursor();
        auto winPos = [te](int pos) {
            // Each earlier line break adds one, as Windows counts CR and LF. In "ab\ncd" the
            // letter c is at Qt position 3 in block 1, which gives 4, its place in "ab\r\ncd".
            return pos + te->document()->findBlock(pos).blockNumber();
        };
        start = winPos(c.selectionStart());
        end = winPos(c.selectionEnd());
    }
    // Positions count Windows-1252 characters; the texts are one-to-one in length.
}

// Takes Windows positions, the inverse of getSel. A start of -1 removes the selection and a
// negative end means the end of the text, so 0 and -1 select everything. Positions past the end
// are pulled back to it.
void setSel(WindowRecord& rec, int start, int end) {
    QWidget* w = rec.widget.data();
    const int len = editText(rec).GetLength();
    if (start == -1) { end = start = -1; }
    if (end < 0 || end > len) end = len;
    if (start > len) start = len;
    if (auto* le = qobject_cast<QLineEdit*>(w)) {
        if (start < 0) {
            le->deselect();
            return;
        }
        // QLineEdit takes a start and a length, so reversed ends are put in order first. The
        // multi-line branch needs no swap, as its cursor keeps an anchor and a position in either
        // order.
        if (start > end) std::swap(start, end);
        le->setSelection(start, end - start);
    } else if (auto* te = qobject_cast<QPlainTextEdit*>(w)) {
        auto qtPos = [te](int winPos) {
            // Each earlier line break counts two in Windows positions.
            int pos = winPos;
            // Walks to the block that holds the Windows position, then takes off one for each
            // break before it. For "ab\ncd", position 4 is past the first block's end at 2, so
            // block 1 gives 4 - 1 = 3. Position 3, between CR and LF, gives 2, the end of the
            // first line.
            QTextBlock b = te->document()->firstBlock();
            while (b.isValid() && b.next().isValid() && winPos > b.position() + b.length() - 1 + b.blockNumber()) b = b.next();
            pos = winPos - b.blockNumber();
            // Qt's character count includes a final paragraph separator, so the last valid cursor
            // position is one less.
            return std::max(0, std::min(pos, te->document()->characterCount() - 1));
        };
        QTextCursor c = te->textCursor();
        if (start < 0) {
            c.clearSelection();
        } else {
            c.setPosition(qtPos(start));
            c.setPosition(qtPos(end), QTextCursor::KeepAnchor);
        }
        te->setTextCursor(c);
    }
}

// Sends EN_UPDATE and then EN_CHANGE. The parent's handler for the first may destroy the window,
// so the second goes out only if the handle still has a record; callers must not rely on rec
// afterwards.
void notifyEditChange(WindowRecord& rec) {
    const HWND h = rec.hwnd;
    notifyParentCommand(rec, EN_UPDATE);
    if (WindowRecord* r = record(h)) notifyParentCommand(*r, EN_CHANGE);
}

// Puts the Windows edit control on a QLineEdit or a QPlainTextEdit. Typed characters and pastes
// are checked against style and limit before they go into the widget; the widget's textChanged
// signal then leads to onTextChanged, which enforces the limit once more and notifies the parent.
// Text set by WM_SETTEXT bypasses that signal handler through suppress.
class EditClass : public WindowClass {
public:
    EditClass() {
        name = "Edit";
        style = CS_DBLCLKS | CS_PARENTDC;
        cursor = LoadCursor(nullptr, IDC_IBEAM);
    }
    QWidget* createWidget(WindowRecord& rec, QWidget* parent) override {
        rec.data = std::make_unique<EditData>();
        auto* d = static_cast<EditData*>(rec.data.get());
        const HWND h = rec.hwnd;
        if (multiline(rec)) {
            auto* te = new TextEdit(h, parent);
            // The initial text goes in before textChanged is connected, so creating the control
            // reports no change.
            te->setPlainText(toWidgetText(rec.text, true));
            // Either horizontal scrolling style turns wrapping off; without one, lines wrap at the
            // width of the widget.
            te->setLineWrapMode((rec.style & (ES_AUTOHSCROLL | WS_HSCROLL)) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
            // Scroll bars follow the styles strictly, on or off, instead of Qt's default of
            // showing them when needed.
            te->setVerticalScrollBarPolicy((rec.style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
            te->setHorizontalScrollBarPolicy((rec.style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
            te->setReadOnly(rec.style & ES_READONLY);
            te->setTabChangesFocus(true);
            if (!(rec.style & WS_BORDER) && !(rec.exStyle & WS_EX_CLIENTEDGE)) te->setFrameShape(QFrame::NoFrame);
            QObject::connect(te, &QPlainTextEdit::textChanged, te, [h] { onTextChanged(h, true); });
            d->lastText = rec.text;
            return te;
        }
        auto* le = new LineEdit(h, parent);
        le->setText(toQ(rec.text));
        le->setFrame((rec.style & WS_BORDER) || (rec.exStyle & WS_EX_CLIENTEDGE));
        le->setReadOnly(rec.style & ES_READONLY);
        if (rec.style & ES_PASSWORD) le->setEchoMode(QLineEdit::Password);
        if (rec.style & ES_RIGHT) le->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        else if (rec.style & ES_CENTER) le->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        le->setContextMenuPolicy(Qt::DefaultContextMenu);
        QObject::connect(le, &QLineEdit::textChanged, le, [h] { onTextChanged(h, false); });
        d->lastText = rec.text;
        return le;
    }
    CWnd* makeTemporary() override { return new CEdit; }
    // Brings the widget in line with rec.style, which the caller must have updated already; the
    // old and new values passed in are not used. A single-line edit takes over read-only, password
    // and alignment, a multi-line one only read-only.
    void styleChanged(WindowRecord& rec, DWORD, DWORD) override {
        QWidget* w = rec.widget.data();
        if (auto* le = qobject_cast<QLineEdit*>(w)) {
            le->setReadOnly(rec.style & ES_READONLY);
            le->setEchoMode((rec.style & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
            if (rec.style & ES_RIGHT) le->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            else if (rec.style & ES_CENTER) le->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
            else le->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        } else if (auto* te = qobject_cast<QPlainTextEdit*>(w)) {
            te->setReadOnly(rec.style & ES_READONLY);
        }
        if (w) w->update();
    }

    static void onTextChanged(HWND h, bool ml) {
        WindowRecord* rec = record(h);
        // Changes during creation, or after the record is gone, are not reported.
        if (!rec || rec->creating) return;
        auto* d = static_cast<EditData*>(rec->data.get());
        if (d->suppress) return;
        CString now = editText(*rec);
        // A user's edit (paste, drop) past the limit is cut back, as the control refuses it.
        if ((UINT)now.GetLength() > d->limit && (UINT)d->lastText.GetLength() <= d->limit) {
            int s, e;
            // The caret is read before setEditText resets it. With a limit of 5, dropping "xyz"
            // into "abcd" after the b gives "abxyzcd", cut to "abxyz" with the caret at 5.
            getSel(*rec, s, e);
            now = now.Left((int)d->limit);
            setEditText(*rec, now);
            setSel(*rec, std::min(s, now.GetLength()), std::min(s, now.GetLength()));
            notifyParentCommand(*rec, EN_MAXTEXT);
            // The handler of EN_MAXTEXT may have destroyed the window, so the record is fetched
            // anew before it is used again.
            rec = record(h);
            if (!rec) return;
        }
        d->lastText = now;
        (void)ml;
        notifyEditChange(*rec);
    }

    LRESULT proc(WindowRecord& rec, UINT msg, WPARAM wParam, LPARAM lParam) override {
        auto* d = static_cast<EditData*>(rec.data.get());
        const HWND h = rec.hwnd;
        QWidget* w = rec.widget.data();
        auto* le = qobject_cast<QLineEdit*>(w);
        auto* te = qobject_cast<QPlainTextEdit*>(w);
        switch (msg) {
            case WM_SETTEXT: {
                const CString text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
                rec.text = text;
                // The signal is suppressed during this call, so the notification for a single-line
                // edit has to be sent explicitly.
                setEditText(rec, text);
                // A single-line edit reports the change as a user's edit would.
                if (!multiline(rec)) notifyEditChange(rec);
                return TRUE;
            }
            case WM_GETTEXT: return copyText(editText(rec), wParam, lParam);
            case WM_GETTEXTLENGTH: return editText(rec).GetLength();
            case WM_SETFONT: return defaultProc(rec, msg, wParam, lParam);
            case EM_LIMITTEXT:
                d->limit = wParam == 0 ? (multiline(rec) ? 0xFFFFFFFFu : 0x7FFFFFFEu) : (UINT)wParam;
                return 0;
            case EM_GETLIMITTEXT: return (LRESULT)d->limit;
            case EM_SETREADONLY: {
                const DWORD old = rec.style;
                if (wParam) rec.style |= ES_READONLY;
                else rec.style &= ~ES_READONLY;
                // The style bit is changed first because styleChanged reads the new state from the
                // record.
                styleChanged(rec, old, rec.exStyle);
                return TRUE;
            }
            case EM_SETPASSWORDCHAR:
                d->passwordChar = (TCHAR)wParam;
                if (le) le->setEchoMode(wParam ? QLineEdit::Password : QLineEdit::Normal);
                if (wParam) rec.style |= ES_PASSWORD;
                else rec.style &= ~ES_PASSWORD;
                return 0;
            case EM_GETPASSWORDCHAR: return (rec.style & ES_PASSWORD) ? (LRESULT)(BYTE)d->passwordChar : 0;
            case EM_GETSEL: {
                int s, e;
                getSel(rec, s, e);
                if (wParam) *reinterpret_cast<DWORD*>(wParam) = (DWORD)s;
                if (lParam) *reinterpret_cast<DWORD*>(lParam) = (DWORD)e;
                // The return value has only 16 bits for each end, so larger positions are capped
                // at 65535; the two pointers, either of which may be null, receive the full
                // values.
                return MAKELRESULT((WORD)std::min(s, 0xFFFF), (WORD)std::min(e, 0xFFFF));
            }
            case EM_SETSEL: setSel(rec, (int)(LONG_PTR)wParam, (int)lParam); return 0;
            case EM_REPLACESEL: {
                const CString text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
                // Inserting replaces the selection. The widget's textChanged signal then runs
                // onTextChanged, which applies the limit and notifies the parent, so nothing is
                // sent from here.
                if (le) le->insert(toQ(text));
                else if (te) te->insertPlainText(toWidgetText(text, true));
                return 0;
            }
            case EM_GETMODIFY:
                if (le) return le->isModified();
                if (te) return te->document()->isModified();
                return 0;
            case EM_SETMODIFY:
                if (le) le->setModified(wParam != 0);
                if (te) te->document()->setModified(wParam != 0);
                return 0;
            case EM_CANUNDO:
                if (le) return le->isUndoAvailable();
                if (te) return te->document()->isUndoAvailable();
                return 0;
            case EM_UNDO:
            case WM_UNDO:
                if (le) le->undo();
                if (te) te->undo();
                return TRUE;
            case EM_EMPTYUNDOBUFFER:
                if (te) te->document()->clearUndoRedoStacks();
                return 0;
            case WM_CUT: if (le) le->cut(); if (te) te->cut(); return 0;
            case WM_COPY: if (le) le->copy(); if (te) te->copy(); return 0;
            case WM_PASTE: pasteLimited(rec); return 0;
            case WM_CLEAR: if (le) le->del(); if (te) te->textCursor().removeSelectedText(); return 0;
            // A line is a text block here, so wrapping does not add to the count. EM_LINEINDEX and
            // EM_GETLINE number lines the same way.
            case EM_GETLINECOUNT: return te ? te->document()->blockCount() : 1;
            case EM_LINEINDEX: {
                if (!te) return 0;
                int line = (int)(LONG_PTR)wParam;
                // A negative number asks for the line with the caret.
                if (line < 0) line = te->textCursor().blockNumber();
                QTextBlock b = te->document()->findBlockByNumber(line);
                return b.isValid() ? b.position() + line : -1;
            }
            case EM_LINELENGTH: {
                if (le) return le->text().size();
                if (!te) return 0;
                QTextBlock b = te->document()->findBlock(std::max(0, (int)(LONG_PTR)wParam));
                return b.isValid() ? b.length() - 1 : 0;
            }
            case EM_LINEFROMCHAR: {
                if (!te) return 0;
                int pos = (int)(LONG_PTR)wParam;
                if (pos < 0) pos = te->textCursor().position();
                return te->document()->findBlock(pos).blockNumber();
            }
            case EM_GETLINE: {
                QString line;
                if (le) line = le->text();
                else if (te) line = te->document()->findBlockByNumber((int)wParam).text();
                auto* buf = reinterpret_cast<char*>(lParam);
                if (!buf) return 0;
                // The caller passes the buffer's capacity in its first word, so it must be read
                // before the copy overwrites it. No terminating zero is written; the caller has to
                // use the returned length.
                const WORD max = *reinterpret_cast<WORD*>(buf);
                const CString s = fromQ(line);
                const int n = std::min<int>(s.GetLength(), max);
                std::memcpy(buf, s.GetString(), (size_t)n);
                return n;
            }
            case EM_GETFIRSTVISIBLELINE:
                return te ? te->cursorForPosition(QPoint(0, 0)).blockNumber() : 0;
            case EM_LINESCROLL:
                // The vertical bar of a QPlainTextEdit counts in lines, so the line count can be
                // added directly; Qt keeps the result within the bar's range.
                if (te) te->verticalScrollBar()->setValue(te->verticalScrollBar()->value() + (int)lParam);
                return TRUE;
            case EM_SCROLLCARET:
                if (te) te->ensureCursorVisible();
                return TRUE;
            case EM_SETMARGINS:
                if (le) le->setTextMargins(LOWORD(lParam), 0, HIWORD(lParam), 0);
                return 0;
            case EM_SETTABSTOPS: return TRUE;
            case WM_GETDLGCODE: {
                LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
                const MSG* m = reinterpret_cast<const MSG*>(lParam);
                if (multiline(rec)) {
                    code |= DLGC_WANTALLKEYS;
                    // Enter presses the default button unless the edit wants returns;
                    // Tab and Escape always belong to the dialog.
                    if (m && m->message == WM_KEYDOWN &&
                        ((m->wParam == VK_RETURN && !(rec.style & ES_WANTRETURN)) || m->wParam == VK_TAB || m->wParam == VK_ESCAPE))
                        code &= ~DLGC_WANTALLKEYS;
                }
                return code;
            }
            case WM_CHAR: return onChar(rec, (UINT)wParam, lParam);
            case WM_SETFOCUS:
                runQtDefault(h, msg);
                if (WindowRecord* r = record(h)) notifyParentCommand(*r, EN_SETFOCUS);
                return 0;
            case WM_KILLFOCUS:
                runQtDefault(h, msg);
                if (WindowRecord* r = record(h)) {
                    // A single-line edit drops its selection when it loses the focus, before the
                    // parent hears of it; a multi-line one keeps it.
                    if (auto* l = qobject_cast<QLineEdit*>(r->widget.data())) l->deselect();
                    notifyParentCommand(*r, EN_KILLFOCUS);
                }
                return 0;
            case WM_PAINT:
                if (!rec.paintBegun) {
                    // Read-only and disabled edits ask for the colours of a static control, as in
                    // Windows, so the parent can grey them through WM_CTLCOLORSTATIC.
                    const bool grey = (rec.style & (ES_READONLY | WS_DISABLED)) != 0;
                    const CtlColors c = queryCtlColors(rec, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
                    if (WindowRecord* r = record(h)) applyColors(r->widget.data(), c, true);
                }
                runQtDefault(h, msg);
                return 0;
            default: return defaultProc(rec, msg, wParam, lParam);
        }
    }

    static void pasteLimited(WindowRecord& rec) {
        auto* d = static_cast<EditData*>(rec.data.get());
        if (rec.style & ES_READONLY) return;
        CString clip = fromQ(QApplication::clipboard()->text());
        int s, e;
        getSel(rec, s, e);
        // The selection is replaced by the paste, so its length counts as free. With a limit of 10
        // and 8 characters of which 3 are selected, there is room for 10 - (8 - 3) = 5.
        const int room = (int)d->limit - (editText(rec).GetLength() - (e - s));
        if (room <= 0) {
            MessageBeep(MB_OK);
            notifyParentCommand(rec, EN_MAXTEXT);
            return;
        }
        if (clip.GetLength() > room) clip = clip.Left(room);
        if (!multiline(rec)) {
            // A single-line edit takes only the text before the first line break.
            const int nl = clip.FindOneOf("\r\n");
            if (nl >= 0) clip = clip.Left(nl);
        }
        // SendMessage returns only after the text has been inserted, so the pointer into clip
        // stays valid for as long as it is needed.
        SendMessage(rec.hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(clip.GetString()));
    }

    static LRESULT onChar(WindowRecord& rec, UINT ch, LPARAM lParam) {
        auto* d = static_cast<EditData*>(rec.data.get());
        const HWND h = rec.hwnd;
        QWidget* w = rec.widget.data();
        if (ch == 0x16) {  // Ctrl+V
            pasteLimited(rec);
            return 0;
        }
        // Other control characters, such as backspace, are left to Qt's own key handling.
        if (ch < 0x20 && ch != '\r' && ch != '\t') {
            runQtDefault(h, WM_CHAR);
            return 0;
        }
        if (ch == '\t') {
            if (multiline(rec)) insertText(rec, "\t");
            return 0;
        }
        if (ch == '\r') {
            if (multiline(rec) && !(rec.style & ES_READONLY)) {
                // A break takes two characters, so with a limit of 10 and 9 characters present
                // Enter is refused, though a letter would still fit.
                if (editText(rec).GetLength() + 2 > (int)d->limit) {
                    MessageBeep(MB_OK);
                    notifyParentCommand(rec, EN_MAXTEXT);
                    return 0;
                }
                insertText(rec, "\r\n");
            }
            return 0;
        }
        if (rec.style & ES_READONLY) {
            MessageBeep(MB_OK);
            return 0;
        }
        char c = (char)ch;
        if ((rec.style & ES_NUMBER) && !(c >= '0' && c <= '9')) {
            MessageBeep(MB_OK);
            return 0;
        }
        if (rec.style & ES_UPPERCASE) c = toUpperAscii(c);
        if (rec.style & ES_LOWERCASE) c = toLowerAscii(c);
        int s, e;
        getSel(rec, s, e);
        // The same sum as for a paste, for one character: a full edit still accepts a key if
        // something is selected, because the key replaces it.
        if (editText(rec).GetLength() - (e - s) + 1 > (int)d->limit) {
            MessageBeep(MB_OK);
            notifyParentCommand(rec, EN_MAXTEXT);
            return 0;
        }
        (void)w;
        (void)lParam;
        // No notification is sent here; the insertion raises textChanged, and onTextChanged
        // reports it.
        insertText(rec, CString(c));
        return 0;
    }

    // Inserts at the caret in place of any selection. It checks neither the limit nor the styles,
    // which is up to the caller.
    static void insertText(WindowRecord& rec, const CString& text) {
        QWidget* w = rec.widget.data();
        if (auto* le = qobject_cast<QLineEdit*>(w)) le->insert(toQ(text));
        else if (auto* te = qobject_cast<QPlainTextEdit*>(w)) te->insertPlainText(toWidgetText(text, true));
    }
};


}  // namespace

void registerEditClass() {
    registerWindowClass(std::make_unique<EditClass>());
}

}  // namespace mfc::ui
