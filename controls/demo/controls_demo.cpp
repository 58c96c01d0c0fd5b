// The common controls' demo: a gallery window with date boxes, a two-month calendar, labels
// and a button for each dialog. "--screenshot FOLDER" saves the gallery, every dialog, the
// date box's drop-down, the calendar's month list, the progress window and a property sheet
// as PNG files there and exits; otherwise the gallery runs until closed.
#include "controls/date_entry.h"
#include "controls/edit_bases.h"
#include "controls/label.h"
#include "controls/mini_calendar_list.h"
#include "controls/property_bases.h"
#include "controls/small_dialogs.h"
#include "controls/wiz_browse_directory.h"
#include "controls/x_progress_wnd.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// RegisterDemoTemplates must have registered both ids before a dialog or page using them is
// created. Constructing the objects earlier is fine, since the constructors just pass the id on.
constexpr UINT IDD_GALLERY = 9901;
constexpr UINT IDD_DEMO_PAGE = 9902;
// An id without a value counts on from the one above, so IDC_OPEN_PICK_DATE is 1027. A group that
// grows must stay below the start of the next: the label ids begin at 1010 and have to end before
// 1020.
enum : int {
    IDC_DATE = 1001,
    IDC_DATE_PLAIN,
    IDC_LABEL_FILE = 1010,
    IDC_LABEL_WARNING,
    IDC_LABEL_GRADIENT,
    IDC_LABEL_SHADOW,
    IDC_LABEL_CENTRED,
    IDC_OPEN_DATE_ENTRY = 1020,
    IDC_OPEN_TEXT_BOX,
    IDC_OPEN_TEXT_ENTRY,
    IDC_OPEN_PRINT_RANGE,
    IDC_OPEN_FOLDER,
    IDC_OPEN_PROGRESS,
    IDC_OPEN_SHEET,
    IDC_OPEN_PICK_DATE,
    IDC_CALENDAR = 1030,
    IDC_PAGE_AMOUNT = 1040,
    IDC_PAGE_NAME,
    IDC_PAGE_STATIC,
};

void RegisterDemoTemplates() {
    using mfc::ui::DialogBuilder;
    // The positions are dialog units. The right column runs from 215 to 373: two buttons of 76
    // with a gap of 6, which leaves a margin of 7 in the width of 380. The calendar is absent here
    // because the dialog's OnInitDialog creates it.
    DialogBuilder(IDD_GALLERY, "Common Controls", 0, 0, 380, 250)
        .Font("MS Shell Dlg", 8)
        .LText("Settlement date", IDC_STATIC, 7, 9, 60, 8)
        .EditText(IDC_DATE, 70, 7, 58, 12, ES_AUTOHSCROLL)
        .LText("Without button", IDC_STATIC, 7, 25, 60, 8)
        .EditText(IDC_DATE_PLAIN, 70, 23, 58, 12, ES_AUTOHSCROLL)
        .LText("Smith && Co - 24 Example Street, Perth", IDC_LABEL_FILE, 215, 7, 158, 12, SS_CENTERIMAGE)
        .LText("The backup did not finish.", IDC_LABEL_WARNING, 215, 23, 158, 10)
        .LText("Gradient label", IDC_LABEL_GRADIENT, 215, 38, 158, 14, SS_CENTERIMAGE)
        .LText("Shadowed label", IDC_LABEL_SHADOW, 215, 56, 158, 14)
        .CText("Centred over\r\ntwo lines", IDC_LABEL_CENTRED, 215, 74, 158, 20, SS_CENTERIMAGE)
        .PushButton("Date Entry...", IDC_OPEN_DATE_ENTRY, 215, 104, 76, 14)
        .PushButton("Text Box...", IDC_OPEN_TEXT_BOX, 297, 104, 76, 14)
        .PushButton("Text Entry...", IDC_OPEN_TEXT_ENTRY, 215, 122, 76, 14)
        .PushButton("Print Range...", IDC_OPEN_PRINT_RANGE, 297, 122, 76, 14)
        .PushButton("Folder...", IDC_OPEN_FOLDER, 215, 140, 76, 14)
        .PushButton("Progress...", IDC_OPEN_PROGRESS, 297, 140, 76, 14)
        .PushButton("Sheet...", IDC_OPEN_SHEET, 215, 158, 76, 14)
        .PushButton("Pick Date...", IDC_OPEN_PICK_DATE, 297, 158, 76, 14)
        .PushButton("Close", IDCANCEL, 323, 229, 50, 14)
        .Register();
    // The page is a child window placed inside the property sheet, and its caption "Purchaser"
    // becomes the tab's label.
    DialogBuilder(IDD_DEMO_PAGE, "Purchaser", 0, 0, 220, 90)
        .Style(WS_CHILD | DS_CONTROL)
        .Font("MS Shell Dlg", 8)
        .GroupBox("Deposit", IDC_STATIC, 7, 5, 206, 60)
        .LText("Amount", IDC_PAGE_STATIC, 15, 20, 50, 8)
        .EditText(IDC_PAGE_AMOUNT, 80, 18, 70, 12, ES_RIGHT | ES_READONLY)
        .LText("Held by", IDC_STATIC, 15, 38, 50, 8)
        .EditText(IDC_PAGE_NAME, 80, 36, 120, 12, ES_READONLY)
        .AutoCheckBox("Released at settlement", IDC_STATIC, 15, 70, 120, 10)
        .Register();
}

