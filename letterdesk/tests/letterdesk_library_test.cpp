// The letters library as the program uses it: "letterdesk.dll" loaded by name, its three
// exports resolved and called with the fifteen values, the template made read-only by
// CallLetter, and the letter browser driven through the test driver.
#include "letterdesk/letterdesk.h"

#include "letterdesk/letter_settings.h"
#include "letterdesk/tests/letterdesk_test_office.h"
#include "platform/mfc/file.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/win/module.h"
#include "platform/xtp/property_sheet.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A drive the machine information library cannot measure, so the warning always shows.
const char* const kDrive = "Q:";
const char* const kLowSpace =
    "** There is less than 1G of disk space on the Q:. **\n** Please contact your IT consultant IMMEDIATELY as disk "
    "space is getting low **";

class LetterdeskLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(o.office.ready);
        // Written before any export is called, so that the library looks for templates in the
        // folder where these tests put their files.
        ASSERT_EQ(letterdesk::WriteSettingString("Settings", "DocumentLocation", o.templateFolder), 0);
        module = LoadLibrary("letterdesk.dll");
        ASSERT_NE(module, nullptr) << win::lastLoadError();
        // GetProcAddress gives an untyped address, so the compiler cannot check these casts. The
        // function types must agree with the exports in parameters and calling convention.
        version = reinterpret_cast<GetVersionNumFunction>(GetProcAddress(module, "GetVersionNum"));
        open = reinterpret_cast<OpenDLLDialogBoxFunction>(GetProcAddress(module, "OpenDLLDialogBox"));
        call = reinterpret_cast<CallLetterFunction>(GetProcAddress(module, "CallLetter"));
        ASSERT_TRUE(version && open && call);
    }
    // Runs even when an ASSERT in SetUp has failed, so the module may still be null. The three
    // function pointers are dead once the library is freed.
    void TearDown() override {
        if (module) {
            EXPECT_TRUE(FreeLibrary(module));
        }
    }

    // The disk check's messages, with or without the machine information library beside us.
    std::vector<CString> DiskMessages() const {
        std::vector<CString> texts;
        // Without the library file its load failure is reported first and the space warning still
        // follows, so the order in this list matters.
        if (!std::filesystem::exists(win::libraryFileFor("sysprobe.dll"))) texts.push_back("Unable To Load sysprobe.dll");
        texts.push_back(kLowSpace);
        return texts;
    }

    // Passes the fifteen values and then the template name. The drive is always kDrive, whatever
    // the request holds, which brings up the low space warning on every call.
    bool Call(const CString& templateName) {
        // The request stays in a local variable, so the texts handed over remain valid until the
        // library returns.
        const letterdesk::LetterRequest r = o.Request();
        return call(r.Mode, kDrive, r.FileReference, r.DatabaseFolder, r.Engine, r.UserFullName, r.FirmName,
                    r.ProgramFolder, r.FirmAddress1, r.FirmAddress2, r.FirmAddress3, r.FirmCode, r.UserName, r.FileYear,
                    r.UserConfiguration, templateName);
    }
    int Open() {
        const letterdesk::LetterRequest r = o.Request();
        return open(r.Mode, kDrive, r.FileReference, r.DatabaseFolder, r.Engine, r.UserFullName, r.FirmName,
                    r.ProgramFolder, r.FirmAddress1, r.FirmAddress2, r.FirmAddress3, r.FirmCode, r.UserName, r.FileYear,
                    r.UserConfiguration);
    }
    // A file that is missing also gives false, because GetStatus fails before the attribute is
    // looked at.
    bool ReadOnly(const CString& name) {
        CFileStatus status;
        return CFile::GetStatus(o.templateFolder + "\\" + name, status) && (status.m_attribute & CFile::readOnly);
    }

    letterdesktest::LetterOffice o;
    HMODULE module = nullptr;
    GetVersionNumFunction version = nullptr;
    OpenDLLDialogBoxFunction open = nullptr;
    CallLetterFunction call = nullptr;
};

TEST_F(LetterdeskLibrary, VersionIs21OnEveryCall) {
    EXPECT_EQ(version(), 21);
    EXPECT_EQ(version(), 21);
}

TEST_F(LetterdeskLibrary, CallLetterRefusesANameWithoutATemplateExtension) {
    struct Case {
        const char* name;
        // A CString because the third refusal is built at run time from the native path of the
        // template folder.
        CString refusal;
    };
    // The last passes the name check but names no template.
    for (const Case& c : {Case{"", "No letter template is named for this letter.\nName one in Statement and Cheque Splits."},
                          Case{"x.doc", "x.doc is not a letter template: its name must end in .dot or .txt."},
                          Case{"(A) b.dotx.bak", ("The letter template (A) b.dotx.bak cannot be found in " + o.office.office.Native(o.templateFolder) + ".").c_str()}}) {
        o.ui.ClearRecords();
        std::vector<CString> expected = DiskMessages();
        expected.push_back(c.refusal);
        // The answers are queued before the call, since the boxes come up while the library is
        // still running.
        for (const CString& text : expected) o.ui.ExpectMessageBox(text, IDOK);
        EXPECT_FALSE(Call(c.name)) << c.name;
        EXPECT_EQ(o.Texts(), expected) << "the disk check comes first, then the refusal is said";
    }
}

