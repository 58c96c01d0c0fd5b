// Message-map macros with the class library's names. BEGIN_MESSAGE_MAP opens a static
// table of entries; each ON_... entry carries a small function that unpacks the message
// parameters and calls the handler with the documented signature. Handlers may be
// protected or private: the entries are written inside a member function of the class.
#pragma once

// Builds a class's message map: a static table whose entries pair a message, code and id range
// with a small lambda that unpacks mfc::Dispatch and calls the handler. BEGIN_MESSAGE_MAP, the
// entries and END_MESSAGE_MAP together form the bodies of GetMessageMap and GetThisMessageMap, so
// they have to stand in that order in a source file. A lambda returns TRUE when the message is
// handled and FALSE to let it go on, and puts the message's answer, where it has one, in d.result.
// The closing macro links the table to the base class's map.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                        \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() {                          \
        using ThisClass [[maybe_unused]] = theClass;                                  \
        typedef baseClass TheBaseClass;                                               \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// The zero entry with a null function marks the end of the table, which carries no count. The map
// stores the address of the base class's GetThisMessageMap, not its result, so a search can climb
// from class to class by calling it. The last brace closes the function that BEGIN_MESSAGE_MAP
// opened.
#define END_MESSAGE_MAP()                                                              \
    {0, 0, 0, 0, 0, nullptr}                                                           \
    }                                                                                  \
    ;                                                                                  \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                                \
    }

// t is the lambda's parameter, so this works inside an entry's body. The cast is unchecked and
// relies on the table being searched for objects of ThisClass or of a class derived from it.
#define MFC_THIS static_cast<ThisClass*>(t)
// The body is a whole lambda body and must return a BOOL itself. Commas inside parentheses are
// fine, but a bare one, as in "int a, b;", would be read as the start of another macro argument.
// The UINT casts are needed because braces refuse a narrowing conversion, such as a constant -1 to
// an unsigned field.
#define MFC_ENTRY(msg, code, id, last, body) \
    {(UINT)(msg), (UINT)(code), (UINT)(id), (UINT)(last), 0, \
     [](CCmdTarget* t, ::mfc::Dispatch& d) -> BOOL { (void)t; (void)d; body }},
// For messages told apart by their number alone, so code and both ids are 0.
#define MFC_MSG(msg, body) MFC_ENTRY(msg, 0, 0, 0, body)
// Each half goes through short so that its sign survives: a word of 0xFFF6 gives -10, not 65526.
// Negative coordinates occur while the mouse is captured and dragged out of the window.
#define MFC_PT(lp) CPoint((int)(short)LOWORD(lp), (int)(short)HIWORD(lp))

// ---- Window messages ------------------------------------------------------------------
#define ON_WM_CREATE() \
    MFC_MSG(WM_CREATE, d.result = MFC_THIS->OnCreate((LPCREATESTRUCT)d.lParam); return TRUE;)
// OnDestroy returns nothing, so d.result keeps the value it had before the call; the same holds
// for the other entries here that do not assign it.
#define ON_WM_DESTROY() MFC_MSG(WM_DESTROY, MFC_THIS->OnDestroy(); return TRUE;)
#define ON_WM_NCDESTROY() MFC_MSG(WM_NCDESTROY, MFC_THIS->OnNcDestroy(); return TRUE;)
#define ON_WM_CLOSE() MFC_MSG(WM_CLOSE, MFC_THIS->OnClose(); return TRUE;)
#define ON_WM_PAINT() MFC_MSG(WM_PAINT, MFC_THIS->OnPaint(); return TRUE;)
#define ON_WM_NCPAINT() MFC_MSG(WM_NCPAINT, MFC_THIS->OnNcPaint(); return TRUE;)
#define ON_WM_ERASEBKGND() \
    MFC_MSG(WM_ERASEBKGND, d.result = MFC_THIS->OnEraseBkgnd(CDC::FromHandle((HDC)d.wParam)); return TRUE;)
#define ON_WM_SIZE() \
    MFC_MSG(WM_SIZE, MFC_THIS->OnSize((UINT)d.wParam, (short)LOWORD(d.lParam), (short)HIWORD(d.lParam)); return TRUE;)
#define ON_WM_MOVE() \
    MFC_MSG(WM_MOVE, MFC_THIS->OnMove((short)LOWORD(d.lParam), (short)HIWORD(d.lParam)); return TRUE;)
