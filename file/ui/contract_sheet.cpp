// The Contract Details sheet with its contract and additional pages: see contract_sheet.h.
#include "file/ui/contract_sheet.h"

#include "core/date_text.h"
#include "core/money.h"
#include "core/office_settings.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/text_helpers.h"
#include "platform/xbase/xbase.h"

#include <sstream>
#include <string>

#ifndef NORVA_DOCS_DATE_LABEL_FIRMS
// A comma-separated list of firm codes. The guard lets the build supply its own list; a definition
// of "AB, CD" would name the firms AB and CD.
#define NORVA_DOCS_DATE_LABEL_FIRMS ""
#endif

namespace contract {

// Compares whole codes without regard to case or surrounding spaces. With the list "ab, CD" the
// items are "ab" and " CD", so the firm "cd " matches the second, while "ABC" does not match the
// first.
bool FirmSelectsDocsDateLabels(const CString& firmCode) {
    CString code = firmCode;
    code.Trim();
    // A firm without a code selects nothing, and the test on each item below likewise passes over
    // gaps such as a doubled comma.
    if (code.IsEmpty()) return false;
    std::stringstream list(NORVA_DOCS_DATE_LABEL_FIRMS);
    std::string item;
    while (std::getline(list, item, ',')) {
        CString c(item.c_str());
        c.Trim();
        if (!c.IsEmpty() && c.CompareNoCase(code) == 0) return true;
    }
    return false;
}

}  // namespace contract

using namespace contract;

namespace {

constexpr int kOfficeSettingsTable = 10;
constexpr int kLocalAuthorityTable = 103;
constexpr int kLocalAuthorityIndex = 50;

const char kActualSettlementWarning[] =
    "                            **** WARNING ****\nChanging the Actual Settlement Date here will not change \n"
    "the Settlement Date in the Settlement Book if a booking exists.\n";

// Gives six decimals and no thousands separators: 1500.5 becomes "1500.500000". Put stores this
// text in the record and hands the same text to the box.
CString Plain(double value) {
    CString text;
    text.Format("%f", value);
    return text;
}

// Reads one box directly, so the record stays as it is, unlike UpdateData(TRUE), which takes in
// the whole page.
CString BoxText(CWnd* page, int id) {
    CString text;
    page->GetDlgItemText(id, text);
    return text;
}

// The day of a "dd/mm/yyyy" text; a null date when it names none.
COleDateTime DayOf(const CString& text) {
    COleDateTime day;
    // A newly made COleDateTime counts as valid, so without this line a blank date would reach the
    // callers as a real day.
    day.SetStatus(COleDateTime::invalid);
    const int64_t seconds = TextDateToTime(TrimBoth(text));
    if (seconds == 0) return day;
    const CString t = TrimBoth(text);
    // The fields are taken by position: "05/03/2024" gives year 2024 from the right, month 03 from
    // offset 3 and day 05 from the left.
    day.SetDate(std::atoi(t.Right(4)), std::atoi(t.Mid(3, 2)), std::atoi(t.Left(2)));
    return day;
}

bool IsWeekend(const COleDateTime& day) {
    const int weekday = day.GetDayOfWeek();  // 1 Sunday .. 7 Saturday
    return weekday == 1 || weekday == 7;
}

// The localauthority table with its code index, closed when it goes.
class AuthorityTable {
public:
    // A caller must test the object before use. The handle is closed when either the table or its
    // index fails to open, because Seek cannot work without the index, and the object then
    // converts to false.
    explicit AuthorityTable(CSettlementDoc& doc) {
        if (OpenTable(doc, m_table.Slot(), kLocalAuthorityTable, 0) != 1) {
            m_table.Close();
            return;
        }
        INDEX4* index = nullptr;
        if (OpenIndex(doc, m_table.get(), &index, kLocalAuthorityIndex) != 1) m_table.Close();
    }
    explicit operator bool() const { return static_cast<bool>(m_table); }
    // Positions on the code's record; false when there is none.
    bool Seek(const CString& code) {
        CString key;
        // The code is padded to the six characters of a full key: "BWB" becomes "BWB" and three
        // spaces. CodeBase accepts a match on the leading characters of a shorter key, so without
        // the padding "BW" could stop on the record for BWB.
        key.Format("%-6s", static_cast<const char*>(code));
        d4top(m_table.get());
        // d4seek also returns non-zero values for a position after the wanted key or at the end of
        // the file, so nothing but 0 counts as found.
        return d4seek(m_table.get(), key) == 0;
    }
    // Seek can land on a record marked deleted, and the callers decide what that means: the water
    // code rejects it, while RefreshLocalAuthority accepts it.
    bool Deleted() { return d4deleted(m_table.get()) != 0; }
    CString Text(const char* field) { return FieldTextTrimmed(m_table.get(), field); }
    int Integer(const char* field) { return FieldInt(m_table.get(), field); }

private:
    TableHandle m_table;
};

}  // namespace

