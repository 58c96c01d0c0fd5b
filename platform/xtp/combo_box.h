// CXTPComboBox: the toolkit's combo box. An editable one can complete what the user types
// from its list: the first item that begins with the typed text (without regard to case)
// fills the box, the completed part selected so that the next key replaces it.
#pragma once

#include "platform/mfc/ui/controls.h"

class CXTPComboBox : public CComboBox {
    DECLARE_DYNAMIC(CXTPComboBox)
public:
    CXTPComboBox() = default;
    ~CXTPComboBox() override = default;

    void EnableAutoCompletion(BOOL bEnable = TRUE) { m_bAutoComplete = bEnable; }
    BOOL IsAutoCompletionEnabled() const { return m_bAutoComplete; }
    // Look switches kept for the callers; the look is the same for every theme.
    void SetTheme(int nTheme) { m_nTheme = nTheme; }
    void SetFlatStyle(BOOL bFlat = TRUE) { m_bFlat = bFlat; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    afx_msg BOOL OnEditUpdate();
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bAutoComplete = FALSE;
    bool m_deleting = false;
    bool m_completing = false;
    int m_nTheme = 0;
    BOOL m_bFlat = FALSE;
};
