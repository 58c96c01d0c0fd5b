// The Windows handle and colour types: window, GDI and resource handles, COLORREF and its
// RGB helpers. Handles are opaque pointers; what stands behind them belongs to the window
// layer. Window-less code (report models, print layouts) names them without linking it.
#pragma once

#include "platform/win/win_types.h"

// Window handles are unique serial numbers that are never reused, so that a stale handle
// is recognised as dead (IsWindow) instead of naming another window.
struct HWND__;
typedef HWND__* HWND;

// Device contexts and GDI objects.
struct HDC__;
typedef HDC__* HDC;
struct HGDIOBJ__ {
    virtual ~HGDIOBJ__() = default;
};
typedef HGDIOBJ__* HGDIOBJ;
struct HPEN__;
struct HBRUSH__;
struct HFONT__;
struct HBITMAP__;
struct HRGN__;
struct HPALETTE__;
typedef HPEN__* HPEN;
typedef HBRUSH__* HBRUSH;
typedef HFONT__* HFONT;
typedef HBITMAP__* HBITMAP;
typedef HRGN__* HRGN;
typedef HPALETTE__* HPALETTE;

// Resources.
struct HICON__;
typedef HICON__* HICON;
struct HCURSOR__;
typedef HCURSOR__* HCURSOR;
struct HMENU__;
typedef HMENU__* HMENU;
struct HACCEL__;
typedef HACCEL__* HACCEL;
struct HIMAGELIST__;
typedef HIMAGELIST__* HIMAGELIST;
struct HTREEITEM__;
typedef HTREEITEM__* HTREEITEM;
struct HDROP__;
typedef HDROP__* HDROP;
typedef HANDLE HGLOBAL;

typedef int* LPINT;
typedef BOOL* LPBOOL;
typedef DWORD COLORREF;
typedef COLORREF* LPCOLORREF;
typedef WORD ATOM;

#define RGB(r, g, b) \
    ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))
#define CLR_NONE 0xFFFFFFFFu
#define CLR_DEFAULT 0xFF000000u
#define CLR_INVALID 0xFFFFFFFFu
