// The margins editor and its dialog: see printer_bin_setup.h.
#include "settings/ui/printer_bin_setup.h"

#include "controls/button_images.h"
#include "core/printer_roles.h"
#include "core/record_fields.h"
#include "core/settings.h"
#include "core/table_access.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xbase/xbase.h"
#include "settings/enum_printers.h"
#include "settings/page_margins.h"

#include <cstdlib>

namespace {

// Lets a user edit the four page margins and the paper of one printer and bin, and keep named
// margin sets in a table. EditPrinterMargins parses the stored setting, fills the dialog's public
// members, runs it and writes the merged value back after OK. Inside the dialog the m_left to
// m_bottom members hold the opening values until OnOK reads the boxes, while m_shown remembers the
// texts last displayed. That pair lets OnOK tell a real edit from mere rounding before it offers
// to change the table.
constexpr int kMarginsTable = 107;
// Left, right, top, bottom: kMarginBoxes and the local arrays in ShowMargins and DiffersFrom are
// matched to these names by index, so an order change must be made in all of them. The width of 10
// just fits "RIGHTMARG", nine letters and the terminator.
const char kMarginFields[4][10] = {"LEFTMARG", "RIGHTMARG", "TOPMARG", "BOTMARG"};
const int kMarginBoxes[4] = {CPrinterBinSetup::IDC_LEFT_MARGIN, CPrinterBinSetup::IDC_RIGHT_MARGIN,
                             CPrinterBinSetup::IDC_TOP_MARGIN, CPrinterBinSetup::IDC_BOTTOM_MARGIN};

// The constructor runs this in a comma expression ahead of passing IDD to CDialog, so the template
// exists before the base class is given its id. The once flag makes later dialogs reuse the first
// registration.
void RegisterTemplate() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        using B = CPrinterBinSetup;
        mfc::ui::DialogBuilder(B::IDD, "Printer Bin Setup", 0, 0, 196, 150)
            .Font("MS Shell Dlg", 8)
            .LText("Saved Margins", IDC_STATIC, 10, 10, 60, 8)
            .ComboBox(B::IDC_SAVED_MARGINS, 76, 8, 110, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
            .LText("Left Margin", IDC_STATIC, 10, 30, 60, 8)
            .EditText(B::IDC_LEFT_MARGIN, 76, 28, 40, 12, ES_AUTOHSCROLL)
            .LText("Right Margin", IDC_STATIC, 10, 46, 60, 8)
            .EditText(B::IDC_RIGHT_MARGIN, 76, 44, 40, 12, ES_AUTOHSCROLL)
            .LText("Top Margin", IDC_STATIC, 10, 62, 60, 8)
            .EditText(B::IDC_TOP_MARGIN, 76, 60, 40, 12, ES_AUTOHSCROLL)
            .LText("Bottom Margin", IDC_STATIC, 10, 78, 60, 8)
            .EditText(B::IDC_BOTTOM_MARGIN, 76, 76, 40, 12, ES_AUTOHSCROLL)
            .LText("Paper Size", IDC_STATIC, 10, 98, 60, 8)
            .ComboBox(B::IDC_PAPER_SIZE, 76, 96, 110, 120, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP)
            .DefPushButton("OK", IDOK, 76, 124, 52, 16)
            .PushButton("Cancel", IDCANCEL, 134, 124, 52, 16)
            .Register();
    });
}

// One decimal is display precision only: 1.27 becomes "1.3", which is why DiffersFrom compares
// texts as well as numbers.
CString OneDecimal(double value) {
    CString text;
    text.Format("%.1f", value);
    return text;
}

// A missing control gives an empty text.
CString BoxText(const CWnd& dialog, int id) {
    CString text;
    if (CWnd* box = dialog.GetDlgItem(id)) box->GetWindowText(text);
    return text;
}

// Only fills the record buffer. The caller must already hold the lock, or have started an append,
// and stand on the right record.
void WriteMargins(DATA4* table, const double (&margins)[4]) {
    for (int i = 0; i < 4; ++i) SetFieldDouble(table, kMarginFields[i], margins[i]);
}

}  // namespace

BEGIN_MESSAGE_MAP(CPrinterBinSetup, CDialog)
    ON_CBN_SELCHANGE(IDC_SAVED_MARGINS, OnSelchangeSavedMargins)
END_MESSAGE_MAP()

CPrinterBinSetup::CPrinterBinSetup(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((RegisterTemplate(), IDD), pParent), m_doc(doc) {}

void CPrinterBinSetup::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SAVED_MARGINS, m_savedList);
    DDX_Control(pDX, IDC_PAPER_SIZE, m_paperList);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    // The boxes are filled with one decimal by ShowMargins; only OK reads them back.
    if (pDX->m_bSaveAndValidate) {
        DDX_Text(pDX, IDC_LEFT_MARGIN, m_left);
        DDX_Text(pDX, IDC_RIGHT_MARGIN, m_right);
        DDX_Text(pDX, IDC_TOP_MARGIN, m_top);
        DDX_Text(pDX, IDC_BOTTOM_MARGIN, m_bottom);
    }
}

