// Dialogs through the test driver: data exchange both ways and the class library's own
// messages for bad input, an OnOK that keeps the dialog open, a button that opens a second
// dialog and a message box, posted messages and timers run on request, and the driver's
// own failures for what a test did not expect.
#include "platform/mfc/testing/message_box_keys.h"
#include "platform/mfc/testing/ui_driver.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QWidget>

#include <string>
#include <vector>

using mfc::testing::Dialog;
using mfc::testing::UiDriver;

namespace {

// Modal dialogs block, so a test first queues its script and expected message boxes on a UiDriver,
// then calls DoModal, which runs the script against the live dialog. Checks on open controls sit
// inside the script. Checks on members and on the records in Dialogs() and MessageBoxes() come
// after DoModal returns. CEntryDlg is the shared subject: its message handlers write m_log and
// m_ticks, which the scripts read back. The DriverTest cases put a driver's whole life inside
// EXPECT_NONFATAL_FAILURE, so that failures reported as it is destroyed are caught too.
enum : int {
    IDC_NAME = 1001,
    IDC_COUNT,
    IDC_RATE,
    IDC_ACTIVE,
    IDC_KIND_A,
    IDC_KIND_B,
    IDC_KIND_C,
    IDC_STATE,
    IDC_TOWN,
    IDC_MORE,
    IDC_POST,
    IDC_NOTES,
};
constexpr UINT kEntryTemplate = 9101;
constexpr UINT kSecondTemplate = 9102;
// Messages from WM_APP up are free for a program's own use. The 7 here has nothing to do with the
// 7 that OnPost sends as wParam.
constexpr UINT WM_APP_POSTED = WM_APP + 7;

// Rectangles are in dialog units, and ControlsSitAtTheirDialogUnitRectangles repeats several of
// them, so change both together. WS_GROUP on the first radio button starts the group that
// DDX_Radio counts through. The state list has no CBS_SORT, so its indexes follow the order of
// insertion.
mfc::ui::DialogTemplate entryTemplate() {
    return mfc::ui::DialogBuilder(kEntryTemplate, "Entry", 0, 0, 220, 170)
        .Font("MS Shell Dlg", 8)
        .LText("Name", IDC_STATIC, 7, 7, 40, 8)
        .EditText(IDC_NAME, 60, 5, 100, 12, ES_AUTOHSCROLL)
        .EditText(IDC_COUNT, 60, 21, 40, 12, ES_RIGHT)
        .EditText(IDC_RATE, 60, 37, 40, 12)
        .AutoCheckBox("Active", IDC_ACTIVE, 7, 53, 60, 10)
        .AutoRadioButton("A", IDC_KIND_A, 7, 67, 30, 10, WS_GROUP | WS_TABSTOP)
        .AutoRadioButton("B", IDC_KIND_B, 40, 67, 30, 10)
        .AutoRadioButton("C", IDC_KIND_C, 73, 67, 30, 10)
        .ComboBox(IDC_STATE, 60, 81, 60, 60, CBS_DROPDOWNLIST | WS_VSCROLL)
        .ComboBox(IDC_TOWN, 130, 81, 80, 60, CBS_DROPDOWN | CBS_SORT | WS_VSCROLL)
        .EditText(IDC_NOTES, 7, 97, 200, 40, ES_MULTILINE | ES_WANTRETURN)
        .PushButton("More...", IDC_MORE, 7, 149, 50, 14)
        .PushButton("Post", IDC_POST, 60, 149, 40, 14)
        .DefPushButton("OK", IDOK, 110, 149, 50, 14)
        .PushButton("Cancel", IDCANCEL, 163, 149, 50, 14)
        .Get();
}

// Has no OnOK of its own: the inherited one runs the exchange and stores the text in m_value,
// while Cancel leaves m_value alone. IDC_NAME can be used again because control ids need to be
// unique only within one dialog.
class CSecondDlg : public CDialog {
public:
    CSecondDlg(CWnd* parent) : CDialog(mfc::ui::DialogBuilder(kSecondTemplate, "Second", 0, 0, 120, 50)
                                           .EditText(IDC_NAME, 7, 7, 100, 12)
                                           .DefPushButton("OK", IDOK, 7, 28, 50, 14)
                                           .PushButton("Cancel", IDCANCEL, 63, 28, 50, 14)
                                           .Get(),
                                       parent) {}
    CString m_value;

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_NAME, m_value); }
};

