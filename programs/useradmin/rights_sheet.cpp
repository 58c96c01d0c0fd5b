// The rights words and their sheet: see rights_sheet.h.
#include "programs/useradmin/rights_sheet.h"

#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/resources.h"

#include <map>
#include <mutex>

namespace useradmin {

// Shown by CFlagsPage::OnCommand when the box for trust bit 0x0800 is ticked. It has only an OK
// button, so it informs the user and does not undo the tick.
const char* const kTrustSetupWarning =
    "The setting of this option will allow the user to have full access to trust\n"
    "such as Create & Delete Ledgers that could be dangerous.\n\n"
    "Please make sure that you use this option with care";

namespace {

// Dialog units: a box is 10 high, so a row of 13 leaves a gap of 3 below it.
constexpr int kRowHeight = 13, kTop = 8, kPageWidth = 300;

// The order of the list sets the place on the page and the control id, while the bit is given
// separately, so rows can be moved without changing what is stored. The 13 boxes on the left and
// the 3 on the right cover all 16 bits of the word.
std::vector<RightsBox> ReportBoxes() {
    std::vector<RightsBox> b;
    for (auto [bit, label] : std::initializer_list<std::pair<unsigned, const char*>>{
             {0x0080, "&Print Properties"}, {0x0040, "&New Files"}, {0x0010, "&File Status"},
             {0x0002, "&Delayed Settlements"}, {0x1000, "&Settlement Date"}, {0x2000, "S&ettlement Fees"},
             {0x0400, "&Rep Settlements"}, {0x0800, "Sale &Commissions"}, {0x0004, "Deposit &Less Commission"},
             {0x4000, "Stamp D&uty Assessment"}, {0x0008, "D&isbursements"}, {0x8000, "&Yearly Report"},
             {0x0001, "&Archive Report"}})
        b.push_back({kRepFlag, bit, label, 0});
    for (auto [bit, label] : std::initializer_list<std::pair<unsigned, const char*>>{
             {0x0100, "Refer &By Report"}, {0x0200, "Rep A&genda Report"}, {0x0020, "&Managers Report"}})
        b.push_back({kRepFlag, bit, label, 1});
    return b;
}

// This page serves two words: the left column holds all 16 bits of kTrustFlag, the right column
// the reports of kTrepFlag. The last two values of the second entry are gapBefore = false and
// hidden = true.
std::vector<RightsBox> TrustBoxes() {
    std::vector<RightsBox> b = {{kTrustFlag, 0x0800, "Access Trust &Setup Screens", 0},
                                {kTrustFlag, 0x0400, "Access Trust &Report Screens", 0, false, true}};
    for (auto [bit, label] : std::initializer_list<std::pair<unsigned, const char*>>{
             {0x4000, "Access IBA Screens"}, {0x0200, "Send Che&ques"}, {0x0080, "Rece&ive Receipts"},
             {0x0008, "&EFT Payments"}, {0x0010, "&Journal Entries/Fees"}, {0x0002, "&Auto Journal/Payments"},
             {0x0001, "Adj&ust Cheques/Receipts"}, {0x0004, "Ca&ncel Cheques/Receipts"},
             {0x0100, "Re&print Cheques/Receipts"}, {0x0020, "Present/Unpresen&t Cheq/Rec"},
             {0x0040, "Print C&heques/Receipts"}, {0x1000, "Lock &Trust"}, {0x8000, "Override Uncleared Funds"},
             {0x2000, "Journal to Holding Ledger"}})
        b.push_back({kTrustFlag, bit, label, 0});
    const char* const reports[] = {"Show Status",           "End Of Day Report",         "End Of Month Report",
                                   "End Of Year Report",    "Print Daily Logs",          "Print Deposit Slip",
                                   "Print Bank Statement",  "Print Trial Balance",       "Print Unpresented List",
                                   "Print ReconcilationReport", "Print Bank Cheque List", "Print Deleteable Ledger Report",
                                   "Print Negative Ledger Report", "Print Trans Log Report"};
    // The label's position is its bit: "Show Status" is 0x0001 and the fourteenth, "Print Trans
    // Log Report", is 0x2000. Reordering the labels would therefore change the meaning of stored
    // words. Bits 0x4000 and 0x8000 have no box and come back as 0 after OK.
    for (int i = 0; i < 14; ++i) b.push_back({kTrepFlag, 1u << i, reports[i], 1});
    return b;
}

std::vector<RightsBox> NorvaBoxes() {
    const char* const labels[] = {"&Backup",        "&Restore",         "&Email",          "&Company List",
                                  "R&ep List",      "Re&ferby List",    "&Word Processor", "&Settlement Book",
                                  "Settlement &Quote", "Archi&ve Search", "E&xport File Data", "S&can Document",
                                  "U&pload to Web", "&Import Extract",  "&Title Register", "&Subdivision Creation"};
    std::vector<RightsBox> b;
    // Here too the position is the bit. Labels 0 to 12 go left and 13 to 15 right, so "&Import
    // Extract" is 0x2000 at the top of the right column.
    for (int i = 0; i < 16; ++i) b.push_back({kNorvaFlag, 1u << i, labels[i], i < 13 ? 0 : 1});
    return b;
}

// Bit 0x0040 has no box, so a rebuilt word never contains it. The gap sets the three letter rights
// apart from the others.
std::vector<RightsBox> SetupBoxes() {
    return {{kSetupFlag, 0x0001, "&Reindex", 0},
            {kSetupFlag, 0x0002, "&Purge", 0},
            {kSetupFlag, 0x0004, "&Lookup List", 0},
            {kSetupFlag, 0x0008, "&Rates Library", 0},
            {kSetupFlag, 0x0010, "&TaxCode", 0},
            {kSetupFlag, 0x0020, "&Change Ref Number", 0},
            {kSetupFlag, 0x0080, "&FTP Details", 0},
            {kSetupFlag, 0x0200, "&Allow User To Amend Letters", 0, true},
            {kSetupFlag, 0x0100, "&Allow User To Hide Letters", 0},
            {kSetupFlag, 0x0400, "&Allow User To Delete Letters", 0}};
}

// The boxes do not follow bit order: 0x0400 stands before 0x0200 and 0x0100. Bits 0x4000 and
// 0x8000 have no box here.
std::vector<RightsBox> MiscBoxes() {
    return {{kMiscFlag, 0x0001, "&Do not allow the user to delete or edit the notepad", 0},
            {kMiscFlag, 0x0002, "Do not allow the user to delete the refer by list", 0},
            {kMiscFlag, 0x0004, "Close Documents After Printing", 0},
            {kMiscFlag, 0x0008, "Close Documents Before Merging", 0},
            {kMiscFlag, 0x0010, "Display Settlement Fees", 0},
            {kMiscFlag, 0x0020, "Allow Journalling From System Ledger", 0},
            {kMiscFlag, 0x0040, "Allow user to discount", 0},
            {kMiscFlag, 0x0080, "Allow PDF Emailing", 0},
            {kMiscFlag, 0x0400, "Allow PDF Fax", 0},
            {kMiscFlag, 0x0200, "Allow PDF Save", 0},
            {kMiscFlag, 0x0100, "Allow PDF Print", 0},
            {kMiscFlag, 0x0800, "Allow PDF Archive", 0},
            {kMiscFlag, 0x2000, "Allow View of Trust Reports", 0},
            {kMiscFlag, 0x1000, "Allow View of Settlement Reports", 0}};
}

// The page's template: its boxes in their columns, from the top.
void RegisterPage(UINT id, const char* caption, const std::vector<RightsBox>& boxes) {
    // Pages are constructed again for every sheet, but a template is registered only for the first
    // page with its id. The caption and boxes of later calls with that id are ignored, so a page's
    // list must not vary between calls. The lock covers both the test and the registration.
    static std::mutex mutex;
    static std::map<UINT, bool> done;
    std::lock_guard<std::mutex> lock(mutex);
    if (done[id]) return;
    done[id] = true;
    int rows[2] = {0, 0};
    for (const RightsBox& box : boxes) rows[box.column] += 1 + (box.gapBefore ? 1 : 0);
    // The longer column decides the height. The setup page has 10 boxes and one gap, 11 rows,
    // which gives 8 + 13 * 11 + 8 = 159; shorter pages are raised to 120.
    const int height = kTop + kRowHeight * std::max(rows[0], rows[1]) + 8;
    mfc::ui::DialogBuilder b(id, caption, 0, 0, kPageWidth, std::max(height, 120));
    b.Style(WS_CHILD | DS_CONTROL).Font("MS Shell Dlg", 8);
    const bool twoColumns = rows[1] > 0;
    // With two columns a box is 300 / 2 - 12 = 138 wide and the columns start at 10 and 160; a
    // single column may use 280.
    const int columnWidth = twoColumns ? kPageWidth / 2 - 12 : kPageWidth - 20;
    int at[2] = {0, 0};
    for (size_t i = 0; i < boxes.size(); ++i) {
        const RightsBox& box = boxes[i];
        // A gap skips one row before the box. On the setup page "&Allow User To Amend Letters"
        // follows seven boxes, so it moves from row 7 to row 8 and stands at y = 8 + 13 * 8 = 112.
        if (box.gapBefore) ++at[box.column];
        const int x = 10 + box.column * (kPageWidth / 2);
        const int y = kTop + kRowHeight * at[box.column];
        // The hidden box takes no row: the next box stands where it is.
        if (!box.hidden) ++at[box.column];
        // The id counts every box, hidden ones too, because DoDataExchange and OnCommand turn ids
        // back into positions in m_boxes.
        b.AutoCheckBox(box.label, CFlagsPage::kFirstBox + int(i), x, y, columnWidth, 10,
                       WS_TABSTOP);
        // The hidden box remains a real control, so the data exchange can set it and read it back
        // unchanged.
        if (box.hidden) b.Not(WS_VISIBLE);
    }
    b.Register();
}

}  // namespace

// Drops everything above bit 15, including the sign bits of a negative value: -1 becomes 0xFFFF
// and -32768 becomes 0x8000.
unsigned StoredRightsWord(long value) { return static_cast<unsigned>(value) & 0xFFFFu; }

IMPLEMENT_DYNAMIC(CFlagsPage, CXTPPropertyPage)

CFlagsPage::CFlagsPage(UINT templateId, const char* caption, std::vector<RightsBox> boxes, const RightsWords& words)
    : CXTPPropertyPage((RegisterPage(templateId, caption, boxes), templateId)), m_boxes(std::move(boxes)) {
    // Reads m_boxes because the parameter of nearly the same name has already been moved from.
    // With the report word 0x1092, the boxes for 0x1000, 0x0080, 0x0010 and 0x0002 start ticked
    // and the others clear.
    for (const RightsBox& box : m_boxes) m_checks.push_back((words[box.word] & box.bit) ? 1 : 0);
}

// Runs in both directions: it fills the controls when the page opens and reads them back later.
// The states are int because DDX_Check needs a reference to one.
void CFlagsPage::DoDataExchange(CDataExchange* pDX) {
    CXTPPropertyPage::DoDataExchange(pDX);
    for (size_t i = 0; i < m_boxes.size(); ++i) DDX_Check(pDX, kFirstBox + int(i), m_checks[i]);
}

// Works from m_checks, not from the controls, so a page the user never opened still contributes
// the states its constructor took from the words. Bits are only added, which lets several boxes
// and pages fill the same array.
void CFlagsPage::AddCheckedBits(RightsWords& words) const {
    for (size_t i = 0; i < m_boxes.size(); ++i)
        if (m_checks[i]) words[m_boxes[i].word] |= m_boxes[i].bit;
}

BOOL CFlagsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const BOOL handled = CXTPPropertyPage::OnCommand(wParam, lParam);
    // An automatic check box has already toggled when BN_CLICKED arrives, so the state read below
    // is the new one and the warning appears on ticking, not on clearing.
    if (HIWORD(wParam) == BN_CLICKED && id >= kFirstBox && id < kFirstBox + int(m_boxes.size())) {
        const RightsBox& box = m_boxes[size_t(id - kFirstBox)];
        // The word is compared as well as the bit, since 0x0800 also occurs in other words, such
        // as "Sale &Commissions" in the report word.
        if (box.word == kTrustFlag && box.bit == 0x0800 && IsDlgButtonChecked(id) == BST_CHECKED)
            AfxMessageBox(kTrustSetupWarning, MB_OK);
    }
    return handled;
}