BOOL CPrinterBinSetup::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    ShowMargins(m_left, m_right, m_top, m_bottom);

    // m_saved gets one element per record, in the order of the list. The list is unsorted, so
    // AddString appends and entry n belongs to m_saved[n - 1], entry 0 being the blank one.
    m_saved.clear();
    {
        // The inner scope closes the table before the user starts editing; afterwards a set is
        // found again by its record number.
        TableHandle margins;
        if (OpenTable(m_doc, margins.Slot(), kMarginsTable, 0) == 1) {
            DATA4* t = margins.get();
            m_savedList.AddString("");
            for (int rc = d4top(t); rc == 0 && !d4eof(t); rc = d4skip(t, 1)) {
                SavedSet set;
                set.record = d4recNo(t);
                set.left = FieldDouble(t, "LEFTMARG");
                set.right = FieldDouble(t, "RIGHTMARG");
                set.top = FieldDouble(t, "TOPMARG");
                set.bottom = FieldDouble(t, "BOTMARG");
                int entry = m_savedList.AddString(FieldTextTrimmed(t, "DOCUMENT"));
                m_saved.push_back(set);
                // Exact comparison of the doubles, so a set that merely rounds to the same texts
                // is not selected. When several sets match, the last one stays selected. The boxes
                // need no refill here because they already show these values.
                if (set.left == m_left && set.right == m_right && set.top == m_top && set.bottom == m_bottom)
                    m_savedList.SetCurSel(entry);
            }
        }
    }

    for (size_t i = 0; i < m_papers.size(); ++i) {
        int entry = m_paperList.AddString(m_papers[i]);
        // The paper list is sorted, so an entry's place says nothing about its place in m_papers.
        // The item data keeps that index for OnOK.
        m_paperList.SetItemData(entry, DWORD_PTR(i));
    }
    // FindString matches a prefix, so without a stored name an entry such as "A4 Small" can be
    // chosen too; a stored name has to match in full. If nothing is found, the first entry is
    // taken.
    int paper = m_paperName.IsEmpty() ? m_paperList.FindString(-1, "A4") : m_paperList.FindStringExact(-1, m_paperName);
    m_paperList.SetCurSel(paper >= 0 ? paper : 0);

    // No set matched, so the blank entry is chosen. SetCurSel sends no change notification, hence
    // the direct call. If the table did not open, the list is empty, the selection stays at -1 and
    // the handler returns at once.
    if (m_savedList.GetCurSel() < 0) {
        m_savedList.SetCurSel(0);
        OnSelchangeSavedMargins();
    }
    return TRUE;
}

void CPrinterBinSetup::ShowMargins(double left, double right, double top, double bottom) {
    const double values[4] = {left, right, top, bottom};
    for (int i = 0; i < 4; ++i) {
        // Must be remembered together with filling the box, since DiffersFrom treats a box whose
        // text equals m_shown as untouched.
        m_shown[i] = OneDecimal(values[i]);
        SetDlgItemText(kMarginBoxes[i], m_shown[i]);
    }
}

void CPrinterBinSetup::OnSelchangeSavedMargins() {
    const int entry = m_savedList.GetCurSel();
    if (entry < 0) return;
    if (entry == 0) {
        // The blank entry brings back the margins the dialog was opened with: choosing a set
        // changes the boxes but not m_left to m_bottom.
        ShowMargins(m_left, m_right, m_top, m_bottom);
        return;
    }
    const SavedSet& set = m_saved[size_t(entry - 1)];
    ShowMargins(set.left, set.right, set.top, set.bottom);
}

// Needs UpdateData(TRUE) first, because the entered values come from the members. With 1.27 stored
// and "1.3" shown, an untouched box reads back as 1.3 but its text is unchanged, so it does not
// count. Typing 1.5 changes both text and value and does.
bool CPrinterBinSetup::DiffersFrom(const SavedSet& set) const {
    const double entered[4] = {m_left, m_right, m_top, m_bottom};
    const double stored[4] = {set.left, set.right, set.top, set.bottom};
    // A box left as it was shown keeps the set's value, even one the box rounds to a decimal.
    for (int i = 0; i < 4; ++i)
        if (BoxText(*this, kMarginBoxes[i]) != m_shown[i] && entered[i] != stored[i]) return true;
    return false;
}

void CPrinterBinSetup::UpdateSavedSet(const SavedSet& set) {
    TableHandle margins;
    if (OpenTable(m_doc, margins.Slot(), kMarginsTable, 0) != 1) return;
    DATA4* t = margins.get();
    // d4lock returns 0 on success; if the record is held elsewhere, the set stays as it was. The
    // record is read again under the lock, so the fields are assigned to its current contents.
    if (d4lock(t, set.record) != 0) return;
    if (d4go(t, set.record) == 0) WriteMargins(t, {m_left, m_right, m_top, m_bottom});
    d4unlock(t);
}

