// The stored-PDF browser: see load_pdf.h.
#include "documents/ui/load_pdf.h"

#include "controls/button_images.h"
#include "controls/grid_report/print_grid_report.h"
#include "controls/x_progress_wnd.h"
#include "core/document_paths.h"
#include "core/file_helpers.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xbase/xbase.h"

#include <mutex>

namespace documents {

namespace {

// Lets the user pick a stored PDF by folder and returns its full path. On opening, the current
// file's year and reference folder are read first, because RefreshTree builds from them the path
// of the folder to select. Each change of tab rebuilds the tree, and each change of folder
// rebuilds the list. ShowFolderFiles fills m_paths and the rows together, and OnOK uses the
// position kept in a row to find its path again.
constexpr int kPropsRefIndex = 11;
constexpr int kFolderImage = 3;
const char kSettlementRootLabel[] = "Settlement Documents";
const char kTrustRootLabel[] = "Trust Documents";

}  // namespace

// The tabs start at 7 and are 13 high, so the tree begins right below them at 20. Tree and list
// both end at 255 (20 + 235 and 7 + 248), which lets OnInitDialog grow them by the same amount and
// keep them level.
void RegisterLoadPdfResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        mfc::ui::DialogBuilder(kDialogLoadPdf, "PDF Reports", 0, 0, 495, 278)
            .Font("MS Shell Dlg", 8)
            .Control("", kIdcPdfTabs, "SysTabControl32", WS_TABSTOP, 7, 7, 131, 13)
            .Control("", kIdcPdfFolders, "SysTreeView32",
                     TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 7,
                     20, 131, 235)
            .Control("", kIdcPdfList, XTPREPORTCTRL_CLASSNAME, WS_TABSTOP | WS_BORDER, 138, 7, 350, 248)
            .DefPushButton("OK", IDOK, 381, 257, 50, 14)
            .PushButton("Cancel", IDCANCEL, 438, 257, 50, 14)
            .Register();
    });
}

}  // namespace documents

using namespace documents;

// ---- the row ---------------------------------------------------------------------------------

IMPLEMENT_SERIAL(CLoadPDFRecord, CXTPReportRecord, 0)

CLoadPDFRecord::CLoadPDFRecord() { CLoadPDFRecord::CreateItems(); }

// The position goes on the first item because OnOK reads it from item 0. It still leads to the
// right path when the rows stand in another order than m_paths.
CLoadPDFRecord::CLoadPDFRecord(const CString& date, const CString& time, const CString& name, DWORD_PTR position) {
    AddItem(new CXTPReportRecordItemText(date))->SetItemData(position);
    AddItem(new CXTPReportRecordItemText(time));
    AddItem(new CXTPReportRecordItemText(name));
}

// Gives a row built without values the same three items as a filled one, so code that asks for an
// item by column finds it.
void CLoadPDFRecord::CreateItems() {
    for (int i = 0; i < 3; ++i) AddItem(new CXTPReportRecordItemText(_T("")));
}

// ---- the dialog ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CLoadPDF, CDialog)
    ON_NOTIFY(TVN_SELCHANGED, kIdcPdfFolders, OnFolderChanged)
    ON_NOTIFY(TCN_SELCHANGE, kIdcPdfTabs, OnTabChanged)
    ON_NOTIFY(NM_DBLCLK, kIdcPdfList, OnRowDoubleClick)
END_MESSAGE_MAP()

CLoadPDF::CLoadPDF(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((RegisterLoadPdfResources(), IDD), pParent), m_doc(doc) {}

void CLoadPDF::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdcPdfFolders, m_tree);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, kIdcPdfList, m_list);
    DDX_Control(pDX, kIdcPdfTabs, m_tabs);
}