#define ON_WM_TIMER() MFC_MSG(WM_TIMER, MFC_THIS->OnTimer((UINT_PTR)d.wParam); return TRUE;)
#define MFC_MOUSE(msg, fn) MFC_MSG(msg, MFC_THIS->fn((UINT)d.wParam, MFC_PT(d.lParam)); return TRUE;)
#define ON_WM_LBUTTONDOWN() MFC_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() MFC_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() MFC_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() MFC_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() MFC_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() MFC_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() MFC_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() MFC_MOUSE(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MOUSEMOVE() MFC_MOUSE(WM_MOUSEMOVE, OnMouseMove)
// wParam holds two values, the key flags in the low word and the signed distance in the high one.
// For 0xFF880000 the flags are 0 and the distance is 0xFF88, which as a short is -120.
#define ON_WM_MOUSEWHEEL()                                                                   \
    MFC_MSG(WM_MOUSEWHEEL, d.result = MFC_THIS->OnMouseWheel(LOWORD(d.wParam),              \
                                                            (short)HIWORD(d.wParam), MFC_PT(d.lParam)); \
            return TRUE;)
#define ON_WM_MOUSELEAVE() MFC_MSG(WM_MOUSELEAVE, MFC_THIS->OnMouseLeave(); return TRUE;)
// lParam splits into the repeat count and the flags: 0x001E0001 gives a count of 1 and flags of
// 0x1E. wParam is a virtual key for the key messages and a character for the char messages.
#define MFC_KEY(msg, fn) \
    MFC_MSG(msg, MFC_THIS->fn((UINT)d.wParam, LOWORD(d.lParam), HIWORD(d.lParam)); return TRUE;)
#define ON_WM_KEYDOWN() MFC_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() MFC_KEY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() MFC_KEY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() MFC_KEY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() MFC_KEY(WM_SYSKEYUP, OnSysKeyUp)
#define ON_WM_SYSCHAR() MFC_KEY(WM_SYSCHAR, OnSysChar)
#define ON_WM_SETFOCUS() \
    MFC_MSG(WM_SETFOCUS, MFC_THIS->OnSetFocus(CWnd::FromHandle((HWND)d.wParam)); return TRUE;)
#define ON_WM_KILLFOCUS() \
    MFC_MSG(WM_KILLFOCUS, MFC_THIS->OnKillFocus(CWnd::FromHandle((HWND)d.wParam)); return TRUE;)
// The hit-test code goes through short because some codes are negative: HTERROR comes as 0xFFFE
// and has to reach the handler as -2. The high word, a mouse message number, stays unsigned.
#define ON_WM_SETCURSOR()                                                                   \
    MFC_MSG(WM_SETCURSOR, d.result = MFC_THIS->OnSetCursor(CWnd::FromHandle((HWND)d.wParam), \
                                                          (short)LOWORD(d.lParam), HIWORD(d.lParam)); \
            return TRUE;)
// Answers every WM_CTLCOLORxxx message; nCtlColor is the CTLCOLOR_ kind.
#define ON_WM_CTLCOLOR()                                                                      \
    MFC_MSG(WM_CTLCOLOR, d.result = (LRESULT)MFC_THIS->OnCtlColor(CDC::FromHandle((HDC)d.wParam), \
                                                                 CWnd::FromHandle((HWND)d.lParam), \
                                                                 (UINT)(UINT_PTR)d.pExtra);     \
            return TRUE;)
#define ON_WM_SHOWWINDOW() \
    MFC_MSG(WM_SHOWWINDOW, MFC_THIS->OnShowWindow((BOOL)d.wParam, (UINT)d.lParam); return TRUE;)
// For a menu asked for from the keyboard Windows sends -1 as lParam, which MFC_PT turns into the
// point (-1, -1); the handler then has to choose a place itself.
#define ON_WM_CONTEXTMENU() \
    MFC_MSG(WM_CONTEXTMENU, MFC_THIS->OnContextMenu(CWnd::FromHandle((HWND)d.wParam), MFC_PT(d.lParam)); return TRUE;)
// The position has 16 bits and is sign-extended, so 0xFFFF becomes -1. The cast to CScrollBar is
// unchecked.
#define ON_WM_HSCROLL()                                                                        \
    MFC_MSG(WM_HSCROLL, MFC_THIS->OnHScroll(LOWORD(d.wParam), (short)HIWORD(d.wParam),          \
                                           (CScrollBar*)CWnd::FromHandle((HWND)d.lParam)); return TRUE;)
#define ON_WM_VSCROLL()                                                                        \
    MFC_MSG(WM_VSCROLL, MFC_THIS->OnVScroll(LOWORD(d.wParam), (short)HIWORD(d.wParam),          \
                                           (CScrollBar*)CWnd::FromHandle((HWND)d.lParam)); return TRUE;)
