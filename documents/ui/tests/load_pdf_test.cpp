// The PDF Reports browser through the test driver on the fixture tree: the current file's
// pdf folder selected with its PDFs listed, the levels and folders left out, the trust tab,
// a session without a current file, a file without an opening date, OK and double-clicks
// with and without a row, the viewer started on OK, the columns, the tree's pictures and the
// height; the commands' states once installed.
#include "documents/ui/load_pdf.h"

#include "controls/grid_report/print_grid_report.h"
#include "documents/ui/install.h"
#include "documents/ui/stored_pdf_commands.h"
#include "documents/ui/tests/stored_pdf_fixture.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/mfc/ui/resources.h"
#include "platform/win/process.h"
#include "platform/xtp/images.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"

#include <QImage>
#include <QPainter>

#include <filesystem>

namespace {

using mfc::testing::Dialog;
using namespace documents;

// The labels from the root down to the selected item.
std::vector<CString> SelectedPath(CLoadPDF& dlg) {
    std::vector<CString> labels;
    // Walks upwards from the selected item and inserts each label at the front, so the root comes
    // first. With nothing selected the result is empty.
    for (HTREEITEM item = dlg.m_tree.GetSelectedItem(); item; item = dlg.m_tree.GetParentItem(item))
        labels.insert(labels.begin(), dlg.m_tree.GetItemText(item));
    return labels;
}

// Every item as its path of labels below the root, depth first.
void Collect(CTreeCtrl& tree, HTREEITEM item, const CString& prefix, std::vector<CString>& out) {
    for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child)) {
        // The empty prefix at the top avoids a leading backslash. A folder is added before its
        // children, so "2014" comes before "2014\1234_567A".
        const CString path = prefix.IsEmpty() ? tree.GetItemText(child) : prefix + "\\" + tree.GetItemText(child);
        out.push_back(path);
        Collect(tree, child, path, out);
    }
}

// Each row as date|time|name in display order, taken from the captions the grid shows.
std::vector<std::string> Rows(CLoadPDF& dlg) {
    std::vector<std::string> rows;
    CXTPReportRows* shown = dlg.m_list.GetRows();
    for (int i = 0; i < shown->GetCount(); ++i) {
        CXTPReportRecord* r = shown->GetAt(i)->GetRecord();
        rows.push_back((r->GetItem(0)->GetCaption(nullptr) + "|" + r->GetItem(1)->GetCaption(nullptr) + "|" +
                        r->GetItem(2)->GetCaption(nullptr))
                           .str());
    }
    return rows;
}

void ClickGrid(CXTPReportControl& grid, CPoint at, bool twice) {
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    // Windows sends the double-click message in place of the second button-down, so a full click
    // has to come before it.
    if (twice) grid.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
}

CPoint RowCentre(CXTPReportControl& grid, int row) {
    const CRect r = grid.GetRowRect(grid.GetRows()->GetAt(row));
    return CPoint(r.left + 20, r.top + r.Height() / 2);
}

// Runs the browser on the office tree that the base class sets up. Open shows the dialog, runs the
// script inside it and cancels it if the script left it open. The dialog is gone when Open
// returns, so its tree and rows can be checked only in the script; afterwards there is the
// returned result and resultPath.
class LoadPdfTest : public documentstest::StoredPdfOffice {
protected:
    void SetUp() override {
        StoredPdfOffice::SetUp();
        xtp::registerStandardBitmaps();
    }
    // Opens the dialog, runs the script in it, and answers what DoModal gave.
    int Open(const std::function<void(Dialog&, CLoadPDF&)>& script) {
        ui.OnDialog<CLoadPDF>([&](Dialog& d, CLoadPDF& dlg) {
            script(d, dlg);
            if (d.IsOpen()) d.Cancel();
        });
        CLoadPDF dlg(*o.doc);
        const int result = static_cast<int>(dlg.DoModal());
        // Taken over before the dialog goes out of scope.
        resultPath = dlg.m_resultPath;
        return result;
    }
    // The reference 1234/567A has its slash replaced by an underscore in the folder name.
    const std::string root = "S:\\Data\\Documents\\Settlement\\2014\\1234_567A\\pdf\\";
    mfc::testing::UiDriver ui;
    CString resultPath;
};