// ---- CSalesDetailsPage1 -----------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSalesDetailsPage1, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CSalesDetailsPage1, CNewPropertyPage)
    ON_EN_KILLFOCUS(kIdcSalePrice, OnPriceKillFocus)
    ON_EN_KILLFOCUS(kIdcSaleGst, OnPriceKillFocus)
    ON_EN_KILLFOCUS(kIdcChattels, OnChattelsKillFocus)
    ON_EN_KILLFOCUS(kIdcGoodwill, OnBusinessKillFocus)
    ON_EN_KILLFOCUS(kIdcPlant, OnBusinessKillFocus)
    ON_EN_KILLFOCUS(kIdcStock, OnBusinessKillFocus)
    ON_BN_CLICKED(kIdcNoGstInPrice, OnNoGstClicked)
    ON_EN_KILLFOCUS(kIdcActualSettlement, OnActualSettlementKillFocus)
    ON_EN_KILLFOCUS(kIdcPossessionDate, OnPossessionOrAdjustmentKillFocus)
    ON_EN_KILLFOCUS(kIdcAdjustmentDate, OnPossessionOrAdjustmentKillFocus)
    ON_EN_KILLFOCUS(kIdcCancelDate, OnCancelDateKillFocus)
    ON_CBN_KILLFOCUS(kIdcCancelReason, OnCancelReasonKillFocus)
    ON_EN_KILLFOCUS(kIdcSettlementDate, OnSettlementDateKillFocus)
END_MESSAGE_MAP()

CSalesDetailsPage1::CSalesDetailsPage1() : CNewPropertyPage((contract::RegisterResources(), kDialogContractPage)) {}
CSalesDetailsPage1::~CSalesDetailsPage1() = default;

CSalesDetailsSheet& CSalesDetailsPage1::Sheet() const { return *static_cast<CSalesDetailsSheet*>(GetPropertySheet()); }
ContractDetailsRecord& CSalesDetailsPage1::Record() const { return Sheet().m_record; }

// The box members are attached first and the texts exchanged after them. The calculations on this
// page read the boxes through those members, so they depend on this exchange having run once from
// OnInitDialog.
void CSalesDetailsPage1::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    ContractDetailsRecord& r = Record();
    DDX_Control(pDX, kIdcSalePrice, m_salePriceBox);
    DDX_Control(pDX, kIdcSaleGst, m_gstBox);
    DDX_Control(pDX, kIdcGoodwill, m_goodwillBox);
    DDX_Control(pDX, kIdcStock, m_stockBox);
    DDX_Control(pDX, kIdcPlant, m_plantBox);
    DDX_Control(pDX, kIdcChattels, m_chattelsBox);
    DDX_Control(pDX, kIdcFeesPrice, m_feesPriceBox);
    DDX_Control(pDX, kIdcStampDutyPrice, m_stampDutyPriceBox);
    DDX_Control(pDX, kIdcStatementsPrice, m_statementsPriceBox);
    DDX_Control(pDX, kIdcInitialDeposit, m_initialDepositBox);
    DDX_Control(pDX, kIdcFullDeposit, m_fullDepositBox);
    DDX_Control(pDX, kIdcSaleTaxCode, m_taxCodeBox);
    DDX_Control(pDX, kIdcCancelReason, m_reasonList);

    DDX_Text(pDX, kIdcEasNumber, r.easNumber);
    DDX_Text(pDX, kIdcContractDate, r.contractDate);
    DDX_Text(pDX, kIdcPossessionDate, r.possessionDate);
    DDX_Text(pDX, kIdcSettlementDate, r.settlementDate);
    DDX_Text(pDX, kIdcAdjustmentDate, r.adjustmentDate);
    DDX_Text(pDX, kIdcActualSettlement, r.actualSettlement);
    DDX_CBIndex(pDX, kIdcCancelReason, r.cancelReason);
    DDX_Text(pDX, kIdcCancelDate, r.cancelDate);
    DDX_Text(pDX, kIdcSalePrice, r.salePrice);
    DDX_Text(pDX, kIdcSaleTaxCode, r.saleTaxCode);
    DDX_Text(pDX, kIdcSaleGst, r.saleGst);
    DDX_Text(pDX, kIdcGoodwill, r.goodwill);
    DDX_Text(pDX, kIdcStock, r.stock);
    DDX_Text(pDX, kIdcPlant, r.plant);
    DDX_Text(pDX, kIdcChattels, r.chattels);
    DDX_Check(pDX, kIdcNoGstInPrice, r.noGstInPrice);
    DDX_Text(pDX, kIdcFeesPrice, r.feesPrice);
    DDX_Text(pDX, kIdcStampDutyPrice, r.stampDutyPrice);
    DDX_Text(pDX, kIdcStatementsPrice, r.statementsPrice);
    DDX_Text(pDX, kIdcInitialDeposit, r.initialDeposit);
    DDX_Text(pDX, kIdcFullDeposit, r.fullDeposit);
    DDX_Text(pDX, kIdcDepositDueDate, r.depositDueDate);
    DDX_Check(pDX, kIdcDepositPaid, r.depositPaid);
    // Under the office's retention wording the box asks the opposite question; the record
    // keeps the stored meaning however often the page is made.
    const bool inverted = Sheet().m_retentionWording != 0;
    // Under the inverted wording a stored 1 shows as an empty box, and an empty box is stored as 1
    // again. The member is written only when saving, so filling the page does not flip it.
    int shown = inverted ? !r.askRetention : r.askRetention;
    DDX_Check(pDX, kIdcAskRetention, shown);
    if (pDX->m_bSaveAndValidate) r.askRetention = inverted ? !shown : shown;
    DDX_Check(pDX, kIdcLandTaxBySeller, r.landTaxBySeller);
    DDX_Check(pDX, kIdcOutsideMetro, r.outsideMetro);
    DDX_Check(pDX, kIdcAbove26th, r.above26th);
}