#define ON_WM_DRAWITEM() \
    MFC_MSG(WM_DRAWITEM, MFC_THIS->OnDrawItem((int)d.wParam, (LPDRAWITEMSTRUCT)d.lParam); d.result = TRUE; return TRUE;)
// OnMeasureItem replies by writing into the sender's structure behind lParam; TRUE tells the
// sender that the message was processed.
#define ON_WM_MEASUREITEM() \
    MFC_MSG(WM_MEASUREITEM, MFC_THIS->OnMeasureItem((int)d.wParam, (LPMEASUREITEMSTRUCT)d.lParam); d.result = TRUE; return TRUE;)
// The result is the handler's own, the sort order of the two items, so it must not be replaced by
// TRUE as in the neighbouring entries.
#define ON_WM_COMPAREITEM() \
    MFC_MSG(WM_COMPAREITEM, d.result = MFC_THIS->OnCompareItem((int)d.wParam, (LPCOMPAREITEMSTRUCT)d.lParam); return TRUE;)
#define ON_WM_DELETEITEM() \
    MFC_MSG(WM_DELETEITEM, MFC_THIS->OnDeleteItem((int)d.wParam, (LPDELETEITEMSTRUCT)d.lParam); d.result = TRUE; return TRUE;)
#define ON_WM_GETMINMAXINFO() \
    MFC_MSG(WM_GETMINMAXINFO, MFC_THIS->OnGetMinMaxInfo((MINMAXINFO*)d.lParam); return TRUE;)
#define ON_WM_SYSCOLORCHANGE() MFC_MSG(WM_SYSCOLORCHANGE, MFC_THIS->OnSysColorChange(); return TRUE;)
#define ON_WM_SETTINGCHANGE() \
    MFC_MSG(WM_SETTINGCHANGE, MFC_THIS->OnSettingChange((UINT)d.wParam, (LPCTSTR)d.lParam); return TRUE;)
#define ON_WM_TIMECHANGE() MFC_MSG(WM_TIMECHANGE, MFC_THIS->OnTimeChange(); return TRUE;)
#define ON_WM_FONTCHANGE() MFC_MSG(WM_FONTCHANGE, MFC_THIS->OnFontChange(); return TRUE;)
#define ON_WM_DEVMODECHANGE() \
    MFC_MSG(WM_DEVMODECHANGE, MFC_THIS->OnDevModeChange((LPTSTR)d.lParam); return TRUE;)
#define ON_WM_PALETTECHANGED() \
    MFC_MSG(WM_PALETTECHANGED, MFC_THIS->OnPaletteChanged(CWnd::FromHandle((HWND)d.wParam)); return TRUE;)
#define ON_WM_DROPFILES() MFC_MSG(WM_DROPFILES, MFC_THIS->OnDropFiles((HDROP)d.wParam); return TRUE;)
#define ON_WM_ACTIVATE()                                                                     \
    MFC_MSG(WM_ACTIVATE, MFC_THIS->OnActivate(LOWORD(d.wParam), CWnd::FromHandle((HWND)d.lParam), \
                                             (BOOL)HIWORD(d.wParam)); return TRUE;)
#define ON_WM_SYSCOMMAND() \
    MFC_MSG(WM_SYSCOMMAND, MFC_THIS->OnSysCommand((UINT)d.wParam, d.lParam); return TRUE;)
#define ON_WM_GETDLGCODE() MFC_MSG(WM_GETDLGCODE, d.result = MFC_THIS->OnGetDlgCode(); return TRUE;)
#define ON_WM_ENABLE() MFC_MSG(WM_ENABLE, MFC_THIS->OnEnable((BOOL)d.wParam); return TRUE;)
#define ON_WM_CAPTURECHANGED() \
    MFC_MSG(WM_CAPTURECHANGED, MFC_THIS->OnCaptureChanged(CWnd::FromHandle((HWND)d.lParam)); return TRUE;)
// The result is a hit-test code, in which 0 means HTNOWHERE and not "unhandled"; the entry returns
// TRUE whatever the code is.
#define ON_WM_NCHITTEST() MFC_MSG(WM_NCHITTEST, d.result = MFC_THIS->OnNcHitTest(MFC_PT(d.lParam)); return TRUE;)
#define ON_WM_WINDOWPOSCHANGED() \
    MFC_MSG(WM_WINDOWPOSCHANGED, MFC_THIS->OnWindowPosChanged((WINDOWPOS*)d.lParam); return TRUE;)
