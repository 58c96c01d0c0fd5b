// The agenda task editor: see task_editor.h. Positions are this program's own.
#include "agenda/ui/task_editor.h"

#include "agenda/agenda_entry.h"
#include "agenda/agenda_modes.h"
#include "core/date_text.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/win/clock.h"
#include "platform/xbase/xbase.h"

#include <mutex>

namespace agenda {

namespace {

// Builds the task dialog's template, fills its boxes and keeps its members in step with them. A
// reference reaches m_reference only after FillFromReference has found it in the props table,
// whether it came from the current file, from typing or from a lookup. The dialog's own writes to
// the boxes raise the same change messages as typing, so m_puttingBack is set around them to stop
// OnReferenceEdited from running again. The letter list matters in one mode only, where choosing a
// letter also sets the date.
constexpr int kPropsRefIndex = 11;

// Reference and Task Details are created read-only and without a tab stop. OnInitDialog opens the
// details for every task and the reference only for a new one.
void RegisterTasks() {
    using namespace tasks;
    mfc::ui::DialogBuilder(kDialogAgendaTasks, "Daily Agenda Tasks", 0, 0, 330, 190)
        .Font("MS Shell Dlg", 8)
        .LText("Reference #.", IDC_STATIC, 7, 9, 60, 8)
        .EditText(kReference, 72, 7, 90, 12, ES_AUTOHSCROLL | ES_UPPERCASE | ES_READONLY)
        .LText("Conveyancer", IDC_STATIC, 170, 9, 50, 8)
        .EditText(kConveyancer, 224, 7, 99, 12, ES_AUTOHSCROLL | ES_READONLY)
        .LText("Property Addr.", IDC_STATIC, 7, 26, 60, 8)
        .EditText(kAddress, 72, 24, 251, 12, ES_AUTOHSCROLL | ES_READONLY)
        .LText("Seller Name", IDC_STATIC, 7, 43, 60, 8)
        .EditText(kSeller, 72, 41, 251, 12, ES_AUTOHSCROLL | ES_READONLY)
        .LText("Buyer Name", IDC_STATIC, 7, 60, 60, 8)
        .EditText(kBuyer, 72, 58, 251, 12, ES_AUTOHSCROLL | ES_READONLY)
        .LText("Task Details", IDC_STATIC, 7, 77, 60, 8)
        .EditText(kDetails, 72, 75, 251, 40, ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | ES_READONLY | WS_VSCROLL)
        .LText("Agenda Mode", IDC_STATIC, 7, 124, 60, 8)
        .ComboBox(kMode, 72, 122, 150, 150, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
        .ComboBox(kLetter, 226, 122, 97, 100, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
        .LText("Date", IDC_STATIC, 7, 141, 60, 8)
        .EditText(kDate, 72, 139, 70, 12, ES_AUTOHSCROLL | WS_TABSTOP)
        .DefPushButton("OK", IDOK, 218, 169, 50, 14)
        .PushButton("Cancel", IDCANCEL, 273, 169, 50, 14)
        .Register();
}

}  // namespace

// Called from the constructor's initializer, ahead of the base class, so the template exists
// before the dialog is made; the flag lets further editors skip the work.
void RegisterTaskEditorResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] { RegisterTasks(); });
}

}  // namespace agenda

using namespace agenda::tasks;

BEGIN_MESSAGE_MAP(CDailyAgendaTasks, CDialog)
    ON_EN_CHANGE(kReference, OnReferenceEdited)
    ON_MESSAGE(WM_LOOKUP_REFNUM_PICKED, OnReferencePicked)
    ON_CBN_SELCHANGE(kMode, OnModeChanged)
    ON_CBN_SELCHANGE(kLetter, OnLetterChosen)
END_MESSAGE_MAP()

CDailyAgendaTasks::CDailyAgendaTasks(CWnd* pParent) : CDialog((agenda::RegisterTaskEditorResources(), IDD), pParent) {}

// Before the box has a window the member itself is returned, so the comparison in DoDataExchange
// finds no difference. Afterwards the typed text is uppercased and trimmed to compare equal with a
// stored reference.
CString CDailyAgendaTasks::ReferenceText() const {
    if (!m_referenceBox.GetSafeHwnd()) return m_reference;
    if (m_referenceBox.IsInputEmpty()) return "";
    CString text;
    m_referenceBox.GetWindowText(text);
    text.MakeUpper();
    return TrimBoth(text);
}

// Runs both when the boxes are filled and when OK takes their values, so a half-typed reference is
// replaced by the last one found before the caller sees it.
void CDailyAgendaTasks::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kReference, m_referenceBox);
    DDX_Control(pDX, kMode, m_modeBox);
    DDX_Control(pDX, kLetter, m_letterBox);
    // The reference is only ever one that was found: a text typed over it gives way here.
    if (ReferenceText() != m_reference) {
        m_puttingBack = true;
        m_referenceBox.SetWindowText(m_reference);
        m_puttingBack = false;
    }
    DDX_Text(pDX, kConveyancer, m_conveyancer);
    DDX_Text(pDX, kAddress, m_address);
    DDX_Text(pDX, kSeller, m_seller);
    DDX_Text(pDX, kBuyer, m_buyer);
    DDX_Text(pDX, kDetails, m_details);
    // Has to follow the exchange of the same box directly, because a failed check returns the
    // focus to the control exchanged last.
    DDV_MaxChars(pDX, m_details, agenda::kTaskDetailsLimit);
    DDX_CBIndex(pDX, kMode, m_modeItem);
    DDX_Text(pDX, kDate, m_date);
}

