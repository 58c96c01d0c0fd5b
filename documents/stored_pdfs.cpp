// The stored-PDF browser's folder walk and file names: see stored_pdfs.h.
#include "documents/stored_pdfs.h"

#include "core/date_text.h"
#include "core/file_helpers.h"
#include "platform/mfc/datetime.h"
#include "platform/mfc/file_find.h"

namespace documents {

namespace {

// Fourteen digits and the dash after them.
constexpr int kStampLength = 15;
constexpr int kPdfFolderFields = 4;

}  // namespace

// The caller passes the depth of `folder` itself. Starting at 0, the root is listed at 0, its
// folders at 1 and theirs at 2; the call at 3 returns empty, which ends the recursion.
std::vector<StoredFolder> ListStoredFolders(const CString& folder, int level, const std::function<void()>& visited) {
    std::vector<StoredFolder> folders;
    if (level >= kStoredFolderLevels) return folders;
    if (visited) visited();
    CFileFind find;
    for (BOOL more = find.FindFile(folder + "*.*"); more;) {
        // The entry's name can be read only after this call, whose result tells whether another
        // follows. The last entry is therefore still handled before the loop ends.
        more = find.FindNextFile();
        const CString name = find.GetFileName();
        // This also drops "." and "..", which would send the walk back into the same folder or its
        // parent.
        if (!find.IsDirectory() || name.IsEmpty() || name[0] == '.') continue;
        folders.push_back({name, {}});
        folders.back().children = ListStoredFolders(folder + name + "\\", level + 1, visited);
    }
    return folders;
}

bool ReadStoredPdfName(const CString& fileName, const CString& folderName, StoredPdfName& name) {
    if (fileName.GetLength() <= kStampLength) return false;
    const CString stamp = fileName.Left(kStampLength);
    CString shown = fileName;
    if (folderName.CompareNoCase("pdf") == 0) {
        for (int field = 0; field < kPdfFolderFields; ++field) {
            const int dash = shown.Find('-');
            if (dash < 0) break;
            // The first cut removes the stamp itself: "20240131093005-A-B-C-Deed.pdf" becomes
            // "Deed.pdf" after four cuts.
            shown = shown.Mid(dash + 1);
        }
    } else {
        shown.Replace(stamp, "");
    }
    name.shown = shown;
    name.date = CTime(DbfDateToTime(stamp.Left(14))).Format("%d/%m/%Y");
    // The time is cut from the characters, not from the converted date: "20240131093005-" gives
    // 09:30:05.
    name.time.Format("%s:%s:%s", (LPCTSTR)stamp.Mid(8, 2), (LPCTSTR)stamp.Mid(10, 2), (LPCTSTR)stamp.Mid(12, 2));
    return true;
}

std::vector<StoredPdf> ListStoredPdfs(const CString& folder) {
    CString base = folder;
    // With the closing backslash left on, the last path part would be empty and a pdf folder would
    // not be recognised.
    if (base.Right(1) == "\\") base = base.Left(base.GetLength() - 1);
    const int slash = base.ReverseFind('\\');
    const CString folderName = slash >= 0 ? base.Mid(slash + 1) : base;
    std::vector<StoredPdf> pdfs;
    CFileFind find;
    for (BOOL more = find.FindFile(CollapseBackslashes(base + "\\*.pdf")); more;) {
        more = find.FindNextFile();
        if (find.IsDirectory()) continue;
        StoredPdf pdf;
        if (!ReadStoredPdfName(find.GetFileName(), folderName, pdf.name)) continue;
        pdf.path = CollapseBackslashes(base + "\\" + find.GetFileName());
        pdfs.push_back(pdf);
    }
    return pdfs;
}

}  // namespace documents