class CEntryDlg : public CDialog {
public:
    CEntryDlg() : CDialog(entryTemplate()) {}

    CString m_name;
    int m_count = 0;
    double m_rate = 0;
    int m_active = 0;
    int m_kind = 0;
    // An index into the list, where -1 means nothing is selected.
    int m_state = -1;
    CString m_town;
    CString m_notes;
    // Has no window until the first exchange runs DDX_Control, so it can be used from the end of
    // CDialog::OnInitDialog onwards.
    CComboBox m_stateBox;
    CString m_fromSecond;
    std::vector<std::string> m_log;
    int m_ticks = 0;

protected:
    // One body serves both directions: UpdateData(FALSE) fills the controls and UpdateData(TRUE)
    // reads them. Each DDV line must directly follow the DDX line for its control, because a
    // failed check puts the focus on the control exchanged last. A failure abandons the rest of
    // the exchange, so members further down keep their old values. With "120" in the count,
    // m_count already holds 120 when the range check rejects it.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, IDC_STATE, m_stateBox);
        DDX_Text(pDX, IDC_NAME, m_name);
        // Works in two ways: while filling, it sets the edit control's typing limit to 10, and
        // while reading, it checks the length of the text.
        DDV_MaxChars(pDX, m_name, 10);
        DDX_Text(pDX, IDC_COUNT, m_count);
        DDV_MinMaxInt(pDX, m_count, 0, 100);
        DDX_Text(pDX, IDC_RATE, m_rate);
        DDX_Check(pDX, IDC_ACTIVE, m_active);
        // Stores the position within the group, not a control id: A is 0, B is 1 and C is 2.
        DDX_Radio(pDX, IDC_KIND_A, m_kind);
        DDX_CBIndex(pDX, IDC_STATE, m_state);
        DDX_CBString(pDX, IDC_TOWN, m_town);
        DDX_Text(pDX, IDC_NOTES, m_notes);
    }
    BOOL OnInitDialog() override {
        // The lists are filled before the base exchange puts the members in.
        for (const char* s : {"WA", "SA", "NT"}) ::SendDlgItemMessage(m_hWnd, IDC_STATE, CB_ADDSTRING, 0, (LPARAM)s);
        // CBS_SORT reorders these to Albany, Broome, Perth. That does no harm because the town is
        // exchanged by its text, not by its index.
        for (const char* s : {"Perth", "Albany", "Broome"})
            ::SendDlgItemMessage(m_hWnd, IDC_TOWN, CB_ADDSTRING, 0, (LPARAM)s);
        // Runs UpdateData(FALSE). With empty lists, DDX_CBIndex would have no entry to select.
        CDialog::OnInitDialog();
        SetTimer(1, 500, nullptr);
        return TRUE;
    }
    // A negative-looking count passes the exchange but not the dialog's own rule.
    void OnOK() override {
        // On bad input the exchange has already shown its message and moved the focus, so
        // returning without EndDialog is all it takes to keep the dialog open.
        if (!UpdateData(TRUE)) return;
        // The members are already updated here: after a refused 1.5, m_rate holds 1.5 while the
        // dialog stays open. Exactly 1 is accepted.
        if (m_rate > 1.0) {
            AfxMessageBox("The rate must not exceed 1.", MB_OK | MB_ICONSTOP);
            return;
        }
        // Ends the dialog directly, since CDialog::OnOK would run the exchange a second time.
        EndDialog(IDOK);
    }
    // Blocks inside second.DoModal until that dialog ends. It passes on m_name as last exchanged,
    // not text typed since. The message box follows whether the second dialog was accepted or
    // cancelled, and its answer is not used.
    afx_msg void OnMore() {
        CSecondDlg second(this);
        second.m_value = m_name;
        if (second.DoModal() == IDOK) m_fromSecond = second.m_value;
        AfxMessageBox("Second dialog closed", MB_YESNO | MB_ICONQUESTION);
    }
    afx_msg void OnPost() {
        m_log.push_back("handler begins");
        // Only queues the message, so OnPosted cannot run before this handler has returned and the
        // queue is run.
        PostMessage(WM_APP_POSTED, 7, 0);
        m_log.push_back("handler ends");
    }
    afx_msg LRESULT OnPosted(WPARAM wParam, LPARAM) {
        m_log.push_back("posted " + std::to_string((int)wParam));
        return 0;
    }
    afx_msg void OnTimer(UINT_PTR id) {
        if (id == 1) ++m_ticks;
    }
    afx_msg void OnNameChange() { m_log.push_back("name changed"); }
    afx_msg void OnNameKillFocus() { m_log.push_back("name left"); }
    // Reads the index through m_stateBox, so it depends on the exchange having bound that member.
    afx_msg void OnStateChange() { m_log.push_back("state " + std::to_string(m_stateBox.GetCurSel())); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CEntryDlg, CDialog)
    ON_BN_CLICKED(IDC_MORE, OnMore)
    ON_BN_CLICKED(IDC_POST, OnPost)
    ON_MESSAGE(WM_APP_POSTED, OnPosted)
    ON_WM_TIMER()
    ON_EN_CHANGE(IDC_NAME, OnNameChange)
    ON_EN_KILLFOCUS(IDC_NAME, OnNameKillFocus)
    ON_CBN_SELCHANGE(IDC_STATE, OnStateChange)
