// What the stored-PDF browser reads from the documents tree, without windows: the folders
// down to three levels below a root (the settlement tree's year, file and document kind),
// and the PDFs of one folder with the date, time and name their file names carry. Stored
// PDFs are named by a 14-digit local time stamp, a dash and a name; in a file's pdf folder
// the name may carry further dash-separated fields in front.
#pragma once

#include "platform/mfc/cstring.h"

#include <functional>
#include <vector>

namespace documents {

// Levels below the root that the browser shows.
constexpr int kStoredFolderLevels = 3;

struct StoredFolder {
    CString name;
    std::vector<StoredFolder> children;
};

// The folders below `folder` (a program path ending in a backslash) from `level` on, each
// level in the order the folder listing gives; names beginning with "." are left out and
// nothing at or below kStoredFolderLevels is read. `visited` runs once for every folder
// whose entries are listed (the progress bar's step).
std::vector<StoredFolder> ListStoredFolders(const CString& folder, int level,
                                            const std::function<void()>& visited = nullptr);

// The columns of one stored PDF.
struct StoredPdfName {
    CString date;  // "%d/%m/%Y" of the stamp's first eight digits, local time
    CString time;  // "%s:%s:%s" of stamp characters 9-10, 11-12 and 13-14
    CString shown;
};

// False for a name of 15 characters or fewer, which the browser does not list. The first 15
// characters are the stamp; the shown name is the name without every copy of the stamp or,
// when `folderName` is "pdf" in any case, what follows the fourth dash (each dash cuts one
// leading field, so fewer dashes cut fewer fields).
bool ReadStoredPdfName(const CString& fileName, const CString& folderName, StoredPdfName& name);

struct StoredPdf {
    CString path;  // the full path, as listed
    StoredPdfName name;
};

// The listed PDFs of a folder (a program path, with or without a closing backslash), in the
// order the listing gives.
std::vector<StoredPdf> ListStoredPdfs(const CString& folder);

}  // namespace documents
