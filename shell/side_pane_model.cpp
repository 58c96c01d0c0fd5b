// The side panes' texts and tree items.
#include "shell/side_pane_model.h"

#include "core/record_fields.h"
#include "platform/xbase/xbase.h"

namespace shell {

CString StatusTextForLabel(const CString& statusText) {
    CString text = statusText;
    text.Replace(" & ", " && ");
    return text;
}

std::vector<RecentFileItem> BuildRecentFileItems(const CString* recentFiles, int count,
                                                 const RecentFileLookup& lookup) {
    std::vector<RecentFileItem> items;
    for (int i = 0; i < count; ++i) {
        const CString& ref = recentFiles[i];
        RecentFileRecord record;
        if (ref.IsEmpty() || !lookup(ref, record)) continue;
        RecentFileItem item;
        // The position is the index in the recent list, not in items: if entry 1 is empty, entry 2
        // becomes items[1] but keeps position 2, which a double-click needs to open the right
        // file.
        item.position = i;
        CString shown = ref;
        shown.TrimLeft();
        item.title.Format("%s (%s-%s)", shown, record.seller, record.buyer);
        item.address = record.address;
        item.conveyancer.Format("Convey - %s", record.conveyancer);
        items.push_back(std::move(item));
    }
    return items;
}

bool LookupRecentFile(DATA4* props, const CString& refNum, RecentFileRecord& record) {
    CString key;
    // The key is padded with blanks on the right: "1234" becomes "1234" and five blanks. A seek
    // that stops at the next higher key returns something other than r4success and so counts as
    // not found.
    key.Format("%-9s", refNum);
    if (d4seek(props, key.GetString()) != r4success) return false;
    record.address = FieldTextTrimmed(props, "PropAdd");
    record.seller = FieldTextTrimmed(props, "Vendor");
    record.buyer = FieldTextTrimmed(props, "Purchaser");
    record.conveyancer = FieldTextTrimmed(props, "Convey");
    return true;
}

}  // namespace shell
