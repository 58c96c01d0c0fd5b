// What the report grid does with a drop, without its window: named items that come with
// their bytes (mail items and attachments) and files from the desktop are stored in the
// user's drop folder, and the owner is told after each one. The names of named items are
// made safe as file names, long ones shortened and extension-less ones given ".eml".
#pragma once

#include "platform/mfc/afx.h"

#include <functional>
#include <string>
#include <vector>

// The formats of one drop as the grid reads them.
class ReportDropData {
public:
    virtual ~ReportDropData() = default;
    // Named items whose bytes come with the drop.
    virtual bool HasNamedItems() const = 0;
    // False when the item list cannot be read.
    virtual bool NamedItems(std::vector<CString>& names) const = 0;
    // False when that item's bytes cannot be had.
    virtual bool NamedItemContents(int index, std::string& bytes) const = 0;
    // Files dropped from a file manager or the desktop, as native paths.
    virtual bool HasFiles() const = 0;
    virtual std::vector<std::string> Files() const = 0;
};

// Names longer than this are shortened.
inline constexpr int kDropNameLimit = 50;

// The file name a named item is stored under: each of , / : * ? > < | \ and " becomes "_";
// a name over 50 characters keeps 50 besides "_<random % 5000>" before its extension; a
// name without extension gets ".eml".
CString DropItemFileName(const CString& itemName, unsigned random);

// The folder drops are stored in: "%s\Settlement" under the application-data folder.
CString DropFolder();

// Stores the drop's items in `folder` (program form), fills `droppedNames` with the stored
// names in drop order and calls `notify` after each. False only when the named items were
// offered but their list could not be read. Named items whose bytes cannot be stored are
// listed all the same.
bool StoreReportDrop(const ReportDropData& data, const CString& folder, CStringArray& droppedNames,
                     const std::function<void()>& notify);
