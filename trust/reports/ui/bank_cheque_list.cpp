// The bank cheque list page and its printer: see bank_cheque_list.h.
#include "trust/reports/ui/bank_cheque_list.h"

#include "controls/grid_report/print_grid_report.h"
#include "core/installation.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xbase/xbase.h"
#include "trust/reports/report_output.h"
#include "trust/reports/ui/resources.h"
#include "trust/trust_tables.h"

#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

namespace trust::reports {

// Turns the trust cheque log into a printed request for bank cheques. PrintBankChequeList passes
// the firm's variants to FillBankChequeList, which gathers the bank's details for the heading, has
// PendingBankCheques fold the log into one row per cheque number, and adds the totals and
// signature lines. Only then does the report go to StoreReport. A false from the fill means the
// log held no pending entry, and it leads to the message instead of a report.
const char kBankChequeListNothingToPrint[] = "Bank Cheque List - Nothing to Print";

namespace {

// Each word carries its own trailing blank, so the pieces are joined without separators. Entry 0
// is empty, so a zero digit adds nothing.
const char* const kUnits[] = {"", "one ", "two ", "three ", "four ", "five ", "six ", "seven ", "eight ", "nine "};
const char* const kTeens[] = {"ten ",     "eleven ",  "twelve ",    "thirteen ", "fourteen ",
                              "fifteen ", "sixteen ", "seventeen ", "eighteen ", "nineteen "};
// The two empty entries keep the index equal to the tens digit: 0 needs no word, and 10 to 19 are
// taken from kTeens instead.
const char* const kTens[] = {"", "", "twenty ", "thirty ", "forty ", "fifty ", "sixty ", "seventy ", "eighty ", "ninety "};

// One group of three digits.
CString GroupWords(int group) {
    // The group must lie in 0 to 999, since its hundreds digit indexes a table of ten. 342 gives
    // "three hundred forty two ".
    CString words;
    const int hundreds = group / 100, lastTwo = group % 100;
    if (hundreds) words += CString(kUnits[hundreds]) + "hundred ";
    // The teens have single words, so they cannot be put together from a tens and a units word:
    // 215 leaves 15, which takes kTeens[5], "fifteen ".
    if (lastTwo >= 10 && lastTwo <= 19) {
        words += kTeens[lastTwo - 10];
    } else {
        words += kTens[lastTwo / 10];
        words += kUnits[lastTwo % 10];
    }
    return words;
}

// Whole dollars; "" for 0.
CString DollarWords(unsigned long long dollars) {
    constexpr unsigned long long kBillion = 1000000000ULL;
    CString words;
    // The part above the billions is spelt by recursion, so 1,000,000,000,000 becomes
    // DollarWords(1000) and then "billion ". The remainder is below a billion, which keeps the
    // millions group within three digits for GroupWords.
    if (dollars >= kBillion) {
        words = DollarWords(dollars / kBillion) + "billion ";
        dollars %= kBillion;
    }
    static const char* const scales[] = {"million ", "thousand ", ""};
    // 1,234,567 splits into 1, 234 and 567. A zero group is skipped together with its scale word,
    // so 5,000,000 gives "five million " with no "thousand ".
    const int groups[] = {int(dollars / 1000000), int(dollars / 1000 % 1000), int(dollars % 1000)};
    for (int i = 0; i < 3; ++i)
        if (groups[i]) words += GroupWords(groups[i]) + scales[i];
    return words;
}

using mfc::ui::DialogBuilder;

}  // namespace

CString ChequeListAmountInWords(double amount) {
    // Working in whole cents lets a rounding carry reach the dollars: 1.999 becomes 200 cents,
    // hence two dollars and 00 cents, never 1 dollar and 100 cents.
    const long long cents = std::llround(amount * 100.0);
    // The sign is taken off in unsigned arithmetic, which is defined even for the lowest long
    // long, where a signed negation would overflow.
    const unsigned long long magnitude =
        cents < 0 ? 0ULL - static_cast<unsigned long long>(cents) : static_cast<unsigned long long>(cents);
    CString centText;
    centText.Format("%02llu", magnitude % 100);
    CString text;
    text.Format("%s%s Dollars and %s Cents", cents < 0 ? "minus " : "", (LPCTSTR)DollarWords(magnitude / 100),
                (LPCTSTR)centText);
    return text;
}

BankChequeListVariants BankChequeListVariants::ForFirm(const CString& firmCode) {
    BankChequeListVariants v;
    v.landscape = FirmSelectsBankChequeListLandscape(firmCode);
    v.referenceColumn = FirmSelectsBankChequeListReference(firmCode);
    return v;
}

void RegisterBankChequeListResources() {
    // The flag covers the template alone; RegisterResources is called every time. The page's
    // constructor calls this function before it hands the dialog id to its base class.
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        DialogBuilder d(kDialogBankChequeList, "Bank Cheque List", 0, 0, 205, 177);
        d.Style(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU).Font("MS Shell Dlg", 8);
        d.LText("About to Print Bank Cheque List. Continue?", IDC_STATIC, 7, 7, 191, 10);
        d.AutoCheckBox("Save CSV File", kIdcChequeListSaveCsv, 7, 24, 61, 10, WS_TABSTOP);
        d.PushButton("Print", kIdcChequeListPrint, 148, 156, 50, 14, WS_TABSTOP);
        d.Register();
    });
    RegisterResources();
}

}  // namespace trust::reports

