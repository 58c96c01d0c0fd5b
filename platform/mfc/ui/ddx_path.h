// A path in an edit box: the user reads the native path, and a native path typed back is
// taken in the program's form. A Windows path typed is taken as it is.
#pragma once

#include "platform/mfc/ui/ddx.h"
#include "platform/win/paths.h"

inline void AFXAPI DDX_Path(CDataExchange* pDX, int nIDC, CString& value) {
    if (pDX->m_bSaveAndValidate) {
        CString typed;
        DDX_Text(pDX, nIDC, typed);
        if (!pDX->m_bFailed) value = win::programPathFromDisplay(typed.str()).c_str();
    } else {
        CString shown = win::displayPath(value.str()).c_str();
        DDX_Text(pDX, nIDC, shown);
    }
}