void CPrinterBinSetup::SaveNewSet() {
    // Declining to overwrite comes back here and asks for another name; Cancel leaves without
    // saving. The table handle belongs to one pass, so it is closed before the question is asked
    // again.
    while (m_nameEntry.DoModal() == IDOK) {
        TableHandle margins;
        if (OpenTable(m_doc, margins.Slot(), kMarginsTable, 0) != 1) return;
        DATA4* t = margins.get();
        // Names are unique without regard to case and trailing blanks.
        CString wanted = m_nameEntry.m_entry;
        // "Letter " and "letter" both become "LETTER", so the second finds the first. The
        // untouched entry is what gets stored for a new set.
        wanted.TrimRight();
        wanted.MakeUpper();
        long existing = 0;
        for (int rc = d4top(t); rc == 0 && !d4eof(t); rc = d4skip(t, 1)) {
            CString name = FieldTextTrimmed(t, "DOCUMENT");
            name.MakeUpper();
            if (name == wanted) {
                existing = d4recNo(t);
                break;
            }
        }
        // Record numbers start at 1, so 0 can stand for "not found".
        if (existing > 0) {
            if (AfxMessageBox("There is already an entry with this name.\nDo you wish to overwrite it?",
                              MB_YESNO | MB_ICONWARNING) != IDYES)
                continue;
            if (d4lock(t, existing) == 0) {
                d4go(t, existing);
                WriteMargins(t, {m_left, m_right, m_top, m_bottom});
                d4unlock(t);
            }
            return;
        }
        // Appending takes a lock on the whole table, not just on one record.
        if (d4lockAll(t) != 0) return;
        // A failed start leaves the buffer on the current record: nothing may be assigned.
        if (AppendStartChecked(t, 0) == 0) {
            SetFieldText(t, "DOCUMENT", m_nameEntry.m_entry);
            WriteMargins(t, {m_left, m_right, m_top, m_bottom});
            AppendRecordChecked(t);
        }
        d4unlock(t);
        return;
    }
}

void CPrinterBinSetup::OnOK() {
    // A box that does not hold a number keeps the dialog open, before any question is asked.
    if (!UpdateData(TRUE)) return;
    const int entry = m_savedList.GetCurSel();
    // Entry 0 and the -1 of an empty list both take the other branch and offer to save a new set.
    // Whatever the answer, the dialog still closes with IDOK and the caller gets the entered
    // margins.
    if (entry > 0) {
        const SavedSet& set = m_saved[size_t(entry - 1)];
        if (DiffersFrom(set) &&
            AfxMessageBox("Do you wish to overwrite the default margin details with these values?", MB_YESNO) == IDYES)
            UpdateSavedSet(set);
    } else if (AfxMessageBox("Do you wish to save these values to the database for later recall?", MB_YESNO) ==
               IDYES) {
        SaveNewSet();
    }
    const int paper = m_paperList.GetCurSel();
    // Turns the sorted list's entry back into the index in m_papers, which EditPrinterMargins
    // applies to its own paper vector.
    m_paperPosition = paper >= 0 ? int(m_paperList.GetItemData(paper)) : -1;
    EndDialog(IDOK);
}

bool EditPrinterMargins(CSettlementDoc& doc, const CString& device, const CString& /*bin: in the value name*/,
                        const CString& valueName, int printerPosition) {
    CPrinterBinSetup dlg(doc);
    const MarginValue stored = ParseMarginValue(ReadSettingString("PrinterConfig", valueName, ""));
    dlg.m_left = stored.left;
    dlg.m_right = stored.right;
    dlg.m_top = stored.top;
    dlg.m_bottom = stored.bottom;
    dlg.m_paperName = stored.paper;

    // Only a CEnumPrinters list can supply the port; with another kind of list the papers are
    // asked for with an empty port name.
    auto* printers = dynamic_cast<CEnumPrinters*>(&GetApplicationPrinters().List());
    const CString port = printers ? printers->GetPortName(printerPosition) : CString();
    const std::vector<PrinterPaper> papers = PrinterPapers(device, port);
    // Names are added in the order of `papers`, so the dialog's m_paperPosition is a valid index
    // into both vectors.
    for (const PrinterPaper& p : papers) dlg.m_papers.push_back(p.name);

    if (dlg.DoModal() != IDOK) return false;
    MarginValue entered;
    entered.left = dlg.m_left;
    entered.right = dlg.m_right;
    entered.top = dlg.m_top;
    entered.bottom = dlg.m_bottom;
    // The stored value is passed along with the entered one so that the merge can tell what was
    // changed. Cancel returned false earlier without writing.
    return WriteSettingString("PrinterConfig", valueName,
                              MarginValueAfterEdit(entered, stored, papers, dlg.m_paperPosition)) == 0;
}
