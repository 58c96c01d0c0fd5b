// The program's own resources other than strings and dialog templates: bitmaps, icons,
// animations, menus and accelerator tables by resource number. The folder that owns a
// resource registers it once (from its RegisterResources, see registerOnce); the window
// layer looks it up when LoadBitmap, LoadIcon, CAnimateCtrl::Open, LoadMenu or
// LoadAccelerators asks for the number. A number nobody registered loads nothing. A library
// loaded by name keeps its own in its module (platform/mfc/module_state.h).
#pragma once

#include "platform/mfc/ui/window_types.h"
#include "platform/mfc/cstring.h"

#include <functional>
#include <initializer_list>
#include <mutex>
#include <vector>

class QImage;

namespace mfc::ui {

// A bitmap made by code (drawn for this program) or read from an image file.
using ImageFactory = std::function<QImage()>;
void registerBitmap(UINT id, ImageFactory make);
// An image file in a format Qt reads (PNG, BMP, SVG through Qt's plug-ins); the path is a
// native path.
void registerBitmapFile(UINT id, const std::string& nativePath);
bool hasBitmap(UINT id);
// The image of a registered bitmap, or a null image.
QImage loadBitmapImage(UINT id);

void registerIcon(UINT id, ImageFactory make);
void registerIconFile(UINT id, const std::string& nativePath);
QImage loadIconImage(UINT id);

// An animation: its frames and the time each stays (milliseconds). The layer's own busy
// indicator is used for a number that has none.
struct Animation {
    std::vector<QImage> frames;
    int frameMillis = 66;
};
void registerAnimation(UINT id, std::function<Animation()> make);
bool findAnimation(UINT id, Animation& out);

// A menu template: items in order; a popup holds its own items.
struct MenuItemTemplate {
    CString text;  // "&File"; empty for a separator
    UINT id = 0;   // command id; 0 for popups and separators
    UINT flags = 0;  // MF_GRAYED, MF_CHECKED, MF_SEPARATOR, MF_POPUP, ...
    std::vector<MenuItemTemplate> items;  // a popup's items
};
void registerMenu(UINT id, std::vector<MenuItemTemplate> items);
const std::vector<MenuItemTemplate>* findMenu(UINT id);

void registerAccelerators(UINT id, std::vector<ACCEL> table);
const std::vector<ACCEL>* findAccelerators(UINT id);

// A folder's templates, strings and images are registered by the folder's RegisterResources,
// which its windows call on first use and the program calls at start; only the first call
// registers:  void RegisterResources() { static std::once_flag once; mfc::ui::registerOnce(once, &registerAll); }
inline void registerOnce(std::once_flag& once, void (*registerAll)()) { std::call_once(once, registerAll); }

// Registration at static-init time, for the demos and tests that own their program:
// `static const mfc::ui::BitmapRegistrar k(13, makeCross);`
struct BitmapRegistrar {
    BitmapRegistrar(UINT id, ImageFactory make) { registerBitmap(id, std::move(make)); }
};

}  // namespace mfc::ui

HICON LoadIcon(HINSTANCE hInstance, LPCTSTR lpIconName);
HCURSOR LoadCursor(HINSTANCE hInstance, LPCTSTR lpCursorName);
HCURSOR SetCursor(HCURSOR hCursor);
HCURSOR GetCursor();
BOOL DestroyIcon(HICON hIcon);
inline BOOL DestroyCursor(HCURSOR) { return TRUE; }
HICON CopyIcon(HICON hIcon);
HACCEL LoadAccelerators(HINSTANCE hInstance, LPCTSTR lpTableName);
int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg);
int ShowCursor(BOOL bShow);
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
HINSTANCE AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType);
