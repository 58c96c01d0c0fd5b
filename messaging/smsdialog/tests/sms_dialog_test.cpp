// The SMS send-dialog library as the program uses it: loaded by name, both exports resolved,
// the Send Message dialog driven through the test driver, the library freed again. One
// table of cases, each a fresh load: predefined texts and Select, the character count, the
// blank-message refusal, the grid's rows, Add Recipient, ticks before and after sorting,
// Cancel, Display Address; after each call the program's own resources and application
// object are what they were.
#include "messaging/sms_dialog.h"

#include "platform/mfc/testing/ui_driver.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/resources.h"
#include "platform/win/module.h"
#include "platform/xtp/images.h"
#include "platform/xtp/report_control.h"
#include "platform/xtp/xtp_button.h"
#include "platform/win/testing/build_tree.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using mfc::testing::Dialog;

// Written out here and not taken from resource.h, so a number changed there shows up as a failing
// test.
constexpr UINT kSendMessage = 10002;
constexpr UINT kAdditional = 10000;
constexpr int kGrid = 1096, kAddRecipient = 1030, kPredefined = 1011, kSelect = 1000, kMessage = 1009,
              kDisplayAddress = 1010, kChars = 1012;

// Holds plain pointers; the cases give it string literals, which live as long as the test.
struct Recipient {
    const char* type;
    const char* name;
    const char* mobile;
    const char* email;
};

// Leaves both send flags at their default 0, so a 1 found after the call was set by the dialog.
CSmsEntry entry(const Recipient& r) {
    CSmsEntry e;
    e.m_strType = r.type;
    e.m_strName = r.name;
    e.m_strMobile = r.mobile;
    e.m_strEmail = r.email;
    return e;
}

// "type|name|mobile|email|sms|email" per entry.
std::vector<std::string> described(const CList<CSmsEntry>& list) {
    // Nothing is trimmed here, so Ann's mobile number shows its two trailing blanks and a change
    // to them would fail the comparison.
    std::vector<std::string> out;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const CSmsEntry& e = list.GetNext(pos);
        out.push_back((e.m_strType + "|" + e.m_strName + "|" + e.m_strMobile + "|" + e.m_strEmail + "|").str() +
                      std::to_string(e.m_nSendSms) + "|" + std::to_string(e.m_nSendEmail));
    }
    return out;
}

// Returns a reference, so there is no null to hand back: a control of another class ends the test
// with an exception.
CXTPReportControl& gridOf(Dialog& d) {
    auto* grid = dynamic_cast<CXTPReportControl*>(CWnd::FromHandle(d.Item(kGrid)));
    if (!grid) throw std::runtime_error("the grid is no report control");
    return *grid;
}

// The shown rows as "type|name" with " [ ]" or " [x]" for a check box.
std::vector<std::string> shownRows(CXTPReportControl& grid) {
    // Reads the rows and not the records, so the result follows the current sort. A recipient row
    // has no third cell and gets no bracket at all.
    std::vector<std::string> out;
    for (int i = 0; i < grid.GetRows()->GetCount(); ++i) {
        CXTPReportRecord* r = grid.GetRows()->GetAt(i)->GetRecord();
        std::string row = (r->GetItem(0)->GetCaption(nullptr) + "|" + r->GetItem(1)->GetCaption(nullptr)).str();
        if (CXTPReportRecordItem* send = r->GetItem(2)) {
            if (send->GetHasCheckbox()) row += send->IsChecked() ? " [x]" : " [ ]";
        }
        out.push_back(row);
    }
    return out;
}

