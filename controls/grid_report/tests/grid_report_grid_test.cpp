// CReportForDialog on a parent window: drops read from the data object (the file-group
// descriptor with each item's contents, or a file list) are stored in the drop folder under
// the application-data folder, and the parent hears of each stored item.
#include "controls/grid_report/report_for_dialog.h"
#include "controls/grid_report/tests/grid_report_test_support.h"

#include "platform/mfc/ui/window_core.h"
#include "platform/win/testing/temp_dir.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

using gridtest::readFile;

// Puts a real CReportForDialog on an Owner window and hands it data objects filled with a
// descriptor, a file list or plain text. SetUp points the application-data folder at a temporary
// directory and creates the owner before its child grid; TearDown destroys them in reverse. For
// each stored item the grid notifies its parent, and Owner::OnNotify notes the newest name and the
// data object. The tests compare these notes with DroppedNames and with the files on disk.
const int kGridId = 2148;

// Widgets need a QApplication; it is made before any test of this program makes the plain
// GUI application that PDF work alone needs.
class WidgetApplication : public ::testing::Environment {
public:
    void SetUp() override { mfc::ui::ensureApplication(); }
};
// Only the initialisation matters: it registers the environment before main runs. GoogleTest takes
// ownership of the object and deletes it.
[[maybe_unused]] ::testing::Environment* const kWidgetApplication =
    ::testing::AddGlobalTestEnvironment(new WidgetApplication);

// The ANSI file-group descriptor: a 32-bit count, then 332 bytes per item with the name at 72.
std::string descriptor(const std::vector<std::string>& names) {
    // Three items make 4 + 3 * 332 = 1000 bytes, and the second name starts at 4 + 332 + 72 = 408.
    std::string bytes(4 + 332 * names.size(), '\0');
    const uint32_t count = static_cast<uint32_t>(names.size());
    std::memcpy(bytes.data(), &count, 4);
    // No terminator is copied; the zero fill ends each name, which therefore has to stay shorter
    // than its 260-character field.
    for (size_t j = 0; j < names.size(); ++j) std::memcpy(bytes.data() + 4 + 332 * j + 72, names[j].data(), names[j].size());
    return bytes;
}

class Owner : public CWnd {
public:
    CReportForDialog* grid = nullptr;
    std::vector<std::string> lastNameAtEachNotice;
    std::vector<COleDataObject*> dataObjects;

protected:
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        // Answers FALSE to other notifications, marking them as not handled here.
        if (hdr->idFrom != static_cast<UINT_PTR>(kGridId) || hdr->code != XTP_NM_REPORT_DROP) return FALSE;
        auto* drop = reinterpret_cast<XTP_NM_REPORTDROP*>(hdr);
        EXPECT_EQ(drop->dropEffect, static_cast<DROPEFFECT>(DROPEFFECT_COPY));
        dataObjects.push_back(drop->pDataObject);
        const CStringArray& names = grid->DroppedNames;
        // Safe to index because the name is added to the list before the notification is sent.
        lastNameAtEachNotice.push_back(names[names.GetSize() - 1].str());
        *pResult = 0;
        return TRUE;
    }
};

class ReportGridDrop : public ::testing::Test {
protected:
    void SetUp() override {
        mfc::ui::ensureApplication();
        mfc::ui::setManualMode(true);
        // Set before any drop, as the grid takes its target from the application-data folder at
        // run time.
        m_env.Set("XDG_CONFIG_HOME", appData.path().toLocal8Bit().constData());
        // Storing a drop writes files but makes no folder, so it has to exist beforehand.
        std::filesystem::create_directory(folder());
        owner.grid = &grid;
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "Notes", WS_POPUP | WS_VISIBLE, 0, 0, 420, 300, nullptr, nullptr));
        ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 280), &owner, kGridId));
    }
    void TearDown() override {
        grid.DestroyWindow();
        owner.DestroyWindow();
        // Runs what the two windows may have left in the queue while manual mode is still on.
        mfc::ui::runPostedMessages();
        mfc::ui::setManualMode(false);
    }
    std::string folder(const std::string& name = "") const {
        return appData.filePath(QString::fromStdString("Settlement/" + name)).toStdString();
    }
    std::vector<std::string> dropped() const {
        std::vector<std::string> out;
        for (const CString& n : grid.DroppedNames) out.push_back(n.str());
        return out;
    }
    CLIPFORMAT format(const char* name) { return static_cast<CLIPFORMAT>(RegisterClipboardFormat(name)); }

    QTemporaryDir appData;
    QTemporaryDir desktop;
    Owner owner;
    CReportForDialog grid;

