// Dialog templates, the dialog window class ("#32770") with the dialog manager's keyboard
// handling, and CDialog's modal and modeless runs.
#include "platform/mfc/ui/dialog.h"

#include "platform/mfc/cstring_qt.h"
#include "platform/mfc/module_state.h"
#include "platform/mfc/ui/app.h"
#include "platform/mfc/ui/gdi_internal.h"
#include "platform/mfc/ui/window_core.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>

namespace mfc::ui {

namespace {

// Builds dialog windows from templates and runs them. DialogBuilder fills a DialogTemplate and
// registerDialogTemplate stores it per module; CDialog looks it up by id and hands it to
// createDialogIndirect, which makes the window and its controls in pixels and sends WM_INITDIALOG,
// answered by OnInitDialog. Keys arrive through PreTranslateMessage at isDialogMessage, which
// moves the focus or sends WM_COMMAND, and OnOK or OnCancel then ends the run that DoModal
// started. A window's font, units, default button and last focus sit in DialogData on its record.
// Handlers may destroy windows, so record() is asked again after sending messages.
std::mutex& templatesMutex() {
    static std::mutex m;
    return m;
}
// Each module keeps its own templates (module_state.h).
using Templates = std::map<UINT, std::unique_ptr<DialogTemplate>>;
// The address of this constant is the key handed to Part, not its value.
const char kTemplatesKey = 0;
// Both callers hold templatesMutex() for as long as they use the returned map.
Templates& templates(AFX_MODULE_STATE* module) { return module->Part<Templates>(&kTemplatesKey); }

// State of one dialog window, attached to its record by createDialogIndirect once the window
// exists. It owns the font that the dialog and its controls share, so the font must live as long
// as they do.
struct DialogData : NativeData {
    HFONT font = nullptr;  // owned
    // Pixels per 4 horizontal and per 8 vertical dialog units; createDialogIndirect replaces the
    // default with the measured size of the font, and MapDialogRect reads it.
    SIZE base{6, 13};
    // 0 means that no DM_SETDEFID has chosen a button, and defaultButtonId then searches the
    // children.
    UINT defId = 0;
    // Noted when the dialog is hidden and used when it gets the focus again. The control may be
    // gone by then, so IsChild is asked before use.
    HWND lastFocus = nullptr;
    ~DialogData() override {
        if (font) DeleteObject((HGDIOBJ)font);
    }
};

// Gives nullptr for an unknown handle, for a window whose data is of another type, and for a
// dialog still inside createWindow, before its data is attached. Callers have to test the result.
DialogData* dialogData(HWND h) {
    WindowRecord* rec = record(h);
    return rec ? dynamic_cast<DialogData*>(rec->data.get()) : nullptr;
}

// The first tab stop in tab order, inside a page that comes first too.
HWND firstTabStop(HWND dlg) { return record(dlg) ? nextTabStop(dlg, nullptr, false) : nullptr; }

// An id set by DM_SETDEFID wins, then the first direct child with the BS_DEFPUSHBUTTON style.
// Buttons inside a nested page are not looked at.
UINT defaultButtonId(HWND dlg) {
    DialogData* d = dialogData(dlg);
    if (d && d->defId) return d->defId;
    if (WindowRecord* rec = record(dlg)) {
        for (HWND k : rec->children) {
            WindowRecord* kr = record(k);
            if (kr && kr->cls && kr->cls->name.CompareNoCase("Button") == 0 &&
                (kr->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                return (UINT)kr->id;
        }
    }
    // Returned even when no such control exists; Enter then still sends an IDOK command, with a
    // null control handle.
    return IDOK;
}

// Sends the button's command straight to the dialog without clicking the control. A missing
// control does not stop it, so Escape works in a dialog without a Cancel button; a disabled one
// only beeps.
void pressButton(HWND dlg, UINT id) {
    HWND ctl = GetDlgItem(dlg, (int)id);
    if (ctl && !IsWindowEnabled(ctl)) {
        MessageBeep(0);
        return;
    }
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM((WORD)id, BN_CLICKED), reinterpret_cast<LPARAM>(ctl));
}

void focusControl(HWND ctl) {
    if (!ctl) return;
    SetFocus(ctl);
    // Controls that accept EM_SETSEL, such as edit boxes, get their whole text selected (0 to -1),
    // so typing replaces it.
    if (SendMessage(ctl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessage(ctl, EM_SETSEL, 0, -1);
}

class DialogClass : public WindowClass {
public:
    DialogClass() {
        name = "#32770";
        style = CS_DBLCLKS | CS_SAVEBITS;
    }
    LRESULT proc(WindowRecord& rec, UINT msg, WPARAM wParam, LPARAM lParam) override {
        const HWND h = rec.hwnd;
        switch (msg) {
            case WM_ERASEBKGND: {
                HDC hdc = reinterpret_cast<HDC>(wParam);
                // The dialog itself is asked for its background brush, so a handler of
                // WM_CTLCOLORDLG can change the colour.
                HBRUSH b = reinterpret_cast<HBRUSH>(SendMessage(h, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(h)));
                CDC* dc = CDC::FromHandle(hdc);
                // The handler just called may have destroyed the window; there is nothing left to
                // paint then.
                if (!dc || !record(h)) return 1;
                // An answer that is not a brush, null included, falls back to the dialog face
                // colour.
                if (!asBrush((HGDIOBJ)b)) b = GetSysColorBrush(COLOR_3DFACE);
                RECT r;
                GetClientRect(h, &r);
                dc->FillRect(&r, CBrush::FromHandle(b));
                return 1;
            }
            case WM_CLOSE: {
                HWND cancel = GetDlgItem(h, IDCANCEL);
                // Closing is turned into a Cancel command and not into destruction, so OnCancel
                // decides what happens. Being posted, it runs after the WM_CLOSE handling has
                // returned.
                PostMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
                return 0;
            }
            // The id is in the low word and DC_HASDEFID in the high word, so callers take LOWORD
            // to get the id.
            case DM_GETDEFID: return MAKELRESULT(defaultButtonId(h), DC_HASDEFID);
            case DM_SETDEFID: {
                // Must be read before defId changes, as defaultButtonId would answer with the new
                // id afterwards.
                const UINT old = defaultButtonId(h);
                if (DialogData* d = dialogData(h)) d->defId = (UINT)wParam;
                // The old default button loses its heavy border and the new one gains it. The
                // style tests limit this to plain push buttons, so check boxes or owner-drawn
                // buttons keep their type.
                if (HWND ob = GetDlgItem(h, (int)old); ob && old != wParam)
                    if ((GetWindowLong(ob, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                        SendMessage(ob, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
                if (HWND nb = GetDlgItem(h, (int)wParam))
                    if ((GetWindowLong(nb, GWL_STYLE) & BS_TYPEMASK) == BS_PUSHBUTTON)
                        SendMessage(nb, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
                return TRUE;
            }
            case WM_NEXTDLGCTL: {
                HWND target;
                // A nonzero low word of lParam makes wParam the window to go to; with zero, wParam
                // is a direction, nonzero meaning backwards.
                if (LOWORD(lParam)) {
                    target = reinterpret_cast<HWND>(wParam);
                } else {
                    CWnd* dlg = CWnd::FromHandle(h);
                    CWnd* next = dlg->GetNextDlgTabItem(CWnd::FromHandle(GetFocus()), wParam != 0);
                    target = next ? next->m_hWnd : nullptr;
                }
                focusControl(target);
                return 0;
            }
            case WM_SETFOCUS: {
                DialogData* d = dialogData(h);
                // A dialog passes the focus on to a control: the one that had it when the dialog
                // was hidden, if it is still inside, otherwise the first tab stop.
                HWND t = d && d->lastFocus && IsChild(h, d->lastFocus) ? d->lastFocus : firstTabStop(h);
                if (t) SetFocus(t);
                return 0;
            }
            case WM_SYSCOMMAND:
                // The system uses the low four bits of the command for itself, so they are masked
                // off: 0xF063 & 0xFFF0 gives 0xF060, which is SC_CLOSE.
                if ((wParam & 0xFFF0) == SC_CLOSE) {
                    SendMessage(h, WM_CLOSE, 0, 0);
                    return 0;
                }
                return defaultProc(rec, msg, wParam, lParam);
            case WM_SHOWWINDOW:
                // Only hiding matters here. A focus outside the dialog leaves the earlier
                // lastFocus untouched.
                if (!wParam) {
                    if (DialogData* d = dialogData(h))
                        if (HWND f = GetFocus(); f && IsChild(h, f)) d->lastFocus = f;
                }
                return defaultProc(rec, msg, wParam, lParam);
            default: return defaultProc(rec, msg, wParam, lParam);
        }
    }
};

}  // namespace

// createDialogIndirect asks for the class by its name "#32770", so this has to run before the
// first dialog is made.
void registerDialogClass() { registerWindowClass(std::make_unique<DialogClass>()); }

// The template goes to the module that is registering at the moment. A second one with the same id
// in that module replaces and frees the first, so pointers from findDialogTemplate to the old one
// end there.
void registerDialogTemplate(DialogTemplate t) {
    std::lock_guard<std::mutex> lock(templatesMutex());
    const UINT id = t.id;
    templates(mfc::registrationModule())[id] = std::make_unique<DialogTemplate>(std::move(t));
}

// Modules are tried in the order ModuleSearch gives and the first match wins, so two modules can
// use the same id for different dialogs. The map keeps ownership of the result.
const DialogTemplate* findDialogTemplate(UINT id) {
    std::lock_guard<std::mutex> lock(templatesMutex());
    for (AFX_MODULE_STATE* module : mfc::ModuleSearch()) {
        Templates& t = templates(module);
        auto it = t.find(id);
        if (it != t.end()) return it->second.get();
    }
    return nullptr;
}

SIZE dialogBaseUnits(HFONT font) {
    HFONT f = asFont((HGDIOBJ)font);
    // With no usable font, the standard dialog font is measured.
    if (!f) f = asFont((HGDIOBJ)dialogFont());
    const QFontMetrics fm(f->qfont);
    const int cx = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The width is the average over 52 letters, rounded to the nearest pixel: 338 pixels give 338
    // / 26 = 13, then (13 + 1) / 2 = 7 for a true average of 6.5.
    return SIZE{(cx / 26 + 1) / 2, fm.height()};
}

// ---- Builder ------------------------------------------------------------------------------

DialogBuilder::DialogBuilder(UINT id, LPCTSTR caption, int x, int y, int cx, int cy) {
    // Position and size are kept in dialog units; createDialogIndirect turns them into pixels when
    // the font is known.
    m_t.id = id;
    m_t.caption = caption ? caption : "";
    m_t.x = x;
    m_t.y = y;
    m_t.cx = cx;
    m_t.cy = cy;
}

DialogBuilder& DialogBuilder::Style(DWORD style) {
    // Replaces the whole style, including the DS_SETFONT bit that Font() adds, so Style() belongs
    // before Font() in a chain.
    m_t.style = style;
    return *this;
}
DialogBuilder& DialogBuilder::ExStyle(DWORD exStyle) {
    m_t.exStyle = exStyle;
    return *this;
}
// A null face becomes an empty name, which createDialogIndirect reads as "MS Shell Dlg"; a point
// size of 0 or less is read there as 8.
DialogBuilder& DialogBuilder::Font(LPCTSTR face, int pointSize, int weight, bool italic) {
    m_t.fontFace = face ? face : "";
    m_t.pointSize = pointSize;
    m_t.weight = weight;
    m_t.italic = italic;
    m_t.style |= DS_SETFONT;
    return *this;
}

// Every control function ends here. Items are created in the order they were added, and each
// starts visible; Not() takes such a bit away again.
DialogBuilder& DialogBuilder::add(LPCTSTR cls, LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style) {
    DialogItemTemplate it;
    it.className = cls;
    it.text = text ? text : "";
    it.id = id;
    it.x = x;
    it.y = y;
    it.cx = cx;
    it.cy = cy;
    it.style = WS_CHILD | WS_VISIBLE | style;
    m_t.items.push_back(std::move(it));
    return *this;
}

// WS_GROUP makes a text start a new group, which ends a run of radio buttons before it, so the
// arrow keys do not run past it.
DialogBuilder& DialogBuilder::LText(LPCTSTR t, int id, int x, int y, int cx, int cy, DWORD s) { return add("Static", t, id, x, y, cx, cy, SS_LEFT | WS_GROUP | s); }
DialogBuilder& DialogBuilder::RText(LPCTSTR t, int id, int x, int y, int cx, int cy, DWORD s) { return add("Static", t, id, x, y, cx, cy, SS_RIGHT | WS_GROUP | s); }
DialogBuilder& DialogBuilder::CText(LPCTSTR t, int id, int x, int y, int cx, int cy, DWORD s) { return add("Static", t, id, x, y, cx, cy, SS_CENTER | WS_GROUP | s); }
DialogBuilder& DialogBuilder::Icon(LPCTSTR t, int id, int x, int y, int cx, int cy, DWORD s) { return add("Static", t, id, x, y, cx, cy, SS_ICON | s); }
DialogBuilder& DialogBuilder::EditText(int id, int x, int y, int cx, int cy, DWORD s) { return add("Edit", "", id, x, y, cx, cy, ES_LEFT | WS_BORDER | WS_TABSTOP | s); }
DialogBuilder& DialogBuilder::PushButton(LPCTSTR t, int id, int x, int y, int cx, int cy, DWORD s) { return add("Button", t, id, x, y, cx, cy, BS_PUSHBUTTON | WS_TABSTOP | s); }
DialogBuilder& DialogBuilder::DefPushButton(LPCTSTR t, int id, int x, int y, int cx, int cy, DWORD s) { return add("Button", t, id, x, y, cx, cy, BS_DEFPUSHBUTTON | WS_TABSTOP | s); }
DialogBuilder& DialogBuilder::CheckBox(LPCTSTR t, int id, int x, int y, int cx, int cy, DWORD s) { return add("Button", t, id, x, y, cx, cy, BS_CHECKBOX | WS_TABSTOP | s); }
DialogBuilder& DialogBuilder::AutoCheckBox(LPCTSTR t, int id, int x, int y, int cx, int cy, DWORD s) { return add("Button", t, id, x, y, cx, cy, BS_AUTOCHECKBOX | WS_TABSTOP | s); }
// Radio buttons get no WS_TABSTOP here, unlike push buttons and check boxes. The caller passes
// WS_TABSTOP and WS_GROUP for the first of a set, so that Tab stops once and the arrow keys move
// within it.
DialogBuilder& DialogBuilder::RadioButton(LPCTSTR t, int id, int x, int y, int cx, int cy, DWORD s) { return add("Button", t, id, x, y, cx, cy, BS_RADIOBUTTON | s); }
DialogBuilder& DialogBuilder::AutoRadioButton(LPCTSTR t, int id, int x, int y, int cx, int cy, DWORD s) { return add("Button", t, id, x, y, cx, cy, BS_AUTORADIOBUTTON | s); }
DialogBuilder& DialogBuilder::GroupBox(LPCTSTR t, int id, int x, int y, int cx, int cy, DWORD s) { return add("Button", t, id, x, y, cx, cy, BS_GROUPBOX | s); }
DialogBuilder& DialogBuilder::ComboBox(int id, int x, int y, int cx, int cy, DWORD s) { return add("ComboBox", "", id, x, y, cx, cy, WS_TABSTOP | s); }
DialogBuilder& DialogBuilder::ListBox(int id, int x, int y, int cx, int cy, DWORD s) { return add("ListBox", "", id, x, y, cx, cy, LBS_NOTIFY | WS_BORDER | WS_TABSTOP | s); }
DialogBuilder& DialogBuilder::ScrollBar(int id, int x, int y, int cx, int cy, DWORD s) { return add("ScrollBar", "", id, x, y, cx, cy, s); }

DialogBuilder& DialogBuilder::Control(LPCTSTR text, int id, LPCTSTR cls, DWORD style, int x, int y, int cx, int cy, DWORD exStyle) {
    add(cls, text, id, x, y, cx, cy, style);
    m_t.items.back().exStyle = exStyle;
    return *this;
}

// Clears bits of the control added last, so it must follow that control directly; add() has
// already put in WS_VISIBLE, and the control's own function perhaps WS_TABSTOP. Before the first
// control it does nothing.
DialogBuilder& DialogBuilder::Not(DWORD style) {
    if (!m_t.items.empty()) m_t.items.back().style &= ~style;
    return *this;
}

// Adds to the extended style of the last control, where Control() sets it outright.
DialogBuilder& DialogBuilder::Ex(DWORD exStyle) {
    if (!m_t.items.empty()) m_t.items.back().exStyle |= exStyle;
    return *this;
}

// ---- Creation -----------------------------------------------------------------------------

HWND createDialogIndirect(const DialogTemplate& t, HWND parent, CWnd* wnd, LPARAM initParam) {
    // The font measuring below needs a Qt application object.
    ensureApplication();
    LOGFONT lf{};
    // Points become pixels at 96 per inch, and the minus sign asks for character height without
    // internal leading: 8 points give 8 * 96 / 72, rounded to 11, so -11.
    lf.lfHeight = -MulDiv(t.pointSize > 0 ? t.pointSize : 8, 96, 72);
    lf.lfWeight = t.weight;
    lf.lfItalic = t.italic ? 1 : 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    // Copies one character less than the array holds; lf starts zeroed, so a long name that is cut
    // still ends in a zero.
    std::strncpy(lf.lfFaceName, t.fontFace.IsEmpty() ? "MS Shell Dlg" : t.fontFace.GetString(), LF_FACESIZE - 1);
    HFONT font = CreateFontIndirect(&lf);
    const SIZE base = dialogBaseUnits(font);
    // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the
    // base height. With a base of 6 x 13, a 50 x 14 button becomes 75 x 23 pixels.
    auto toPx = [&](int x, int y) { return POINT{MulDiv(x, base.cx, 4), MulDiv(y, base.cy, 8)}; };

    const bool child = (t.style & WS_CHILD) != 0;
    const POINT size = toPx(t.cx, t.cy);
    POINT pos = toPx(t.x, t.y);
    if (!child) {
        // A dialog's position is relative to its owner's client area.
        HWND owner = parent;
        if (owner) {
            RECT oc;
            GetWindowRect(owner, &oc);
            // Client point 0,0 in screen coordinates is the origin that the template's position is
            // added to.
            POINT o{0, 0};
            ClientToScreen(owner, &o);
            pos.x += o.x;
            pos.y += o.y;
        }
    }
    CreateParams p;
    p.className = "#32770";
    p.windowName = t.caption;
    // Visibility is held back until the controls exist and WM_INITDIALOG has run, so the user does
    // not see the dialog being built; the end of this function shows it.
    p.style = t.style & ~WS_VISIBLE;
    p.exStyle = t.exStyle;
    p.x = pos.x;
    p.y = pos.y;
    p.cx = size.x;
    p.cy = size.y;
    p.parent = parent;
    p.id = child ? (UINT)0 : 0;
    p.param = reinterpret_cast<LPVOID>(initParam);
    HWND dlg = createWindow(p, wnd);
    if (!dlg) {
        // No DialogData owns the font yet, so this path has to delete it itself.
        DeleteObject((HGDIOBJ)font);
        return nullptr;
    }
    WindowRecord* rec = record(dlg);
    auto data = std::make_unique<DialogData>();
    // From here the window's data owns the font, and the later failure paths must not delete it.
    data->font = font;
    data->base = base;
    rec->data = std::move(data);
    // Reaches CDialog::OnSetFont while the dialog still has no controls.
    SendMessage(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    for (const DialogItemTemplate& it : t.items) {
        // Making the previous control ran message handlers, and one of them may have destroyed the
        // dialog.
        if (!record(dlg)) return nullptr;
        POINT ip = toPx(it.x, it.y);
        POINT is = toPx(it.cx, it.cy);
        // A combo box's template height includes its list; the box itself is one line.
        if (it.className.CompareNoCase("ComboBox") == 0 && (it.style & 0x3) != CBS_SIMPLE)
            is.y = std::min<LONG>(is.y, QFontMetrics(asFont((HGDIOBJ)font)->qfont).height() + 8);
        CreateParams cp;
        cp.className = it.className;
        cp.windowName = it.text;
        cp.style = it.style | WS_CHILD;
        cp.exStyle = it.exStyle;
        cp.x = ip.x;
        cp.y = ip.y;
        cp.cx = is.x;
        cp.cy = is.y;
        cp.parent = dlg;
        // Ids are kept to 16 bits, as WM_COMMAND carries them in one word: -1, the usual id of
        // static texts, becomes 65535.
        cp.id = (UINT)(WORD)it.id;
        HWND ctl = createWindow(cp, nullptr);
        if (!ctl) {
            // With DS_NOFAILCREATE a control that cannot be made is left out; without it one
            // failure gives up the whole dialog.
            if (t.style & DS_NOFAILCREATE) continue;
            TRACE("dialog %u: control %d of class %s could not be made\n", t.id, it.id, it.className.GetString());
            DestroyWindow(dlg);
            return nullptr;
        }
        // The control only borrows the handle; DialogData keeps the font.
        SendMessage(ctl, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    if (!record(dlg)) return nullptr;
    // A top-level dialog the template does not place opens centred over its owner; one
    // that moves itself while it initialises stays where it put itself, unless that is the
    // screen's corner: lists that grow move there to make room, which the centring keeps
    // within the screen as well.
    const bool centre = !child && ((t.style & DS_CENTER) || (t.x == 0 && t.y == 0 && !(t.style & DS_ABSALIGN)));
    RECT placed{};
    if (centre) {
        CWnd::FromHandle(dlg)->CenterWindow();
        // Remembered so that, after WM_INITDIALOG, a dialog that moved or resized itself can be
        // told from one that did not.
        GetWindowRect(dlg, &placed);
    }
    HWND first = firstTabStop(dlg);
    // A nonzero answer asks for the focus to be set here; zero says the handler has already placed
    // it.
    const LRESULT r = SendMessage(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
    if (!record(dlg)) return nullptr;
    if (r) {
        // Looked up again because initialisation may have hidden, disabled or added controls.
        first = firstTabStop(dlg);
        if (first) focusControl(first);
    }
    if (!record(dlg)) return nullptr;
    if (centre) {
        RECT now{};
        GetWindowRect(dlg, &now);
        const bool moved = now.left != placed.left || now.top != placed.top;
        const bool resized = now.right - now.left != placed.right - placed.left || now.bottom - now.top != placed.bottom - placed.top;
        const bool cornered = moved && now.left == 0 && now.top == 0;
        // Opened at 300,200: one that only grew is centred again for its new size, one now at 0,0
        // is centred too, and one that moved to 10,10 stays there. DS_CENTER centres in all three
        // cases.
        if ((t.style & DS_CENTER) || (!moved && resized) || cornered) CWnd::FromHandle(dlg)->CenterWindow();
    }
    // A template without WS_VISIBLE stays hidden here; in a modal run MLF_SHOWONIDLE shows it
    // later.
    if (t.style & WS_VISIBLE) ShowWindow(dlg, SW_SHOWNORMAL);
    return record(dlg) ? dlg : nullptr;
}

namespace {

bool isClass(HWND h, const char* name) {
    WindowRecord* r = record(h);
    return r && r->cls && r->cls->name.CompareNoCase(name) == 0;
}

// Keys of a nested dialog (a property page, a dialog inside a dialog) are handled by the
// outermost dialog it sits in, so Tab runs on from the page's boxes to the sheet's buttons.
HWND navigationRoot(HWND dlg) {
    HWND root = dlg;
    for (;;) {
        WindowRecord* r = record(root);
        if (!r || !r->isChild() || !r->parent) break;
        // The climb stops at a nested dialog with neither WS_EX_CONTROLPARENT nor DS_CONTROL,
        // which then handles its keys alone.
        if (!(r->exStyle & WS_EX_CONTROLPARENT) && !(r->style & DS_CONTROL)) break;
        if (!isClass(r->parent, "#32770")) break;
        root = r->parent;
    }
    return root;
}

// The "&x" of a caption, lower-cased; 0 when it has none.
char mnemonicOf(const CString& text) {
    for (int i = 0; i + 1 < text.GetLength(); ++i) {
        if (text[i] != '&') continue;
        // A doubled "&&" shows a plain ampersand and both are passed over, so "Save && &Exit"
        // gives 'e'.
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which letters beyond ASCII can have as char.
        return (char)std::tolower((unsigned char)text[i + 1]);
    }
    return 0;
}

// Looks at the control's own style only; controls of a hidden page are already left out by
// dialogControls.
bool usable(HWND h) {
    const LONG st = GetWindowLong(h, GWL_STYLE);
    return (st & WS_VISIBLE) && !(st & WS_DISABLED);
}

// The control after `from` (in tab order) that takes the focus: where a label's or a group
// box's mnemonic sends it.
HWND tabStopAfter(HWND root, HWND from) {
    const std::vector<HWND> all = dialogControls(root);
    auto it = std::find(all.begin(), all.end(), from);
    if (it == all.end()) return nullptr;
    // The search does not wrap round: a label after the last tab stop leads nowhere.
    for (++it; it != all.end(); ++it) {
        const LONG st = GetWindowLong(*it, GWL_STYLE);
        if (!usable(*it)) continue;
        if (st & WS_TABSTOP) return *it;
    }
    return nullptr;
}

// Alt+letter, or the letter alone where the focus takes no characters: the control whose
// caption has that letter underlined. Returns whether a control had it.
bool mnemonic(HWND root, HWND focus, char ch) {
    const char want = (char)std::tolower((unsigned char)ch);
    // A space must be refused, since mnemonicOf returns one for a caption such as "Copy & paste".
    if (!want || want == ' ') return false;
    const std::vector<HWND> all = dialogControls(root);
    if (all.empty()) return false;
    auto at = std::find(all.begin(), all.end(), focus);
    // A focus that is not in the list counts as the last entry, so the search begins at the first
    // control.
    const size_t start = at == all.end() ? all.size() - 1 : (size_t)(at - all.begin());
    // Starts after the focus and comes to it last, so repeated presses go round the controls
    // sharing a letter. Of five with the focus at index 3, the order is 4, 0, 1, 2, 3.
    for (size_t step = 1; step <= all.size(); ++step) {
        const HWND h = all[(start + step) % all.size()];
        if (!usable(h)) continue;
        const LONG st = GetWindowLong(h, GWL_STYLE);
        const bool isStatic = isClass(h, "Static");
        // With SS_NOPREFIX an ampersand is ordinary text and marks no letter.
        if (isStatic && (st & SS_NOPREFIX)) continue;
        char text[256] = {};
        GetWindowText(h, text, (int)sizeof text);
        if (mnemonicOf(text) != want) continue;
        const LRESULT code = SendMessage(h, WM_GETDLGCODE, 0, 0);
        if (isStatic || (code & DLGC_STATIC)) {
            // A label names the box that follows it.
            if (HWND next = tabStopAfter(root, h)) focusControl(next);
            return true;
        }
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            // The command goes to the button's own parent, which may be a page inside the root
            // dialog; the focus does not move.
            pressButton(GetParent(h), (UINT)GetDlgCtrlID(h));
            return true;
        }
        focusControl(h);
        // Check boxes and radio buttons are clicked as well as focused. The focus change may have
        // destroyed the control, hence the record() test.
        if ((code & DLGC_BUTTON) && record(h)) SendMessage(h, BM_CLICK, 0, 0);
        return true;
    }
    return false;
}

}  // namespace

bool isTopLevelDialog(HWND hwnd) {
    WindowRecord* r = record(hwnd);
    return r && !r->isChild() && r->cls && r->cls->name == "#32770";
}

// Lists the controls in child order, with a panel replaced by its contents: A, a page holding B
// and C, then OK gives A, B, C, OK. Hidden or disabled controls stay in the list, so callers
// filter with usable().
std::vector<HWND> dialogControls(HWND dlg) {
    std::vector<HWND> out;
    WindowRecord* rec = record(dlg);
    if (!rec) return out;
    for (HWND k : rec->children) {
        WindowRecord* kr = record(k);
        if (!kr || !kr->isChild()) continue;
        // A container that is itself a tab stop counts as a single control and is not opened up.
        if ((kr->exStyle & WS_EX_CONTROLPARENT) && !(kr->style & WS_TABSTOP)) {
            // A page or a panel: its controls stand in its place; a hidden one is skipped.
            if (kr->style & WS_VISIBLE) {
                const std::vector<HWND> inner = dialogControls(k);
                out.insert(out.end(), inner.begin(), inner.end());
            }
            continue;
        }
        out.push_back(k);
    }
    return out;
}

HWND nextTabStop(HWND dlg, HWND from, bool previous) {
    const std::vector<HWND> all = dialogControls(dlg);
    const int n = (int)all.size();
    if (n == 0) return nullptr;
    // The focus may be inside a control (the edit of a combo box): start from that control.
    int start = -1;
    for (HWND h = from; h && start < 0 && h != dlg; h = GetParent(h)) {
        auto it = std::find(all.begin(), all.end(), h);
        if (it != all.end()) start = (int)(it - all.begin());
    }
    // Runs through all n places, so the starting control is tried last and is returned when it is
    // the only tab stop.
    for (int step = 1; step <= n; ++step) {
        // Without a start, forward begins at 0 and backward at n - 1. Otherwise the index wraps; n
        // is added because % can be negative in C++: back from 0 with n = 5 is (-1 % 5 + 5) % 5 =
        // 4.
        const int i = start < 0 ? (previous ? n - step : step - 1) : ((start + (previous ? -step : step)) % n + n) % n;
        const HWND h = all[(size_t)i];
        if (usable(h) && (GetWindowLong(h, GWL_STYLE) & WS_TABSTOP)) return h;
    }
    return nullptr;
}

// TRUE means the key has been dealt with and must not be translated or dispatched again; FALSE
// leaves it to the normal path.
BOOL isDialogMessage(HWND hDlg, MSG* msg) {
    if (!msg || !record(hDlg)) return FALSE;
    if (msg->hwnd != hDlg && !IsChild(hDlg, msg->hwnd)) return FALSE;
    const UINT m = msg->message;
    if (m != WM_KEYDOWN && m != WM_CHAR && m != WM_SYSCHAR) return FALSE;
    const HWND root = navigationRoot(hDlg);
    const HWND focus = msg->hwnd;
    // The message itself goes along, so a control can claim just this one key by answering
    // DLGC_WANTMESSAGE.
    const LRESULT code = SendMessage(focus, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) return FALSE;
    if (m == WM_SYSCHAR) {
        // Alt with a letter that no control has beeps, and the message ends here all the same.
        if (!mnemonic(root, focus, (char)msg->wParam)) MessageBeep(0);
        return TRUE;
    }
    if (m == WM_CHAR) {
        // Tab, Enter and Escape come as characters as well; their keys did the work.
        const UINT ch = (UINT)msg->wParam;
        if (ch == '\t' || ch == '\r' || ch == '\n' || ch == 0x1B) return (code & DLGC_WANTCHARS) ? FALSE : TRUE;
        if (code & DLGC_WANTCHARS) return FALSE;
        // A letter nobody claims is passed on, unlike the Alt case above.
        return mnemonic(root, focus, (char)ch) ? TRUE : FALSE;
    }
    // The high bit says the key is down; the low bit is only its toggle state.
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool ctrlOrAlt = (GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_MENU) & 0x8000);
    switch (msg->wParam) {
        case VK_TAB: {
            // Tab with Ctrl or Alt is left to the caller, as is Tab in a control that wants it for
            // itself.
            if ((code & DLGC_WANTTAB) || ctrlOrAlt) return FALSE;
            if (HWND next = nextTabStop(root, focus, shift)) focusControl(next);
            return TRUE;
        }
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS) return FALSE;
            const bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
            HWND parent = GetParent(focus);
            CWnd* owner = parent ? CWnd::FromHandle(parent) : nullptr;
            // Arrows stay within the group of the control's direct parent, while Tab moves through
            // the whole root dialog.
            CWnd* next = owner ? owner->GetNextDlgGroupItem(CWnd::FromHandle(focus), back) : nullptr;
            if (next && next->m_hWnd != focus) {
                focusControl(next->m_hWnd);
                // Moving onto an automatic radio button also selects it. A plain BS_RADIOBUTTON
                // only gets the focus, because its owner does the checking.
                if ((SendMessage(next->m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) &&
                    (GetWindowLong(next->m_hWnd, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                    SendMessage(next->m_hWnd, BM_CLICK, 0, 0);
            }
            return TRUE;
        }
        case VK_RETURN: {
            // A focused push button is the one pressed; otherwise the default button.
            if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
                pressButton(GetParent(focus), (UINT)GetDlgCtrlID(focus));
                return TRUE;
            }
            // Asked by message, so a dialog can answer DM_GETDEFID in its own way; LOWORD drops
            // the DC_HASDEFID part.
            pressButton(root, LOWORD(SendMessage(root, DM_GETDEFID, 0, 0)));
            return TRUE;
        }
        case VK_ESCAPE:
            // Goes to the outermost dialog, so Escape inside a page cancels the dialog that holds
            // it.
            pressButton(root, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace mfc::ui

using namespace mfc::ui;

BOOL IsDialogMessage(HWND hDlg, LPMSG lpMsg) { return isDialogMessage(hDlg, lpMsg); }

// Only hides the window. The result is not used here, since CDialog::EndDialog keeps it, and
// destroying the window is left to its owner.
BOOL EndDialog(HWND hDlg, INT_PTR) {
    if (!IsWindow(hDlg)) return FALSE;
    ShowWindow(hDlg, SW_HIDE);
    return TRUE;
}

// Converts dialog units to pixels in place, using the dialog's own font: with a base of 6 x 13, a
// corner at 100,50 becomes 150,81. A window without DialogData gives FALSE and leaves the
// rectangle as it was.
BOOL MapDialogRect(HWND hDlg, LPRECT r) {
    DialogData* d = dialogData(hDlg);
    if (!d || !r) return FALSE;
    r->left = MulDiv(r->left, d->base.cx, 4);
    r->right = MulDiv(r->right, d->base.cx, 4);
    r->top = MulDiv(r->top, d->base.cy, 8);
    r->bottom = MulDiv(r->bottom, d->base.cy, 8);
    return TRUE;
}

LONG GetDialogBaseUnits() {
    // These units belong to the standard dialog font; a dialog with another font needs
    // MapDialogRect.
    const SIZE s = dialogBaseUnits(nullptr);
    return MAKELONG(s.cx, s.cy);
}

// ---- CDialog --------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDialog, CWnd)

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {
    m_lpszTemplateName = MAKEINTRESOURCE(nIDTemplate);
}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {
    // Only a number packed by MAKEINTRESOURCE yields an id; GetTemplate does not look at a text
    // name.
    if (IS_INTRESOURCE(lpszTemplateName)) m_nIDTemplate = (UINT)(ULONG_PTR)lpszTemplateName;
}

CDialog::CDialog(const DialogTemplate& tmpl, CWnd* pParentWnd) : m_pParentWnd(pParentWnd) {
    // Works on its own copy, so the caller's template may go away after the constructor.
    m_copy = std::make_unique<DialogTemplate>(tmpl);
    m_ownTemplate = m_copy.get();
    m_nIDTemplate = tmpl.id;
}

CDialog::~CDialog() {
    // By now the derived part of the object is gone, so overrides in a derived class no longer see
    // this destruction; a dialog that needs them must be destroyed earlier.
    if (m_hWnd) DestroyWindow();
}

// A template of the dialog's own comes before a registered one; nullptr means there is neither.
const DialogTemplate* CDialog::GetTemplate() const {
    if (m_ownTemplate) return m_ownTemplate;
    return m_nIDTemplate ? findDialogTemplate(m_nIDTemplate) : nullptr;
}

// Only stores the template and the parent; the window is made by DoModal.
BOOL CDialog::InitModalIndirect(const DialogTemplate& tmpl, CWnd* pParentWnd) {
    m_copy = std::make_unique<DialogTemplate>(tmpl);
    m_ownTemplate = m_copy.get();
    m_nIDTemplate = tmpl.id;
    m_pParentWnd = pParentWnd;
    return TRUE;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    m_nIDTemplate = nIDTemplate;
    m_lpszTemplateName = MAKEINTRESOURCE(nIDTemplate);
    const DialogTemplate* t = GetTemplate();
    return t ? CreateIndirect(*t, pParentWnd) : FALSE;
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
    // Templates are registered by number only, so a text name fails.
    if (!IS_INTRESOURCE(lpszTemplateName)) return FALSE;
    return Create((UINT)(ULONG_PTR)lpszTemplateName, pParentWnd);
}

BOOL CDialog::CreateIndirect(const DialogTemplate& tmpl, CWnd* pParentWnd) {
    // One object holds one window at a time; a second Create is refused while the first window
    // exists.
    if (m_hWnd) return FALSE;
    if (pParentWnd) m_pParentWnd = pParentWnd;
    HWND parent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    // A popup without a parent is owned by the main window; a child dialog gets no such
    // substitute.
    if (!parent && !(tmpl.style & WS_CHILD)) {
        if (CWnd* main = AfxGetMainWnd()) parent = main->m_hWnd;
    }
    // A registered template outlives this call, but any other may be a temporary of the caller, so
    // it is copied for later GetTemplate calls.
    if (!m_ownTemplate && &tmpl != findDialogTemplate(tmpl.id)) {
        m_copy = std::make_unique<DialogTemplate>(tmpl);
        m_ownTemplate = m_copy.get();
    }
    return createDialogIndirect(tmpl, parent, this) != nullptr;
}

// Returns the value given to EndDialog, or -1 when there is no template or the window could not be
// made. The order is fixed: disable the owner, create, run the loop, hide, enable the owner,
// destroy.
INT_PTR CDialog::DoModal() {
    const DialogTemplate* t = GetTemplate();
    if (!t) {
        TRACE("dialog template %u is not registered\n", m_nIDTemplate);
        return -1;
    }
    // The owner is the top-level window of the parent (or the main window); it is
    // disabled while the dialog runs, and the other windows there before it take no
    // input either (blockedByModal).
    const HWND focusBefore = ::GetFocus();
    // Without a parent window the active window becomes the owner, and failing that the main
    // window.
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!owner) {
        if (HWND active = ::GetActiveWindow()) owner = active;
        else if (CWnd* mainWnd = AfxGetMainWnd()) owner = mainWnd->m_hWnd;
    }
    // The parent may be a control or a view; its whole top-level window has to be blocked.
    owner = owner ? ::GetAncestor(owner, GA_ROOT) : nullptr;
    bool reEnable = false;
    // An owner already disabled, for instance by an outer modal dialog, is left so and not enabled
    // at the end.
    if (owner && ::IsWindowEnabled(owner)) {
        ::EnableWindow(owner, FALSE);
        reEnable = true;
    }
    // Stays -1 unless EndDialog stores something else.
    m_nModalResult = -1;
    // Set before creation, so that EndDialog called from OnInitDialog can clear it; the test below
    // then skips the loop.
    m_nFlags |= WF_CONTINUEMODAL;
    if (createDialogIndirect(*t, owner, this)) {
        if (m_nFlags & WF_CONTINUEMODAL) {
            DWORD flags = MLF_SHOWONIDLE;
            if (GetStyle() & DS_NOIDLEMSG) flags |= MLF_NOIDLEMSG;
            RunModalLoop(flags);
        }
        // The window may already have been destroyed during the loop, so the handle is tested
        // first.
        if (m_hWnd) SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    m_nFlags &= ~(UINT)WF_CONTINUEMODAL;
    // The owner is enabled while the dialog still exists; otherwise the system would have to
    // activate some other window when the dialog goes. The owner itself may have been destroyed
    // meanwhile.
    if (reEnable && ::IsWindow(owner)) {
        ::EnableWindow(owner, TRUE);
        ::SetActiveWindow(owner);
    }
    DestroyWindow();
    // The focus goes back where it was, unless the dialog's end gave it a place of its own.
    const HWND focusNow = ::GetFocus();
    // The old focus returns only if nothing visible has it now and the old window can still take
    // it; a focus that a handler set on purpose stays.
    if (focusBefore && focusNow != focusBefore && (!focusNow || !::IsWindowVisible(focusNow)) &&
        ::IsWindowVisible(focusBefore) && ::IsWindowEnabled(focusBefore))
        ::SetFocus(focusBefore);
    return m_nModalResult;
}

// Fills the controls from the members. TRUE lets createDialogIndirect focus the first tab stop; an
// override that places the focus itself returns FALSE.
BOOL CDialog::OnInitDialog() {
    if (!UpdateData(FALSE)) {
        TRACE("UpdateData failed during dialog initialisation\n");
        // Ends the dialog before its loop starts, so DoModal returns -1.
        EndDialog(-1);
        return FALSE;
    }
    return TRUE;
}

void CDialog::OnSetFont(CFont*) {}

void CDialog::OnOK() {
    // When a value is refused the dialog stays open for the user to correct it.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

// No exchange is made, so what the user typed does not reach the members.
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Ends the loop if one runs or is about to, then hides the window. A modeless dialog is only
// hidden by this, and its owner still has to call DestroyWindow.
void CDialog::EndDialog(int nResult) {
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL)) EndModalLoop(nResult);
    m_nModalResult = nResult;
    ::EndDialog(m_hWnd, nResult);
}

void CDialog::NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
    // The 1 in lParam marks wParam as a window handle; NextDlgCtrl and PrevDlgCtrl pass 0 there
    // and a direction in wParam.
    if (pWndCtrl) ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), 1);
}
void CDialog::SetDefID(UINT nID) { ::SendMessage(m_hWnd, DM_SETDEFID, nID, 0); }
DWORD CDialog::GetDefID() const { return (DWORD)::SendMessage(m_hWnd, DM_GETDEFID, 0, 0); }
void CDialog::MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    // Only keyboard messages go to the dialog handling; all others return FALSE and are dispatched
    // as usual.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        if (::IsDialogMessage(m_hWnd, pMsg)) return TRUE;
    }
    return FALSE;
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    // Only commands and their state updates travel on to the application; control notifications
    // stay with the dialog, as do ids from 0xF000 up, the range of system commands such as
    // SC_CLOSE.
    if ((nCode != CN_COMMAND && nCode != (int)CN_UPDATE_COMMAND_UI) || nID >= 0xF000) return FALSE;
    // The last chance goes to the application object.
    if (CWinThread* t = AfxGetThread(); t && t->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return FALSE;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
    // PreInitDialog runs before the first data exchange. The result of OnInitDialog goes back to
    // createDialogIndirect, which decides about the focus by it.
    PreInitDialog();
    return OnInitDialog();
}

LRESULT CDialog::HandleSetFont(WPARAM wParam, LPARAM) {
    OnSetFont(CFont::FromHandle(reinterpret_cast<HFONT>(wParam)));
    return Default();
}

// Button presses, Enter, Escape and WM_CLOSE all arrive as WM_COMMAND with IDOK or IDCANCEL, so
// these two entries are where a dialog ends by default.
BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
    ON_MESSAGE(WM_SETFONT, HandleSetFont)
END_MESSAGE_MAP()