END_MESSAGE_MAP()

TEST(DialogTest, MembersFillTheControlsAndOkTakesTheControlsBack) {
    UiDriver ui;
    CEntryDlg dlg;
    dlg.m_name = "Smith";
    dlg.m_count = 42;
    dlg.m_rate = 0.25;
    dlg.m_active = 1;
    dlg.m_kind = 2;
    // Index 1 is "SA", the second string added in OnInitDialog.
    dlg.m_state = 1;
    dlg.m_town = "Albany";
    dlg.m_notes = "line one\r\nline two";
    // Choosing the script by class also hands it the dialog object, so it can look at members
    // while the dialog is open. The lambda runs later, inside DoModal.
    ui.OnDialog<CEntryDlg>([](Dialog& d, CEntryDlg& self) {
        EXPECT_EQ(d.Caption(), "Entry");
        EXPECT_EQ(d.Text(IDC_NAME), "Smith");
        EXPECT_EQ(d.Text(IDC_COUNT), "42");
        EXPECT_EQ(d.Text(IDC_RATE), "0.25");
        EXPECT_TRUE(d.Checked(IDC_ACTIVE));
        EXPECT_TRUE(d.Checked(IDC_KIND_C));
        EXPECT_FALSE(d.Checked(IDC_KIND_A));
        EXPECT_EQ(d.CurSel(IDC_STATE), 1);
        EXPECT_EQ(d.Text(IDC_TOWN), "Albany");
        EXPECT_EQ(d.Text(IDC_NOTES), "line one\r\nline two");
        // DDX_Control bound the member to the dialog's own control.
        EXPECT_EQ(self.m_stateBox.m_hWnd, d.Item(IDC_STATE));
        // Type replaces what the control held, so the count goes from "42" to " 7 ". The spaces
        // around the digit are there to show that the integer exchange tolerates them.
        d.Type(IDC_NAME, "Jones").Type(IDC_COUNT, " 7 ").Type(IDC_RATE, "0.5");
        d.Check(IDC_ACTIVE, false).Click(IDC_KIND_A).SelectString(IDC_STATE, "NT");
        // "Bunbury" is not in the list; a CBS_DROPDOWN combo takes free text. TypeMore adds to the
        // text where Type would replace it, which keeps the "a" and the new line.
        d.Type(IDC_TOWN, "Bunbury").Type(IDC_NOTES, "a").Key(IDC_NOTES, VK_RETURN).TypeMore(IDC_NOTES, "b");
        d.Ok();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_name, "Jones");
    EXPECT_EQ(dlg.m_count, 7);
    EXPECT_DOUBLE_EQ(dlg.m_rate, 0.5);
    EXPECT_EQ(dlg.m_active, 0);
    EXPECT_EQ(dlg.m_kind, 0);
    EXPECT_EQ(dlg.m_state, 2);
    EXPECT_EQ(dlg.m_town, "Bunbury");
    // Enter in a multi-line edit with ES_WANTRETURN is a new line, not OK.
    EXPECT_EQ(dlg.m_notes, "a\r\nb");
    // An ASSERT, because the next lines index element 0.
    ASSERT_EQ(ui.Dialogs().size(), 1u);
    EXPECT_EQ(ui.Dialogs()[0].className, "CEntryDlg");
    EXPECT_EQ(ui.Dialogs()[0].result, IDOK);
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST(DialogTest, CancelLeavesTheMembersAsTheyWere) {
    UiDriver ui;
    CEntryDlg dlg;
    dlg.m_name = "Smith";
    // Selects the script by template id, so the lambda gets only the Dialog and not the class
    // object.
    ui.OnDialog(kEntryTemplate, [](Dialog& d) { d.Type(IDC_NAME, "Other").Cancel(); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_name, "Smith");
}

// Bad input: the class library's message, the focus on the control at fault, the dialog
// still open; corrected input then ends it.
struct BadInput {
    // Becomes the suffix of the generated test's name, so it must be unique and made of letters,
    // digits and underscores.
    const char* name;
    int control;
    const char* text;
    const char* message;
};

class DialogBadInputTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(DialogBadInputTest, ShowsTheMessageAndKeepsTheDialogOpen) {
    const BadInput& c = GetParam();
    UiDriver ui;
    CEntryDlg dlg;
    dlg.m_count = 5;
    ui.ExpectMessageBox(c.message, IDOK);
    ui.OnDialog<CEntryDlg>([&](Dialog& d, CEntryDlg&) {
        // SetText puts the text in whole, past the typing limit. Typing would cut the 11-character
        // case to 10, and the length check would never fail.
        d.SetText(c.control, c.text).Ok();
        EXPECT_TRUE(d.IsOpen());
        EXPECT_TRUE(d.Focused(c.control));
        // Resets all three fields because the bad one differs from case to case. This second OK
        // must pass without a message, as exactly one box is expected.
        d.SetText(IDC_NAME, "Fine").SetText(IDC_COUNT, "5").SetText(IDC_RATE, "0.1").Ok();
        EXPECT_FALSE(d.IsOpen());
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.MessageBoxes()[0].icon(), (UINT)MB_ICONEXCLAMATION);
    EXPECT_EQ(ui.MessageBoxes()[0].buttonSet(), (UINT)MB_OK);
}

// The first three cases fail while the text is converted, hence the plain integer message. "120"
// converts and then fails the 0 to 100 range, which gives the other wording. The name has 11
// characters, one over the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogBadInputTest,
    ::testing::Values(BadInput{"letters_in_int", IDC_COUNT, "abc", "Please enter an integer."},
                      BadInput{"empty_int", IDC_COUNT, "", "Please enter an integer."},
                      BadInput{"int_with_fraction", IDC_COUNT, "4.5", "Please enter an integer."},
                      BadInput{"int_out_of_range", IDC_COUNT, "120", "Please enter an integer between 0 and 100."},
                      BadInput{"not_a_number", IDC_RATE, "1,5x", "Please enter a number."},
                      BadInput{"text_over_limit", IDC_NAME, "ABCDEFGHIJK", "Please enter no more than 10 characters."}),
    [](const ::testing::TestParamInfo<BadInput>& i) { return std::string(i.param.name); });

TEST(DialogTest, MaxCharsLimitsWhatTheUserCanType) {
    UiDriver ui;
    CEntryDlg dlg;
    ui.OnDialog<CEntryDlg>([](Dialog& d, CEntryDlg&) {
        // Sixteen characters are typed and the first ten stay. The limit comes from DDV_MaxChars,
        // which set it while the dialog was being filled.
        d.Type(IDC_NAME, "ABCDEFGHIJKLMNOP");
        EXPECT_EQ(d.Text(IDC_NAME), "ABCDEFGHIJ");
        d.Cancel();
    });
    dlg.DoModal();
}

TEST(DialogTest, OnOkOfItsOwnKeepsTheDialogOpenAfterItsMessage) {
    UiDriver ui;
    CEntryDlg dlg;
    ui.ExpectMessageBox("The rate must not exceed 1.");
    ui.OnDialog<CEntryDlg>([](Dialog& d, CEntryDlg&) {
        d.Type(IDC_RATE, "1.5").Key(IDC_RATE, VK_RETURN);  // Enter presses the default button
        EXPECT_TRUE(d.IsOpen());
        // 1 is the largest rate OnOK lets through, so this also checks that the limit itself is
        // allowed.
        d.Type(IDC_RATE, "1").Ok();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(dlg.m_rate, 1.0);
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.MessageBoxes()[0].icon(), (UINT)MB_ICONSTOP);
}

TEST(DialogTest, AButtonOpensASecondModalDialogAndThenAMessageBox) {
    UiDriver ui;
    CEntryDlg dlg;
    dlg.m_name = "first";
    // Registered before the entry dialog's script although its dialog opens later: scripts are
    // matched by class or template id, not by order.
    ui.OnDialog(kSecondTemplate, [](Dialog& d) {
        EXPECT_EQ(d.Text(IDC_NAME), "first");
        d.Type(IDC_NAME, "from second").Ok();
    });
    ui.ExpectMessageBox("Second dialog closed", IDNO);
    ui.OnDialog<CEntryDlg>([](Dialog& d, CEntryDlg& self) {
        // Returns only when OnMore has finished, so the second dialog and the message box have
        // both been dealt with before the next line.
        d.Click(IDC_MORE);
        EXPECT_EQ(self.m_fromSecond, "from second");
        EXPECT_TRUE(d.IsOpen());
        d.Cancel();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(ui.Dialogs().size(), 2u);
    // The records are in order of opening: the entry dialog comes first although it closes last.
    EXPECT_EQ(ui.Dialogs()[0].className, "CEntryDlg");
    EXPECT_EQ(ui.Dialogs()[1].templateId, kSecondTemplate);
    EXPECT_EQ(ui.Dialogs()[1].result, IDOK);
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.MessageBoxes()[0].answer, IDNO);
    EXPECT_EQ(ui.MessageBoxes()[0].buttonSet(), (UINT)MB_YESNO);
    EXPECT_EQ(ui.MessageBoxes()[0].icon(), (UINT)MB_ICONQUESTION);
    const std::vector<CString> buttons{"&Yes", "&No"};
    EXPECT_EQ(ui.MessageBoxes()[0].buttons, buttons);
}

TEST(DialogTest, APostedMessageArrivesOnlyAfterTheSendingHandlerReturns) {
    UiDriver ui;
    CEntryDlg dlg;
    ui.OnDialog<CEntryDlg>([&](Dialog& d, CEntryDlg& self) {
        d.Click(IDC_POST);
        // The click has run OnPost to its end, yet "posted 7" is missing because the message is
        // still queued.
        EXPECT_EQ(self.m_log, (std::vector<std::string>{"handler begins", "handler ends"}));
        EXPECT_EQ(ui.PendingPostedMessages(), 1);
        EXPECT_EQ(ui.RunPostedMessages(), 1);
        EXPECT_EQ(self.m_log, (std::vector<std::string>{"handler begins", "handler ends", "posted 7"}));
        d.Cancel();
    });
    dlg.DoModal();
}

TEST(DialogTest, ATimerFiresOnlyWhenTheTestRunsIt) {
    UiDriver ui;
    CEntryDlg dlg;
    ui.OnDialog<CEntryDlg>([&](Dialog& d, CEntryDlg& self) {
        EXPECT_EQ(self.m_ticks, 0);
        // The timer's period is 500 ms. 499 ms is one short, 1 more makes the first tick, and
        // another 1000 ms brings two more, making 3. FireTimers then ticks once without any time
        // passing, which makes 4.
        ui.AdvanceTimers(499);
        EXPECT_EQ(self.m_ticks, 0);
        ui.AdvanceTimers(1);
        EXPECT_EQ(self.m_ticks, 1);
        ui.AdvanceTimers(1000);
        EXPECT_EQ(self.m_ticks, 3);
        ui.FireTimers();
        EXPECT_EQ(self.m_ticks, 4);
        d.Cancel();
    });
    dlg.DoModal();
    // The dialog's window took its timer with it.
    EXPECT_EQ(ui.FireTimers(), 0);
}

// Control notifications reach the dialog's handlers as the user works, but not while
// the dialog's own data exchange fills the controls.
TEST(DialogTest, ChangeFocusAndSelectionNotificationsReachTheHandlers) {
    UiDriver ui;
    CEntryDlg dlg;
    dlg.m_name = "Set by the program";
    ui.OnDialog<CEntryDlg>([](Dialog& d, CEntryDlg& self) {
        EXPECT_TRUE(self.m_log.empty());
        d.Type(IDC_NAME, "Ab");
        // One notification for each character typed. Replacing the old text adds none of its own.
        EXPECT_EQ(self.m_log, (std::vector<std::string>{"name changed", "name changed"}));
        self.m_log.clear();
        d.Focus(IDC_COUNT).Select(IDC_STATE, 2);
        EXPECT_EQ(self.m_log, (std::vector<std::string>{"name left", "state 2"}));
        d.Cancel();
    });
    dlg.DoModal();
}

TEST(DialogTest, TheCloseBoxCancels) {
    UiDriver ui;
    CEntryDlg dlg;
    ui.OnDialog<CEntryDlg>([](Dialog& d, CEntryDlg&) { d.Close(); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// Controls sit at their dialog-unit rectangles, converted with the dialog font's base
// units (MS Shell Dlg 8 is close to Windows' 6 by 13); a drop-down combo is one line high.
TEST(DialogTest, ControlsSitAtTheirDialogUnitRectangles) {
    UiDriver ui;
    CEntryDlg dlg;
    ui.OnDialog<CEntryDlg>([](Dialog& d, CEntryDlg& self) {
        // A rectangle 4 units wide and 8 high maps to exactly one base unit each way, so its size
        // in pixels is the base units themselves. The bounds allow one pixel either side of 6 by
        // 13.
        CRect units(0, 0, 4, 8);
        self.MapDialogRect(&units);
        EXPECT_GE(units.Width(), 5);
        EXPECT_LE(units.Width(), 7);
        EXPECT_GE(units.Height(), 12);
        EXPECT_LE(units.Height(), 14);
        auto placed = [&](int id) {
            CRect r;
            ::GetWindowRect(d.Item(id), &r);
            self.ScreenToClient(&r);
            return r;
        };
        // Position and size convert on their own, as the dialog manager converts them.
        auto expected = [&](int x, int y, int cx, int cy) {
            // Converting the whole rectangle at once would round its far corner instead, which can
            // come out a pixel different.
            CRect at(x, y, 0, 0), size(0, 0, cx, cy);
            self.MapDialogRect(&at);
            self.MapDialogRect(&size);
            return CRect(at.TopLeft(), size.Size());
        };
        EXPECT_EQ(placed(IDC_NAME), expected(60, 5, 100, 12));
        EXPECT_EQ(placed(IDOK), expected(110, 149, 50, 14));
        EXPECT_EQ(placed(IDC_NOTES), expected(7, 97, 200, 40));
        CRect client;
        self.GetClientRect(&client);
        // The template's size is that of the client area, without caption or border.
        CRect whole(0, 0, 220, 170);
        self.MapDialogRect(&whole);
        EXPECT_EQ(client.Size(), whole.Size());
        const CRect combo = placed(IDC_STATE);
        // The template rectangle 60, 81, 60, 60 written as corners: 60 + 60 = 120 and 81 + 60 =
        // 141. Its height is that of the dropped list, so the closed control must measure less
        // than half of it.
        CRect listed(60, 81, 120, 141);
        self.MapDialogRect(&listed);
        EXPECT_EQ(combo.TopLeft(), listed.TopLeft());
        EXPECT_LT(combo.Height(), listed.Height() / 2);
        d.Cancel();
    });
    dlg.DoModal();
}

// A dialog that closes itself from OnInitDialog by a posted WM_CLOSE: its script only has
// to let the queue run. The driver's main window is what AfxGetMainWnd gives.
class CSelfClosingDlg : public CDialog {
public:
    CSelfClosingDlg()
        : CDialog(mfc::ui::DialogBuilder(9103, "Working", 0, 0, 80, 30).PushButton("Cancel", IDCANCEL, 15, 8, 50, 14).Get()) {}
    CWnd* mainAtInit = nullptr;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        mainAtInit = AfxGetMainWnd();
        // Posted rather than sent, so the dialog is still open when its script starts and ends
        // only once the queue runs.
        PostMessage(WM_CLOSE);
        return TRUE;
    }
};

TEST(DialogTest, ADialogThatPostsItselfWmCloseEndsWithCancelWhenTheQueueRuns) {
    UiDriver ui;
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr, 0));
    ui.SetMainWindow(&owner);
    ui.OnDialog<CSelfClosingDlg>([](Dialog& d, CSelfClosingDlg&) { d.driver().RunPostedMessages(); });
    CSelfClosingDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.mainAtInit, &owner);
}

// The driver's own failures: what the test did not expect, and what it expected in vain.
TEST(DriverTest, FailsOnAnUnexpectedDialogAndCancelsIt) {
    // Starts at a value other than IDCANCEL, so the last check proves that DoModal returned and
    // that the driver had cancelled the dialog.
    int result = 0;
    EXPECT_NONFATAL_FAILURE(
        {
            UiDriver ui;
            CEntryDlg dlg;
            result = (int)dlg.DoModal();
        },
        "did not expect");
    EXPECT_EQ(result, IDCANCEL);
}

TEST(DriverTest, FailsOnAnUnexpectedMessageBox) {
    EXPECT_NONFATAL_FAILURE(
        {
            UiDriver ui;
            AfxMessageBox("Surprise");
        },
        "Surprise");
}

TEST(DriverTest, FailsOnAnExpectedMessageBoxNeverShown) {
    // Nothing is shown in this block, so the failure arises when the driver is destroyed at the
    // closing brace.
    EXPECT_NONFATAL_FAILURE(
        {
            UiDriver ui;
            ui.ExpectMessageBox("Never");
        },
        "never shown");
}

TEST(DriverTest, FailsWhenAScriptLeavesItsDialogOpen) {
    int result = 0;
    EXPECT_NONFATAL_FAILURE(
        {
            UiDriver ui;
            ui.OnDialog<CEntryDlg>([](Dialog&, CEntryDlg&) {});
            CEntryDlg dlg;
            result = (int)dlg.DoModal();
        },
        "still open");
    EXPECT_EQ(result, IDCANCEL);
}

}  // namespace

namespace {

// A window manager's title bar holds the caption beside its icon and buttons: a box only as
// wide as its caption's text shows the caption cut short.
TEST(MessageBoxTest, TheBoxIsWideEnoughForItsWholeCaption) {
    mfc::testing::UiDriver ui;
    for (const char* caption : {"Norva +Plus for Windows", "A"}) {
        // If the script never ran, both would stay 0 and the check for at least captionWidth + 120
        // would fail.
        int width = 0, captionWidth = 0;
        mfc::testing::ExpectMessageBoxKeys(ui, "Saved.", [&](QWidget* box) {
            // Lets pending layout events run, so the width measured is the one the box settles at.
            QCoreApplication::processEvents();
            width = box->width();
            captionWidth = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(caption);
            mfc::testing::pressKey(Qt::Key_Return);
        });
        EXPECT_EQ(::MessageBox(nullptr, "Saved.", caption, MB_OK), IDOK);
        EXPECT_GE(width, captionWidth + 120) << caption;
        // The upper bound keeps the first check from being met by a box that is simply very wide.
        EXPECT_LT(width, 600) << caption;
    }
}

}  // namespace