TEST_F(LoadPdfTest, OpensOnTheCurrentFilesPdfFolder) {
    Open([&](Dialog& d, CLoadPDF& dlg) {
        EXPECT_EQ(d.Caption(), "Settlements Documents");
        EXPECT_EQ(dlg.m_fileYear, "2014");
        EXPECT_EQ(dlg.m_referenceFolder, "1234_567A");
        EXPECT_EQ(SelectedPath(dlg),
                  (std::vector<CString>{"Settlement Documents", "2014", "1234_567A", "pdf"}));
        // Date, time and name come from the file name: 20140316101500-x-y-z-Contract.pdf gives
        // 16/03/2014, 10:15:00 and Contract.pdf, with the three parts between stamp and name left
        // out.
        EXPECT_EQ(Rows(dlg), (std::vector<std::string>{"15/03/2014|09:30:00|Letter to Buyer.pdf",
                                                       "16/03/2014|10:15:00|Contract.pdf"}));
        ASSERT_EQ(dlg.m_paths.GetSize(), 2);
        EXPECT_EQ(dlg.m_paths[1], (root + "20140316101500-x-y-z-Contract.pdf").c_str());
        std::vector<CString> all;
        Collect(dlg.m_tree, dlg.m_tree.GetRootItem(), "", all);
        EXPECT_EQ(all, (std::vector<CString>{"2014", "2014\\1234_567A", "2014\\1234_567A\\doc",
                                             "2014\\1234_567A\\pdf", "Reports", "Reports\\2014"}))
            << "no fourth level and no dot folder";
        int image = -1, selected = -1;
        dlg.m_tree.GetItemImage(dlg.m_tree.GetSelectedItem(), image, selected);
        // Pictures count from 0, so 3 is the fourth in the strip, the open folder checked in the
        // last test.
        EXPECT_EQ(image, 3);
        EXPECT_EQ(selected, 3);
        // The columns.
        CXTPReportColumns* columns = dlg.m_list.GetColumns();
        ASSERT_EQ(columns->GetCount(), 3);
        EXPECT_EQ(columns->GetAt(0)->GetCaption(), "Date");
        EXPECT_EQ(columns->GetAt(0)->GetWidth(), 70);
        EXPECT_EQ(columns->GetAt(1)->GetCaption(), "Time");
        EXPECT_EQ(columns->GetAt(2)->GetCaption(), "PDF Name");
        EXPECT_EQ(columns->GetAt(2)->GetWidth(), 380);
        EXPECT_TRUE(columns->GetAt(2)->GetAlignment() & xtpColumnTextWordBreak);
        // The second row carries 2, one more than the index of its path in m_paths.
        EXPECT_EQ(dlg.m_list.GetRows()->GetAt(1)->GetRecord()->GetItem(0)->GetItemData(), 2u);
        CRect window;
        dlg.GetWindowRect(&window);
        EXPECT_GE(window.Height(), GridReportReferenceHeight() * 3 / 4);
        // Another folder of the tree.
        dlg.m_tree.SelectItem(dlg.m_tree.GetParentItem(dlg.m_tree.GetSelectedItem()));
        EXPECT_TRUE(Rows(dlg).empty());
    });
}

TEST_F(LoadPdfTest, TheReportsFolderNamesKeepWhatFollowsTheStamp) {
    Open([&](Dialog&, CLoadPDF& dlg) {
        HTREEITEM root = dlg.m_tree.GetRootItem();
        // The root's children are "2014" and then "Reports", so the sibling of the first child is
        // the reports folder; its own first child is its year.
        HTREEITEM reports = dlg.m_tree.GetNextSiblingItem(dlg.m_tree.GetChildItem(root));
        ASSERT_NE(reports, nullptr);
        dlg.m_tree.SelectItem(dlg.m_tree.GetChildItem(reports));
        EXPECT_EQ(Rows(dlg), std::vector<std::string>{"15/03/2014|09:30:00|Contract.pdf"});
    });
}

TEST_F(LoadPdfTest, TheTrustTabAndNoCurrentFileOnlyExpandTheRoot) {
    Open([&](Dialog& d, CLoadPDF& dlg) {
        // Changing the tab rebuilds the tree under another root and changes the caption. Nothing
        // is selected there, so the list is empty.
        d.SelectString(kIdcPdfTabs, "Trust PDFs");
        EXPECT_EQ(d.Caption(), "Trust Documents");
        EXPECT_EQ(dlg.m_tree.GetItemText(dlg.m_tree.GetRootItem()), "Trust Documents");
        EXPECT_EQ(dlg.m_tree.GetSelectedItem(), nullptr);
        EXPECT_TRUE(dlg.m_tree.GetItemState(dlg.m_tree.GetRootItem(), TVIS_EXPANDED) & TVIS_EXPANDED);
        EXPECT_TRUE(Rows(dlg).empty());
        d.SelectString(kIdcPdfTabs, "Settlement PDFs");
        // Back on the settlement tab the current file's folder is found again: root, year,
        // reference and pdf make four labels.
        EXPECT_EQ(SelectedPath(dlg).size(), 4u);
    });
    // Changed between two dialogs, so the second one opens without a current file.
    o.doc->m_currentRefNum = "";
    Open([&](Dialog&, CLoadPDF& dlg) {
        EXPECT_EQ(dlg.m_fileYear, "");
        EXPECT_EQ(dlg.m_tree.GetSelectedItem(), nullptr);
        EXPECT_TRUE(dlg.m_tree.GetItemState(dlg.m_tree.GetRootItem(), TVIS_EXPANDED) & TVIS_EXPANDED);
    });
}