TEST_F(LetterdeskLibrary, CallLetterMakesTheTemplateReadOnly) {
    // The mixed-case endings show that the extension check ignores case.
    ASSERT_TRUE(o.WriteFile(o.templateFolder + "\\(A) b.DoT", "template"));
    ASSERT_TRUE(o.WriteFile(o.templateFolder + "\\(A) c.TXT", "text template"));
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(o.templateFolder + "\\(A) c.TXT", status));
    // Sets the flag on one template beforehand, so that the test covers both a file to be changed
    // and one that already is read-only.
    status.m_attribute |= CFile::readOnly;
    CFile::SetStatus(o.templateFolder + "\\(A) c.TXT", status);
    ASSERT_FALSE(ReadOnly("(A) b.DoT"));

    // Both templates are generated; the file has no buyer.
    for (int i = 0; i < 3; ++i) {
        for (const CString& text : DiskMessages()) o.ui.ExpectMessageBox(text, IDOK);
        // Only the first two calls get as far as the purchaser check. The third names a missing
        // template, and its closing message is queued just before that call.
        if (i < 2) o.ui.ExpectMessageBox("There are No Purchaser Records for this file", IDOK);
    }
    EXPECT_TRUE(Call("(A) b.DoT"));
    EXPECT_TRUE(ReadOnly("(A) b.DoT"));
    EXPECT_TRUE(Call("(A) c.TXT"));
    EXPECT_TRUE(ReadOnly("(A) c.TXT")) << "already read-only, it stays so";
    // Queued after the disk answers of the third round, which is the order in which that call
    // shows its boxes.
    o.ui.ExpectMessageBoxContaining("The letter template (A) missing.dot cannot be found in ", IDOK);
    EXPECT_FALSE(Call("(A) missing.dot"));
}

TEST_F(LetterdeskLibrary, TheBrowserShowsFourPagesAndOnlyCancel) {
    mfc::testing::UiDriver& ui = o.ui;
    // Two rounds, one for each way of closing. The second also shows that the browser can be
    // opened again from the same loaded library.
    for (int pass = 0; pass < 2; ++pass) {
        for (const CString& text : DiskMessages()) ui.ExpectMessageBox(text, IDOK);
        // Registered before Open, because the sheet is modal and the handler runs inside that
        // call. A failed ASSERT in here leaves only the handler, and does so before the step that
        // closes the sheet.
        ui.OnDialog<CXTPPropertySheet>([pass](mfc::testing::Dialog& d, CXTPPropertySheet& sheet) {
            EXPECT_EQ(d.Caption(), "letterdesk - Display Letters V2.0.14 9th June 2014 (Q:)");
            ASSERT_EQ(sheet.GetPageCount(), 4);
            const char* const captions[] = {"Templates", "Saved Documents", "Hidden Documents", "All Documents"};
            for (int i = 0; i < 4; ++i) EXPECT_EQ(sheet.GetPage(i)->GetCaption(), captions[i]);
            EXPECT_EQ(sheet.GetActiveIndex(), 0);
            auto* navigator = dynamic_cast<CXTPPropertyPageListNavigator*>(sheet.GetNavigator());
            ASSERT_NE(navigator, nullptr);
            EXPECT_EQ(navigator->GetListStyle(), 2);
            EXPECT_FALSE(d.Exists(IDOK));
            EXPECT_FALSE(d.Exists(12321)) << "no Apply";
            EXPECT_FALSE(d.Exists(IDHELP));
            ASSERT_TRUE(d.Exists(IDCANCEL));
            EXPECT_EQ(d.Text(IDCANCEL), "Cancel");
            EXPECT_TRUE(d.Visible(IDCANCEL));
            // The cast gives null if the button is a plain one, so it must be attached to a
            // CXTPButton before its bitmap can be asked for.
            auto* cancel = dynamic_cast<CXTPButton*>(CWnd::FromHandle(d.Item(IDCANCEL)));
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(cancel->GetBitmapID(), 5u) << "the library's cross";
            // The user closes it with the button, or with Escape.
            if (pass == 0)
                d.Click(IDCANCEL);
            else
                d.Key(IDCANCEL, VK_ESCAPE);
        });
        EXPECT_EQ(Open(), IDCANCEL);
        // Nothing beyond the disk check's messages may appear, whether the sheet is opened or
        // cancelled.
        EXPECT_EQ(ui.MessageBoxes().size(), DiskMessages().size());
        ASSERT_EQ(ui.Dialogs().size(), 1u);
        EXPECT_EQ(ui.Dialogs()[0].className, "CLetterdeskSheet");
        // The counts above are exact, so the second round has to start with no boxes or dialogs
        // recorded.
        ui.ClearRecords();
    }
}

}  // namespace