// The order is fixed by the data exchange in the base call: the office settings and the reasons
// must be ready before it, while the members it attaches can be used only after it.
BOOL CSalesDetailsPage1::OnInitDialog() {
    CSalesDetailsSheet& sheet = Sheet();
    // The retention wording decides how the box shows its member, so it is read first.
    {
        TableHandle settmisc;
        if (OpenTable(sheet.Session(), settmisc.Slot(), kOfficeSettingsTable, 0) == 1) {
            OfficeSettingsRecord settings;
            settings.ReadFrom(settmisc.get());
            sheet.m_defaultGstCode = TrimBoth(settings.Text("RateGSTC")).Left(1);
            sheet.m_retentionWording = settings.Flag("RateRete") ? 1 : 0;
        } else {
            // Without the settings table the page still opens, with no default GST code and with
            // the stamp duty wording.
            settmisc.Close();
            sheet.m_defaultGstCode.Empty();
            sheet.m_retentionWording = 1;
        }
    }
    // The reasons go in before the base call, as the exchange there selects the stored reason by
    // its index.
    if (CComboBox* reasons = static_cast<CComboBox*>(GetDlgItem(kIdcCancelReason)))
        for (const char* reason : kCancelReasons) reasons->AddString(reason);
    CNewPropertyPage::OnInitDialog();
    // No split has been done yet. A price of -1 with the code Q is a pair that an ordinary price
    // will not match, so the first SplitPrice with a non-zero price does calculate.
    sheet.m_splitPrice = -1.0;
    sheet.m_splitCode = "Q";

    for (CFPSDateTimeCtrl* box : {&m_contractDate, &m_possessionDate, &m_settlementDate, &m_adjustmentDate,
                                  &m_actualSettlement, &m_cancelDate, &m_depositDueDate}) {
        box->SetDropButton(TRUE);
        box->SetParseKind(2);
        box->SetFormat("%d/%m/%Y");
    }
    m_contractDate.AttachToDlgItem(this, kIdcContractDate);
    m_possessionDate.AttachToDlgItem(this, kIdcPossessionDate);
    m_settlementDate.AttachToDlgItem(this, kIdcSettlementDate);
    m_adjustmentDate.AttachToDlgItem(this, kIdcAdjustmentDate);
    m_actualSettlement.AttachToDlgItem(this, kIdcActualSettlement);
    m_cancelDate.AttachToDlgItem(this, kIdcCancelDate);
    m_depositDueDate.AttachToDlgItem(this, kIdcDepositDueDate);
    m_taxCodeBox.SetLimitText(1);
    ShowWeekday(Record().settlementDate);

    SetDlgItemText(kIdcAskRetention, sheet.m_retentionWording
                                         ? "Ask for Stamp Duty only instead of Costs etc for this file only"
                                         : "Ask for Retention for Cost && Disbursements for this file only");
    // Goodwill, stock and plant can be edited for a business sale alone. CSalesDetailsPage5 calls
    // the same method when the usage changes later.
    EnableBusinessAmounts(Record().usage == kUsageBusiness);
    UpdateData(FALSE);
    // Only the two captions change for such a file. The boxes still exchange possessionDate and
    // adjustmentDate, so those members then hold the dates on which documents were sent and
    // received.
    if (DocsDateFile()) {
        SetDlgItemText(kIdcPossessionLabel, "Docs Sent");
        SetDlgItemText(kIdcAdjustmentLabel, "Docs Receieved");
    }
    return TRUE;
}

// Both conditions must hold: the firm is in the list, and the file's reference ends in M.
// OnPossessionOrAdjustmentKillFocus uses the same test to keep document dates from being copied as
// an adjustment date.
bool CSalesDetailsPage1::DocsDateFile() const {
    CSettlementDoc& doc = Sheet().Session();
    return FirmSelectsDocsDateLabels(doc.GetFirmCode(false)) && TrimBoth(doc.GetCurrentRefNumKey()).Right(1) == "M";
}

void CSalesDetailsPage1::Activated() {
    // The first activation follows straight after OnInitDialog has filled the page, so it just
    // clears the flag. The work below is for coming back from another page.
    if (m_bFirstActivation) {
        m_bFirstActivation = false;
        return;
    }
    ContractDetailsRecord& r = Record();
    // Nothing needs resetting for a business sale, nor when the business check is switched off in
    // m_propFlags.
    if (r.usage == kUsageBusiness || !(m_propFlags & kBusinessCheckFlag)) return;
    const double p = m_salePriceBox.GetValue(), g = m_gstBox.GetValue(), c = m_chattelsBox.GetValue();
    // The usage may have been changed away from business on the additional page while these boxes
    // still hold the old amounts. They must be zeroed before SplitPrice, whose UpdateData(TRUE)
    // would otherwise read the old amounts back into the record.
    Put(m_goodwillBox, r.goodwill, 0);
    Put(m_plantBox, r.plant, 0);
    Put(m_stockBox, r.stock, 0);
    Put(m_stampDutyPriceBox, r.stampDutyPrice, p + g - c);
    Put(m_statementsPriceBox, r.statementsPrice, IsDlgButtonChecked(kIdcNoGstInPrice) ? p : p + g);
    SplitPrice();
}

BOOL CSalesDetailsPage1::OnSetActive() {
    if (!CNewPropertyPage::OnSetActive()) return FALSE;
    Activated();
    return TRUE;
}

void CSalesDetailsPage1::EnableBusinessAmounts(bool enable) {
    // The additional page calls this on m_page1, whose window may not have been created yet.
    // Nothing is lost by returning, because OnInitDialog sets the same state from the record's
    // usage.
    if (!GetSafeHwnd()) return;
    for (int id : {kIdcGoodwill, kIdcGoodwillLabel, kIdcStock, kIdcStockLabel, kIdcPlant, kIdcPlantLabel})
        if (CWnd* item = GetDlgItem(id)) item->EnableWindow(enable);
}

