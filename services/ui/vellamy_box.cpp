// The title-insurance order form and its two small dialogs: see vellamy_box.h.
#include "services/ui/vellamy_box.h"

#include "controls/x_progress_wnd.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/win/module.h"
#include "services/ui/resources.h"

using namespace services;

namespace {

// Choices put into each salutation row of CVellamyNames. SelectString matches by prefix, so a
// stored "M" would pick the first entry it finds that begins with M, not an exact one.
const char* const kSalutations[] = {"Mr", "Mrs", "Miss", "Ms", "Dr", "Prof", "Rev"};

}  // namespace

// ---- CVellamyEmail -----------------------------------------------------------------------

CVellamyEmail::CVellamyEmail(CWnd* pParent) : CDialog((RegisterResources(), IDD), pParent) {}

void CVellamyEmail::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

// The base call runs UpdateData(FALSE), and so DoDataExchange, which attaches m_btnOk and
// m_btnCancel to their windows. The bitmaps can be set only after that.
BOOL CVellamyEmail::OnInitDialog() {
    CDialog::OnInitDialog();
    m_btnOk.SetBitmap(CSize(0, 0), kImageOk);
    m_btnCancel.SetBitmap(CSize(0, 0), kImageCancel);
    // m_email arrives as one text holding several addresses; EmailChoices splits it for the list.
    // The first entry is preselected, so a plain OK already gives one address.
    if (auto* list = static_cast<CComboBox*>(GetDlgItem(kIdcEmailList))) {
        for (const CString& address : EmailChoices(m_email)) list->AddString(address);
        list->SetCurSel(0);
    }
    CString client;
    client.Format("%s, %s", (LPCTSTR)m_surname, (LPCTSTR)m_givenNames);
    SetDlgItemText(kIdcEmailClient, client);
    return TRUE;
}

void CVellamyEmail::OnOK() {
    if (auto* list = static_cast<CComboBox*>(GetDlgItem(kIdcEmailList))) {
        const int chosen = list->GetCurSel();
        // With nothing selected, as with an empty list, GetCurSel gives -1 and m_email keeps the
        // text it came in with.
        if (chosen >= 0) list->GetLBText(chosen, m_email);
    }
    CDialog::OnOK();
}

// ---- CVellamyNames -----------------------------------------------------------------------

CVellamyNames::CVellamyNames(CWnd* pParent) : CDialog((RegisterResources(), IDD), pParent) {}

// Fills the fixed set of rows from m_rows, which AskSalutations has loaded from the top down. Rows
// without a borrower are hidden, and OnOK later goes by that visibility to tell which rows to
// read.
BOOL CVellamyNames::OnInitDialog() {
    CDialog::OnInitDialog();
    for (int row = 0; row < kSalutationRows; ++row) {
        const Row& r = m_rows[row];
        // The index counts as well as the surname, so a borrower whose surname is empty still gets
        // a row and can be given a salutation.
        const bool shown = !r.surname.IsEmpty() || r.borrower >= 0;
        auto* salutation = static_cast<CComboBox*>(GetDlgItem(kIdcSalutation0 + row));
        if (salutation) {
            for (const char* title : kSalutations) salutation->AddString(title);
            if (r.salutation.IsEmpty()) salutation->SetCurSel(-1);
            else salutation->SelectString(-1, r.salutation);
        }
        SetDlgItemText(kIdcSurname0 + row, r.surname);
        SetDlgItemText(kIdcFirstName0 + row, r.givenNames);
        for (int id : {kIdcSalutation0 + row, kIdcSurname0 + row, kIdcFirstName0 + row})
            if (CWnd* control = GetDlgItem(id)) control->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    }
    return TRUE;
}

// Reads the rows into a local copy first and moves them to m_rows only when the visible ones have
// a salutation. A refusal at the third row therefore leaves m_rows as it was, and the dialog stays
// open because CDialog::OnOK is not reached.
void CVellamyNames::OnOK() {
    Row read[kSalutationRows];
    for (int row = 0; row < kSalutationRows; ++row) {
        // Starting from the stored row carries the borrower index along; AskSalutations needs it
        // to put the salutation back on the right person. Hidden rows pass through unchanged.
        read[row] = m_rows[row];
        CWnd* box = GetDlgItem(kIdcSalutation0 + row);
        if (!box || !box->IsWindowVisible()) continue;
        box->GetWindowText(read[row].salutation);
        // A borrower without a salutation would go out as "Mr".
        if (read[row].salutation.IsEmpty()) {
            ShowMessageBox("Please select a salutation for each client.", MB_OK | MB_ICONEXCLAMATION);
            box->SetFocus();
            return;
        }
        GetDlgItemText(kIdcSurname0 + row, read[row].surname);
        GetDlgItemText(kIdcFirstName0 + row, read[row].givenNames);
    }
    for (int row = 0; row < kSalutationRows; ++row) m_rows[row] = read[row];
    CDialog::OnOK();
}