// Clicks the check box of the shown row whose name cell reads `name`.
void tick(CXTPReportControl& grid, const char* name) {
    // Goes through real mouse messages so that the grid's own hit testing and toggling are
    // exercised. It aims at the middle of the Send cell: one that is 40 wide is hit 20 from its
    // left edge.
    for (int i = 0; i < grid.GetRows()->GetCount(); ++i) {
        CXTPReportRow* row = grid.GetRows()->GetAt(i);
        // The name is the shown text, prefix included and without trailing blanks, such as "SMS:
        // 0400111222".
        if (row->GetRecord()->GetItem(1)->GetCaption(nullptr) != name) continue;
        const CRect cell = grid.GetCellRect(row, grid.GetColumns()->GetAt(2));
        const CPoint centre(cell.left + cell.Width() / 2, cell.top + cell.Height() / 2);
        grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
        grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(centre.x, centre.y));
        return;
    }
    // Records a failure without stopping, so the script goes on and can still close the dialog.
    ADD_FAILURE() << "no row " << name;
}

// Takes the horizontal position from the Send cell of the first row and the vertical one from the
// header, so at least one row must be shown. The hit test confirms the spot before the click is
// sent.
void clickSendHeader(CXTPReportControl& grid) {
    const CRect header = grid.GetHeaderRect();
    const CRect send = grid.GetCellRect(grid.GetRows()->GetAt(0), grid.GetColumns()->GetAt(2));
    const CPoint at(send.left + send.Width() / 2, header.top + header.Height() / 2);
    ASSERT_EQ(grid.HitTestHeader(at), grid.GetColumns()->GetAt(2));
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
}

// Both helpers convert to the same pixel format, so comparing two images compares their pictures
// and not how they are stored.
QImage glyph(xtp::Glyph g) { return xtp::drawGlyph(g, 16).convertToFormat(QImage::Format_ARGB32); }
QImage bitmap(UINT id) { return mfc::ui::loadBitmapImage(id).convertToFormat(QImage::Format_ARGB32); }

// Ann's mobile number ends in two blanks to show that they are hidden in the grid yet kept in the
// entry. The third recipient has a blank mobile number and no e-mail address, so it gets a
// recipient row alone.
const Recipient kAnn{"Buyer", "Ann Lee", "0400111222  ", "ann@example.com.au"};
const Recipient kBob{"Seller", "Bob Day", "0400333444", "bob@example.com.au"};
const Recipient kNone{"Seller Agent", "Cal Ray", "  ", ""};

// One load of the library, one run of the dialog and what the caller holds afterwards. For a
// Cancel the expected message is "untouched", the value it starts with. As an empty
// recipientsAfter stands for the list passed in, a case cannot use it to say that passed
// recipients should vanish.
struct Case {
    const char* name;
    std::vector<Recipient> recipients;
    std::vector<const char*> predefined;
    short flags;
    std::function<void(Dialog&)> script;  // runs in the Send Message dialog
    int result;
    const char* message;  // what *message holds after the call
    short flagsAfter;
    std::vector<std::string> recipientsAfter;  // empty: as passed
};

// The Additional dialog fills in one recipient and presses OK.
std::function<void(Dialog&)> additional(const char* name, const char* mobile, const char* email) {
    // Captures the pointers by value because the script runs later, when the dialog comes up; the
    // strings must still exist then, as literals do.
    return [=](Dialog& d) {
        EXPECT_EQ(d.Caption(), "Additional");
        d.SetText(10000, name).SetText(10001, mobile).SetText(10002, email).Ok();
    };
}

std::string screenshotPath() { return win::testing::BuildPath(SMSDIALOG_SCREENSHOT); }