// A sheet page with two read-only boxes, which take their values from the program. The controls
// are members, so the page object must outlive the sheet's window.
class CDemoPage : public CNewPropertyPage {
public:
    CDemoPage() : CNewPropertyPage(IDD_DEMO_PAGE) {}
    COXNumEdit m_amount;
    CWhiteEdit m_name;

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, IDC_PAGE_AMOUNT, m_amount);
        DDX_Control(pDX, IDC_PAGE_NAME, m_name);
    }
    BOOL OnInitDialog() override {
        // The base call runs DoDataExchange, which attaches both members to their edit windows.
        // Setting the values before it would reach no window.
        CNewPropertyPage::OnInitDialog();
        m_amount.SetValue(15250.50);
        m_name.SetWindowText("Example Conveyancing Trust");
        return TRUE;
    }
};

// The main window, a modeless dialog owned by the application object. Closing it destroys the
// window, which in turn ends the message loop.
class CGalleryDlg : public CDialog {
public:
    CGalleryDlg() : CDialog(IDD_GALLERY) {}

    CFPSDateTimeCtrl m_date, m_datePlain;
    CFPSMiniCalendarCtrl m_calendar;
    CLabel m_file, m_warning, m_gradient, m_shadow, m_centred;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // Asking for the button must come before attaching, as the box decides on its first
        // message. The display format is left at its default, so the date set below appears as
        // 18/12/2026.
        m_date.SetDropButton(TRUE);
        m_date.AttachToDlgItem(this, IDC_DATE);
        m_date.SetParseKind(2);
        m_date.SetDate(COleDateTime(2026, 12, 18, 0, 0, 0));
        m_datePlain.AttachToDlgItem(this, IDC_DATE_PLAIN);
        // The kind is set before the text, because SetWindowText makes the box read the text at
        // once with the current kind and post the re-formatted date back to itself.
        m_datePlain.SetParseKind(2);
        m_datePlain.SetWindowText("5/1/27");