// ---- CVellamyBox -------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CVellamyBox, CDialog)
    ON_BN_CLICKED(kIdcKnownRisksYes, OnKnownRisksYes)
    ON_BN_CLICKED(kIdcKnownRisksNo, OnKnownRisksNo)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CVellamyBox::CVellamyBox(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((RegisterResources(), IDD), pParent), m_doc(doc) {}

// Runs in both directions: at opening it copies the members into the boxes, and in OnOK it reads
// them back. The settlement date is not exchanged here; OnOK takes it from m_date.
void CVellamyBox::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnSubmit);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Text(pDX, kIdcPurchaserNames, m_names);
    DDX_Text(pDX, kIdcPurchaserEmail, m_email);
    DDX_Text(pDX, kIdcPurchaserContact, m_contact);
    DDX_Text(pDX, kIdcRepresentativeEmail, m_representativeEmail);
    DDX_Text(pDX, kIdcPurchasePrice, m_price);
    DDX_Text(pDX, kIdcLegalDescription, m_legal);
    DDX_Text(pDX, kIdcKnownRiskText, m_risk);
}

// The text members must be filled before the base call, since that call is what writes them into
// the controls; set afterwards, they would not show until another UpdateData(FALSE).
BOOL CVellamyBox::OnInitDialog() {
    LoadOrderDetails(m_doc, m_details);
    m_names = m_details.purchaserNames;
    m_email = m_details.email;
    m_contact = m_details.contact;
    m_representativeEmail = m_details.userEmail;
    m_price = m_details.price;
    m_legal = m_details.legalDescription;
    CDialog::OnInitDialog();
    m_btnCancel.SetBitmap(CSize(0, 0), kImageCancel);
    m_btnSubmit.SetBitmap(CSize(0, 0), kImageSubmit);
    CheckDlgButton(kIdcKnownRisksNo, BST_UNCHECKED);
    // The form opens with "yes" marked and the risk box open for typing, so the user must either
    // describe a risk or actively choose "no" before ConfirmKnownRisks lets the order through.
    OnKnownRisksYes();
    m_date.SetFormat("%d/%m/%Y");
    m_date.AttachToDlgItem(this, kIdcSettlementDate);
    m_date.SetWindowText(m_details.settlementDate);
    // These texts are display only. They are not part of the data exchange, so the order takes the
    // property's parts from m_details, not from what these controls show.
    SetDlgItemText(kIdcFirmName, m_details.firmName);
    SetDlgItemText(kIdcFirmAddress, m_details.firmAddress);
    SetDlgItemText(kIdcFirmPhone, m_details.firmPhone);
    SetDlgItemText(kIdcPurchaserAddress, m_details.address);
    SetDlgItemText(kIdcPostSettlementAddress, m_details.postAddress);
    SetDlgItemText(kIdcPropertyAddress, m_details.propertyAddress);
    // The form still opens for reading, but nothing can be submitted. A file where no property was
    // found does not come through here.
    if (m_details.propertyFound && m_details.addressIncomplete) {
        ShowMessageBox(kAddressIncompleteMessage, MB_OK);
        m_btnSubmit.EnableWindow(FALSE);
    }
    m_picture.LoadBitmap(kImageOrderForm);
    CenterWindow();
    return TRUE;
}

