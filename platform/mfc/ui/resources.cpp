// The registries of bitmaps, icons, animations, menus and accelerators by resource number,
// and the icon, cursor and accelerator handles.
#include "platform/mfc/ui/resources.h"

#include "platform/mfc/module_state.h"
#include "platform/mfc/ui/resources_internal.h"
#include "platform/mfc/ui/ui_hooks.h"
#include "platform/mfc/ui/window_core.h"

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QStyle>
#include <QWidget>

#include <map>
#include <mutex>
#include <unordered_set>

// An icon handle is a pointer to one of these objects, and likewise for cursors and accelerators
// below. Icon pointers are also listed in liveIcons(), which is how a handle is checked before
// use.
struct HICON__ {
    QImage image;
};
struct HCURSOR__ {
    Qt::CursorShape shape = Qt::ArrowCursor;
};
struct HACCEL__ {
    std::vector<ACCEL> table;
};

namespace mfc::ui {
namespace {

// What one module registered (module_state.h); the icon handles made from its numbers are
// kept with it, so that a library's icon is never handed out for the program's number.
struct Store {
    // Factories are stored rather than images, so that registering costs little and an image is
    // made only when somebody loads it.
    std::map<UINT, ImageFactory> bitmaps;
    std::map<UINT, ImageFactory> icons;
    std::map<UINT, std::function<Animation()>> animations;
    std::map<UINT, std::vector<MenuItemTemplate>> menus;
    std::map<UINT, std::vector<ACCEL>> accelerators;
    // Filled by LoadIcon, which makes repeated loads of a number return the same handle.
    std::map<UINT, HICON> loadedIcons;
};

// Guards all stores and the live icon set. It is not recursive: store(), findIn() and iconModule()
// take no lock and expect the caller to hold it, while createIconFromImage() and iconImage() lock
// it themselves and must be called without it.
std::mutex& storeMutex() {
    static std::mutex m;
    return m;
}

std::unordered_set<HICON>& liveIcons() {
    static std::unordered_set<HICON> s;
    return s;
}

// Only the address matters; it is the key under which a module keeps its Store.
const char kStoreKey = 0;
Store& store(AFX_MODULE_STATE* module) { return module->Part<Store>(&kStoreKey); }
Store& registering() { return store(mfc::registrationModule()); }

// The first module of the search that has `id` in the map `member` picks, or nullptr.
template <class Map>
typename Map::mapped_type* findIn(Map Store::*member, UINT id) {
    // The first module in search order wins, so its number hides the same number in later modules.
    // The result points into that module's map, and a caller that copies the value has to do so
    // before releasing the lock.
    for (AFX_MODULE_STATE* module : mfc::ModuleSearch()) {
        Map& m = store(module).*member;
        auto it = m.find(id);
        if (it != m.end()) return &it->second;
    }
    return nullptr;
}

QImage loadFile(const std::string& path) {
    // A file that cannot be read leaves the image null, which LoadIcon takes as having no icon.
    QImage img;
    img.load(QString::fromStdString(path));
    return img;
}

}  // namespace

void registerBitmap(UINT id, ImageFactory make) {
    std::lock_guard<std::mutex> lock(storeMutex());
    // Registering a number again in the same module replaces its earlier factory.
    registering().bitmaps[id] = std::move(make);
}

void registerBitmapFile(UINT id, const std::string& path) {
    // The path is captured by value and the file is read when the image is asked for, once per
    // load, not at registration.
    registerBitmap(id, [path] { return loadFile(path); });
}

bool hasBitmap(UINT id) {
    std::lock_guard<std::mutex> lock(storeMutex());
    return findIn(&Store::bitmaps, id) != nullptr;
}

QImage loadBitmapImage(UINT id) {
    ImageFactory make;
    {
        std::lock_guard<std::mutex> lock(storeMutex());
        // The factory is copied under the lock and run after it is released. A factory that loads
        // another registered image would otherwise block on the same mutex.
        if (ImageFactory* f = findIn(&Store::bitmaps, id)) make = *f;
    }
    return make ? make() : QImage();
}

void registerIcon(UINT id, ImageFactory make) {
    std::lock_guard<std::mutex> lock(storeMutex());
    // Register before the first LoadIcon of the number: once a handle has been cached for it in
    // this module, LoadIcon returns that handle and does not run the new factory.
    registering().icons[id] = std::move(make);
}

void registerIconFile(UINT id, const std::string& path) {
    registerIcon(id, [path] { return loadFile(path); });
}

namespace {
// The module whose icon (or, failing that, bitmap) of that number a lookup finds.
AFX_MODULE_STATE* iconModule(UINT id, ImageFactory& make) {
    // The module order counts before the kind: a bitmap in an earlier module is chosen over an
    // icon of the same number in a later one. When nothing is found, make is left as it was.
    for (AFX_MODULE_STATE* module : mfc::ModuleSearch()) {
        Store& s = store(module);
        auto icon = s.icons.find(id);
        if (icon != s.icons.end()) {
            make = icon->second;
            return module;
        }
        // A bitmap of that number serves as the icon when no icon was registered.
        auto bitmap = s.bitmaps.find(id);
        if (bitmap != s.bitmaps.end()) {
            make = bitmap->second;
            return module;
        }
    }
    return nullptr;
}
}  // namespace

QImage loadIconImage(UINT id) {
    ImageFactory make;
    {
        std::lock_guard<std::mutex> lock(storeMutex());
        iconModule(id, make);
    }
    return make ? make() : QImage();
}

void registerAnimation(UINT id, std::function<Animation()> make) {
    std::lock_guard<std::mutex> lock(storeMutex());
    registering().animations[id] = std::move(make);
}

bool findAnimation(UINT id, Animation& out) {
    std::function<Animation()> make;
    {
        std::lock_guard<std::mutex> lock(storeMutex());
        auto* f = findIn(&Store::animations, id);
        if (!f) return false;
        make = *f;
    }
    out = make();
    // An animation without frames counts as not found, but out has been overwritten by then.
    return !out.frames.empty();
}

void registerMenu(UINT id, std::vector<MenuItemTemplate> items) {
    std::lock_guard<std::mutex> lock(storeMutex());
    registering().menus[id] = std::move(items);
}

const std::vector<MenuItemTemplate>* findMenu(UINT id) {
    std::lock_guard<std::mutex> lock(storeMutex());
    // The pointer outlives the lock. It stays valid while other numbers are registered, since
    // std::map does not move its entries, but registering this number again changes the vector it
    // points to.
    return findIn(&Store::menus, id);
}

void registerAccelerators(UINT id, std::vector<ACCEL> table) {
    std::lock_guard<std::mutex> lock(storeMutex());
    registering().accelerators[id] = std::move(table);
}

const std::vector<ACCEL>* findAccelerators(UINT id) {
    std::lock_guard<std::mutex> lock(storeMutex());
    return findIn(&Store::accelerators, id);
}

HICON createIconFromImage(const QImage& image) {
    auto* h = new HICON__;
    // All icons are kept in one pixel format, whatever the factory or file delivered. The
    // conversion is done before the lock is taken.
    h->image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::lock_guard<std::mutex> lock(storeMutex());
    liveIcons().insert(h);
    return h;
}

const QImage* iconImage(HICON h) {
    std::lock_guard<std::mutex> lock(storeMutex());
    // The set is asked before h is dereferenced, so a pointer that is not a listed icon gives
    // nullptr instead of being read.
    if (!h || !liveIcons().count(h)) return nullptr;
    return &h->image;
}

QCursor cursorOf(HCURSOR h) { return h ? QCursor(h->shape) : QCursor(Qt::ArrowCursor); }

namespace {
HCURSOR standardCursor(Qt::CursorShape shape) {
    // One handle per shape, so loading the same cursor twice gives equal handles that callers can
    // compare.
    static std::map<int, HCURSOR__*> cursors;
    auto& c = cursors[(int)shape];
    if (!c) {
        c = new HCURSOR__;
        c->shape = shape;
    }
    return c;
}
HCURSOR g_current = nullptr;
}  // namespace

}  // namespace mfc::ui

