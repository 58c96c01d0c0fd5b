// The Archive Search command's windows: the archive list (dialog 44), which searches the
// archive index, lists the hits and de-archives the focused one, and the archive entry sheet
// (pages 45 and 46), which shows one entry read-only. The table work is window-free
// (archive/archive_index.h, archive/de_archive.h).
#pragma once

#include "archive/archive_index.h"
#include "controls/property_bases.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/report_control.h"
#include "platform/xtp/xtp_button.h"

#include <utility>
#include <vector>

namespace archive {
constexpr UINT kArchiveListDialog = 44;
constexpr UINT kArchiveEntryPage1 = 45;
constexpr UINT kArchiveEntryPage2 = 46;
constexpr int kListGrid = 1105;
constexpr int kListSearchOn = 2452;
constexpr int kListSearch = 2450;
constexpr int kListFind = 1628;
constexpr int kListDisplay = 1462;
constexpr int kListDeArchive = 1400;
constexpr int kListSaveCsv = 2142;
void RegisterArchiveListResources();

// The boxes of the two entry pages.
namespace entry {
constexpr int kReference = 2374;
constexpr int kConvey = 1340, kAddress = 2159, kVendor = 2915, kPurchaser = 2249;
constexpr int kOpened = 1382, kCancelled = 1375, kSettled = 1387, kArchived = 1374;
constexpr int kSalePrice = 2429, kSettScale = 2503, kSettFee = 2500, kSettGst = 2501, kSettTotal = 2502;
constexpr int kAgentScale = 1066, kAgentFee = 1063, kAgentGst = 1064, kAgentTotal = 1065;
constexpr int kDisburse = 1450, kDisburseGst = 1451, kDiskNumber = 1104;
constexpr int kFromName = 2362, kFromComp = 2359, kFromCompName = 2360;
constexpr int kVRealName = 2925, kVRealComp = 2924, kVRealCompName = 2939;
constexpr int kVSettName = 2901, kVSettComp = 2938, kVSettCompName = 2900;
constexpr int kPRealName = 2217, kPRealComp = 2216, kPRealCompName = 2215;
constexpr int kPSettName = 2182, kPSettComp = 2180, kPSettCompName = 2181;
}  // namespace entry
}  // namespace archive

// One row of the list: reference (data: the record number), conveyancer (data: the disk
// number), address, "sellers - buyers".
class CArchiveListRecord : public CXTPReportRecord {
    DECLARE_SERIAL(CArchiveListRecord)
public:
    CArchiveListRecord() = default;
    explicit CArchiveListRecord(const archive::CArchiveDataList& hit);
};

// A page of read-only boxes: each text goes into its box when the page opens.
class CArchiveEntryPage : public CNewPropertyPage {
public:
    explicit CArchiveEntryPage(UINT templateId) : CNewPropertyPage(templateId) {}
    std::vector<std::pair<int, CString>> m_texts;

protected:
    BOOL OnInitDialog() override;
};

class CArchiveEntry1 : public CArchiveEntryPage {
public:
    CArchiveEntry1() : CArchiveEntryPage(archive::kArchiveEntryPage1) {}
};
class CArchiveEntry2 : public CArchiveEntryPage {
public:
    CArchiveEntry2() : CArchiveEntryPage(archive::kArchiveEntryPage2) {}
};

class CArchiveEntrySheet : public CNewPropertySheet {
    DECLARE_DYNAMIC(CArchiveEntrySheet)
public:
    explicit CArchiveEntrySheet(CSettlementDoc& doc, CWnd* pParent = nullptr);
    ~CArchiveEntrySheet() override;
    // Fills both pages from the index and the company table; nothing when not found.
    void LoadEntry(const CString& reference);

    CArchiveEntry1 m_page1;
    CArchiveEntry2 m_page2;

private:
    CSettlementDoc& m_doc;
};

class CArchiveList : public CDialog {
public:
    enum { IDD = archive::kArchiveListDialog };
    explicit CArchiveList(CSettlementDoc& doc, CWnd* pParent = nullptr);
    ~CArchiveList() override;

    void OnFind();
    void FillList();
    void OnDisplay();
    void OnDeArchive();
    void OnSaveCsv();
    void OnSearchFieldChange();

    std::vector<archive::CArchiveDataList> m_hits;
    CString m_remembered;     // the reference last opened by a double click
    int m_searchField = 0;
    bool m_structuresCollected = false;
    TableHandle m_index;      // open from the dialog's opening to its end
    int m_notedRow = -1;      // the row of the remembered reference at the last fill

    CXTPReportControl m_grid;
    CComboBox m_searchOn;
    CEdit m_search;
    CXTPButton m_btnFind, m_btnDisplay, m_btnDeArchive, m_btnSaveCsv, m_btnClose;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnRowDoubleClick(NMHDR* notify, LRESULT* result);
    DECLARE_MESSAGE_MAP()

    CSettlementDoc& m_doc;
};

namespace shell {
class CommandContext;
}
namespace archive {
void RunArchiveSearchCommand(shell::CommandContext& ctx);
}  // namespace archive
