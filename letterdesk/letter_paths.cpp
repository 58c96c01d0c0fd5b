// Path normalising of the letters library. See letter_paths.h.
#include "letterdesk/letter_paths.h"

#include "platform/mfc/file.h"

namespace letterdesk {

// Cleans up joined paths and reads whole files. Doubled backslashes from joining are collapsed,
// which would also damage a network path, so the leading one is restored: "\\srv\\data" becomes
// "\srv\data" and then "\\srv\data".
CString NormalisePath(const CString& path) {
    const bool leading = !path.IsEmpty() && path[0] == '\\';
    CString out = path;
    out.Replace("\\\\", "\\");
    if (leading) out = "\\" + out;
    return out;
}

CString MergeTablePath(const CString& dataFolder, const CString& file) {
    return NormalisePath(dataFolder + "\\" + file);
}

bool ReadFileBytes(const CString& path, std::string& bytes) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return false;
    try {
        bytes.resize(size_t(file.GetLength()));
        size_t got = 0;
        while (got < bytes.size()) {
            const UINT read = file.Read(bytes.data() + got, UINT(bytes.size() - got));
            // The file can end sooner than its length promised; the buffer is then cut to what was
            // read.
            if (read == 0) break;
            got += read;
        }
        bytes.resize(got);
        file.Close();
    } catch (CFileException* e) {
        e->Delete();
        // Abort closes the file without throwing, which Close could do here.
        file.Abort();
        return false;
    }
    return true;
}

}  // namespace letterdesk