using namespace mfc::ui;

HICON LoadIcon(HINSTANCE, LPCTSTR name) {
    // A resource number travels in the low bits of the name pointer. A real string fails this
    // test; only numbers can be looked up.
    if (!IS_INTRESOURCE(name)) return nullptr;
    const UINT id = (UINT)(ULONG_PTR)name;
    // The system's icons.
    if (id >= 32512 && id <= 32518) {
        // The style and its pixmaps need an application object.
        ensureApplication();
        QStyle::StandardPixmap sp = QStyle::SP_MessageBoxInformation;
        if (id == 32513) sp = QStyle::SP_MessageBoxCritical;
        else if (id == 32514) sp = QStyle::SP_MessageBoxQuestion;
        else if (id == 32515) sp = QStyle::SP_MessageBoxWarning;
        else if (id == 32512) sp = QStyle::SP_DesktopIcon;
        static std::map<UINT, HICON> system;
        HICON& h = system[id];
        if (!h) h = createIconFromImage(QApplication::style()->standardIcon(sp).pixmap(32, 32).toImage());
        return h;
    }
    ImageFactory make;
    AFX_MODULE_STATE* module = nullptr;
    {
        std::lock_guard<std::mutex> lock(storeMutex());
        module = iconModule(id, make);
        if (!module) return nullptr;
        // The cache is looked up in the module that owns the picture found, so two modules using
        // one number keep separate handles.
        auto it = store(module).loadedIcons.find(id);
        if (it != store(module).loadedIcons.end()) return it->second;
    }
    // The lock is released here because the factory may load other resources and
    // createIconFromImage takes the same mutex.
    QImage img = make ? make() : QImage();
    if (img.isNull()) return nullptr;
    HICON h = createIconFromImage(img);
    std::lock_guard<std::mutex> lock(storeMutex());
    // Another thread may have made one meanwhile; the first stays.
    return store(module).loadedIcons.emplace(id, h).first->second;
}