BOOL CDailyAgendaTasks::OnInitDialog() {
    m_puttingBack = true;
    // The list exists before the first exchange selects its item.
    CComboBox* modes = static_cast<CComboBox*>(GetDlgItem(kMode));
    for (int i = 0; modes && i < agenda::kAgendaModeCount; ++i) modes->AddString(agenda::kAgendaModes[i].editorItem);
    // Set before the base call, whose first exchange selects the item; set later, the box would
    // not show it.
    if (m_addMode) m_modeItem = 9;
    CDialog::OnInitDialog();
    m_puttingBack = false;

    // Becomes the position of the first letter whose type is the task's letter number, or stays -1
    // when there is none.
    int remembered = -1;
    if (m_letters)
        for (const agenda::CLetterData& letter : *m_letters) {
            // The box is not sorted, so its positions equal those in the caller's list;
            // OnLetterChosen depends on that to index the list directly.
            const int at = m_letterBox.AddString(letter.name);
            m_letterBox.SetItemData(at, DWORD_PTR(letter.days));
            if (remembered < 0 && letter.type == m_letterNumber) remembered = at;
        }
    // Selecting from code sends no selection message, so the task's date is not recalculated here.
    m_letterBox.SetCurSel(0);
    m_letterBox.ShowWindow(SW_HIDE);

    GetDlgItem(kDetails)->SendMessage(EM_SETREADONLY, FALSE, 0);
    GetDlgItem(kDetails)->ModifyStyle(0, WS_TABSTOP);
    m_dateBox.SetParseKind(2);
    // A new task starts from the current file, and both its reference and its date can be changed.
    // An existing task returns further down with both fixed.
    if (m_addMode) {
        CSettlementDoc* doc = GetSettlementDoc();
        FillFromReference(doc ? doc->GetCurrentRefNumKey() : CString());
        m_dateBox.SetDropButton(TRUE);
        m_dateBox.AttachToDlgItem(this, kDate);
        m_referenceBox.SetReadOnly(FALSE);
        m_referenceBox.ModifyStyle(0, WS_TABSTOP);
        m_referenceBox.SetFocus();
        // FALSE tells the dialog manager that the focus has been placed here; TRUE would move it
        // to the first tab stop.
        return FALSE;
    }
    m_dateBox.SetDropButton(FALSE);
    m_dateBox.AttachToDlgItem(this, kDate);
    m_dateBox.SetReadOnly(TRUE);
    // A letter no longer in the list falls back to the first item, but m_letterNumber keeps the
    // task's own value until the user chooses another.
    if (m_modeItem == agenda::kLetterModeItem) {
        m_letterBox.SetCurSel(remembered < 0 ? 0 : remembered);
        m_letterBox.ShowWindow(SW_SHOW);
    }
    GetDlgItem(kDetails)->SetFocus();
    return FALSE;
}

// The reference and the four details change together or not at all, so the boxes cannot show one
// file's number beside another's names.
void CDailyAgendaTasks::FillFromReference(const CString& reference) {
    CSettlementDoc* doc = GetSettlementDoc();
    const CString text = TrimBoth(reference);
    TableHandle props;
    INDEX4* index = nullptr;
    if (doc && OpenTable(*doc, props.Slot(), kPropsTable, 0) == 1 &&
        OpenIndex(*doc, props.get(), &index, agenda::kPropsRefIndex) == 1 && !text.IsEmpty() &&
        d4seek(props.get(), agenda::AgendaKey(text)) == r4success) {
        m_reference = text;
        m_conveyancer = FieldTextTrimmed(props.get(), "CONVEY");
        m_address = FieldTextTrimmed(props.get(), "PROPADD");
        m_seller = FieldTextTrimmed(props.get(), "VENDOR");
        m_buyer = FieldTextTrimmed(props.get(), "PURCHASER");
    }
    // While a reference is being typed most seeks miss, and each miss would otherwise leave its
    // error on the engine.
    if (props) error4set(d4code(props.get()), 0);
    props.Close();
    // Only the file's boxes go back: the task's own values and a reference still being typed
    // stay as they are (the reference gives way when the values are taken).
    m_puttingBack = true;
    // Writes the reference only when it was found and the box differs: a box still empty at start
    // gets the current file's number, while typed text that already matches is left alone and the
    // caret does not jump.
    if (ReferenceText() != m_reference && m_reference == text) m_referenceBox.SetWindowText(m_reference);
    SetDlgItemText(kConveyancer, m_conveyancer);
    SetDlgItemText(kAddress, m_address);
    SetDlgItemText(kSeller, m_seller);
    SetDlgItemText(kBuyer, m_buyer);
    m_puttingBack = false;
}

void CDailyAgendaTasks::OnReferenceEdited() {
    if (m_puttingBack) return;
    const CString text = ReferenceText();
    // Comparing with the last reference found avoids another table search when the text comes back
    // to the same value.
    if (text != m_reference) FillFromReference(text);
}

LRESULT CDailyAgendaTasks::OnReferencePicked(WPARAM, LPARAM) {
    OnReferenceEdited();
    return 0;
}

void CDailyAgendaTasks::OnModeChanged() {
    m_letterBox.ShowWindow(m_modeBox.GetCurSel() == agenda::kLetterModeItem ? SW_SHOW : SW_HIDE);
}

void CDailyAgendaTasks::OnLetterChosen() {
    const int at = m_letterBox.GetCurSel();
    // Covers a caller that passed no list and a box without a selection.
    if (!m_letters || at < 0 || at >= int(m_letters->size())) return;
    m_letterItem = at;
    const agenda::CLetterData& letter = (*m_letters)[size_t(at)];
    const int64_t now = win::nowSeconds();
    // Counts from today, not from the date shown: 14 days adds 14 * 86400 = 1209600 seconds. The
    // day count is widened first so the product cannot overflow an int.
    SetDlgItemText(kDate, TimeToText(now + int64_t(letter.days) * 86400));
    m_letterNumber = letter.type;
}
