// The toolkit's picture button.
#include "platform/xtp/xtp_button.h"

#include "platform/mfc/ui/gdi.h"
#include "platform/mfc/ui/resources.h"
#include "platform/mfc/ui/resources_internal.h"
#include "platform/xtp/images.h"

#include <QImage>

// Keeps one bitmap for a push button, made from a bitmap resource or an icon, and gives it to the
// base class to show. It may be set before the button has a window: the setters show it at once if
// there is one, and otherwise PreSubclassWindow() does so on attaching.
IMPLEMENT_DYNAMIC(CXTPButton, CButton)

CXTPButton::~CXTPButton() { release(); }

void CXTPButton::release() {
    if (m_hBitmap) {
        // The button lets go of the bitmap before it is deleted, so that it never draws from a
        // dead handle.
        if (GetSafeHwnd() && CButton::GetBitmap() == m_hBitmap) CButton::SetBitmap(nullptr);
        ::DeleteObject(reinterpret_cast<HGDIOBJ>(m_hBitmap));
        m_hBitmap = nullptr;
    }
}

BOOL CXTPButton::SetBitmap(CSize size, UINT nID, BOOL bRedraw) {
    xtp::registerStandardBitmaps();
    QImage image = mfc::ui::loadBitmapImage(nID);
    if (image.isNull()) return FALSE;
    if (size.cx > 0 && size.cy > 0 && image.size() != QSize(size.cx, size.cy)) {
        // The proportions are kept: a 32 x 16 picture asked for at 16 x 16 becomes 16 x 8.
        image = image.scaled(size.cx, size.cy, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    HBITMAP hbm = mfc::ui::createBitmapFromImage(image);
    if (!hbm) return FALSE;
    release();
    m_hBitmap = hbm;
    m_nBitmapID = nID;
    if (GetSafeHwnd()) {
        CButton::SetBitmap(m_hBitmap);
        if (bRedraw) Invalidate();
    }
    return TRUE;
}

BOOL CXTPButton::SetIcon(CSize size, HICON hIcon, BOOL bRedraw) {
    const QImage* img = mfc::ui::iconImage(hIcon);
    if (!img) return FALSE;
    QImage image = *img;
    if (size.cx > 0 && size.cy > 0) image = image.scaled(size.cx, size.cy, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    HBITMAP hbm = mfc::ui::createBitmapFromImage(image);
    if (!hbm) return FALSE;
    release();
    m_hBitmap = hbm;
    // An icon has no resource number, so GetBitmapID() answers 0.
    m_nBitmapID = 0;
    if (GetSafeHwnd()) {
        CButton::SetBitmap(m_hBitmap);
        if (bRedraw) Invalidate();
    }
    return TRUE;
}

void CXTPButton::PreSubclassWindow() {
    CButton::PreSubclassWindow();
    if (m_hBitmap) CButton::SetBitmap(m_hBitmap);
}