// Keeps the box and the record in step. Writing just the member would not last, since the next
// UpdateData(TRUE) replaces it with the text of the box.
void CSalesDetailsPage1::Put(COXNumEdit& box, CString& member, double value) {
    member = Plain(value);
    if (box.GetSafeHwnd()) box.SetWindowText(member);
}

// m_feeWithGst decides whether GST counts towards the price on which fees are based: a price of
// 100000 with GST of 10000 gives 110000 or 100000.
void CSalesDetailsPage1::SetFeesPrice() {
    const double p = m_salePriceBox.GetValue(), g = m_gstBox.GetValue();
    Put(m_feesPriceBox, Record().feesPrice, m_feeWithGst ? p + g : p);
}

// The numbers come from the boxes but noGstInPrice comes from the record, so callers run
// UpdateData(TRUE) first. With price 500000, GST 50000, chattels 10000 and stock 20000 the stamp
// duty price is 520000 and the statements price 530000, or 480000 when GST is left out. Goodwill
// and plant stay inside both.
void CSalesDetailsPage1::SetStampDutyAndStatementsPrices() {
    ContractDetailsRecord& r = Record();
    const double p = m_salePriceBox.GetValue(), g = m_gstBox.GetValue(), c = m_chattelsBox.GetValue(),
                 s = m_stockBox.GetValue();
    Put(m_stampDutyPriceBox, r.stampDutyPrice, p + g - c - s);
    Put(m_statementsPriceBox, r.statementsPrice, r.noGstInPrice ? p - s : p + g - s);
}

// Settles the sale price and GST, then recalculates all three derived prices from the boxes. It
// works on local copies and puts them back together at the end, so the derived prices see one
// consistent set of values.
void CSalesDetailsPage1::SplitPrice() {
    CSalesDetailsSheet& sheet = Sheet();
    ContractDetailsRecord& r = Record();
    UpdateData(TRUE);
    CString code = BoxText(this, kIdcSaleTaxCode);
    // The blank stands for no code, and it also guarantees that code[0] below has a character to
    // read.
    if (code.IsEmpty()) code = " ";
    double p = m_salePriceBox.GetValue(), g = m_gstBox.GetValue();
    double c = m_chattelsBox.GetValue(), fd = m_fullDepositBox.GetValue(), id = m_initialDepositBox.GetValue();
    if (AmountsEqual(p, 0)) {
        // Without a price there can be no GST, chattels or deposits, and leaving them would make
        // OnKillActive refuse the page.
        c = g = fd = id = 0;
    } else if (!(AmountsEqual(p, sheet.m_splitPrice) && code == sheet.m_splitCode)) {
        double gst = 0;
        // SplitGst returns the price without GST and sets the GST itself. If the returned price
        // equals the typed one, the code was not an inclusive one, and only the GST box changes.
        const double without = SplitGst(p, code[0], gst);
        g = gst;
        if (!AmountsEqual(without, p)) {
            // A price typed with GST in it: the price without GST, under the office's code.
            code = sheet.m_defaultGstCode;
            // The inclusive code has to go once the GST is out of the price; left in place, it
            // would ask for GST to be taken out again. If SplitGst turns 110000 into 100000 and
            // 10000, the boxes end with 100000, the office's code and 10000.
            SetDlgItemText(kIdcSaleTaxCode, code);
            r.saleTaxCode = code;
            // The code is compared next time with what the box gives, and an empty box is read as
            // a blank, so an empty office code has to be remembered as a blank too.
            if (code.IsEmpty()) code = " ";
            p = without;
        }
        // The code now shown, so that leaving again keeps a GST the user has since edited.
        sheet.m_splitPrice = without;
        sheet.m_splitCode = code;
    }
    Put(m_salePriceBox, r.salePrice, p);
    Put(m_chattelsBox, r.chattels, c);
    Put(m_gstBox, r.saleGst, g);
    Put(m_fullDepositBox, r.fullDeposit, fd);
    Put(m_initialDepositBox, r.initialDeposit, id);
    // These two read the price, GST, chattels and stock boxes, so they must come after the Put
    // calls above.
    SetFeesPrice();
    SetStampDutyAndStatementsPrices();
}

// Serves the price box and the GST box alike. Leaving the GST box does not undo an edited amount,
// because SplitPrice skips the split while the price and code are the same as last time.
void CSalesDetailsPage1::OnPriceKillFocus() {
    if (m_bCancelling) return;
    SplitPrice();
}

void CSalesDetailsPage1::OnChattelsKillFocus() {
    if (m_bCancelling) return;
    UpdateData(TRUE);
    // The small margin stops a rounding difference between two equal amounts from counting as an
    // excess. After a refusal the derived prices keep their former values until the amount is
    // corrected.
    if (m_chattelsBox.GetValue() > m_salePriceBox.GetValue() + 0.00001) {
        AfxMessageBox("Chattels must be less than Sale Price.", MB_OK);
        m_chattelsBox.SetFocus();
        return;
    }
    SetStampDutyAndStatementsPrices();
}

// Of the three boxes served here, stock alone enters the derived prices; a change to goodwill or
// plant just reaches the record.
void CSalesDetailsPage1::OnBusinessKillFocus() {
    UpdateData(TRUE);
    SetStampDutyAndStatementsPrices();
}