void CVellamyBox::OnPaint() {
    // Constructed before the early return on purpose: CPaintDC validates the update region, and
    // without that Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (!m_picture.GetSafeHandle()) return;
    BITMAP bm{};
    m_picture.GetBitmap(&bm);
    // From the form's top-left corner to three units beyond the risk box's bottom-right.
    CRect target(0, 0, kPictureWidth, kPictureHeight);
    // Turns dialog units into pixels, so the picture follows the dialog font. This size is the
    // fallback when the risk box is missing.
    MapDialogRect(&target);
    if (CWnd* risk = GetDlgItem(kIdcKnownRiskText)) {
        CRect box, margin(0, 0, 3, 3);
        // GetWindowRect answers in screen coordinates, so the box is converted to client ones
        // before its corner is used. The margin is mapped separately because it is in dialog
        // units.
        risk->GetWindowRect(&box);
        ScreenToClient(&box);
        MapDialogRect(&margin);
        target.right = box.right + margin.right;
        target.bottom = box.bottom + margin.bottom;
    }
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* old = memory.SelectObject(&m_picture);
    dc.StretchBlt(0, 0, target.Width(), target.Height(), &memory, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    // The picture has to leave the memory DC before that DC is deleted; a bitmap can be selected
    // into only one DC at a time, and the next paint selects it again.
    memory.SelectObject(old);
    memory.DeleteDC();
}

// Also called by OnInitDialog for the opening state. The two buttons are kept exclusive here and
// in OnKnownRisksNo by setting both.
void CVellamyBox::OnKnownRisksYes() {
    CheckDlgButton(kIdcKnownRisksYes, BST_CHECKED);
    CheckDlgButton(kIdcKnownRisksNo, BST_UNCHECKED);
    if (auto* risk = static_cast<CEdit*>(GetDlgItem(kIdcKnownRiskText))) risk->SetReadOnly(FALSE);
}

// Clears the text as well as locking the box, so a risk typed earlier does not come back when the
// user returns to "yes".
void CVellamyBox::OnKnownRisksNo() {
    CheckDlgButton(kIdcKnownRisksNo, BST_CHECKED);
    CheckDlgButton(kIdcKnownRisksYes, BST_UNCHECKED);
    SetDlgItemText(kIdcKnownRiskText, "");
    if (auto* risk = static_cast<CEdit*>(GetDlgItem(kIdcKnownRiskText))) risk->SetReadOnly(TRUE);
}

// Relies on OnOK having read and trimmed m_risk already. "Yes" without a text is refused outright;
// otherwise the user confirms the choice, and answering No to that question returns to the form.
bool CVellamyBox::ConfirmKnownRisks() {
    const bool yes = IsDlgButtonChecked(kIdcKnownRisksYes) == BST_CHECKED;
    if (yes && m_risk.IsEmpty()) {
        ShowMessageBox(kRiskNotEnteredMessage, MB_OK);
        return false;
    }
    if (yes) return ShowMessageBox(kRiskConfirmMessage, MB_YESNO | MB_ICONINFORMATION) == IDYES;
    return ShowMessageBox(kNoRiskConfirmMessage, MB_YESNO | MB_ICONINFORMATION) == IDYES;
}

// Goes through the persons whose e-mail text needs a choice and writes the chosen address into the
// request's own borrowers. Cancel keeps that borrower's text and moves on to the next.
bool CVellamyBox::ChooseEmails(std::vector<Borrower>& borrowers) {
    for (Borrower& b : borrowers) {
        if (!b.person || !EmailNeedsChoice(b.email)) continue;
        CVellamyEmail choice(this);
        choice.m_email = b.email;
        choice.m_surname = b.clientSurname;
        choice.m_givenNames = b.clientGivenNames;
        if (choice.DoModal() == IDOK) b.email = choice.m_email;
    }
    return true;
}

// Works by index: if borrowers 0 and 2 lack a title, rows 0 and 1 carry the indices 0 and 2, and
// after OK row 1's salutation becomes the title of borrowers[2]. Unused rows hold -1 and are
// skipped. With no one untitled, no dialog appears.
bool CVellamyBox::AskSalutations(std::vector<Borrower>& borrowers) {
    const std::vector<int> untitled = BorrowersWithoutTitle(borrowers);
    if (untitled.empty()) return true;
    // Must come before the rows are filled, because m_rows has room for kSalutationRows entries
    // and no more.
    if (int(untitled.size()) > kSalutationRows) {
        ShowMessageBox(kTooManyUntitledMessage, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    CVellamyNames names(this);
    for (size_t row = 0; row < untitled.size(); ++row) {
        const Borrower& b = borrowers[size_t(untitled[row])];
        names.m_rows[row].surname = b.clientSurname;
        names.m_rows[row].givenNames = b.clientGivenNames;
        names.m_rows[row].borrower = untitled[row];
    }
    // Without a salutation for each of them the order does not go out.
    if (names.DoModal() != IDOK) return false;
    for (const CVellamyNames::Row& row : names.m_rows)
        if (row.borrower >= 0) borrowers[size_t(row.borrower)].title = row.salutation;
    return true;
}

// Collects the order step by step. A failed step simply returns, and since CDialog::OnOK is not
// called, the form stays open with its entries; closing it is left to Submit.
void CVellamyBox::OnOK() {
    if (!UpdateData(TRUE)) return;
    m_risk = TrimTrailing(m_risk);
    if (!ConfirmKnownRisks()) return;
    const bool knownRisk = IsDlgButtonChecked(kIdcKnownRisksYes) == BST_CHECKED;

    OrderRequest request;
    request.knownRisk = knownRisk ? m_risk : CString("none");
    const COleDateTimeEx date = m_date.GetDate();
    if (date.GetStatus() != COleDateTime::valid) {
        ShowMessageBox(kInvalidDateMessage, MB_OK);
        return;
    }
    // The form shows the day first, but the order carries the date year first.
    request.settlementDate = date.Format("%Y-%m-%d");
    request.reference = OrderReference(m_doc.GetFirmCode(false), m_doc.GetCurrentRefNumKey());
    // The product depends on the known-risk answer as well as on the property, so it can be chosen
    // only after ConfirmKnownRisks.
    const ProductChoice product = ChooseProduct(m_details.usage, m_details.mode, knownRisk);
    if (product.refused) {
        ShowMessageBox(kCommercialRiskMessage, MB_OK);
        return;
    }
    request.product = product.name;
    request.propertyType = product.propertyType;
    // Without its own address the library would order from the insurer's test service.
    request.endpoint = OrderingServiceEndpoint();
    if (request.endpoint.IsEmpty()) {
        ShowMessageBox(kNoEndpointMessage, MB_OK | MB_ICONEXCLAMATION);
        return;
    }

    // An empty text means success; otherwise it is the reason to show. The e-mail and contact
    // passed are the form's, including the user's changes, not those loaded into m_details.
    const CString refusal = CollectBorrowers(m_doc, m_details, m_email, m_contact, request.borrowers);
    if (!refusal.IsEmpty()) {
        ShowMessageBox(refusal, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    ChooseEmails(request.borrowers);
    if (!AskSalutations(request.borrowers)) return;

    request.logonName = m_logonName;
    request.password = m_password;
    request.unit = m_details.unit;
    request.streetNumber = m_details.streetNumber;
    request.streetName = m_details.streetName;
    request.streetType = m_details.streetType;
    request.suburb = m_details.suburb;
    request.postcode = m_details.postcode;
    // The legal description, price and representative's e-mail come from the form as edited, while
    // the address parts and title references are those loaded at opening.
    request.legalDescription = m_legal;
    request.volume = m_details.volume;
    request.folio = m_details.folio;
    request.lot = m_details.lot;
    request.planType = m_details.planType;
    request.price = m_price;
    request.representativeEmail = m_representativeEmail;
    Submit(request);
}

// Loads the library for this one order and frees it again. The call runs to its end before
// anything else happens here, with the progress window up meanwhile.
void CVellamyBox::Submit(const OrderRequest& request) {
    HMODULE library = LoadLibraryA(m_libraryName);
    if (!library) {
        ShowMessageBox(kUnableToLoadMessage, MB_OK | MB_ICONWARNING);
        return;
    }
    auto call = reinterpret_cast<RequestInsuranceDLLFn>(GetProcAddress(library, "RequestInsuranceDLL"));
    if (!call) {
        FreeLibrary(library);
        EndDialog(IDCANCEL);
        return;
    }
    CXProgressWnd progress(this, "Submitting Title Insurance Information");
    progress.SetText("Please standby while we download the Policy number via the Internet .....");
    progress.GoModal();
    const OrderResult result = CallRequestInsurance(call, request);
    // Hidden before the message box so that it does not stay on screen behind or over the answer;
    // it is destroyed afterwards.
    if (progress.GetSafeHwnd() && progress.IsWindowVisible()) progress.Hide();

    // An exchange that failed without a text would otherwise show an empty box.
    CString message = result.policy.IsEmpty() ? CString(kNoAnswerMessage) : result.policy;
    // result.policy holds either a policy number or the text to show instead. For a number,
    // RecordPolicy runs while the message is being built, so recording is attempted before the
    // user sees the number, and its outcome shapes the message.
    if (IsPolicyNumber(result)) message = PolicyMessage(result.policy, RecordPolicy(m_doc, result));
    ShowMessageBox(message, MB_OK);
    progress.DestroyWindow();
    FreeLibrary(library);
    // IDOK tells that the call was made, not that a policy was issued: an answer with an error
    // text ends the same way.
    EndDialog(IDOK);
}
