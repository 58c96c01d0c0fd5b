// CWizBrowseDirectory: the operating system's folder chooser, as the session (shared drive
// not set), backup, restore and the archive use it. No window of its own; the chooser is
// the shell's.
#pragma once

#include "platform/mfc/ui/afxdlgs.h"

class CWizBrowseDirectory {
public:
    CWizBrowseDirectory() = default;
    virtual ~CWizBrowseDirectory() = default;

    // `path` receives the folder chosen and is left as it was on Cancel, or when the choice
    // is no file-system folder. Owner may be null; a null title means "Select a Directory".
    virtual void Browse(CString& path, CWnd* owner = nullptr, const char* title = nullptr);
    virtual BROWSEINFO* FillBrowseInfo(BROWSEINFO* info, CWnd* owner, const char* title);

    // The folder chosen (no owner, default title), or "" on Cancel.
    CString GetDirectory();

    // Where the chooser opens: `folder` when it is one, else `otherwise`, else the session's
    // data folder.
    void SetStartFolder(const CString& folder, const CString& otherwise = CString());

private:
    CString m_startFolder, m_otherwise;
};
