// The current file, its recent-files list in the registry and the window title: see
// current_file.h and CSettlementDoc::SetCurrentFile.
#include "core/current_file.h"

#include "core/record_helpers.h"
#include "core/settings.h"

#include <mutex>
#include <utility>

namespace {

std::mutex g_refresherMutex;
ActiveViewRefresher g_refresher;

CString WithoutBlanks(CString text) {
    text.Remove(' ');
    return text;
}

}  // namespace

void CSettlementDoc::SetCurrentFile(const CString& refNum) {
    if (refNum.IsEmpty()) return;
    SetUserJobNumber(*this, refNum);
    m_currentRefNum = refNum;

    // r goes to the front; the entries before its old place move down one; when it was
    // not listed, the last entry drops out.
    const CString key = WithoutBlanks(refNum);
    CString carry = refNum;
    for (CString& entry : m_recentFiles) {
        if (WithoutBlanks(entry) == key) {
            entry = carry;
            break;
        }
        std::swap(entry, carry);
    }
    for (int n = 1; n <= kRecentFiles; ++n) {
        CString name;
        name.Format("%s%d", m_firmCode, n);
        WriteSettingString("FileNumbers", name, m_recentFiles[n - 1]);
    }
    m_recentFilesChanged = 1;
}

void UpdateMainTitle(CSettlementDoc& doc) {
    CString number = doc.m_currentRefNum;
    number.Trim();
    CString title = "(" + number + ")" + " - " + doc.GetUserName(true) + " " + doc.m_firmName + " (" +
                    doc.m_firmCode + ")";
    if (title != doc.GetTitle()) doc.SetTitle(title);
}

ActiveViewRefresher SetActiveViewRefresher(ActiveViewRefresher refresher) {
    std::lock_guard<std::mutex> lock(g_refresherMutex);
    ActiveViewRefresher previous = std::move(g_refresher);
    g_refresher = std::move(refresher);
    return previous;
}

void RefreshActiveView(CSettlementDoc& doc) {
    ActiveViewRefresher refresher;
    {
        std::lock_guard<std::mutex> lock(g_refresherMutex);
        refresher = g_refresher;
    }
    if (refresher) refresher(doc);
}
