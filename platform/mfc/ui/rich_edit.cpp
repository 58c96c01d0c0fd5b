// The rich edit control: plain text and simple character formats on a QTextEdit, read
// and written as RTF.
#include "platform/mfc/ui/common_controls.h"

#include "platform/mfc/cstring_qt.h"
#include "platform/mfc/ui/common_controls_internal.h"
#include "platform/mfc/ui/gdi_internal.h"
#include "platform/mfc/ui/hosted.h"
#include "platform/mfc/ui/native_controls.h"
#include "platform/mfc/ui/resources.h"
#include "platform/mfc/ui/resources_internal.h"
#include "platform/mfc/ui/rtf.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_set>

using namespace mfc::ui;

// ---- Rich edit -----------------------------------------------------------------------------------

namespace mfc::ui {
namespace {

// Per-window state that the QTextEdit does not keep. It is attached in createWidget and reached
// through the record, both from the textChanged handler and from the message procedure.
struct RichData : NativeData {
    // Starts with nothing enabled, so the parent hears no EN_UPDATE or EN_CHANGE until it sends
    // EM_SETEVENTMASK. EN_MAXTEXT and the focus notifications do not consult the mask.
    DWORD eventMask = ENM_NONE;
    // Counted in document positions, where a paragraph break is one. It is checked only in the
    // textChanged handler while guard is zero, so text set or streamed in by the program may
    // exceed it.
    int limit = 32767;
    // Above zero while the code itself changes the document, which silences notifications and the
    // limit check. It is a counter so that nested changes do not switch notifications back on too
    // early.
    int guard = 0;
    bool readOnly = false;
};

QTextEdit* richOf(HWND h) { return widgetAs<QTextEdit>(h); }

// Positions count one character per paragraph break, as the control does.
QTextCursor richRange(QTextEdit* e, long from, long to) {
    QTextCursor c(e->document());
    // Qt counts the closing paragraph separator as a character: "abc" has a characterCount of 4,
    // while the last caret position is 3.
    const int end = std::max(0, e->document()->characterCount() - 1);
    if (from < 0) {
        // -1 takes away the selection, leaving the caret at its end.
        c = e->textCursor();
        c.clearSelection();
        return c;
    }
    // A negative or too large end means the end of the text, so (0, -1) selects everything and (1,
    // 99) in "abc" selects 1 to 3.
    if (to < 0 || to > end) to = end;
    from = std::min<long>(from, end);
    // The first position becomes the anchor and the second the caret, so an end below the start
    // still selects the range, with the caret at its lower side.
    c.setPosition((int)from);
    c.setPosition((int)to, QTextCursor::KeepAnchor);
    return c;
}

QTextCharFormat charFormatOf(const CHARFORMAT& cf) {
    // Only properties named in dwMask are set. The callers merge this format, so whatever is left
    // unset here keeps its present value in the text.
    QTextCharFormat f;
    if (cf.dwMask & CFM_BOLD) f.setFontWeight(cf.dwEffects & CFE_BOLD ? QFont::Bold : QFont::Normal);
    if (cf.dwMask & CFM_ITALIC) f.setFontItalic((cf.dwEffects & CFE_ITALIC) != 0);
    if (cf.dwMask & CFM_UNDERLINE) f.setFontUnderline((cf.dwEffects & CFE_UNDERLINE) != 0);
    if (cf.dwMask & CFM_STRIKEOUT) f.setFontStrikeOut((cf.dwEffects & CFE_STRIKEOUT) != 0);
    // yHeight is in twentieths of a point: 240 gives 12 points.
    if ((cf.dwMask & CFM_SIZE) && cf.yHeight > 0) f.setFontPointSize(cf.yHeight / 20.0);
    if (cf.dwMask & CFM_FACE) f.setFontFamilies({substituteFace(cf.szFaceName)});
    if (cf.dwMask & CFM_COLOR) {
        if (cf.dwEffects & CFE_AUTOCOLOR) f.clearForeground();
        else f.setForeground(toQColor(cf.crTextColor));
    }
    return f;
}

void fillCharFormat(const QTextCharFormat& f, const QFont& base, CHARFORMAT& cf) {
    // cbSize belongs to the caller and has to survive the clearing of the structure.
    const UINT size = cf.cbSize;
    std::memset(&cf, 0, sizeof cf);
    cf.cbSize = size;
    cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_COLOR | CFM_FACE;
    // What the character format leaves open is taken from the control's own font, so the answer
    // describes the text as it is shown.
    const QFont font = f.font().resolve(base);
    if (font.bold()) cf.dwEffects |= CFE_BOLD;
    if (font.italic()) cf.dwEffects |= CFE_ITALIC;
    if (font.underline()) cf.dwEffects |= CFE_UNDERLINE;
    if (font.strikeOut()) cf.dwEffects |= CFE_STRIKEOUT;
    // A font sized in pixels reports a point size of -1 and is then given as 8 points, that is
    // 160. A size of 9.75 points gives 195.
    cf.yHeight = (LONG)std::lround((font.pointSizeF() > 0 ? font.pointSizeF() : 8.0) * 20);
    // Text without a colour of its own is reported as automatic, not as black.
    if (f.hasProperty(QTextFormat::ForegroundBrush)) cf.crTextColor = fromQColor(f.foreground().color());
    else cf.dwEffects |= CFE_AUTOCOLOR;
    const CString face = FromQString(font.family());
    // Copying at most LF_FACESIZE - 1 characters leaves the last byte at the zero written by
    // memset, so a long name is cut but still terminated.
    std::strncpy(cf.szFaceName, face.GetString(), LF_FACESIZE - 1);
}

CString richPlainText(QTextEdit* e, const QTextCursor* range) {
    // A selection arrives with Qt's separator characters and the whole text with plain newlines.
    // Both are first brought to a newline and then widened to CR LF, so "a", break, "b" is three
    // positions in the document but four characters here.
    QString t = range ? range->selectedText() : e->toPlainText();
    // Paragraph and line breaks leave the control as CR LF.
    t.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    t.replace(QChar::LineSeparator, QLatin1Char('\n'));
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return FromQString(t);
}

QString fromProgramText(const CString& s) {
    QString t = ToQString(s);
    // The pair must be replaced before the single CR; the other way round "a\r\nb" would become
    // two line breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

void richNotify(WindowRecord& rec, UINT code, DWORD needed) {
    auto* d = static_cast<RichData*>(rec.data.get());
    // Silent while the code itself is editing, or when the parent has not asked for this kind of
    // event.
    if (d->guard || !(d->eventMask & needed)) return;
    notifyParentCommand(rec, code);
}

class RichEditClass : public WindowClass {
public:
    explicit RichEditClass(const char* className) { name = className; }
    QWidget* createWidget(WindowRecord& rec, QWidget* parent) override {
        rec.data = std::make_unique<RichData>();
        const HWND h = rec.hwnd;
        auto* e = new Hosted<QTextEdit>(h, parent);
        // With rich text refused, a paste brings in plain text only. Formats come through
        // EM_SETCHARFORMAT and EM_STREAMIN.
        e->setAcceptRichText(false);
        e->setReadOnly((rec.style & ES_READONLY) != 0);
        static_cast<RichData*>(rec.data.get())->readOnly = (rec.style & ES_READONLY) != 0;
        // Lines stay unwrapped only in a single-line control with ES_AUTOHSCROLL; a multi-line one
        // wraps at the widget's width whatever that style says.
        e->setLineWrapMode((rec.style & ES_AUTOHSCROLL) && !(rec.style & ES_MULTILINE) ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
        // The first text is set before textChanged is connected, so creating the control sends the
        // parent nothing.
        e->setPlainText(fromProgramText(rec.text));
        QObject::connect(e, &QTextEdit::textChanged, e, [h] {
            WindowRecord* r = record(h);
            if (!r) return;
            auto* d = static_cast<RichData*>(r->data.get());
            QTextEdit* ed = richOf(h);
            // With a limit of 5, the sixth character makes the count 6 and triggers the undo. The
            // undo emits textChanged again; guard keeps that inner call from checking the limit or
            // notifying.
            if (!d->guard && ed && d->limit > 0 && ed->document()->characterCount() - 1 > d->limit) {
                // Typing past the limit is undone, and the parent told.
                ++d->guard;
                ed->undo();
                --d->guard;
                notifyParentCommand(*r, EN_MAXTEXT);
                return;
            }
            richNotify(*r, EN_UPDATE, ENM_UPDATE);
            // The parent may destroy the window while it handles EN_UPDATE, so the record is
            // looked up again before EN_CHANGE.
            if ((r = record(h))) richNotify(*r, EN_CHANGE, ENM_CHANGE);
        });
        return e;
    }
    CWnd* makeTemporary() override { return new CRichEditCtrl; }
    LRESULT proc(WindowRecord& rec, UINT msg, WPARAM wParam, LPARAM lParam) override {
        auto* e = qobject_cast<QTextEdit*>(rec.widget.data());
        auto* d = static_cast<RichData*>(rec.data.get());
        if (!e) return defaultProc(rec, msg, wParam, lParam);
        // Holds guard up for the length of a scope and lowers it on every way out, including early
        // returns.
        struct Quiet {
            RichData* d;
            explicit Quiet(RichData* x) : d(x) { ++d->guard; }
            ~Quiet() { --d->guard; }
        };
        switch (msg) {
            case WM_SETTEXT: {
                {
                    Quiet q(d);
                    // Setting the text from the program is silent. Reading goes to the widget, not
                    // to rec.text, because what the user types changes only the widget.
                    rec.text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
                    e->setPlainText(fromProgramText(rec.text));
                }
                return TRUE;
            }
            case WM_GETTEXT: return copyText(richPlainText(e, nullptr), wParam, lParam);
            // Measured on the same CR LF form that WM_GETTEXT copies, so it can be larger than the
            // number of positions used by the selection messages.
            case WM_GETTEXTLENGTH: return richPlainText(e, nullptr).GetLength();
            case EM_SETSEL:
            case EM_EXSETSEL: {
                long from, to;
                if (msg == EM_SETSEL) {
                    // Going through int turns an all-ones 32-bit value back into -1 where WPARAM
                    // is 64 bits wide.
                    from = (long)(int)wParam;
                    to = (long)(int)lParam;
                } else {
                    auto* cr = reinterpret_cast<const CHARRANGE*>(lParam);
                    if (!cr) return 0;
                    from = cr->cpMin;
                    to = cr->cpMax;
                }
                if (from == 0 && to == -1) to = -1;
                e->setTextCursor(richRange(e, from, to));
                return 0;
            }
            case EM_GETSEL:
            case EM_EXGETSEL: {
                const QTextCursor c = e->textCursor();
                const long s = c.selectionStart(), en = c.selectionEnd();
                if (msg == EM_EXGETSEL) {
                    if (auto* cr = reinterpret_cast<CHARRANGE*>(lParam)) {
                        cr->cpMin = s;
                        cr->cpMax = en;
                    }
                    return 0;
                }
                if (wParam) *reinterpret_cast<DWORD*>(wParam) = (DWORD)s;
                if (lParam) *reinterpret_cast<DWORD*>(lParam) = (DWORD)en;
                // Each half of the packed result stops at 65535. Larger positions are available
                // only through the two pointers, or through EM_EXGETSEL.
                return MAKELRESULT((WORD)std::min<long>(s, 0xFFFF), (WORD)std::min<long>(en, 0xFFFF));
            }
            case EM_GETSELTEXT: {
                const QTextCursor c = e->textCursor();
                const CString t = richPlainText(e, &c);
                // The caller's buffer has to hold the text with breaks as CR LF plus the
                // terminating null; no size comes with the message. GetSelText makes room for
                // this.
                if (lParam) std::memcpy(reinterpret_cast<char*>(lParam), t.GetString(), (size_t)t.GetLength() + 1);
                return t.GetLength();
            }
            case EM_REPLACESEL: {
                QTextCursor c = e->textCursor();
                // Inserting replaces the selection, and an empty text just deletes it. No Quiet is
                // used, so the parent is notified and the length limit applies as for typing.
                c.insertText(fromProgramText(lParam ? reinterpret_cast<LPCTSTR>(lParam) : ""));
                e->setTextCursor(c);
                return 0;
            }
            case EM_SETREADONLY:
                d->readOnly = wParam != 0;
                e->setReadOnly(d->readOnly);
                // The style bit is kept in step with the flag and the widget, so that code reading
                // the window style sees the current state.
                if (wParam) rec.style |= ES_READONLY;
                else rec.style &= ~ES_READONLY;
                return TRUE;
            case EM_LIMITTEXT:
            case EM_EXLIMITTEXT: {
                const long n = msg == EM_LIMITTEXT ? (long)wParam : (long)lParam;
                // Zero or less means a default that depends on the message: 0x7FFFFFFE for
                // EM_LIMITTEXT and 65536 for EM_EXLIMITTEXT.
                d->limit = n <= 0 ? (msg == EM_LIMITTEXT ? 0x7FFFFFFE : 65536) : (int)n;
                return 0;
            }
            case EM_GETLIMITTEXT: return d->limit;
            case EM_SETBKGNDCOLOR: {
                QPalette pal = e->palette();
                // A nonzero wParam picks the system window colour, and the colour in lParam is
                // then ignored.
                pal.setColor(QPalette::Base, wParam ? toQColor(GetSysColor(COLOR_WINDOW)) : toQColor((COLORREF)lParam));
                e->setPalette(pal);
                return (LRESULT)GetSysColor(COLOR_WINDOW);
            }
            case EM_SETCHARFORMAT: {
                auto* cf = reinterpret_cast<const CHARFORMAT*>(lParam);
                if (!cf) return FALSE;
                // Qt emits textChanged for formatting too. Without Quiet the parent would get
                // EN_CHANGE, and in a text already over the limit the format would be undone.
                Quiet q(d);
                const QTextCharFormat f = charFormatOf(*cf);
                if (wParam & SCF_ALL) {
                    QTextCursor c(e->document());
                    c.select(QTextCursor::Document);
                    c.mergeCharFormat(f);
                    // Also sets the format at the caret, so that text typed next looks the same.
                    e->mergeCurrentCharFormat(f);
                } else if (wParam & SCF_SELECTION) {
                    QTextCursor c = e->textCursor();
                    // The word is selected on a copy of the cursor that is never set back, so the
                    // user's visible selection does not move.
                    if (wParam & SCF_WORD) c.select(QTextCursor::WordUnderCursor);
                    if (c.hasSelection()) c.mergeCharFormat(f);
                    e->mergeCurrentCharFormat(f);
                } else {
                    // The default format: what new text gets, and the text that has none.
                    QTextCursor c(e->document());
                    c.select(QTextCursor::Document);
                    c.mergeCharFormat(f);
                    e->mergeCurrentCharFormat(f);
                }
                return TRUE;
            }
            case EM_GETCHARFORMAT: {
                auto* cf = reinterpret_cast<CHARFORMAT*>(lParam);
                if (!cf) return 0;
                QTextCharFormat f;
                // Without SCF_SELECTION the answer comes from a fresh cursor, which stands at the
                // start of the document.
                if (wParam & SCF_SELECTION) f = e->textCursor().charFormat();
                else f = QTextCursor(e->document()).charFormat();
                fillCharFormat(f, e->font(), *cf);
                return cf->dwMask;
            }
            case EM_SETPARAFORMAT: {
                auto* pf = reinterpret_cast<const PARAFORMAT*>(lParam);
                if (!pf) return FALSE;
                if (pf->dwMask & PFM_ALIGNMENT) {
                    Quiet q(d);
                    const Qt::Alignment a = pf->wAlignment == PFA_CENTER  ? Qt::AlignHCenter
                                            : pf->wAlignment == PFA_RIGHT ? Qt::AlignRight
                                                                          : Qt::AlignLeft;
                    QTextCursor c = e->textCursor();
                    QTextBlockFormat bf;
                    bf.setAlignment(a);
                    // Applies to every paragraph the selection touches, or to the caret's
                    // paragraph when nothing is selected. Only the alignment is set in bf, so
                    // other block properties stay.
                    c.mergeBlockFormat(bf);
                }
                return TRUE;
            }
            case EM_SETEVENTMASK: {
                const DWORD old = d->eventMask;
                d->eventMask = (DWORD)lParam;
                return old;
            }
            case EM_GETEVENTMASK: return d->eventMask;
            case EM_HIDESELECTION: return 0;
            case EM_GETLINECOUNT: return std::max(e->document()->blockCount(), 1);
            case EM_CANUNDO: return e->document()->isUndoAvailable();
            case EM_UNDO:
            case WM_UNDO: e->undo(); return TRUE;
            case EM_EMPTYUNDOBUFFER: e->document()->clearUndoRedoStacks(); return 0;
            case WM_COPY: e->copy(); return 0;
            case WM_CUT: if (!d->readOnly) e->cut(); return 0;
            case WM_PASTE: if (!d->readOnly) e->paste(); return 0;
            // Removing text through a cursor edits the document directly and does not ask the
            // widget whether it is read-only, so the flag has to be tested here.
            case WM_CLEAR: if (!d->readOnly) e->textCursor().removeSelectedText(); return 0;
            case EM_STREAMIN: {
                auto* es = reinterpret_cast<EDITSTREAM*>(lParam);
                if (!es || !es->pfnCallback) return 0;
                std::string bytes;
                BYTE buf[4096];
                for (;;) {
                    LONG got = 0;
                    // The callback is called until it reports an error or delivers no bytes.
                    // Everything is gathered before the document is touched, and bytes received
                    // before an error are still inserted.
                    es->dwError = es->pfnCallback(es->dwCookie, buf, (LONG)sizeof buf, &got);
                    if (es->dwError || got <= 0) break;
                    bytes.append(reinterpret_cast<const char*>(buf), (size_t)got);
                }
                Quiet q(d);
                // With SFF_SELECTION the stream replaces the selection; otherwise the whole
                // document is cleared and a new cursor is taken from it.
                QTextCursor c = (wParam & SFF_SELECTION) ? e->textCursor() : QTextCursor(e->document());
                if (!(wParam & SFF_SELECTION)) {
                    e->clear();
                    c = QTextCursor(e->document());
                }
                // The edit block groups the removal and the insertion into a single undo step.
                c.beginEditBlock();
                c.removeSelectedText();
                // Measured after the removal, so the result counts only what came in: replacing
                // "cd" in "abcdef" with "xyz" goes from 5 to 8 and returns 3.
                const int before = e->document()->characterCount();
                bool rtf = false;
                if (wParam & SF_RTF) rtf = readRtf(bytes, c, e->font());
                // Bytes that readRtf does not accept are inserted as plain text instead.
                if (!rtf) c.insertText(fromProgramText(CString(bytes.c_str())));
                c.endEditBlock();
                const long read = std::max(0, e->document()->characterCount() - before);
                if (WindowRecord* r = record(rec.hwnd)) {
                    // Quiet is still active, so guard is lowered for this single EN_CHANGE and
                    // raised again to balance the destructor. The parent thus hears of the whole
                    // stream once, not of each step.
                    --d->guard;
                    richNotify(*r, EN_CHANGE, ENM_CHANGE);
                    ++d->guard;
                }
                return read;
            }
            case EM_STREAMOUT: {
                auto* es = reinterpret_cast<EDITSTREAM*>(lParam);
                if (!es || !es->pfnCallback) return 0;
                const QTextCursor sel = e->textCursor();
                const QTextCursor* range = (wParam & SFF_SELECTION) ? &sel : nullptr;
                // Without a selection the range ends at characterCount() - 1, which leaves out the
                // document's closing separator.
                const CString out = (wParam & SF_RTF) ? writeRtf(*e->document(), e->font(), range ? range->selectionStart() : 0,
                                                           range ? range->selectionEnd() : e->document()->characterCount() - 1)
                                                 : richPlainText(e, range);
                long done = 0;
                while (done < out.GetLength()) {
                    // The text goes out in pieces of at most 4096 bytes: 10000 bytes are offered
                    // as 4096, 4096 and 1808. The callback may take less than offered, so the
                    // position advances by what it reports, and zero ends the loop.
                    LONG n = std::min<LONG>(4096, out.GetLength() - done);
                    LONG wrote = 0;
                    es->dwError = es->pfnCallback(es->dwCookie,
                                                  reinterpret_cast<LPBYTE>(const_cast<char*>(out.GetString() + done)), n, &wrote);
                    if (es->dwError || wrote <= 0) break;
                    done += wrote;
                }
                return done;
            }
            case WM_SETFOCUS:
            case WM_KILLFOCUS: {
                const LRESULT r = defaultProc(rec, msg, wParam, lParam);
                // Default focus handling may run code that destroys the window, hence the new
                // lookup.
                if (WindowRecord* again = record(rec.hwnd))
                    notifyParentCommand(*again, msg == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS);
                return r;
            }
            case WM_GETDLGCODE: {
                LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
                // In a dialog this keeps keys such as Enter for a multi-line control instead of
                // letting the dialog act on them.
                if (rec.style & ES_MULTILINE) code |= DLGC_WANTALLKEYS;
                return code;
            }
            case WM_SETFONT: {
                const LRESULT r = defaultProc(rec, msg, wParam, lParam);
                // Done after the default handling, from a fresh record. Text without a font of its
                // own follows the document's default font, while explicit character formats stay.
                if (WindowRecord* again = record(rec.hwnd)) e->document()->setDefaultFont(fontOf(*again));
                return r;
            }
            default: return defaultProc(rec, msg, wParam, lParam);
        }
    }
};

}  // namespace

void registerRichEditClasses() {
    // Each name gets its own class object with the same behaviour, so templates written for
    // different rich edit versions all find a control.
    for (const char* n : {"RichEdit20A", "RichEdit20W", "RICHEDIT50W", "RichEdit"})
        registerWindowClass(std::make_unique<RichEditClass>(n));
}

}  // namespace mfc::ui

BOOL AfxInitRichEdit() { return TRUE; }
BOOL AfxInitRichEdit2() { return TRUE; }

// ---- CRichEditCtrl ------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("RichEdit20A", nullptr, dwStyle, rect, pParentWnd, nID);
}
void CRichEditCtrl::SetSel(long nStartChar, long nEndChar) {
    // The local structure may be passed by address because SendMessage returns only after the
    // control has read it.
    CHARRANGE cr{(LONG)nStartChar, (LONG)nEndChar};
    SetSel(cr);
}
void CRichEditCtrl::SetSel(CHARRANGE& cr) { SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr)); }
void CRichEditCtrl::GetSel(long& nStartChar, long& nEndChar) const {
    CHARRANGE cr{0, 0};
    GetSel(cr);
    nStartChar = cr.cpMin;
    nEndChar = cr.cpMax;
}
void CRichEditCtrl::GetSel(CHARRANGE& cr) const { SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr)); }
void CRichEditCtrl::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo) {
    // A null text is sent as an empty one, so the call deletes the selection.
    SendMessage(EM_REPLACESEL, (WPARAM)bCanUndo, reinterpret_cast<LPARAM>(lpszNewText ? lpszNewText : ""));
}
BOOL CRichEditCtrl::SetReadOnly(BOOL bReadOnly) { return (BOOL)SendMessage(EM_SETREADONLY, (WPARAM)bReadOnly); }
// Uses the extended message, so 0 gives a limit of 65536 rather than the far larger default of
// EM_LIMITTEXT.
void CRichEditCtrl::LimitText(long nChars) { SendMessage(EM_EXLIMITTEXT, 0, (LPARAM)nChars); }
long CRichEditCtrl::GetTextLength() const { return (long)SendMessage(WM_GETTEXTLENGTH); }
CString CRichEditCtrl::GetSelText() const {
    CHARRANGE cr{0, 0};
    GetSel(cr);
    CString s;
    // A break is one position in the selection but two characters in the text, hence the doubling.
    // Selecting "a", break, "b" is 3 positions and reserves 8 bytes, of which the text takes 4 and
    // the null 1.
    char* buf = s.GetBuffer((int)std::max<long>(cr.cpMax - cr.cpMin, 0) * 2 + 2);
    const LRESULT n = SendMessage(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buf));
    // The control returns the length without the null, which is what ReleaseBuffer needs to set
    // the string's length.
    s.ReleaseBuffer((int)n);
    return s;
}
COLORREF CRichEditCtrl::SetBackgroundColor(BOOL bSysColor, COLORREF cr) {
    return (COLORREF)SendMessage(EM_SETBKGNDCOLOR, (WPARAM)bSysColor, (LPARAM)cr);
}
// No scope flag is given, which selects the last branch of EM_SETCHARFORMAT: existing text is
// changed as well as text typed later.
BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT& cf) { return (BOOL)SendMessage(EM_SETCHARFORMAT, 0, reinterpret_cast<LPARAM>(&cf)); }
BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT& cf) {
    return (BOOL)SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
}
BOOL CRichEditCtrl::SetWordCharFormat(CHARFORMAT& cf) {
    return (BOOL)SendMessage(EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD, reinterpret_cast<LPARAM>(&cf));
}
DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMAT& cf) const {
    return (DWORD)SendMessage(EM_GETCHARFORMAT, 0, reinterpret_cast<LPARAM>(&cf));
}
DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT& cf) const {
    return (DWORD)SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
}
BOOL CRichEditCtrl::SetParaFormat(PARAFORMAT& pf) { return (BOOL)SendMessage(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)); }
DWORD CRichEditCtrl::SetEventMask(DWORD dwEventMask) { return (DWORD)SendMessage(EM_SETEVENTMASK, 0, (LPARAM)dwEventMask); }
DWORD CRichEditCtrl::GetEventMask() const { return (DWORD)SendMessage(EM_GETEVENTMASK); }
long CRichEditCtrl::StreamIn(int nFormat, EDITSTREAM& es) {
    // nFormat carries the SF_ and SFF_ flags unchanged. The callback in es runs during this call,
    // and its error code is left in es.dwError.
    return (long)SendMessage(EM_STREAMIN, (WPARAM)nFormat, reinterpret_cast<LPARAM>(&es));
}
long CRichEditCtrl::StreamOut(int nFormat, EDITSTREAM& es) {
    return (long)SendMessage(EM_STREAMOUT, (WPARAM)nFormat, reinterpret_cast<LPARAM>(&es));
}
void CRichEditCtrl::HideSelection(BOOL bHide, BOOL bPerm) { SendMessage(EM_HIDESELECTION, (WPARAM)bHide, (LPARAM)bPerm); }
int CRichEditCtrl::GetLineCount() const { return (int)SendMessage(EM_GETLINECOUNT); }
BOOL CRichEditCtrl::Undo() { return (BOOL)SendMessage(EM_UNDO); }
void CRichEditCtrl::Copy() { SendMessage(WM_COPY); }
void CRichEditCtrl::Cut() { SendMessage(WM_CUT); }
void CRichEditCtrl::Paste() { SendMessage(WM_PASTE); }
void CRichEditCtrl::Clear() { SendMessage(WM_CLEAR); }