private:
    win::testing::ScopedEnv m_env;
};

TEST_F(ReportGridDrop, MailItemsAreStoredByTheirSafeNamesAndEachIsAnnounced) {
    COleDataObject data;
    data.SetData(grid.GetFileGroupFormat(), descriptor({"Re: Settlement 12/3", "Invoice.msg", "notes.txt"}));
    // The last argument is the item's index in the descriptor. Index 2 gets no contents on
    // purpose.
    data.SetData(format("FileContents"), "From: a\r\n\r\nmail", 0);
    data.SetData(format("FileContents"), "msg bytes", 1);
    EXPECT_EQ(grid.OnDragOver(&data, 0, CPoint(5, 5)), static_cast<DROPEFFECT>(DROPEFFECT_COPY));
    ASSERT_TRUE(grid.OnDrop(&data, DROPEFFECT_COPY, CPoint(5, 5)));

    EXPECT_EQ(dropped(), (std::vector<std::string>{"Re_ Settlement 12_3.eml", "Invoice.msg", "notes.txt"}));
    EXPECT_EQ(owner.lastNameAtEachNotice, dropped());
    // Each of the three notices carries the pointer to the very object that was dropped.
    EXPECT_EQ(owner.dataObjects, (std::vector<COleDataObject*>(3, &data)));
    EXPECT_EQ(readFile(folder("Re_ Settlement 12_3.eml")), "From: a\r\n\r\nmail");
    EXPECT_EQ(readFile(folder("Invoice.msg")), "msg bytes");
    // Listed although its contents could not be had.
    EXPECT_FALSE(std::filesystem::exists(folder("notes.txt")));
}

TEST_F(ReportGridDrop, UnreadableDescriptorOrNoDataEndsWithFalse) {
    grid.DroppedNames.Add("earlier");
    // Two bytes are too few for the 4-byte count. Two items need 4 + 664 = 668 bytes, so 400 cut
    // the second descriptor short.
    for (std::string bytes : {std::string("\x01\x00", 2), descriptor({"a", "b"}).substr(0, 400)}) {
        COleDataObject data;
        data.SetData(grid.GetFileGroupFormat(), bytes);
        EXPECT_FALSE(grid.OnDrop(&data, DROPEFFECT_COPY, CPoint(1, 1)));
    }
    EXPECT_FALSE(grid.OnDrop(nullptr, DROPEFFECT_COPY, CPoint(1, 1)));
    // None of the failed drops touches the list of the earlier one.
    EXPECT_EQ(dropped(), std::vector<std::string>{"earlier"});
    EXPECT_TRUE(owner.lastNameAtEachNotice.empty());
}

TEST_F(ReportGridDrop, DroppedFilesAreCopiedAndTextAloneStoresNothing) {
    const std::string a = desktop.filePath("contract.pdf").toStdString();
    const std::string b = desktop.filePath("statement.eml").toStdString();
    std::ofstream(a) << "pdf";
    std::ofstream(b) << "mail";
    COleDataObject files;
    files.AddFile(a);
    files.AddFile(b);
    ASSERT_TRUE(grid.OnDrop(&files, DROPEFFECT_COPY, CPoint(1, 1)));
    EXPECT_EQ(owner.lastNameAtEachNotice, (std::vector<std::string>{"contract.pdf", "statement.eml"}));
    EXPECT_EQ(dropped(), owner.lastNameAtEachNotice);
    EXPECT_EQ(readFile(folder("statement.eml")), "mail");

    COleDataObject text;
    text.SetData(format("text/plain"), "just text");
    // Neither format that the grid stores is present, which counts as success; the notices stay at
    // two.
    EXPECT_TRUE(grid.OnDrop(&text, DROPEFFECT_COPY, CPoint(1, 1)));
    EXPECT_EQ(owner.lastNameAtEachNotice.size(), 2u);
    // Counts the folder's entries: just the two files of the first drop.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder()), std::filesystem::directory_iterator()), 2);
}

}  // namespace