#define ON_WM_INITMENUPOPUP()                                                                   \
    MFC_MSG(WM_INITMENUPOPUP, MFC_THIS->OnInitMenuPopup(CMenu::FromHandle((HMENU)d.wParam),      \
                                                       LOWORD(d.lParam), (BOOL)HIWORD(d.lParam)); return TRUE;)
#define ON_WM_CANCELMODE() MFC_MSG(WM_CANCELMODE, MFC_THIS->OnCancelMode(); return TRUE;)

// LRESULT memberFxn(WPARAM, LPARAM)
#define ON_MESSAGE(message, memberFxn) \
    MFC_MSG(message, d.result = MFC_THIS->memberFxn(d.wParam, d.lParam); return TRUE;)

// ---- Commands -------------------------------------------------------------------------
#define ON_COMMAND(id, memberFxn) MFC_ENTRY(WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), MFC_THIS->memberFxn(); return TRUE;)
// BOOL memberFxn(UINT nID): FALSE lets the routing go on.
#define ON_COMMAND_EX(id, memberFxn) \
    MFC_ENTRY(WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), return MFC_THIS->memberFxn(d.nID);)
// The last id belongs to the range, as ON_COMMAND shows by giving one id for both ends. A range
// from 100 to 109 covers ten commands, and d.nID tells the handler which one came. Ids are cut to
// 16 bits, the width they have in the wParam of WM_COMMAND.
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    MFC_ENTRY(WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(idLast), MFC_THIS->memberFxn(d.nID); return TRUE;)
// m_bContinueRouting is cleared before the call, so a handler that leaves it alone ends the
// search. If the handler sets it again, the entry returns FALSE and the search goes on. The code
// CN_UPDATE_COMMAND_UI keeps this entry apart from the ON_COMMAND entry for the same id.
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                \
    MFC_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, (WORD)(id), (WORD)(id),                    \
              CCmdUI* ui = (CCmdUI*)d.pExtra; ui->m_bContinueRouting = FALSE;              \
              MFC_THIS->memberFxn(ui); return !ui->m_bContinueRouting;)
// No id argument is passed: a handler shared by the range has to learn from ui which command is
// being updated.
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                  \
    MFC_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, (WORD)(id), (WORD)(idLast),                \
              CCmdUI* ui = (CCmdUI*)d.pExtra; ui->m_bContinueRouting = FALSE;              \
              MFC_THIS->memberFxn(ui); return !ui->m_bContinueRouting;)

// void memberFxn()
#define ON_CONTROL(code, id, memberFxn) \
    MFC_ENTRY(WM_COMMAND, (WORD)(code), (WORD)(id), (WORD)(id), MFC_THIS->memberFxn(); return TRUE;)
// void memberFxn(UINT nID)
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn) \
    MFC_ENTRY(WM_COMMAND, (WORD)(code), (WORD)(id), (WORD)(idLast), MFC_THIS->memberFxn(d.nID); return TRUE;)

// These wrappers differ in the notification code alone. Codes are unique within one kind of
// control, not across kinds: LBN_SELCHANGE and CBN_SELCHANGE are both 1 in Windows, so the id is
// what leads to the right handler.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_EN_HSCROLL(id, memberFxn) ON_CONTROL(EN_HSCROLL, id, memberFxn)
#define ON_EN_VSCROLL(id, memberFxn) ON_CONTROL(EN_VSCROLL, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
// The prefix has to match the control even where the names agree: LBN_KILLFOCUS is 5 in Windows,
// which from a combo box means CBN_EDITCHANGE.
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// ---- Notifications (WM_NOTIFY) --------------------------------------------------------
// void memberFxn(NMHDR* pNotifyStruct, LRESULT* pResult)
#define ON_NOTIFY(code, id, memberFxn)                                                     \
    MFC_ENTRY(WM_NOTIFY, (WORD)(int)(code), (WORD)(id), (WORD)(id),                        \
              AFX_NOTIFY* n = (AFX_NOTIFY*)d.pExtra; MFC_THIS->memberFxn(n->pNMHDR, n->pResult); \
              return TRUE;)
// void memberFxn(UINT id, NMHDR*, LRESULT*)
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn)                                       \
    MFC_ENTRY(WM_NOTIFY, (WORD)(int)(code), (WORD)(id), (WORD)(idLast),                    \
              AFX_NOTIFY* n = (AFX_NOTIFY*)d.pExtra;                                       \
              MFC_THIS->memberFxn(d.nID, n->pNMHDR, n->pResult); return TRUE;)