        // The rectangle matters for its corner at 10, 70 in pixels; the size is replaced below
        // once the calendar has worked out what it needs.
        m_calendar.Create(WS_CHILD | WS_VISIBLE | CAL_STYLE_TODAY_BUTTON | CAL_STYLE_NONE_BUTTON,
                          CRect(10, 70, 20, 80), this, IDC_CALENDAR);
        m_calendar.m_iCols = 2;
        // The cells are allocated after the column count is set. SaveAll relies on there being a
        // second one when it uses index 1.
        m_calendar.AllocateMonthCells();
        m_calendar.SetFirstMonth(12, 2026);
        m_calendar.m_bMultiSel = TRUE;
        m_calendar.m_dtSelBegin = COleDateTime(2026, 12, 21, 0, 0, 0);
        m_calendar.m_dtSelEnd = COleDateTime(2026, 12, 24, 0, 0, 0);
        const CSize size = m_calendar.ComputeControlSize();
        m_calendar.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);

        // A label is attached to its control before it is styled. The setters return the label
        // itself, which is what lets the calls be chained.
        m_file.SubclassDlgItem(IDC_LABEL_FILE, this);
        m_file.SetBackground(RGB(255, 255, 255)).SetBold(TRUE);
        m_warning.SubclassDlgItem(IDC_LABEL_WARNING, this);
        m_warning.SetTextColor(RGB(255, 0, 0));
        m_gradient.SubclassDlgItem(IDC_LABEL_GRADIENT, this);
        m_gradient.SetBackground(RGB(0, 64, 128), RGB(210, 230, 255), TRUE).SetTextColor(RGB(255, 255, 255));
        m_shadow.SubclassDlgItem(IDC_LABEL_SHADOW, this);
        m_shadow.SetPointSize(12).SetBold(TRUE).SetShadow(TRUE, TRUE).SetShadowColor(RGB(160, 160, 160));
        m_centred.SubclassDlgItem(IDC_LABEL_CENTRED, this);
        m_centred.SetBackground(RGB(255, 250, 220)).SetSunken(TRUE);
        return TRUE;
    }
    // A dialog made with Create has no modal loop to end, and the base version would merely hide
    // it. Destroying the window leads on to PostNcDestroy.
    void OnCancel() override { DestroyWindow(); }
    // This is the window's last step, so the quit message goes out after its controls are gone.
    // The object is not deleted here because the application holds it as a member.
    void PostNcDestroy() override { AfxPostQuitMessage(0); }

    afx_msg void OnDateEntry() {
        CDateEntry dlg(this);
        dlg.m_dateText = "05/12/2026";
        // Cancel leaves the box as it was. The text arrives as dd/mm/yyyy and is read again by the
        // box's own update handling; an empty date accepted in the dialog empties the box.
        if (dlg.DoModal() == IDOK) m_date.SetWindowText(dlg.m_dateText);
    }
    afx_msg void OnTextBox() {
        CTextBox dlg(this);
        dlg.m_text = "Client called about the settlement date.";
        dlg.DoModal();
    }
    afx_msg void OnTextEntry() {
        CTextEntryName dlg(this);
        dlg.m_caption = "Codebase Server:";
        dlg.m_entry = "LOCALHOST";
        dlg.DoModal();
    }
    afx_msg void OnPrintRange() {
        CSelectPrintRange dlg(this);
        dlg.DoModal();
    }
    afx_msg void OnFolder() {
        CWizBrowseDirectory chooser;
        CString folder = chooser.GetDirectory();
        // An empty result means there is no folder to show.
        if (!folder.IsEmpty()) AfxMessageBox(folder);
    }
    afx_msg void OnProgress() {
        // Driven by a timer here, as a long operation would drive it from its loop.
        m_progress = std::make_unique<CXProgressWnd>(this, "Reindexing Files...");
        m_progress->SetRange(0, 50);
        m_progress->SetText("Please wait while the files are reindexed.......");
        m_progress->GoModal();
        // GoModal does not run the operation itself; timer 1 fires every 60 ms and OnTimer
        // advances the bar, so this handler returns while the window stays up.
        SetTimer(1, 60, nullptr);
    }
    afx_msg void OnTimer(UINT_PTR id) {
        // KillTimer does not remove a tick that is already queued, so one can still arrive after
        // the progress window is gone. The pointer test drops it.
        if (id != 1 || !m_progress) return;
        // The range ends at 50, but the window goes as soon as StepIt returns 49 or more. The
        // timer stops first, then the window is destroyed.
        if (m_progress->StepIt() >= 49) {
            KillTimer(1);
            m_progress.reset();
        }
    }
    afx_msg void OnSheet() {
        CNewPropertySheet sheet("Purchaser Details", this);
        CDemoPage page;
        // The sheet keeps a pointer to the page, so the page has to exist until DoModal returns.
        sheet.AddPage(&page);
        sheet.DoModal();
    }
    afx_msg void OnPickDate() {
        CRect button;
        // GetWindowRect gives screen coordinates, which PickDate expects, so the calendar opens
        // with its corner at the button's lower left.
        GetDlgItem(IDC_OPEN_PICK_DATE)->GetWindowRect(&button);
        CMonthCalCtrlEx calendar;
        COleDateTime date = COleDateTime::GetCurrentTime();
        // PickDate also writes to date when the user cancels, so the box is changed just on TRUE.
        if (CMonthCalCtrlEx::PickDate(CPoint(button.left, button.bottom), &calendar, this, &date))
            m_date.SetDate(date);
    }
    DECLARE_MESSAGE_MAP()

    std::unique_ptr<CXProgressWnd> m_progress;
};