void CSalesDetailsPage1::OnNoGstClicked() {
    // The record must take in the new state of the check box first, as the statements price is
    // chosen from the member and not from the box.
    UpdateData(TRUE);
    SetStampDutyAndStatementsPrices();
}

void CSalesDetailsPage1::OnActualSettlementKillFocus() {
    if (m_bCancelling) return;
    AfxMessageBox(kActualSettlementWarning, MB_OK);
    DefaultAdjustmentDate();
}

void CSalesDetailsPage1::OnPossessionOrAdjustmentKillFocus() {
    if (m_bCancelling || DocsDateFile()) return;
    DefaultAdjustmentDate();
}

// Fills in a missing adjustment date and does not replace one already there. The earlier of the
// actual settlement and possession dates is used: 12/03/2024 and 05/03/2024 give 05/03/2024.
void CSalesDetailsPage1::DefaultAdjustmentDate() {
    ContractDetailsRecord& r = Record();
    UpdateData(TRUE);
    if (!TrimBoth(r.adjustmentDate).IsEmpty()) return;
    const CString actual = TrimBoth(BoxText(this, kIdcActualSettlement));
    const CString possession = TrimBoth(BoxText(this, kIdcPossessionDate));
    // TextDateToTime gives 0 for a text that is no date, so a blank or unreadable date drops out
    // and the other one is taken.
    const int64_t as = TextDateToTime(actual), pd = TextDateToTime(possession);
    if (as && pd) r.adjustmentDate = as < pd ? actual : possession;
    else if (as) r.adjustmentDate = actual;
    else if (pd) r.adjustmentDate = possession;
    else return;
    UpdateData(FALSE);
}

// Keeps the cancel date and reason together: no date means no reason, and a date needs one.
void CSalesDetailsPage1::OnCancelDateKillFocus() {
    if (m_bCancelling) return;
    ContractDetailsRecord& r = Record();
    UpdateData(TRUE);
    if (TrimBoth(r.cancelDate).IsEmpty()) {
        r.cancelReason = 0;
    } else {
        // A cancelled settlement has neither an actual date nor a booking, so those members are
        // emptied in the record along with it.
        r.actualSettlement.Empty();
        r.bookingStart.Empty();
        r.bookingEnd.Empty();
        r.bookingPlace.Empty();
        // A date typed without a reason takes the first real entry of the list, since 0 is the
        // blank one.
        if (r.cancelReason == 0) r.cancelReason = 1;
    }
    UpdateData(FALSE);
}

void CSalesDetailsPage1::OnCancelReasonKillFocus() {
    const int chosen = m_reasonList.GetCurSel();
    CString text;
    // With nothing selected the index is negative and the text stays empty, which is then handled
    // like the blank reason.
    if (chosen >= 0) m_reasonList.GetLBText(chosen, text);
    // Tab from Actual Settlement passes through this list: with the blank reason the date
    // just typed is kept, and only a real reason cancels the settlement.
    if (TrimBoth(text).IsEmpty()) {
        SetDlgItemText(kIdcCancelDate, "");
        return;
    }
    // A cancel date already typed is kept; today's date just fills an empty box. Both this and the
    // emptied settlement date are put into the boxes, and the record gets them at the next
    // UpdateData(TRUE).
    if (BoxText(this, kIdcCancelDate).IsEmpty()) SetDlgItemText(kIdcCancelDate, TodayString());
    SetDlgItemText(kIdcActualSettlement, "");
}

// Works for any stored date, including one that falls on a weekend, which it marks: "*** Saturday
// ***". An empty or unreadable date hides the label, so no weekday from an earlier date remains on
// show.
void CSalesDetailsPage1::ShowWeekday(const CString& date) {
    CWnd* label = GetDlgItem(kIdcWeekday);
    if (!label) return;
    const COleDateTime day = DayOf(date);
    if (day.GetStatus() != COleDateTime::valid) {
        label->ShowWindow(SW_HIDE);
        return;
    }
    const CString name = day.Format("%A");
    label->SetWindowText(IsWeekend(day) ? "*** " + name + " ***" : name);
    label->ShowWindow(SW_SHOW);
}

void CSalesDetailsPage1::OnSettlementDateKillFocus() {
    if (m_bCancelling) return;
    ContractDetailsRecord& r = Record();
    // Has to be copied before UpdateData(TRUE), which overwrites the member with the typed date.
    const CString previous = r.settlementDate;
    UpdateData(TRUE);
    const CString now = TrimBoth(r.settlementDate);
    if (now.IsEmpty()) {
        if (CWnd* label = GetDlgItem(kIdcWeekday)) label->ShowWindow(SW_HIDE);
        return;
    }
    const COleDateTime day = DayOf(now);
    if (day.GetStatus() == COleDateTime::valid && IsWeekend(day)) {
        AfxMessageBox("Settlement cannot take place on a WeekEnd.", MB_OK);
        // Both the record and the box go back to the earlier date. The weekday label needs no
        // change, because it still belongs to that date.
        r.settlementDate = previous;
        SetDlgItemText(kIdcSettlementDate, previous);
        m_settlementDate.SetFocus();
        return;
    }
    ShowWeekday(now);
}