// Each page passes its own IDD, which is both its template id and the key under which RegisterPage
// remembers it; two pages sharing one would show the same template.
CReportFlags::CReportFlags(const RightsWords& words) : CFlagsPage(IDD, "Report Flags", ReportBoxes(), words) {}
CTrustFlags::CTrustFlags(const RightsWords& words) : CFlagsPage(IDD, "Trust Flags", TrustBoxes(), words) {}
CNorvaFlags::CNorvaFlags(const RightsWords& words) : CFlagsPage(IDD, "Settlement Flags", NorvaBoxes(), words) {}
CSetupFlags::CSetupFlags(const RightsWords& words) : CFlagsPage(IDD, "Setup Flags", SetupBoxes(), words) {}
CMiscFlags::CMiscFlags(const RightsWords& words) : CFlagsPage(IDD, "Misc Flags", MiscBoxes(), words) {}

IMPLEMENT_DYNAMIC(CFlagsPropertySheet, CXTPPropertySheet)

CFlagsPropertySheet::CFlagsPropertySheet(const RightsWords& words, CWnd* parent)
    : CXTPPropertySheet("User Flags", parent),
      m_report(words),
      m_trust(words),
      m_norva(words),
      m_setup(words),
      m_misc(words) {
    // Without an Apply button there is one moment of acceptance, OK, after which the caller
    // fetches the result through Rebuilt.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // The order of the calls is the order of the tabs. The sheet keeps pointers to the pages,
    // which is why they are members and live as long as it does.
    AddPage(&m_report);
    AddPage(&m_trust);
    AddPage(&m_norva);
    AddPage(&m_setup);
    AddPage(&m_misc);
}

CFlagsPropertySheet::~CFlagsPropertySheet() = default;

// Starts with all six words at 0 and lets each page add its bits; the trust page supplies both
// kTrustFlag and kTrepFlag, so five pages fill six words.
RightsWords CFlagsPropertySheet::Rebuilt() const {
    RightsWords words{};
    // The casts give the list one element type; the five pages are of different classes, and the
    // loop could not deduce a common one.
    for (const CFlagsPage* page : {static_cast<const CFlagsPage*>(&m_report), static_cast<const CFlagsPage*>(&m_trust),
                                   static_cast<const CFlagsPage*>(&m_norva), static_cast<const CFlagsPage*>(&m_setup),
                                   static_cast<const CFlagsPage*>(&m_misc)})
        page->AddCheckedBits(words);
    return words;
}

}  // namespace useradmin