// The Close button needs no entry here: it carries IDCANCEL, which CDialog already sends to
// OnCancel.
BEGIN_MESSAGE_MAP(CGalleryDlg, CDialog)
    ON_BN_CLICKED(IDC_OPEN_DATE_ENTRY, OnDateEntry)
    ON_BN_CLICKED(IDC_OPEN_TEXT_BOX, OnTextBox)
    ON_BN_CLICKED(IDC_OPEN_TEXT_ENTRY, OnTextEntry)
    ON_BN_CLICKED(IDC_OPEN_PRINT_RANGE, OnPrintRange)
    ON_BN_CLICKED(IDC_OPEN_FOLDER, OnFolder)
    ON_BN_CLICKED(IDC_OPEN_PROGRESS, OnProgress)
    ON_BN_CLICKED(IDC_OPEN_SHEET, OnSheet)
    ON_BN_CLICKED(IDC_OPEN_PICK_DATE, OnPickDate)
    ON_WM_TIMER()
END_MESSAGE_MAP()

// Saves one window; a failure is reported and counted.
int Save(CWnd& wnd, const std::filesystem::path& folder, const char* name) {
    // Pending Qt events are handled first, so that drawing still waiting there is done before the
    // picture is taken.
    QCoreApplication::processEvents();
    const std::string path = (folder / name).string();
    if (wnd.SaveScreenshot(path.c_str())) return 0;
    std::fprintf(stderr, "controls_demo: cannot save %s\n", path.c_str());
    return 1;
}

template <class Dlg>
int SaveDialog(Dlg& dlg, UINT id, CWnd* owner, const std::filesystem::path& folder, const char* name) {
    // Create returns at once, unlike DoModal, so the dialog can be saved without a user. It
    // already runs OnInitDialog, so callers must fill in the dialog's texts before calling. A
    // failed creation counts as one failure.
    if (!dlg.Create(id, owner)) {
        std::fprintf(stderr, "controls_demo: %s could not be made\n", name);
        return 1;
    }
    dlg.ShowWindow(SW_SHOW);
    const int failed = Save(dlg, folder, name);
    dlg.DestroyWindow();
    return failed;
}