// Returning FALSE keeps the user on this page. The amounts are checked first and then the dates,
// and the first failure ends the method, so one message is shown at a time.
BOOL CSalesDetailsPage1::OnKillActive() {
    // A cancelled sheet must be able to close whatever the boxes contain.
    if (m_bCancelling) return TRUE;
    ContractDetailsRecord& r = Record();
    UpdateData(TRUE);
    const double p = m_salePriceBox.GetValue(), c = m_chattelsBox.GetValue();
    const double id = m_initialDepositBox.GetValue(), fd = m_fullDepositBox.GetValue();
    auto refuse = [this](const char* text, CWnd& box) {
        AfxMessageBox(text, MB_OK);
        box.SetFocus();
        return FALSE;
    };
    // The margin of 0.00001 in these three tests lets equal amounts pass despite floating-point
    // rounding, so a full deposit equal to the sale price is accepted.
    if (p < c - 0.00001) return refuse("Sale price must be greater than chattels.", m_chattelsBox);
    if (id > fd + 0.00001) return refuse("Initial Deposit must be less than Full Deposit", m_initialDepositBox);
    if (fd > p + 0.00001) return refuse("Full Deposit must be less than Sale Price", m_fullDepositBox);
    if ((m_propFlags & kBusinessCheckFlag) && r.usage == kUsageBusiness) {
        const double parts = m_goodwillBox.GetValue() + m_plantBox.GetValue() + m_stockBox.GetValue();
        // The breakdown is optional: a total of zero is accepted. Otherwise it has to add up to
        // the sale price, for example 60000 goodwill, 30000 plant and 10000 stock for a price of
        // 100000.
        if (!AmountsEqual(parts, 0) && !AmountsEqual(parts, p))
            return refuse("Sale Price does not equal to GoodWill + Plant and Equipment + Estimated Stock",
                          m_salePriceBox);
    }
    // Holds references to the page's controls and to the record's members, so that one loop can
    // check a date and store it. The order of the table below is the order in which dates are
    // refused.
    struct DateBox {
        CFPSDateTimeCtrl& box;
        CString& member;
        const char* message;
    };
    const DateBox dates[] = {
        {m_contractDate, r.contractDate, "Not a valid Contract Date"},
        {m_possessionDate, r.possessionDate, "Not a valid Possession Date"},
        {m_actualSettlement, r.actualSettlement, "Not a valid Actual Settlement Date"},
        {m_settlementDate, r.settlementDate, "Not a valid Settlement Date"},
        {m_adjustmentDate, r.adjustmentDate, "Not a valid Adjustment Date"},
        {m_cancelDate, r.cancelDate, "Not a valid Cancel Date"},
        {m_depositDueDate, r.depositDueDate, "Not a valid Deposit Due Date"},
    };
    for (const DateBox& d : dates) {
        CString typed;
        // The typed text is kept because it is put back into the box if the date is refused.
        d.box.GetWindowText(typed);
        int read = 0;
        const CString date = d.box.ParseTypedDate(typed, &read);
        if (read && IsValidDateText(date, 1)) {
            // The date goes back in the form ParseTypedDate gives it, to the record and to the
            // box, so that the base call's data exchange does not bring the typed form back.
            d.member = date;
            d.box.SetWindowText(date);
            continue;
        }
        AfxMessageBox(d.message, MB_OK);
        d.box.SetFocus();
        // The user gets the refused text back to correct, except in the contract date, where
        // today's date is offered instead.
        d.box.SetWindowText(&d.box == &m_contractDate ? TodayString() : typed);
        return FALSE;
    }
    return CNewPropertyPage::OnKillActive();
}

void CSalesDetailsPage1::OnCancel() {
    m_bCancelling = true;
    CNewPropertyPage::OnCancel();
}

// ---- CSalesDetailsPage5 -----------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSalesDetailsPage5, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CSalesDetailsPage5, CNewPropertyPage)
    ON_EN_KILLFOCUS(kIdcLocalAuthority, OnLocalAuthorityKillFocus)
    ON_MESSAGE(WM_LOOKUP_COMPANY_PICKED, OnCompanyPicked)
    ON_EN_KILLFOCUS(kIdcWaterAuthority, OnWaterAuthorityKillFocus)
    ON_EN_KILLFOCUS(kIdcOwner30June, OnOwnerKillFocus)
    ON_CBN_KILLFOCUS(kIdcUsage, OnUsageKillFocus)
    ON_BN_CLICKED(kIdcOwnerOccupies, OnOccupancyClicked)
    ON_BN_CLICKED(kIdcBuyerOccupies, OnOccupancyClicked)
END_MESSAGE_MAP()

CSalesDetailsPage5::CSalesDetailsPage5() : CNewPropertyPage((contract::RegisterResources(), kDialogAdditionalPage)) {}
CSalesDetailsPage5::~CSalesDetailsPage5() = default;

CSalesDetailsSheet& CSalesDetailsPage5::Sheet() const { return *static_cast<CSalesDetailsSheet*>(GetPropertySheet()); }
ContractDetailsRecord& CSalesDetailsPage5::Record() const { return Sheet().m_record; }

