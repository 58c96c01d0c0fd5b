// The document stamp. See document_stamp.h.
#include "letterdesk/document_stamp.h"

#include "platform/mfc/file.h"
#include "platform/mfc/ui/afxwin.h"

#include <cstring>
#include <vector>

namespace letterdesk {

namespace {

// Replaces the generation stamps inside a saved document. The file is opened exclusively and read
// whole into memory, its markers are patched there, and the bytes are written back only when at
// least one marker changed. The return value tells only whether the file could be opened: a
// CFileException after that still gives 1.
constexpr int kStampLength = 14;

CString FolderOf(const CString& path) {
    const int slash = path.ReverseFind('\\');
    return slash >= 0 ? path.Left(slash + 1) : CString();
}

CString LastComponent(const CString& path) {
    const int slash = path.ReverseFind('\\');
    return slash >= 0 ? path.Mid(slash + 1) : path;
}

// An office suite keeps this file beside a document while it has it open.
bool LockedByOfficeSuite(const CString& path) {
    CFileStatus status;
    // For "T:\doc\Letter.doc" this looks for "T:\doc\.~lock.Letter.doc#".
    return CFile::GetStatus(FolderOf(path) + ".~lock." + LastComponent(path) + "#", status) != FALSE;
}

// Finds the name and works backwards. In "20250101120000-LET-2025-A-SMITH" the name starts at 26,
// with dashes at 25, 23 and 18; the search back from 17 stops at 14, and bytes 0 to 13 are
// replaced.
int Stamp(std::vector<char>& bytes, const CString& name, const CString& stamp) {
    const int n = name.GetLength();
    const int size = int(bytes.size());
    int stamped = 0;
    // Starting at 8 keeps at - 8 inside the buffer, and an empty name, which would match
    // everywhere, is ruled out.
    for (int at = 8; n > 0 && at + n <= size; ++at) {
        if (std::memcmp(bytes.data() + at, name.GetString(), size_t(n)) != 0) continue;
        if (bytes[at - 1] != '-' || bytes[at - 3] != '-' || bytes[at - 8] != '-') continue;
        int dash = at - 9;
        while (dash >= 0 && bytes[dash] != '-') --dash;
        // Covers both no dash found (-1) and too few bytes before it for a stamp.
        if (dash < kStampLength) continue;
        std::memcpy(bytes.data() + dash - kStampLength, stamp.GetString(), kStampLength);
        ++stamped;
    }
    return stamped;
}

}  // namespace

int StampDocumentFile(const CString& path, const CString& fileName, const CString& stamp) {
    CString name = fileName;
    name.MakeUpper();
    const int point = name.Find('.');
    name = point >= 0 ? name.Left(point) : CString();

    CFile file;
    if (LockedByOfficeSuite(path) || !file.Open(path, CFile::modeReadWrite | CFile::shareExclusive | CFile::typeBinary)) {
        CString text;
        text.Format("Unable to open %s.\nPlease check that it is not already opened in Microsoft Word.\nIf it is then "
                    "please close the document and try again.",
                    LastComponent(path).GetString());
        AfxMessageBox(text, MB_OK);
        return 0;
    }
    try {
        std::vector<char> bytes(size_t(file.GetLength()));
        size_t got = 0;
        // A read may return fewer bytes than asked for, so it repeats until the buffer is full or
        // the file ends.
        while (got < bytes.size()) {
            const UINT read = file.Read(bytes.data() + got, UINT(bytes.size() - got));
            if (read == 0) break;
            got += read;
        }
        bytes.resize(got);
        // Fourteen characters are copied, so a shorter stamp is refused; of a longer one only the
        // first 14 count.
        if (stamp.GetLength() >= kStampLength && Stamp(bytes, name, stamp) > 0) {
            file.SeekToBegin();
            file.Write(bytes.data(), UINT(bytes.size()));
        }
        file.Close();
    } catch (CFileException* e) {
        e->Delete();
        // Abort closes the file without throwing, unlike Close.
        file.Abort();
    }
    return 1;
}

}  // namespace letterdesk