TEST_F(LoadPdfTest, AnEmptyOpeningDateSelectsTheFolderWithoutAYear) {
    const long props = o.Find(kPropsTable, "REFNUM", "1234/567A").at(0);
    // Without an opening date there is no year, so the path lacks that level:
    // Settlement\1234_567A\pdf in place of Settlement\2014\1234_567A\pdf.
    ASSERT_TRUE(o.Write(kPropsTable, props, "OPENDATE", ""));
    // Made before the dialog opens, so that the tree has the folder to select.
    drive.mkdir("Data/Documents/Settlement/1234_567A/pdf");
    Open([&](Dialog&, CLoadPDF& dlg) {
        EXPECT_EQ(SelectedPath(dlg), (std::vector<CString>{"Settlement Documents", "1234_567A", "pdf"}));
    });
}

TEST_F(LoadPdfTest, OkNeedsAFocusedRowAndADoubleClickARow) {
    const int result = Open([&](Dialog& d, CLoadPDF& dlg) {
        // The list already shows two PDFs, but none has the focus yet, so OK does nothing.
        d.Ok();
        EXPECT_TRUE(d.IsOpen()) << "no focused row";
        const CRect last = dlg.m_list.GetRowRect(dlg.m_list.GetRows()->GetAt(1));
        ClickGrid(dlg.m_list, CPoint(last.left + 20, last.bottom + 30), true);
        EXPECT_TRUE(d.IsOpen()) << "a double-click below the rows";
        // A single click only gives the row the focus; it takes OK to close the dialog with that
        // row's path.
        ClickGrid(dlg.m_list, RowCentre(dlg.m_list, 1), false);
        d.Ok();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(resultPath, (root + "20140316101500-x-y-z-Contract.pdf").c_str());
    Open([&](Dialog&, CLoadPDF& dlg) { ClickGrid(dlg.m_list, RowCentre(dlg.m_list, 0), true); });
    // resultPath held Contract.pdf from the first run, so the new value shows that the double
    // click alone chose row 0.
    EXPECT_EQ(resultPath, (root + "20140315093000-a-b-c-Letter to Buyer.pdf").c_str());
}

TEST_F(LoadPdfTest, TheCommandStartsTheViewerOnTheChosenFileAsProtected) {
    o.doc->SetEncryptKey("pw");
    const std::string viewer = drive.write("Norva/docviewer", "#!/bin/sh\n");
    std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
    o.doc->m_programFolder = "S:\\Norva";
    std::vector<win::LaunchRequest> launched;
    // Collects the launch requests and answers true for each; it stays in force until the test
    // ends.
    win::ScopedLaunchRecorder recorder([&](const win::LaunchRequest& r) {
        launched.push_back(r);
        return true;
    });
    shell::testing::RecordingContext ctx(kViewPdfsCommand, o.doc.get());
    ui.OnDialog<CLoadPDF>([](Dialog& d, CLoadPDF& dlg) {
        ClickGrid(dlg.m_list, RowCentre(dlg.m_list, 0), false);
        d.Ok();
    });
    RunViewPdfsCommand(ctx);
    ASSERT_EQ(ui.Dialogs().size(), 1u);
    EXPECT_EQ(ui.Dialogs()[0].result, IDOK);
    ASSERT_EQ(launched.size(), 1u);
    // The path is passed in one argument, blanks included.
    EXPECT_EQ(launched[0].argv.at(1), "-open:" + root + "20140315093000-a-b-c-Letter to Buyer.pdf");
    EXPECT_EQ(launched[0].argv.at(2), "-passfd:3");
    // The argument before names only a descriptor, 3; the session's key itself travels in the
    // request's secret.
    EXPECT_EQ(launched[0].secret, "pw");
    ui.OnDialog<CLoadPDF>([](Dialog& d, CLoadPDF&) { d.Cancel(); });
    RunViewPdfsCommand(ctx);
    // Still the one launch from the first run.
    EXPECT_EQ(launched.size(), 1u) << "Cancel starts nothing";
}

TEST_F(LoadPdfTest, TheFolderPicturesAndTheCommandsStates) {
    const QImage strip = mfc::ui::loadBitmapImage(kBitmapPdfFolders).convertToFormat(QImage::Format_RGB32);
    // Four pictures of 16 by 16 side by side; the fourth starts at x = 3 * 16 = 48.
    ASSERT_EQ(strip.size(), QSize(64, 16));
    EXPECT_EQ(strip.pixelColor(48, 0), QColor(0, 255, 0)) << "the mask colour around the picture";
    // The expected picture is drawn on the mask colour in the same pixel format as the strip, so
    // the two images can be compared directly.
    QImage folder(16, 16, QImage::Format_RGB32);
    folder.fill(QColor(0, 255, 0));
    {
        // The block ends the painter before the image is compared.
        QPainter p(&folder);
        p.drawImage(0, 0, xtp::drawGlyph(xtp::Glyph::FolderOpen, 16));
    }
    EXPECT_EQ(strip.copy(48, 0, 16, 16), folder);
    InstallDialogServices();
    shell::RuleInputs in;
    EXPECT_TRUE(shell::QueryCommandState(kViewPdfsCommand, in).enabled);
    EXPECT_FALSE(shell::QueryCommandState(32834, in).enabled);
    // Viewing needs no right, as the default inputs show, while scanning is enabled only once this
    // bit is set.
    in.rights.NORVA_FLAG = 0x0800;
    EXPECT_TRUE(shell::QueryCommandState(32834, in).enabled);
}

}  // namespace