// The authority's name, address, phone and fax are members of the page and not of the record: they
// are looked up from the code each time and are there for display.
void CSalesDetailsPage5::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    ContractDetailsRecord& r = Record();
    DDX_Control(pDX, kIdcUsage, m_usageList);
    DDX_Control(pDX, kIdcTermite, m_termiteList);
    DDX_Control(pDX, kIdcLocalAuthority, m_localBox);
    DDX_Control(pDX, kIdcWaterAuthority, m_waterBox);
    DDX_CBIndex(pDX, kIdcUsage, r.usage);
    // A usage letter the list does not know stays unknown (it is saved blank).
    if (pDX->m_bSaveAndValidate && r.usage < 0) r.usage = kUsageUnknown;
    DDX_Check(pDX, kIdcAskTaxInvoice, r.askTaxInvoice);
    DDX_Text(pDX, kIdcOwner30June, r.owner30June);
    DDX_Check(pDX, kIdcOwnerOccupies, r.ownerOccupies);
    DDX_Check(pDX, kIdcBuyerOccupies, r.buyerOccupies);
    DDX_CBIndex(pDX, kIdcTermite, r.termite);
    DDX_Text(pDX, kIdcLocalAuthority, r.localAuthority);
    // Six characters is also the width to which AuthorityTable::Seek pads its key, so the two
    // limits have to agree.
    DDV_MaxChars(pDX, r.localAuthority, 6);
    DDX_Text(pDX, kIdcWaterAuthority, r.waterAuthority);
    DDV_MaxChars(pDX, r.waterAuthority, 6);
    DDX_Text(pDX, kIdcAuthorityName, m_authorityName);
    DDX_Text(pDX, kIdcAuthorityAddress1, m_authorityAddress[0]);
    DDX_Text(pDX, kIdcAuthorityAddress2, m_authorityAddress[1]);
    DDX_Text(pDX, kIdcAuthorityAddress3, m_authorityAddress[2]);
    DDX_Text(pDX, kIdcAuthorityPhone, m_authorityPhone);
    DDX_Text(pDX, kIdcAuthorityFax, m_authorityFax);
    DDX_Text(pDX, kIdcWaterName, m_waterName);
}

BOOL CSalesDetailsPage5::OnInitDialog() {
    // The lists are filled before the base call so that its exchange can select the stored usage
    // and termite entries by index. The order of the termite texts thus fixes the meaning of 0, 1
    // and 2 in the record.
    if (CComboBox* usage = static_cast<CComboBox*>(GetDlgItem(kIdcUsage)))
        for (const char* text : kPropertyUsages) usage->AddString(text);
    if (CComboBox* termite = static_cast<CComboBox*>(GetDlgItem(kIdcTermite)))
        for (const char* text : {"", "Vendor to Arrange", "Purchaser to Arrange"}) termite->AddString(text);
    CNewPropertyPage::OnInitDialog();
    CSalesDetailsSheet& sheet = Sheet();
    ContractDetailsRecord& r = Record();
    // These flags live in the sheet and OnKillActive reads them. They start as false, so if the
    // authority table cannot be opened the user is not held on the page over a code that was not
    // checked.
    sheet.m_localAuthorityInvalid = false;
    sheet.m_waterAuthorityInvalid = false;
    if (AuthorityTable table(sheet.Session()); table) {
        if (!r.localAuthority.IsEmpty()) {
            // On opening, a code whose record is marked deleted counts as invalid, just like one
            // that is absent.
            if (!table.Seek(r.localAuthority) || table.Deleted()) {
                sheet.m_localAuthorityInvalid = true;
            } else {
                m_authorityName = table.Text("NAME");
                m_authorityPhone = table.Text("TEL");
                m_authorityFax = table.Text("FAX");
                m_authorityAddress = {table.Text("ADD1"), table.Text("ADD2"), table.Text("ADD3")};
            }
        }
        if (!r.waterAuthority.IsEmpty()) {
            if (!table.Seek(r.waterAuthority) || table.Deleted()) {
                sheet.m_waterAuthorityInvalid = true;
            } else {
                m_waterName = table.Text("NAME");
                // The water record also supplies the calculation kind, so the record is refreshed
                // from the table each time this page is created.
                r.waterCalc = table.Integer("RATESFLAG");
            }
        }
    }
    m_localBox.classLetters = "A";
    m_localBox.searchByCode = false;
    m_waterBox.classLetters = "W";
    m_waterBox.searchByCode = false;
    // The exchange in the base call ran before the lookups, so a second one is needed to show the
    // names found.
    UpdateData(FALSE);
    return TRUE;
}

// The common path for a code typed and left and for a company picked from the lookup. An unknown
// code gives no message here; the flag makes OnKillActive refuse to leave the page.
void CSalesDetailsPage5::RefreshLocalAuthority() {
    CSalesDetailsSheet& sheet = Sheet();
    ContractDetailsRecord& r = Record();
    UpdateData(TRUE);
    sheet.m_localAuthorityInvalid = false;
    // If the table cannot be opened, the details on show are left as they are and the code is not
    // marked invalid.
    if (AuthorityTable table(sheet.Session()); table) {
        bool found = false;
        if (!r.localAuthority.IsEmpty() && table.Seek(r.localAuthority)) {
            // A record marked deleted still counts here.
            found = true;
            m_authorityName = table.Text("NAME");
            m_authorityPhone = table.Text("TEL");
            m_authorityFax = table.Text("FAX");
            m_authorityAddress = {table.Text("ADD1"), table.Text("ADD2"), table.Text("ADD3")};
        }
        if (!found) {
            m_authorityName.Empty();
            m_authorityPhone.Empty();
            m_authorityFax.Empty();
            m_authorityAddress = {};
            // A blank code empties the details as an unknown one does, but it is a permitted value
            // and so is not marked invalid.
            if (!r.localAuthority.IsEmpty()) sheet.m_localAuthorityInvalid = true;
        }
    }
    UpdateData(FALSE);
}

void CSalesDetailsPage5::OnLocalAuthorityKillFocus() {
    if (m_bCancelling) return;
    RefreshLocalAuthority();
}

LRESULT CSalesDetailsPage5::OnCompanyPicked(WPARAM, LPARAM) {
    if (!m_bCancelling) RefreshLocalAuthority();
    return 0;
}