// No case depends on another, as each has its own load, request and driver. A script has to close
// the dialog itself, with Ok or Cancel; one left open is reported as a failure and cancelled.
const Case kCases[] = {
    {"predefined texts are sorted and Select appends on a new line",
     {kAnn},
     {"Zeta", "Beta", "Alpha"},
     0,
     [](Dialog& d) {
         // Passed as Zeta, Beta, Alpha, the texts appear as Alpha, Beta, Zeta at positions 0, 1
         // and 2.
         EXPECT_EQ(d.ItemCount(kPredefined), 3);
         EXPECT_EQ(d.CurSel(kPredefined), 0);
         EXPECT_EQ(d.Text(kPredefined), "Alpha");
         d.Select(kPredefined, 1);
         EXPECT_EQ(d.Text(kPredefined), "Beta");
         d.Select(kPredefined, 2);
         EXPECT_EQ(d.Text(kPredefined), "Zeta");
         EXPECT_TRUE(d.Enabled(kSelect));
         // The first Select fills an empty message and adds no line break; the second puts one
         // before its text: 5 + 2 + 4 = 11 characters.
         d.Select(kPredefined, 0).Click(kSelect).SelectString(kPredefined, "Beta").Click(kSelect);
         EXPECT_EQ(d.Text(kMessage), "Alpha\r\nBeta");
         EXPECT_EQ(d.Text(kChars), "Chars: 11");
         // EM_GETSEL packs the start of the selection in the low word and its end in the high
         // word; 11 in both is a bare caret after the last character.
         const auto sel = static_cast<DWORD>(::SendMessage(d.Item(kMessage), EM_GETSEL, 0, 0));
         EXPECT_EQ(LOWORD(sel), 11) << "the caret at the end";
         EXPECT_EQ(HIWORD(sel), 11);
         d.Ok();
     },
     1,
     "Alpha\r\nBeta",
     0,
     {"Buyer|Ann Lee|0400111222  |ann@example.com.au|0|0"}},
    {"without predefined texts the list and Select are off and a typed message sends",
     {kAnn},
     {},
     0,
     [](Dialog& d) {
         // An empty list of texts must leave the message itself usable.
         EXPECT_FALSE(d.Enabled(kPredefined));
         EXPECT_FALSE(d.Enabled(kSelect));
         EXPECT_EQ(d.Text(kChars), "Chars: 0");
         d.Type(kMessage, "Keys ready");
         EXPECT_EQ(d.Text(kChars), "Chars: 10");
         // Enter adds CR and LF and the letter one more: 10 + 2 + 1 = 13.
         d.Key(kMessage, VK_RETURN).TypeMore(kMessage, "x");
         EXPECT_TRUE(d.IsOpen()) << "Enter in the message starts a new line";
         EXPECT_EQ(d.Text(kChars), "Chars: 13");
         d.Ok();
     },
     1,
     "Keys ready\r\nx",
     0,
     {}},
    {"a blank message is refused; a trailing blank is kept",
     {kAnn},
     {},
     0,
     [](Dialog& d) {
         // Announced before Ok, because the message box comes up while Ok is still being handled.
         d.driver().ExpectMessageBox("No Message Specified", IDOK);
         d.Type(kMessage, "   ").Ok();
         ASSERT_TRUE(d.IsOpen());
         EXPECT_EQ(d.Text(kMessage), "   ");
         // Type replaces the three blanks, so the text sent is "Hi " with its own trailing blank.
         d.Type(kMessage, "Hi ").Ok();
     },
     1,
     "Hi ",
     0,
     {}},
    {"rows per recipient; an Additional recipient with a blank mobile gets no SMS row",
     {kAnn, kNone},
     {"Settlement is booked"},
     0,
     [](Dialog& d) {
         CXTPReportControl& grid = gridOf(d);
         EXPECT_EQ(shownRows(grid),
                   (std::vector<std::string>{"Buyer|Ann Lee", "|SMS: 0400111222 [ ]", "|Email: ann@example.com.au [ ]",
                                             "Seller Agent|Cal Ray"}));
         // The script is set before the click: the Additional dialog is modal and runs to its end
         // inside Click.
         d.driver().OnDialog(kAdditional, additional("Dee Fox", "   ", "dee@example.com.au"));
         d.Click(kAddRecipient);
         EXPECT_EQ(shownRows(grid), (std::vector<std::string>{"Buyer|Ann Lee", "|SMS: 0400111222 [ ]",
                                                              "|Email: ann@example.com.au [ ]", "Seller Agent|Cal Ray",
                                                              "Additional|Dee Fox", "|Email: dee@example.com.au [ ]"}));
         // The records are Ann's three at 0 to 2, Cal Ray's one at 3 and Dee Fox's two at 4 and 5.
         // Her list position is 2, after Ann at 0 and Cal at 1, although her e-mail record is
         // number 5.
         CXTPReportRecords* records = grid.GetRecords();
         EXPECT_EQ(records->GetAt(5)->GetItem(0)->GetItemData(), 2u) << "the new entry's index";
         EXPECT_EQ(records->GetAt(5)->GetItem(1)->GetItemData(), 1u) << "the e-mail channel";
         EXPECT_EQ(records->GetAt(1)->GetItem(1)->GetItemData(), 0u) << "the SMS channel";
         tick(grid, "SMS: 0400111222");
         tick(grid, "Email: dee@example.com.au");
         // Puts the predefined text into the message, without which Send would be refused.
         d.Click(kSelect);
         EXPECT_TRUE(d.wnd()->SaveScreenshot(screenshotPath().c_str()));
         d.Ok();
     },
     1,
     "Settlement is booked",
     0,
     {"Buyer|Ann Lee|0400111222  |ann@example.com.au|1|0", "Seller Agent|Cal Ray|  ||0|0",
      "Additional|Dee Fox|   |dee@example.com.au|0|1"}},
    {"ticking only the second recipient's e-mail sets only that flag",
     {kAnn, kBob},
     {},
     0,
     [](Dialog& d) {
         // Bob is at list position 1; a lookup that went wrong would set a flag on Ann, or the SMS
         // flag.
         tick(gridOf(d), "Email: bob@example.com.au");
         d.Type(kMessage, "Keys at noon").Ok();
     },
     1,
     "Keys at noon",
     0,
     {"Buyer|Ann Lee|0400111222  |ann@example.com.au|0|0", "Seller|Bob Day|0400333444|bob@example.com.au|0|1"}},
    {"after sorting by the Send column ticks still name their own recipients",
     {kAnn, kBob},
     {},
     0,
     [](Dialog& d) {
         // The first click sorts upwards: rows without a check cell come first, then the unticked
         // ones, and rows that compare equal keep the order they were added in.
         CXTPReportControl& grid = gridOf(d);
         clickSendHeader(grid);
         EXPECT_EQ(shownRows(grid), (std::vector<std::string>{"Buyer|Ann Lee", "Seller|Bob Day", "|SMS: 0400111222 [ ]",
                                                              "|Email: ann@example.com.au [ ]", "|SMS: 0400333444 [ ]",
                                                              "|Email: bob@example.com.au [ ]"}));
         // Bob's e-mail row is last when ticked and first after the second click, while the
         // position stored in it stays 1. The flag must follow that number and not the row's
         // place.
         tick(grid, "Email: bob@example.com.au");
         clickSendHeader(grid);
         EXPECT_EQ(shownRows(grid), (std::vector<std::string>{"|Email: bob@example.com.au [x]", "|SMS: 0400111222 [ ]",
                                                              "|Email: ann@example.com.au [ ]", "|SMS: 0400333444 [ ]",
                                                              "Buyer|Ann Lee", "Seller|Bob Day"}))
             << "descending: ticked first";
         d.Type(kMessage, "Keys at noon").Ok();
     },
     1,
     "Keys at noon",
     0,
     {"Buyer|Ann Lee|0400111222  |ann@example.com.au|0|0", "Seller|Bob Day|0400333444|bob@example.com.au|0|1"}},
    {"Cancel after Add Recipient leaves the caller's list as passed",
     {kAnn},
     {"Alpha"},
     0,
     [](Dialog& d) {
         // Changes everything the dialog can change, then cancels. The export returns 0 before it
         // copies anything back, so the list, message and flags must all be as passed.
         d.driver().OnDialog(kAdditional, additional("Dee Fox", "0400555666", "dee@example.com.au"));
         d.Click(kAddRecipient);
         tick(gridOf(d), "SMS: 0400111222");
         d.Click(kSelect).Check(kDisplayAddress).Cancel();
     },
     0,
     "untouched",
     0,
     {}},
    {"Cancel in the Additional dialog adds nothing",
     {kAnn},
     {},
     0,
     [](Dialog& d) {
         // The name typed before Cancel must not reach the grid, which keeps Ann's three records:
         // her own row, the SMS row and the e-mail row.
         d.driver().OnDialog(kAdditional, [](Dialog& a) { a.SetText(10000, "Dee Fox").Cancel(); });
         d.Click(kAddRecipient);
         EXPECT_EQ(gridOf(d).GetRecords()->GetCount(), 3);
         d.Type(kMessage, "x").Ok();
     },
     1,
     "x",
     0,
     {}},
    {"Display Address sets bit 0x1000",
     {kAnn},
     {},
     0,
     [](Dialog& d) { d.Check(kDisplayAddress).Type(kMessage, "Hello").Ok(); },
     1,
     "Hello",
     0x1000,
     {}},
    {"Display Address keeps the caller's other bits",
     {},
     {},
     0x0005,
     [](Dialog& d) {
         // An empty recipient list gives an empty grid and can still be sent. 0x0005 with bit
         // 0x1000 added is 0x1005.
         EXPECT_EQ(gridOf(d).GetRows()->GetCount(), 0);
         d.Check(kDisplayAddress).Type(kMessage, "Hello").Ok();
     },
     1,
     "Hello",
     0x1005,
     {}},
};