// Saves nine pictures and returns how many failed; one failure does not stop the rest. The gallery
// comes first, before the drop-down and the month list change it.
int SaveAll(CGalleryDlg& gallery, const std::filesystem::path& folder) {
    // An existing folder is accepted; if the folder cannot be made, this throws and nothing is
    // saved.
    std::filesystem::create_directories(folder);
    int failed = Save(gallery, folder, "gallery.png");

    CDateEntry dateEntry(&gallery);
    dateEntry.m_dateText = "05/12/2026";
    failed += SaveDialog(dateEntry, CDateEntry::IDD, &gallery, folder, "date_entry.png");
    CTextBox textBox(&gallery);
    textBox.m_text = "Client called about the settlement date.\r\nCall back on Monday.";
    failed += SaveDialog(textBox, CTextBox::IDD, &gallery, folder, "text_box.png");
    CTextEntryName textEntry(&gallery);
    textEntry.m_caption = "Codebase Server:";
    textEntry.m_entry = "LOCALHOST";
    failed += SaveDialog(textEntry, CTextEntryName::IDD, &gallery, folder, "text_entry.png");
    CSelectPrintRange printRange(&gallery);
    failed += SaveDialog(printRange, CSelectPrintRange::IDD, &gallery, folder, "print_range.png");

    gallery.m_date.DropDown();
    // DropDown returns nothing, so a null popup is the sign that its window could not be created.
    if (CFPSDateTimePopupCtrl* popup = gallery.m_date.GetPopup()) {
        failed += Save(*popup, folder, "date_dropdown.png");
        gallery.m_date.CloseDropDown();
    } else {
        std::fprintf(stderr, "controls_demo: the drop-down did not open\n");
        ++failed;
    }

    // Held on the second month's title, the month list drops out.
    const CRect title = gallery.m_calendar.GetMonthCells()[1].m_rectHeader;
    // The press is simulated at the centre of the title. Mouse messages carry client coordinates
    // packed into one value, x in the low half and y in the high half.
    gallery.m_calendar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON,
                                   MAKELPARAM(title.CenterPoint().x, title.CenterPoint().y));
    // The list has to be saved before the button-up message below, while the press is still held.
    if (CFPSMiniCalendarListCtrl* list = gallery.m_calendar.GetMonthList()) {
        failed += Save(*list, folder, "month_list.png");
    } else {
        std::fprintf(stderr, "controls_demo: the month list did not open\n");
        ++failed;
    }
    gallery.m_calendar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(title.CenterPoint().x, title.CenterPoint().y));
    // Sets December 2026 again as the first month, whatever the release did to the view.
    gallery.m_calendar.SetFirstMonth(12, 2026);

    {
        // The inner block destroys the progress window before the sheet is made. The text reads
        // "Page 74 of 200" and the bar stands at 37 percent.
        CXProgressWnd progress(&gallery, "Generating Report...");
        progress.SetRange(0, 200);
        progress.SetText("Please wait while PDF document created.......\nPage %d of %d", 74, 200);
        progress.SetPos(74);
        failed += Save(progress, folder, "progress.png");
    }

    CNewPropertySheet sheet("Purchaser Details", &gallery);
    CDemoPage page;
    sheet.AddPage(&page);
    if (sheet.Create(&gallery)) {
        sheet.ShowWindow(SW_SHOW);
        failed += Save(sheet, folder, "sheet.png");
        // The window is destroyed here, while the sheet and its page still exist.
        sheet.DestroyWindow();
    } else {
        std::fprintf(stderr, "controls_demo: the sheet could not be made\n");
        ++failed;
    }
    return failed;
}

class CControlsDemoApp : public CWinApp {
public:
    CControlsDemoApp() : CWinApp("controls_demo") {}
    // Returning FALSE skips the message loop and goes on to ExitInstance. That is the normal path
    // after saving pictures as well as the one after a failure, and m_exit tells them apart.
    BOOL InitInstance() override {
        RegisterDemoTemplates();
        CString folder;
        // The bound leaves room for the folder after the option, so a final "--screenshot" without
        // one is ignored and the gallery runs. If the option is repeated, the last folder counts.
        for (size_t i = 0; i + 1 < m_args.size(); ++i)
            if (m_args[i] == "--screenshot") folder = m_args[i + 1];
        if (!m_gallery.Create(IDD_GALLERY)) {
            std::fprintf(stderr, "controls_demo: the gallery could not be made\n");
            m_exit = 1;
            return FALSE;
        }
        m_pMainWnd = &m_gallery;
        m_gallery.ShowWindow(SW_SHOW);
        if (!folder.IsEmpty()) {
            // The failure count is reduced to 0 or 1 for the exit code.
            m_exit = SaveAll(m_gallery, std::string(folder)) ? 1 : 0;
            return FALSE;
        }
        return TRUE;
    }
    int ExitInstance() override { return m_exit ? m_exit : CWinApp::ExitInstance(); }

private:
    CGalleryDlg m_gallery;
    int m_exit = 0;
};

// AfxWinMain finds the application through this global object, which is constructed before main
// runs.
CControlsDemoApp theApp;

}  // namespace

int main(int argc, char** argv) {
    // A result other than 0 becomes the exit code, and the application is not started.
    if (int rc = AfxCheckDisplayOrScreenshot(argc, argv,
                                             "controls_demo: no display. Run it with xvfb-run, or save every window with\n"
                                             "  controls_demo --screenshot FOLDER\n"))
        return rc;
    return AfxWinMain(argc, argv);
}