BOOL CLoadPDF::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);

    m_list.AddColumn(new CXTPReportColumn(0, _T("Date"), 70));
    m_list.AddColumn(new CXTPReportColumn(1, _T("Time"), 60));
    m_list.AddColumn(new CXTPReportColumn(2, _T("PDF Name"), 380))->SetAlignment(xtpColumnTextLeft | xtpColumnTextWordBreak);

    m_tabs.InsertItem(0, _T("Settlement PDFs"));
    m_tabs.InsertItem(1, _T("Trust PDFs"));
    // Selecting a tab from code sends no TCN_SELCHANGE, so the tree is not built here but by the
    // RefreshTree call further down.
    m_tabs.SetCurSel(0);
    // The strip is cut into images 16 pixels wide, and pure green is the colour drawn as
    // transparent. The tree does not own the list, which is why it is a member that lives as long
    // as the dialog.
    m_images.Create(kBitmapPdfFolders, 16, 1, RGB(0, 255, 0));
    m_tree.SetImageList(&m_images, TVSIL_NORMAL);

    // Must come before RefreshTree, which puts the year and folder found here into its target
    // path.
    ReadCurrentFile();

    CRect window;
    GetWindowRect(&window);
    // Three quarters of the reference height is the least the window should have. With a reference
    // of 1000 and a window of 500, wanted is 750 and added is 250: tree and list become 250 taller
    // and the buttons move down by 250. A window that is already tall enough is left as it is.
    const int wanted = GridReportReferenceHeight() * 3 / 4;
    if (window.Height() < wanted) {
        const int added = wanted - window.Height();
        SetWindowPos(nullptr, 0, 0, window.Width(), wanted, SWP_NOMOVE | SWP_NOZORDER);
        for (CWnd* grown : {static_cast<CWnd*>(&m_tree), static_cast<CWnd*>(&m_list)}) {
            CRect r;
            grown->GetWindowRect(&r);
            ScreenToClient(&r);
            grown->SetWindowPos(nullptr, 0, 0, r.Width(), r.Height() + added, SWP_NOMOVE | SWP_NOZORDER);
        }
        for (CWnd* moved : {static_cast<CWnd*>(&m_btnOk), static_cast<CWnd*>(&m_btnCancel)}) {
            CRect r;
            moved->GetWindowRect(&r);
            // A child window is placed in its parent's client coordinates, so the screen rectangle
            // has to be converted before the offset is added.
            ScreenToClient(&r);
            moved->SetWindowPos(nullptr, r.left, r.top + added, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
    }
    RefreshTree();
    // Done after the resizing, so that the final height is the one centred.
    CenterWindow();
    return TRUE;
}

// Each early return leaves the year and the folder name empty, and the dialog opens all the same.
// The index is opened only if the table was, and the seek on the reference key relies on it.
void CLoadPDF::ReadCurrentFile() {
    TableHandle props;
    INDEX4* index = nullptr;
    if (OpenTable(m_doc, props.Slot(), kPropsTable, 0) != 1 || OpenIndex(m_doc, props.get(), &index, kPropsRefIndex) != 1)
        return;
    const CString key = m_doc.GetCurrentRefNumKey();
    if (d4seek(props.get(), key) != r4success) return;
    FIELD4* openDate = d4field(props.get(), "OPENDATE");
    m_fileYear = OpenDateBrowserYear(openDate ? CString(f4str(openDate)) : CString());
    m_referenceFolder = ReferenceFolderName(key);
}

// Rebuilds the tree for the selected tab and then the list. The root path is set before any item
// exists, because both the search and ShowFolderFiles put it in place of the root's label.
void CLoadPDF::RefreshTree() {
    const CString documentsRoot = CollapseBackslashes(m_doc.m_documentsFolder);
    CWnd* owner = AfxGetMainWnd() ? AfxGetMainWnd() : this;
    auto progress = std::make_unique<CXProgressWnd>(owner, _T("Retrieving PDF Documents"));
    progress->SetRange(0, 10);
    progress->SetText(_T("Please wait while information retrieved......."));
    progress->GoModal();

    m_tab = m_tabs.GetCurSel();
    m_tree.DeleteAllItems();
    CString rootLabel;
    if (m_tab == 1) {
        SetWindowText(_T("Trust Documents"));
        m_rootFolder.Format("%s\\Trust", (LPCTSTR)documentsRoot);
        rootLabel = kTrustRootLabel;
    } else {
        SetWindowText(_T("Settlements Documents"));
        m_rootFolder.Format("%s\\Settlement", (LPCTSTR)documentsRoot);
        rootLabel = kSettlementRootLabel;
    }
    HTREEITEM root = m_tree.InsertItem(rootLabel, kFolderImage, kFolderImage);
    CString folder = m_rootFolder;
    if (folder.Right(1) != "\\") folder += "\\";
    // The range is fixed at 10 however many folders there are, so the bar goes round: once its
    // position passes 10 it starts again from 0.
    const auto folders = ListStoredFolders(folder, 0, [&progress] {
        progress->StepIt();
        if (progress->GetPos() > 10) progress->SetPos(0);
    });
    AddSubFolders(folders, root);
    progress->DestroyWindow();
    progress.reset();

    CString target;
    // With drive "F:", database folder "Office", year "2021" and reference folder "1234" this
    // gives F:\Office\Documents\Settlement\2021\1234\pdf. The search compares text, so doubled
    // backslashes are collapsed here just as they were for the root path.
    target.Format("%s\\%s\\Documents\\Settlement\\%s\\%s\\pdf", (LPCTSTR)m_doc.GetNetworkDatabaseDrive(),
                  (LPCTSTR)m_doc.GetDatabaseFolder(), (LPCTSTR)m_fileYear, (LPCTSTR)m_referenceFolder);
    target = CollapseBackslashes(target);
    // On the trust tab the root ends in Trust while the target runs through Settlement, so
    // normally nothing matches and the root is only expanded.
    if (HTREEITEM found = FindFolderItem(target, root, m_rootFolder, true)) m_tree.SelectItem(found);
    else m_tree.Expand(root, TVE_EXPAND);
    // Also needed when no folder was selected: it then empties the list, which may still show
    // files from the other tab.
    ShowFolderFiles();
}

// Goes down one level for each nested list, and TVI_LAST keeps the folders in the order in which
// they were delivered.
void CLoadPDF::AddSubFolders(const std::vector<StoredFolder>& folders, HTREEITEM parent) {
    for (const StoredFolder& f : folders) {
        HTREEITEM item = m_tree.InsertItem(f.name, kFolderImage, kFolderImage, parent, TVI_LAST);
        AddSubFolders(f.children, item);
    }
}

// The root is skipped because its label is a caption and not a folder name; basePath already
// stands for it. Below it each item's path becomes the base for its children, so "2021" under
// F:\Docs\Settlement is compared as F:\Docs\Settlement\2021.
HTREEITEM CLoadPDF::FindFolderItem(const CString& target, HTREEITEM item, const CString& basePath, bool skipItem) {
    CString path = basePath;
    if (!skipItem) {
        path.Format("%s\\%s", (LPCTSTR)basePath, (LPCTSTR)m_tree.GetItemText(item));
        // MakeUpper changes a string in place, so copies are compared and path keeps its own
        // spelling for the children.
        CString upperPath = path, upperTarget = target;
        if (upperPath.MakeUpper() == upperTarget.MakeUpper()) return item;
    }
    for (HTREEITEM child = m_tree.GetChildItem(item); child; child = m_tree.GetNextSiblingItem(child))
        if (HTREEITEM found = FindFolderItem(target, child, path, false)) return found;
    return nullptr;
}

void CLoadPDF::ShowFolderFiles() {
    // Rows and paths are cleared together, since each row's position counts into m_paths.
    m_list.GetRecords()->RemoveAll();
    m_paths.RemoveAll();
    HTREEITEM selected = m_tree.GetSelectedItem();
    if (!selected) {
        m_list.Populate();
        return;
    }
    CString path;
    for (HTREEITEM item = selected; item; item = m_tree.GetParentItem(item)) {
        CString label = m_tree.GetItemText(item);
        if (!m_tree.GetParentItem(item)) label = m_rootFolder;
        if (label.Right(1) != "\\") label += "\\";
        path = label + path;
    }
    for (const StoredPdf& pdf : ListStoredPdfs(path)) {
        m_paths.Add(pdf.path);
        // The path has just been added, so the array's size is this row's position counted from 1:
        // the first file gets 1.
        m_list.AddRecord(new CLoadPDFRecord(pdf.name.date, pdf.name.time, pdf.name.shown,
                                            static_cast<DWORD_PTR>(m_paths.GetSize())));
    }
    m_list.Populate();
}

// With no row focused, or a position outside 1 to the number of paths, the dialog simply stays
// open. Position 1 stands for m_paths[0], hence the subtraction.
void CLoadPDF::OnOK() {
    CXTPReportRow* row = m_list.GetFocusedRow();
    if (!row || !row->GetRecord()) return;
    const auto position = static_cast<INT_PTR>(row->GetRecord()->GetItem(0)->GetItemData());
    if (position < 1 || position > m_paths.GetSize()) return;
    m_resultPath = m_paths[position - 1];
    EndDialog(IDOK);
}

void CLoadPDF::OnFolderChanged(NMHDR*, LRESULT* result) {
    *result = 0;
    ShowFolderFiles();
}

void CLoadPDF::OnTabChanged(NMHDR*, LRESULT* result) {
    *result = 0;
    RefreshTree();
}

void CLoadPDF::OnRowDoubleClick(NMHDR* notify, LRESULT* result) {
    *result = 0;
    auto* item = reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(notify);
    // The row in the notice only tells a click on a row from one elsewhere; OnOK itself takes the
    // focused row.
    if (item && item->pRow) OnOK();
}