class SmsDialog : public ::testing::Test {
protected:
    // Members are built before the constructor's body runs, so the program object exists by the
    // time the standard bitmaps are registered.
    SmsDialog() { xtp::registerStandardBitmaps(); }
    // Stands in for the main program; after each unload AfxGetApp must still return this object
    // and not the one the library brings along.
    CWinApp program{"NorvaPlus"};
};

TEST_F(SmsDialog, LoadedByNameAndDrivenThroughTheDriver) {
    // Number 15 is the probe for mixed-up resources: the program has an eye under it and the
    // library a cross, so the picture tells whose resources are in use.
    const QImage eye = glyph(xtp::Glyph::Eye);
    ASSERT_EQ(bitmap(15), eye);
    // All cases share one test, so a failed ASSERT in this loop also ends the cases after it; an
    // EXPECT lets them go on. The trace puts the case's name on each failure.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new driver for each case, so scripts set for one dialog don't reach into the next
        // case.
        mfc::testing::UiDriver ui;
        HMODULE lib = LoadLibrary("smsdialog.dll");
        ASSERT_NE(lib, nullptr) << win::lastLoadError();
        auto setType = reinterpret_cast<SetSmsTypeFunction>(GetProcAddress(lib, "SetSmsType"));
        auto show = reinterpret_cast<ShowSmsSendDialogFunction>(GetProcAddress(lib, "ShowSmsSendDialog"));
        ASSERT_NE(setType, nullptr);
        ASSERT_NE(show, nullptr);
        EXPECT_EQ(GetProcAddress(lib, "RegisterResources"), nullptr) << "only the two exports are visible";

        SmsSendRequest request;
        for (const Recipient& r : c.recipients) request.Recipients.AddTail(entry(r));
        for (const char* t : c.predefined) request.PredefinedTexts.Add(t);
        request.AddressText = "12 Hay St PERTH";
        // Taken before the call, because after Send the library empties the list and fills it
        // anew.
        const std::vector<std::string> passed = described(request.Recipients);
        CString message = "untouched";
        short flags = c.flags;

        // Shows that the dialog really came up. One that could not be made also returns 0, so a
        // Cancel case would otherwise pass without having run its script.
        bool ran = false;
        // Captures by reference, which holds because the dialog runs inside the show call below,
        // within the same turn of the loop.
        ui.OnDialog(kSendMessage, [&](Dialog& d) {
            ran = true;
            EXPECT_EQ(d.Caption(), "Send Message");
            // The request carries an address, so an empty box proves that it was not used as the
            // starting text.
            EXPECT_EQ(d.Text(kMessage), "") << "the property address is not shown as the message";
            EXPECT_FALSE(d.Checked(kDisplayAddress));
            CXTPReportControl& grid = gridOf(d);
            ASSERT_EQ(grid.GetColumns()->GetCount(), 3);
            const CXTPReportColumn* type = grid.GetColumns()->GetAt(0);
            const CXTPReportColumn* name = grid.GetColumns()->GetAt(1);
            const CXTPReportColumn* send = grid.GetColumns()->GetAt(2);
            EXPECT_EQ(type->GetCaption(), "Type");
            EXPECT_EQ(type->GetWidth(), 70);
            EXPECT_EQ(name->GetCaption(), "Name");
            EXPECT_EQ(name->GetWidth(), 250);
            EXPECT_TRUE(name->GetAlignment() & xtpColumnTextWordBreak);
            EXPECT_EQ(send->GetCaption(), "Send");
            EXPECT_EQ(send->GetWidth(), 40);
            EXPECT_FALSE(send->IsAutoSize());
            // The library's pictures while its dialog is up, the program's 15 hidden.
            EXPECT_EQ(bitmap(15), glyph(xtp::Glyph::Cross));
            EXPECT_EQ(bitmap(14), glyph(xtp::Glyph::Tick));
            // Checks the button as well as the picture: the number on Cancel is 15, the one that
            // both modules use.
            auto* cancel = dynamic_cast<CXTPButton*>(CWnd::FromHandle(d.Item(IDCANCEL)));
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(cancel->GetBitmapID(), 15u);
            c.script(d);
            // Closes a dialog its script forgot, since show does not return while the modal dialog
            // is open.
            if (d.IsOpen()) {
                ADD_FAILURE() << "the script left the dialog open";
                d.Cancel();
            }
        });
        EXPECT_EQ(setType(1), 1);
        // The script set above runs during this call; everything below looks at what the caller is
        // left with.
        EXPECT_EQ(show(&request, &message, &flags), c.result);
        EXPECT_TRUE(ran);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(flags, c.flagsAfter);
        EXPECT_EQ(described(request.Recipients), c.recipientsAfter.empty() ? passed : c.recipientsAfter);
        EXPECT_EQ(request.AddressText, "12 Hay St PERTH") << "the address is kept";
        // The dialog works on a copy of the texts, so their number must not change whatever was
        // selected.
        EXPECT_EQ(request.PredefinedTexts.GetSize(), static_cast<INT_PTR>(c.predefined.size()));

        // From here on the library's resources must be gone: 15 is the eye again and template
        // 10002 can't be found. The request lives until the end of the turn, so entries the
        // library appended are destroyed after the unload; that works because both sides share one
        // class library.
        EXPECT_TRUE(FreeLibrary(lib));
        EXPECT_EQ(bitmap(15), eye) << "the program's 15 again";
        EXPECT_EQ(mfc::ui::findDialogTemplate(kSendMessage), nullptr);
        EXPECT_EQ(AfxGetApp(), &program);
    }
}

// The export checks its arguments before it registers resources or builds a dialog, so no dialog
// may appear and no script is set for one.
TEST_F(SmsDialog, NullArgumentsCountAsCancel) {
    mfc::testing::UiDriver ui;
    HMODULE lib = LoadLibrary("smsdialog");
    ASSERT_NE(lib, nullptr) << win::lastLoadError();
    auto show = reinterpret_cast<ShowSmsSendDialogFunction>(GetProcAddress(lib, "ShowSmsSendDialog"));
    ASSERT_NE(show, nullptr);
    SmsSendRequest request;
    CString message = "untouched";
    short flags = 0;
    // Each argument is null in turn while the other two are valid, so dropping any one of the
    // three checks would be noticed.
    EXPECT_EQ(show(nullptr, &message, &flags), 0);
    EXPECT_EQ(show(&request, nullptr, &flags), 0);
    EXPECT_EQ(show(&request, &message, nullptr), 0);
    EXPECT_EQ(message, "untouched");
    EXPECT_TRUE(ui.Dialogs().empty());
    EXPECT_TRUE(FreeLibrary(lib));
}

}  // namespace
