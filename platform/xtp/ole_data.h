// What a drag and drop carries to a drop target: the data of named clipboard formats
// (a shell file list, named formats such as "FileGroupDescriptor" with per-item contents)
// as the class library's COleDataObject offers it. The report grid builds one from a Qt
// drop; tests build one directly.
#pragma once

#include "platform/mfc/afx.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

typedef WORD CLIPFORMAT;
typedef DWORD DROPEFFECT;

#define CF_TEXT 1
#define CF_HDROP 15
#define DROPEFFECT_NONE 0
#define DROPEFFECT_COPY 1
#define DROPEFFECT_MOVE 2
#define DROPEFFECT_LINK 4
#define DROPEFFECT_SCROLL 0x80000000

// The number of a named format, the same for the same name (compared without regard to
// case) for the life of the program; 0 for an empty name. Numbers start at 0xC000.
UINT RegisterClipboardFormat(LPCTSTR lpszFormat);
// The name of a registered format; FALSE for a number that names none.
BOOL GetClipboardFormatName(UINT format, CString& name);

class COleDataObject {
public:
    COleDataObject() = default;
    virtual ~COleDataObject() = default;

    BOOL IsDataAvailable(CLIPFORMAT cfFormat) const;
    // The bytes of a format; lindex picks one item of a per-item format ("FileContents"),
    // -1 the format's own data. FALSE when the format (or item) is not there.
    BOOL GetData(CLIPFORMAT cfFormat, std::string& bytes, LONG lindex = -1) const;
    // The files of a shell file list (CF_HDROP), as native paths.
    const std::vector<std::string>& GetFiles() const { return m_files; }
    int GetFileCount() const { return static_cast<int>(m_files.size()); }

    // Building a data object (the grid from a drop, tests by hand).
    void SetData(CLIPFORMAT cfFormat, std::string bytes, LONG lindex = -1);
    void AddFile(const std::string& nativePath);

private:
    std::map<std::pair<CLIPFORMAT, LONG>, std::string> m_data;
    std::vector<std::string> m_files;
};