using namespace trust;
using namespace trust::reports;

namespace {

// The one trustacc record's details; all empty when the table does not open.
struct BankDetails {
    CString time, attention, fax, branch, name, account, number, line1, line2;
};

// Takes the first record in the table's order. On a failed open or an empty table the heading is
// still built, from empty strings.
BankDetails ReadBankDetails(CSettlementDoc& doc) {
    BankDetails b;
    TableHandle account;
    if (OpenTable(doc, account.Slot(), kTrustaccTable, 0) != 1) return b;
    DATA4* a = account.get();
    if (d4top(a) != r4success || d4eof(a)) return b;
    b.time = FieldTextTrimmed(a, "BANKTIME");
    b.attention = FieldTextTrimmed(a, "BANKATTN");
    b.fax = FieldTextTrimmed(a, "BANKFAXN");
    b.branch = FieldTextTrimmed(a, "BANKBRANCH");
    b.name = FieldTextTrimmed(a, "BANKNAME");
    b.account = FieldTextTrimmed(a, "BANKACCOUN");
    // These three are read without the trimming the others get, so FillBankChequeList tests the
    // two lines through TrimBoth, and a line of blanks counts as empty.
    b.number = FieldText(a, "BANKNUMBER");
    b.line1 = FieldText(a, "BANKLINE1");
    b.line2 = FieldText(a, "BANKLINE2");
    return b;
}

CString RequestHeading(const BankDetails& b) {
    CString heading = "Date\t: " + NowStampText().Left(10);
    heading += "\nFax Number\t: " + b.fax;
    heading += "\nBank\t: " + b.name;
    heading += "\nBranch\t: " + b.branch;
    heading += "\nWithdrawn from\t: " + b.account;
    heading += "\nAccount Number\t: " + b.number;
    CString attention;
    attention.Format("\n\nAttention : %s", b.attention.IsEmpty() ? "Anyone Please" : (LPCTSTR)b.attention);
    heading += attention;
    CString pickUp;
    // A pick-up time needs at least five characters, such as "10:30"; anything shorter prints the
    // blank to be filled in by hand.
    pickUp.Format("\nPlease prepare the following Bank Cheques to be picked up at %s",
                  b.time.GetLength() > 4 ? (LPCTSTR)b.time : "___:___");
    return heading + pickUp;
}

// One cheque number while it is being summed. The payee and reference come from its first pending
// entry, whereas net gathers amounts from entries before and after that one.
struct ChequeRow {
    CString payee, reference;
    double net = 0;
};

// The walk of design note 3. `anyPending` tells whether the log holds a pending bank cheque
// at all, listed or not.
std::vector<ChequeRow> PendingBankCheques(DATA4* log, bool& anyPending) {
    std::vector<ChequeRow> rows;
    anyPending = false;
    // inNumber marks that a first entry has been met, so no value of NUMBER has to be reserved to
    // mean "none yet".
    bool inNumber = false, pending = false;
    double number = 0;
    ChequeRow row;
    // Rounding comes before the test because sums of doubles leave residues: 0.10 + 0.20 - 0.30 is
    // slightly above zero and would otherwise list a cheque of 0.00.
    auto close = [&] {
        row.net = RoundAmount(row.net, 2);
        if (pending && row.net > 0) rows.push_back(row);
    };
    for (int rc = d4top(log); rc == r4success && !d4eof(log); rc = d4skip(log, 1)) {
        if (d4deleted(log)) continue;
        const double entryNumber = FieldDouble(log, "NUMBER");
        // A change of number closes the sum before it and starts a fresh one. This depends on the
        // selected tag: in another order a number could come up twice and be listed with partial
        // sums.
        if (!inNumber || entryNumber != number) {
            if (inNumber) close();
            inNumber = true;
            number = entryNumber;
            pending = false;
            row = ChequeRow();
        }
        // A reset entry can open its number but adds no amount and no payee. A number with nothing
        // but reset entries therefore closes with pending false and is dropped.
        if (FieldTrue(log, "RESETFLAG")) continue;
        const double amount = FieldDouble(log, "AMOUNT");
        // The first pending entry names the row and its amount always counts; later entries of the
        // number only add to the net unless they are electronic. A bank cheque of 500.00, an
        // adjustment of -120.00 and an electronic 75.00 give 380.00.
        if (!pending && FieldTrue(log, "BANKCHFLAG")) {
            pending = anyPending = true;
            CString payee = FieldText(log, "NAME");
            payee.Replace("B/C To ", "");
            payee.TrimRight();
            row.payee = payee;
            row.reference = TrimBoth(FieldText(log, "REFNUM"));
            row.net += amount;
        } else if (!FieldTrue(log, "EFTCHQ")) {
            row.net += amount;
        }
    }
    // The last number has no successor to close it, so it is closed here; an empty log has nothing
    // to close.
    if (inNumber) close();
    return rows;
}

// SetCell writes to the last row added, so AddRows(report, 3) followed by SetCell leaves two blank
// rows above the text.
void AddRows(CPrintGridReport& report, int count) {
    for (int i = 0; i < count; ++i) report.AddRow();
}

}  // namespace

