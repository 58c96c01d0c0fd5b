// Clipboard format names and the data object of a drop.
#include "platform/xtp/ole_data.h"

#include <mutex>

namespace {

// Hands out numbers for clipboard format names and stores the data of a drop by format and item. A
// number is 0xC000 plus the name's index in a list that only grows, so it stays valid; one mutex
// guards lookup and insertion together.
struct Formats {
    std::mutex mutex;
    std::vector<CString> names;  // index i is format 0xC000 + i
};

Formats& formats() {
    static Formats f;
    return f;
}

}  // namespace

UINT RegisterClipboardFormat(LPCTSTR lpszFormat) {
    if (!lpszFormat || !*lpszFormat) return 0;
    Formats& f = formats();
    std::lock_guard<std::mutex> lock(f.mutex);
    for (size_t i = 0; i < f.names.size(); ++i) {
        if (f.names[i].CompareNoCase(lpszFormat) == 0) return static_cast<UINT>(0xC000 + i);
    }
    f.names.emplace_back(lpszFormat);
    return static_cast<UINT>(0xC000 + f.names.size() - 1);
}

BOOL GetClipboardFormatName(UINT format, CString& name) {
    Formats& f = formats();
    std::lock_guard<std::mutex> lock(f.mutex);
    // The lower bound is tested first because the unsigned subtraction would wrap around.
    if (format < 0xC000 || format - 0xC000 >= f.names.size()) return FALSE;
    name = f.names[format - 0xC000];
    return TRUE;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat) const {
    if (cfFormat == CF_HDROP) return !m_files.empty();
    // Keys sort by format, then item, so searching from item -1 also finds a format that has only
    // numbered items.
    auto it = m_data.lower_bound({cfFormat, -1});
    return it != m_data.end() && it->first.first == cfFormat;
}

BOOL COleDataObject::GetData(CLIPFORMAT cfFormat, std::string& bytes, LONG lindex) const {
    auto it = m_data.find({cfFormat, lindex});
    if (it == m_data.end()) return FALSE;
    bytes = it->second;
    return TRUE;
}

void COleDataObject::SetData(CLIPFORMAT cfFormat, std::string bytes, LONG lindex) {
    m_data[{cfFormat, lindex}] = std::move(bytes);
}

void COleDataObject::AddFile(const std::string& nativePath) { m_files.push_back(nativePath); }
