// CXTPButton: the toolkit's push button, which shows one of the program's bitmaps beside
// its caption. Dialogs subclass their buttons with it (DDX_Control) and give each its
// picture by resource number, such as 13 on Cancel and 28 on OK.
#pragma once

#include "platform/mfc/ui/controls.h"

class CXTPButton : public CButton {
    DECLARE_DYNAMIC(CXTPButton)
public:
    CXTPButton() = default;
    ~CXTPButton() override;

    // The bitmap resource nID at `size` pixels; a zero size keeps the picture's own size
    // (16 x 16 for the program's button pictures). FALSE when the number names no bitmap
    // (the button then shows no picture).
    BOOL SetBitmap(CSize size, UINT nID, BOOL bRedraw = TRUE);
    BOOL SetIcon(CSize size, HICON hIcon, BOOL bRedraw = TRUE);
    // The resource number last set, or 0.
    UINT GetBitmapID() const { return m_nBitmapID; }
    // Look switches kept for the callers; the look is the same for every theme.
    void SetFlatStyle(BOOL bFlat = TRUE) { m_bFlat = bFlat; }
    BOOL GetFlatStyle() const { return m_bFlat; }
    void SetTheme(int nTheme) { m_nTheme = nTheme; }

protected:
    void PreSubclassWindow() override;

private:
    void release();
    HBITMAP m_hBitmap = nullptr;
    UINT m_nBitmapID = 0;
    BOOL m_bFlat = FALSE;
    int m_nTheme = 0;
};