IMPLEMENT_DYNAMIC(CTrustPrintBankcChequeList, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CTrustPrintBankcChequeList, CNewPropertyPage)
    ON_BN_CLICKED(kIdcChequeListPrint, OnPrint)
END_MESSAGE_MAP()

CTrustPrintBankcChequeList::CTrustPrintBankcChequeList(CSettlementDoc& doc)
    : CNewPropertyPage((RegisterBankChequeListResources(), IDD)), m_doc(doc) {}

CTrustPrintBankcChequeList::~CTrustPrintBankcChequeList() = default;

bool CTrustPrintBankcChequeList::PrintBankChequeList(int saveCsv) {
    CPrintGridReport report;
    if (!FillBankChequeList(report, BankChequeListVariants::ForFirm(m_doc.GetFirmCode(false)))) {
        ShowMessageBox(kBankChequeListNothingToPrint, MB_OK);
        return false;
    }
    StoreReport(m_doc, report, m_doc.GetScratchFolder() + "\\TrustBankCheckList.pdf", saveCsv == 1);
    return true;
}

bool CTrustPrintBankcChequeList::FillBankChequeList(CPrintGridReport& report, const BankChequeListVariants& variants) {
    const BankDetails bank = ReadBankDetails(m_doc);
    TableHandle log;
    if (!OpenIndexedTable(m_doc, log, kLchequeTable, kLchequeNumIndex)) return true;
    bool anyPending = false;
    const std::vector<ChequeRow> cheques = PendingBankCheques(log.get(), anyPending);
    log.Close();
    // Tests the flag and not the rows: when every pending cheque nets to zero, the report is still
    // made, with "0 Cheque Total" and a total of 0.00.
    if (!anyPending) return false;

    report.Title.Format("%s - Trust Account Bank Cheque List", (LPCTSTR)m_doc.GetFirmName());
    report.FontSize = 10;
    report.HeaderText = RequestHeading(bank);
    std::vector<std::pair<const char*, int>> columns{{"Made Payable to", 420}, {"Amount $", 70}, {" Bank Cheque", 80}};
    if (variants.referenceColumn) columns.push_back({" Ref #", kChequeListReferenceWidth});
    AddReportColumns(report, columns, {2});

    // Adds the nets already rounded to cents, so the total agrees with the amounts printed above
    // it. The words below are made from this same total.
    double total = 0;
    for (const ChequeRow& cheque : cheques) {
        report.AddRow();
        report.SetCell(1, cheque.payee);
        report.SetCell(2, FormatMoney(cheque.net), 1);
        report.SetCell(3, " _______________");
        if (variants.referenceColumn) report.SetCell(4, cheque.reference);
        total += cheque.net;
    }

    report.AddRow();
    report.SetCell(2, "---------------", 1);
    report.AddRow();
    CString count;
    count.Format("%d Cheque Total", int(cheques.size()));
    report.SetCell(1, count, 1);
    report.SetCell(2, FormatMoney(total), 1);
    report.AddRow();
    report.SetCell(1, "Total Amount");
    report.AddRow();
    report.SetCell(1, ChequeListAmountInWords(total));
    if (!TrimBoth(bank.line1).IsEmpty()) {
        AddRows(report, 3);
        report.SetCell(1, bank.line1);
    }
    if (!TrimBoth(bank.line2).IsEmpty()) {
        report.AddRow();
        report.SetCell(1, bank.line2);
    }
    AddRows(report, 3);
    report.SetCell(1, "Authorised Signature __________________________");
    AddRows(report, 5);
    report.SetCell(1, "Bank Authorised Signature __________________________");
    report.SetCell(3, "Bank Use Only");
    report.Orientation = variants.landscape ? 2 : 1;
    return true;
}

void CTrustPrintBankcChequeList::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, kIdcChequeListSaveCsv, m_bSaveCsv);
    DDX_Control(pDX, kIdcChequeListPrint, m_printButton);
}

BOOL CTrustPrintBankcChequeList::OnInitDialog() {
    // The base call runs the data exchange that attaches m_printButton to its control, so the
    // bitmap can only be set after it.
    CNewPropertyPage::OnInitDialog();
    m_printButton.SetBitmap(CSize(0, 0), kBitmapPrint);
    return TRUE;
}

void CTrustPrintBankcChequeList::OnPrint() {
    // Brings the check box's state into m_bSaveCsv, which would otherwise still hold its earlier
    // value.
    UpdateData(TRUE);
    PrintBankChequeList(m_bSaveCsv);
}