void CSalesDetailsPage5::OnWaterAuthorityKillFocus() {
    if (m_bCancelling) return;
    CSalesDetailsSheet& sheet = Sheet();
    ContractDetailsRecord& r = Record();
    UpdateData(TRUE);
    sheet.m_waterAuthorityInvalid = false;
    if (AuthorityTable table(sheet.Session()); table) {
        if (!r.waterAuthority.IsEmpty() && table.Seek(r.waterAuthority) && !table.Deleted()) {
            m_waterName = table.Text("NAME");
            r.waterCalc = table.Integer("RATESFLAG");
        } else {
            m_waterName.Empty();
            // With no water record to say which calculation applies, the former kind is reduced to
            // off or on: 0 stays 0, and 2 or 3 becomes 1.
            r.waterCalc = r.waterCalc > 0 ? 1 : 0;
            if (!r.waterAuthority.IsEmpty()) sheet.m_waterAuthorityInvalid = true;
        }
    }
    // Unlike the local authority, a wrong water code is reported at once. The flag stays set until
    // a later lookup clears it, so OnKillActive still refuses if the user moves on without
    // correcting it.
    if (sheet.m_waterAuthorityInvalid) {
        AfxMessageBox("Invalid Water Authority Code.", MB_OK);
        m_waterBox.SetFocus();
    }
    UpdateData(FALSE);
}

void CSalesDetailsPage5::OnOwnerKillFocus() {
    if (m_bCancelling) return;
    UpdateData(TRUE);
    Record().owner30June = ProperCaseName(Record().owner30June, false);
    UpdateData(FALSE);
}

void CSalesDetailsPage5::OnUsageKillFocus() {
    ContractDetailsRecord& r = Record();
    // Saved before the exchange overwrites it, so that a refused choice can be put back.
    const int before = r.usage;
    UpdateData(TRUE);
    if (r.usage == kUsageBusiness &&
        !(Sheet().Session().UserRights.UserConfiguration & kBusinessSettlementsEnabled)) {
        AfxMessageBox("Selecting Business Settlement is invalid as it has not been enabled.", MB_OK);
        // The old usage goes back to the record and the list, and the method returns before any
        // occupancy tick or amount is cleared.
        r.usage = before;
        UpdateData(FALSE);
        m_usageList.SetFocus();
        return;
    }
    if (!OccupancyAllowed(r.usage)) r.ownerOccupies = r.buyerOccupies = 0;
    const bool business = r.usage == kUsageBusiness;
    // The sheet's first page owns the goodwill, stock and plant boxes, so it is told directly and
    // does not have to be the active page.
    Sheet().m_page1.EnableBusinessAmounts(business);
    // This resets the record. The boxes on the first page are brought into line by its Activated
    // method when the user returns there.
    if (!business) r.stock = r.plant = r.goodwill = "0.00";
    UpdateData(FALSE);
}

void CSalesDetailsPage5::OnOccupancyClicked() {
    UpdateData(TRUE);
    // Where the usage does not allow occupancy, a tick is taken out of the record and vanishes
    // from the screen with the exchange that follows.
    if (!OccupancyAllowed(Record().usage)) Record().ownerOccupies = Record().buyerOccupies = 0;
    UpdateData(FALSE);
}

BOOL CSalesDetailsPage5::OnKillActive() {
    if (m_bCancelling) return FALSE;
    // The test relies on flags set by the latest lookup and does not search the table again. A
    // lookup has to run after each change of a code for them to be right.
    if (Sheet().m_waterAuthorityInvalid) {
        AfxMessageBox("Water Authority Code is invalid", MB_OK);
        m_waterBox.SetFocus();
        return FALSE;
    }
    if (Sheet().m_localAuthorityInvalid) {
        AfxMessageBox("Local Authority Code is invalid", MB_OK);
        m_localBox.SetFocus();
        return FALSE;
    }
    return CNewPropertyPage::OnKillActive();
}

void CSalesDetailsPage5::OnCancel() {
    m_bCancelling = true;
    CNewPropertyPage::OnCancel();
}

// ---- The sheet -------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSalesDetailsSheet, CNewPropertySheet)

CSalesDetailsSheet::CSalesDetailsSheet(CSettlementDoc& doc, CWnd* pParentWnd)
    : CNewPropertySheet("Contract Details", pParentWnd), m_doc(doc) {
    // The pages are members of the sheet and are added by address, in the order in which the
    // navigator lists them. The list type is spelled out because the pages are of different
    // classes, from which no common type could be deduced.
    for (CXTPPropertyPage* page : std::initializer_list<CXTPPropertyPage*>{
             &m_page1, &m_page2, &m_page3, &m_page4, &m_page5, &m_page6, &m_page7, &m_page8})
        AddPage(page);
    auto* navigator = new CXTPPropertyPageListNavigator;
    navigator->SetListStyle(xtpListBoxOffice2007);
    SetNavigator(navigator);
}

CSalesDetailsSheet::~CSalesDetailsSheet() = default;

void CSalesDetailsSheet::OnApplyNow() {
    // A page's boxes are exchanged when the user leaves it, so just the active page can hold
    // entries that the record lacks. This brings the record up to date and then clears the
    // modified mark on every page; it writes to no table itself.
    if (CXTPPropertyPage* active = GetActivePage()) active->UpdateData(TRUE);
    for (int i = 0; i < GetPageCount(); ++i) GetPage(i)->SetModified(FALSE);
}