// BOOL memberFxn(UINT id, NMHDR*, LRESULT*): FALSE lets the routing go on.
#define ON_NOTIFY_EX(code, id, memberFxn)                                                  \
    MFC_ENTRY(WM_NOTIFY, (WORD)(int)(code), (WORD)(id), (WORD)(id),                        \
              AFX_NOTIFY* n = (AFX_NOTIFY*)d.pExtra;                                       \
              return MFC_THIS->memberFxn(d.nID, n->pNMHDR, n->pResult);)
// Joins the id range of ON_NOTIFY_RANGE with the BOOL of ON_NOTIFY_EX, which is returned
// unchanged. The common control codes are negative numbers cut to 16 bits: NM_CLICK, -2, is stored
// as 0xFFFE, so a search has to compare the code in the same 16 bits.
#define ON_NOTIFY_EX_RANGE(code, id, idLast, memberFxn)                                    \
    MFC_ENTRY(WM_NOTIFY, (WORD)(int)(code), (WORD)(id), (WORD)(idLast),                    \
              AFX_NOTIFY* n = (AFX_NOTIFY*)d.pExtra;                                       \
              return MFC_THIS->memberFxn(d.nID, n->pNMHDR, n->pResult);)

// ---- Reflected messages (handled by the control itself) -------------------------------
// void memberFxn(NMHDR*, LRESULT*)
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                 \
    MFC_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, (WORD)(int)(code), 0, 0,                        \
              AFX_NOTIFY* n = (AFX_NOTIFY*)d.pExtra; MFC_THIS->memberFxn(n->pNMHDR, n->pResult); \
              return TRUE;)
// BOOL memberFxn(NMHDR*, LRESULT*): FALSE lets the parent see it too.
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                                              \
    MFC_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, (WORD)(int)(code), 0, 0,                        \
              AFX_NOTIFY* n = (AFX_NOTIFY*)d.pExtra; return MFC_THIS->memberFxn(n->pNMHDR, n->pResult);)
// void memberFxn()
#define ON_CONTROL_REFLECT(code, memberFxn) \
    MFC_ENTRY(WM_REFLECT_BASE + WM_COMMAND, (WORD)(code), 0, 0, MFC_THIS->memberFxn(); return TRUE;)
// BOOL memberFxn(): FALSE lets the parent see it too.
#define ON_CONTROL_REFLECT_EX(code, memberFxn) \
    MFC_ENTRY(WM_REFLECT_BASE + WM_COMMAND, (WORD)(code), 0, 0, return MFC_THIS->memberFxn();)
// HBRUSH CtlColor(CDC* pDC, UINT nCtlColor): a non-null brush answers for the parent.
#define ON_WM_CTLCOLOR_REFLECT()                                                             \
    MFC_MSG(WM_REFLECT_BASE + WM_CTLCOLOR,                                                   \
            AFX_CTLCOLOR* c = (AFX_CTLCOLOR*)d.lParam;                                       \
            d.result = (LRESULT)MFC_THIS->CtlColor(CDC::FromHandle(c->hDC), c->nCtlType); return TRUE;)
// void DrawItem(LPDRAWITEMSTRUCT) / MeasureItem(LPMEASUREITEMSTRUCT)
#define ON_WM_DRAWITEM_REFLECT() \
    MFC_MSG(WM_REFLECT_BASE + WM_DRAWITEM, MFC_THIS->DrawItem((LPDRAWITEMSTRUCT)d.lParam); d.result = TRUE; return TRUE;)
// Adding WM_REFLECT_BASE keeps the control's own message apart from a WM_MEASUREITEM about one of
// its children. wParam is dropped, as the control needs no id to know itself. The handler replies
// through the structure.
#define ON_WM_MEASUREITEM_REFLECT() \
    MFC_MSG(WM_REFLECT_BASE + WM_MEASUREITEM, MFC_THIS->MeasureItem((LPMEASUREITEMSTRUCT)d.lParam); d.result = TRUE; return TRUE;)
// void HScroll(UINT nSBCode, UINT nPos) / VScroll
#define ON_WM_HSCROLL_REFLECT() \
    MFC_MSG(WM_REFLECT_BASE + WM_HSCROLL, MFC_THIS->HScroll(LOWORD(d.wParam), (short)HIWORD(d.wParam)); return TRUE;)
// No scroll bar is passed, since the receiver is the control itself.
#define ON_WM_VSCROLL_REFLECT() \
    MFC_MSG(WM_REFLECT_BASE + WM_VSCROLL, MFC_THIS->VScroll(LOWORD(d.wParam), (short)HIWORD(d.wParam)); return TRUE;)

// Takes no id, because the control that handles the notification is the one that sent it.
#define ON_EN_CHANGE_REFLECT(memberFxn) ON_CONTROL_REFLECT(EN_CHANGE, memberFxn)