HCURSOR LoadCursor(HINSTANCE, LPCTSTR name) {
    if (!IS_INTRESOURCE(name)) return standardCursor(Qt::ArrowCursor);
    switch ((UINT)(ULONG_PTR)name) {
        case 32513: return standardCursor(Qt::IBeamCursor);
        case 32514: return standardCursor(Qt::WaitCursor);
        case 32515: return standardCursor(Qt::CrossCursor);
        case 32516: return standardCursor(Qt::UpArrowCursor);
        case 32642: return standardCursor(Qt::SizeFDiagCursor);
        case 32643: return standardCursor(Qt::SizeBDiagCursor);
        case 32644: return standardCursor(Qt::SizeHorCursor);
        case 32645: return standardCursor(Qt::SizeVerCursor);
        case 32646: return standardCursor(Qt::SizeAllCursor);
        case 32648: return standardCursor(Qt::ForbiddenCursor);
        case 32649: return standardCursor(Qt::PointingHandCursor);
        case 32650: return standardCursor(Qt::BusyCursor);
        case 32651: return standardCursor(Qt::WhatsThisCursor);
        default: return standardCursor(Qt::ArrowCursor);
    }
}

HCURSOR SetCursor(HCURSOR h) {
    HCURSOR old = g_current;
    g_current = h;
    // The cursor shows over the window that has the mouse (or holds the capture).
    HWND target = GetCapture();
    // Asking Qt for the widget under the mouse makes sense only once an application exists.
    if (!target && QApplication::instance()) target = hostWindowOf(QApplication::widgetAt(QCursor::pos()));
    if (QWidget* w = widgetOf(target)) {
        // A null handle hides the cursor, as on Windows. cursorOf() would turn null into an arrow,
        // hence the separate branch.
        if (h) w->setCursor(cursorOf(h));
        else w->setCursor(Qt::BlankCursor);
    }
    return old;
}

HCURSOR GetCursor() { return g_current; }

// Nothing is freed, because LoadIcon hands one cached handle to many callers; destroying it for
// one would break the others.
BOOL DestroyIcon(HICON) { return TRUE; }

HICON CopyIcon(HICON h) {
    const QImage* img = iconImage(h);
    return img ? createIconFromImage(*img) : nullptr;
}

HACCEL LoadAccelerators(HINSTANCE, LPCTSTR name) {
    if (!IS_INTRESOURCE(name)) return nullptr;
    const auto* t = findAccelerators((UINT)(ULONG_PTR)name);
    if (!t) return nullptr;
    auto* h = new HACCEL__;
    // The handle holds its own copy, so registering the table again later does not alter handles
    // already given out.
    h->table = *t;
    return h;
}

int TranslateAccelerator(HWND hWnd, HACCEL hAcc, LPMSG m) {
    if (!hAcc || !m || !IsWindow(hWnd)) return 0;
    if (m->message != WM_KEYDOWN && m->message != WM_SYSKEYDOWN) return 0;
    const bool shift = GetKeyState(VK_SHIFT) & 0x8000;
    const bool ctrl = GetKeyState(VK_CONTROL) & 0x8000;
    // Windows reports a key pressed with Alt as WM_SYSKEYDOWN, so that message alone counts as Alt
    // being down.
    const bool alt = (GetKeyState(VK_MENU) & 0x8000) || m->message == WM_SYSKEYDOWN;
    for (const ACCEL& a : hAcc->table) {
        // Only virtual-key entries take part; wParam of a key-down message is a virtual key, not a
        // character.
        if (!(a.fVirt & FVIRTKEY)) continue;
        if (a.key != (WORD)m->wParam) continue;
        // Modifiers must match both ways: an entry for Ctrl+S does not fire while Shift is also
        // held, which lets Ctrl+Shift+S be a different command.
        if (((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FCONTROL) != 0) != ctrl || ((a.fVirt & FALT) != 0) != alt)
            continue;
        // A high word of 1 marks the command as coming from an accelerator; a menu sends 0.
        SendMessage(hWnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return 1;
    }
    return 0;
}

int ShowCursor(BOOL bShow) {
    // The count starts at 0, so a hide followed by a show returns -1 and then 0.
    static int count = 0;
    count += bShow ? 1 : -1;
    return count;
}

// One fixed value stands for every module. The loaders above ignore their instance argument and
// search the modules instead.
HINSTANCE AfxGetInstanceHandle() { return reinterpret_cast<HINSTANCE>(0x400000); }
HINSTANCE AfxGetResourceHandle() { return AfxGetInstanceHandle(); }
HINSTANCE AfxFindResourceHandle(LPCTSTR, LPCTSTR) { return AfxGetInstanceHandle(); }
