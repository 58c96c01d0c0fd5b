// The Settlement Instructions window and its command: see settlement_instructions_window.h.
#include "calc/ui/settlement_instructions_window.h"

#include "calc/ui/sheet_buttons.h"
#include "controls/resources.h"
#include "core/money.h"
#include "core/settlement_doc.h"
#include "core/user_message.h"
#include "platform/mfc/ui/app.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "shell/command_context.h"
#include "shell/command_ids.h"

#include <mutex>

namespace calc {

namespace {

using mfc::ui::DialogBuilder;
using K = InstructionControl;

// Runs a three-page property sheet over one SettlementInstructions value that the sheet owns.
// Tables of control kind, id and field name drive a single page class: the constructor makes the
// control wrappers, DoDataExchange moves text and ticks by field name, and the amount and tick
// handlers add up the totals. The command loads the value before the sheet opens and saves it
// after OK, going round again while the record is in use. The dialog templates use the same ids as
// the tables, so an id must change in both places.
constexpr UINT kBitmapCancel = 13;
constexpr UINT kBitmapOk = 28;
constexpr UINT kBitmapBooking = 34;

constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_TABSTOP;
constexpr DWORD kAmount = ES_RIGHT | ES_AUTOHSCROLL | WS_TABSTOP;
// The user can't type in these boxes, but the exchange still reads them back into the values like
// the editable ones.
constexpr DWORD kShown = ES_AUTOHSCROLL | ES_READONLY;

// Indexed by document row on both sides. Row 5 uses its label as the caption of a check box; the
// others are plain text to the left of an edit box.
const char* const kDocumentLabels[6] = {"Certificate of Title Vol/Folio #", "Discharge Mortgage #",
                                         "Discharge Mortgage #", "Withdrawal Caveat #",
                                         "Registrar of Titles $", "Transfer of Land"};

// The entries with a null field have no name to look up: DoDataExchange knows the five shown boxes
// by their ids and takes the tick as stampFirst. A further shown box with a null field would need
// its own case there.
std::vector<InstructionBox> PageOneBoxes() {
    std::vector<InstructionBox> boxes = {{K::Shown, 2506, nullptr}, {K::Shown, 2165, nullptr},
                                         {K::Shown, 2497, nullptr}, {K::Shown, 2499, nullptr},
                                         {K::Shown, 2498, nullptr}, {K::Tick, 2537, nullptr},
                                         {K::Search, kIdcSearch, "SEARCHFLAG"}, {K::Payout, kIdcPayoutCollect, "PAYOUTFLAG"}};
    static const char* const parties[6] = {"PARTY1", "PARTY2", "PARTY3", "PARTY4", "PARTY5", "PARTY6"};
    // The six boxes take ids 2059 to 2064, the same run that RegisterPageOne lays out, each
    // limited to 50 characters.
    for (int i = 0; i < 6; ++i) boxes.push_back({K::Names, 2059 + i, parties[i], 50});
    for (const auto& [id, field] : std::initializer_list<std::pair<int, const char*>>{
             {2077, "PAYOUTPLAC"}, {2076, "PAYOUTDATE"}, {2078, "PAYOUTTIME"}, {2074, "PAYOUTNUM"},
             {1297, "COLLECPLAC"}, {1296, "COLLECDATE"}, {1298, "COLLECTIME"}, {1295, "COLLECNUM"}})
        boxes.push_back({K::Shown, id, field});
    return boxes;
}

// Pages 2 and 3: the cheque lines, the totals and the document rows of one side.
std::vector<InstructionBox> SideBoxes(bool given) {
    // The columns are name, amount, payee and tick. The given lines below have no payee, so their
    // tick is in column 2, not 3.
    static const char* const received[4][4] = {{"RECNAME1", "RECAMOUNT1", "RECPAY1", "RECCHEQ1"},
                                               {"RECNAME2", "RECAMOUNT2", "RECPAY2", "RECCHEQ2"},
                                               {"RECNAME3", "RECAMOUNT3", "RECPAY3", "RECCHEQ3"},
                                               {"RECNAME4", "RECAMOUNT4", "RECPAY4", "RECCHEQ4"}};
    static const char* const givenLines[6][3] = {{"GIVNAME1", "GIVAMOUNT1", "GIVCHEQ1"}, {"GIVNAME2", "GIVAMOUNT2", "GIVCHEQ2"},
                                                 {"GIVNAME3", "GIVAMOUNT3", "GIVCHEQ3"}, {"GIVNAME4", "GIVAMOUNT4", "GIVCHEQ4"},
                                                 {"GIVNAME5", "GIVAMOUNT5", "GIVCHEQ5"}, {"GIVNAME6", "GIVAMOUNT6", "GIVCHEQ6"}};
    std::vector<InstructionBox> boxes;
    const int lines = given ? 6 : 4;
    // Ids run on from a base for each column. The third given line (i = 2) has name 1658, amount
    // 1074 and tick 1141; the fourth received line (i = 3) has name 2316, amount 1075, payee 2072
    // and tick 1142.
    for (int i = 0; i < lines; ++i) {
        boxes.push_back({K::Names, (given ? 1656 : 2313) + i, given ? givenLines[i][0] : received[i][0]});
        boxes.push_back({K::Amount, kIdcInstructionAmount + i, given ? givenLines[i][1] : received[i][1]});
        if (!given) boxes.push_back({K::Names, 2069 + i, received[i][2]});
        boxes.push_back({K::Tick, kIdcInstructionTick + i, given ? givenLines[i][2] : received[i][3]});
    }
    // The totals are ordinary boxes with fields, so what RecalcTotals writes in them reaches the
    // saved values through the same exchange.
    boxes.push_back({K::Shown, kIdcInstructionTotal, given ? "GIVTOTAL" : "RECTOTAL"});
    boxes.push_back({K::Shown, kIdcInstructionTickedTotal, given ? "GIVBTOTAL" : "RECTTOTAL"});
    // The first index is `given` itself: false picks the received rows, true the given ones.
    static const char* const documents[2][6][2] = {
        {{"RECCTNAME", "RECCTNUM"}, {"RECDI1NAME", "RECDI1NUM"}, {"RECDI2NAME", "RECDI2NUM"},
         {"RECWINAME", "RECWINUM"}, {"RECRTNAME", "RECRTNUM"}, {"RECTRNAME", "RECTRFLAG"}},
        {{"GIVCTNAME", "GIVCTNUM"}, {"GIVDI1NAME", "GIVDI1NUM"}, {"GIVDI2NAME", "GIVDI2NUM"},
         {"GIVWINAME", "GIVWINUM"}, {"GIVRTNAME", "GIVRTNUM"}, {"GIVTRNAME", "GIVTRFLAG"}}};
    // Only the two discharge rows have different ids on each side. The other four repeat, which
    // works because each side is a dialog of its own. RegisterSide holds the same list, and the
    // two must agree.
    const int numbers[6] = {2943, given ? 1454 : 1456, given ? 1455 : 1457, 2950, 2383, 2836};
    for (int r = 0; r < 6; ++r) {
        boxes.push_back({K::Names, (given ? 1663 : 2340) + r, documents[given][r][0]});
        // The second box depends on the row: the last is a flag, the one before it an amount, and
        // the first four are free text.
        boxes.push_back({r == 5 ? K::Tick : r == 4 ? K::Amount : K::Text, numbers[r], documents[given][r][1]});
    }
    if (given) {
        boxes.push_back({K::Text, 1654, "GIVLINE1", 50});
        boxes.push_back({K::Text, 1655, "GIVLINE2"});
        boxes.push_back({K::Tick, 1875, "LODGEFLAG"});
    } else {
        boxes.push_back({K::Text, 2300, "RECLINE1", 50});
        boxes.push_back({K::Text, 2301, "RECLINE2", 50});
        boxes.push_back({K::Text, 2047, "LINE1", 50});
        boxes.push_back({K::Text, 2048, "LINE2", 50});
    }
    return boxes;
}

void RegisterPageOne() {
    DialogBuilder b(kDialogInstructions1, "Settlement Instructions", 0, 0, 400, 262);
    // A property page is a child window inside the sheet, hence WS_CHILD; DS_CONTROL lets the Tab
    // key move between the page's controls and those of the sheet.
    b.Style(WS_CHILD | DS_CONTROL).Font("MS Shell Dlg", 8);
    b.LText("Settlement", IDC_STATIC, 6, 8, 70, 8).EditText(2506, 80, 6, 300, 12, kShown | ES_UPPERCASE);
    b.LText("Property Address", IDC_STATIC, 6, 24, 70, 8).EditText(2165, 80, 22, 300, 12, kShown);
    b.LText("Date", IDC_STATIC, 6, 40, 70, 8).EditText(2497, 80, 38, 56, 12, kShown);
    b.LText("Time", IDC_STATIC, 142, 40, 20, 8).EditText(2499, 164, 38, 60, 12, kShown);
    b.LText("Place", IDC_STATIC, 230, 40, 22, 8).EditText(2498, 254, 38, 126, 12, kShown);
    b.LText("Parties Attending", IDC_STATIC, 6, 58, 70, 8);
    // Rows are 14 units apart, from 56 to 126, which leaves room for the check box at 142.
    for (int i = 0; i < 6; ++i) b.EditText(2059 + i, 80, 56 + 14 * i, 300, 12, kEdit);
    b.AutoCheckBox("Stamp First", 2537, 80, 142, 80, 10, WS_TABSTOP);
    b.LText("Search", IDC_STATIC, 6, 160, 70, 8)
        .ComboBox(kIdcSearch, 80, 158, 130, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
        .LText("Payout/Collect", IDC_STATIC, 222, 160, 56, 8)
        .ComboBox(kIdcPayoutCollect, 282, 158, 98, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    const struct {
        const char* side;
        int place, date, time, amount, y;
    } sides[] = {{"Payout", 2077, 2076, 2078, 2074, 182}, {"Collect", 1297, 1296, 1298, 1295, 222}};
    // Both blocks have the same shape and differ only in ids and top edge: Payout has its rows at
    // 182 and 198, Collect at 222 and 238.
    for (const auto& s : sides) {
        b.LText(CString(s.side) + " Place", IDC_STATIC, 6, s.y + 2, 70, 8)
            .EditText(s.place, 80, s.y, 150, 12, kShown)
            .LText(CString(s.side) + " Date", IDC_STATIC, 236, s.y + 2, 46, 8)
            .EditText(s.date, 284, s.y, 52, 12, kShown)
            .LText("Time", IDC_STATIC, 340, s.y + 2, 18, 8)
            .EditText(s.time, 358, s.y, 34, 12, kShown)
            .LText(CString(s.side) + " Amount", IDC_STATIC, 6, s.y + 18, 70, 8)
            .EditText(s.amount, 80, s.y + 16, 70, 12, kShown | ES_RIGHT);
    }
    b.Register();
}

// Lays out either side from one description. The number of cheque lines sets where everything
// below them starts, so positions are worked out from it instead of being fixed.
void RegisterSide(bool given) {
    DialogBuilder b(given ? kDialogInstructions3 : kDialogInstructions2, given ? "Given To" : "Received From", 0, 0,
                    400, 262);
    b.Style(WS_CHILD | DS_CONTROL).Font("MS Shell Dlg", 8);
    const int lines = given ? 6 : 4;
    b.LText(given ? "Given To" : "Received From", IDC_STATIC, 6, 4, 100, 8)
        .RText("Amount $", IDC_STATIC, 160, 4, 56, 8)
        .LText(given ? "Is this a Bank Cheque?" : "Bank in T", IDC_STATIC, given ? 222 : 356, 4, 90, 8);
    if (!given) b.LText("Payable To", IDC_STATIC, 222, 4, 100, 8);
    for (int i = 0; i < lines; ++i) {
        const int y = 16 + 14 * i;
        b.EditText((given ? 1656 : 2313) + i, 6, y, 150, 12, kEdit)
            .EditText(kIdcInstructionAmount + i, 160, y, 56, 12, kAmount);
        if (!given) b.EditText(2069 + i, 222, y, 130, 12, kEdit);
        // The caption is empty because the column heading says what the tick means.
        b.AutoCheckBox("", kIdcInstructionTick + i, given ? 240 : 366, y + 1, 10, 10, WS_TABSTOP);
    }
    // Four received lines put the totals at 74 and the documents at 94; six given lines put them
    // at 102 and 122.
    int y = 18 + 14 * lines;
    b.RText("Total $", IDC_STATIC, 110, y + 2, 46, 8)
        .EditText(kIdcInstructionTotal, 160, y, 56, 12, kShown | ES_RIGHT)
        .Not(WS_TABSTOP)
        .RText("Total $", IDC_STATIC, 262, y + 2, 40, 8)
        .EditText(kIdcInstructionTickedTotal, 306, y, 56, 12, kShown | ES_RIGHT)
        .Not(WS_TABSTOP);
    y += 20;
    const int numbers[6] = {2943, given ? 1454 : 1456, given ? 1455 : 1457, 2950, 2383, 2836};
    for (int r = 0; r < 6; ++r) {
        const int ry = y + 14 * r;
        b.EditText((given ? 1663 : 2340) + r, 6, ry, 150, 12, kEdit);
        if (r == 5) {
            b.AutoCheckBox(kDocumentLabels[r], numbers[r], 160, ry + 1, 120, 10, WS_TABSTOP);
        } else {
            b.LText(kDocumentLabels[r], IDC_STATIC, 160, ry + 2, 118, 8)
                .EditText(numbers[r], 280, ry, 100, 12, r == 4 ? kAmount : kEdit);
        }
    }
    // Passes the six document rows and a small gap: 94 becomes 184 on the received page, 122
    // becomes 212 on the given one. The lowest control then ends at 240 or 254, inside the page
    // height of 262.
    y += 14 * 6 + 6;
    if (given) {
        b.LText("Give Other", IDC_STATIC, 6, y + 2, 70, 8)
            .EditText(1654, 80, y, 300, 12, kEdit)
            .EditText(1655, 80, y + 14, 300, 12, kEdit)
            .AutoCheckBox("Lodge After", 1875, 80, y + 32, 80, 10, WS_TABSTOP);
    } else {
        b.LText("Receive Other", IDC_STATIC, 6, y + 2, 70, 8)
            .EditText(2300, 80, y, 300, 12, kEdit)
            .EditText(2301, 80, y + 14, 300, 12, kEdit)
            .LText("Other Instructions", IDC_STATIC, 6, y + 32, 70, 8)
            .EditText(2047, 80, y + 30, 300, 12, kEdit)
            .EditText(2048, 80, y + 44, 300, 12, kEdit);
    }
    b.Register();
}

// A choice's position in the list is its index in the letters array, so each pair must keep the
// same order and length. Position 0 is the blank choice; its letter is a placeholder that is never
// stored.
const char* const kSearchChoices[3] = {"", "Check Search Required", "Full Search Required"};
const char kSearchLetters[3] = {' ', 'C', 'F'};
const char* const kPayoutChoices[4] = {"", "Payout", "Collect", "Both"};
const char kPayoutLetters[4] = {' ', 'P', 'C', 'B'};

// Serves both directions of the exchange. The stored letter is first turned into a list position,
// DDX_CBIndex then either shows that position or replaces it with the user's, and the result is
// turned back into a letter. A stored "B" shows position 3, Both; picking Collect gives position 2
// and stores "C".
template <size_t N>
void ExchangeChoice(CDataExchange* pDX, int id, CString& letter, const char (&letters)[N]) {
    int index = 0;
    // Starts at 1 so that the blank entry is never matched. An empty or unknown letter stays at
    // position 0, and the comparison is case-sensitive.
    for (size_t i = 1; i < N; ++i)
        if (!letter.IsEmpty() && letter[0] == letters[i]) index = static_cast<int>(i);
    DDX_CBIndex(pDX, id, index);
    // A combo box with nothing selected reports -1, which must not be used as an array index; it
    // counts as blank.
    if (index < 0 || index >= static_cast<int>(N)) index = 0;
    // Blank is stored as an empty string, not as a space. This also runs when the page is filled,
    // so an unknown letter is cleared once the page has been shown.
    letter = index == 0 ? CString() : CString(letters[index]);
}

}  // namespace

void RegisterSettlementInstructionsResources() {
    // Each page's constructor calls this before passing its template id to the base class, so the
    // flag has to be shared by all the calls.
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        controls::RegisterResources();
        RegisterPageOne();
        RegisterSide(false);
        RegisterSide(true);
        // These are the caption strings that the sheet's OnInitDialog names by number for its
        // three buttons.
        mfc::registerString(252, "Cancel");
        mfc::registerString(257, "OK");
        mfc::registerString(260, "Settlement Book");
    });
}

void RunSettlementInstructionsCommand(shell::CommandContext& ctx) {
    CSettlementDoc& doc = ctx.Session();
    // With no current file there is nothing to edit. The connection is still released, as on the
    // normal way out.
    if (doc.m_currentRefNum.IsEmpty()) {
        ctx.ReleaseConnection();
        return;
    }
    // Taken before the load, and remembered: the same answer goes to the load, decides after OK
    // whether a save may follow, and tells at the end whether there is a lock to give back.
    const bool allowed = ctx.LockCurrentUser();
    {
        // The inner block destroys the sheet and its pages before the lock and the connection are
        // released.
        CPropertiesSettlementSheet sheet;
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        // The values are filled before any page window exists; each page copies them into its
        // boxes when it is first opened.
        if (LoadSettlementInstructions(doc, sheet.m_values, allowed) == 1) {
            // Evaluated left to right, so ShowUpdateDenied is asked only after OK. A false result
            // ends the loop with nothing saved, just as Cancel does.
            while (sheet.DoModal() == IDOK && ctx.ShowUpdateDenied(allowed)) {
                const InstructionsSaveResult saved = SaveSettlementInstructions(doc, sheet.m_values);
                if (saved == InstructionsSaveResult::Saved) ctx.RefreshActiveView();
                // Every result but InUse ends the loop, though only Saved refreshes the view.
                // After InUse the same sheet object runs again, and its values still hold what the
                // user entered.
                if (saved != InstructionsSaveResult::InUse) break;
                // Another workstation holds the record: the entries come back to be saved again.
                ShowInUseMessage({"Settlement Instructions"});
            }
        }
    }
    if (allowed) ctx.ClearExclusiveFlag();
    ctx.UpdateMainTitle();
    ctx.ReleaseConnection();
}

}  // namespace calc

using namespace calc;

// ---- the pages ---------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSettlementInstructionsPage, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CSettlementInstructionsPage, CNewPropertyPage)
    ON_CONTROL_RANGE(EN_KILLFOCUS, 1072, 1077, OnAmountKillFocus)
    ON_CONTROL_RANGE(BN_CLICKED, 1139, 1144, OnTickClicked)
END_MESSAGE_MAP()

CSettlementInstructionsPage::CSettlementInstructionsPage(UINT templateId, CPropertiesSettlementSheet* sheet,
                                                         int amountLines)
    : CNewPropertyPage((RegisterSettlementInstructionsResources(), templateId)),
      m_sheet(sheet),
      m_amountLines(amountLines),
      m_boxes(templateId == kDialogInstructions1 ? PageOneBoxes() : SideBoxes(templateId == kDialogInstructions3)) {
    // Keeps m_controls in step with m_boxes, one entry for each box. A null entry means the box
    // needs no special control class and is reached by its id alone.
    for (const InstructionBox& box : m_boxes) {
        if (box.control == InstructionControl::Names) {
            auto names = std::make_unique<CMyEditBoxPC>();
            names->listMode = 3;
            m_controls.push_back(std::move(names));
        } else if (box.control == InstructionControl::Amount) {
            m_controls.push_back(std::make_unique<COXNumEdit>());
        } else {
            m_controls.push_back(nullptr);
        }
    }
}

CSettlementInstructionsPage::~CSettlementInstructionsPage() = default;

void CSettlementInstructionsPage::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    // All three pages work on this one object, so a page's entries are there for the save
    // whichever page is in front when OK is pressed.
    SettlementInstructions& v = m_sheet->m_values;
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        const InstructionBox& box = m_boxes[i];
        // Attaches the special control to its window before the text is exchanged, so that the
        // text passes through a control that is already in place.
        if (m_controls[i]) DDX_Control(pDX, box.id, *m_controls[i]);
        switch (box.control) {
            case InstructionControl::Tick: {
                // The state is read from the values before DDX_Check and stored after it. When the
                // page is filled this writes back the same value; when it is read, the user's tick
                // is stored.
                int state = box.field ? (v.Tick(box.field) ? 1 : 0) : (v.stampFirst ? 1 : 0);
                DDX_Check(pDX, box.id, state);
                if (box.field) v.SetTick(box.field, state != 0);
                else v.stampFirst = state != 0;
                break;
            }
            case InstructionControl::Search: ExchangeChoice(pDX, box.id, v.At(box.field), kSearchLetters); break;
            case InstructionControl::Payout: ExchangeChoice(pDX, box.id, v.At(box.field), kPayoutLetters); break;
            default: {
                // Points at the storage for this box. For 2506 that is a temporary copy, so
                // reading the page back can't replace the settlement's own spelling with capitals.
                CString* text = nullptr;
                CString upper;
                switch (box.id) {
                    case 2506:
                        // An upper-case box: the names as it shows them; nothing stores them.
                        upper = v.settlement;
                        upper.MakeUpper();
                        text = &upper;
                        break;
                    case 2165: text = &v.propertyAddress; break;
                    case 2497: text = &v.bookingDate; break;
                    case 2499: text = &v.bookingTime; break;
                    case 2498: text = &v.bookingPlace; break;
                    // Needs a field name: the shown boxes without one all have a case above.
                    default: text = &v.At(box.field);
                }
                DDX_Text(pDX, box.id, *text);
            }
        }
    }
}

BOOL CSettlementInstructionsPage::OnInitDialog() {
    // The lists are filled before the base call, because that call runs the first exchange and
    // selecting a position in an empty list would select nothing. Pages 2 and 3 have neither combo
    // box, hence the null tests.
    if (CComboBox* search = static_cast<CComboBox*>(GetDlgItem(kIdcSearch)))
        for (const char* choice : kSearchChoices) search->AddString(choice);
    if (CComboBox* payout = static_cast<CComboBox*>(GetDlgItem(kIdcPayoutCollect)))
        for (const char* choice : kPayoutChoices) payout->AddString(choice);
    const BOOL result = CNewPropertyPage::OnInitDialog();
    // The limit stops further typing only; a longer text already loaded stays whole.
    for (const InstructionBox& box : m_boxes)
        if (box.limit > 0) SendDlgItemMessage(box.id, EM_LIMITTEXT, box.limit, 0);
    // Recomputes the totals from the loaded amounts, so the stored totals are not relied on.
    if (m_amountLines > 0) RecalcTotals();
    return result;
}

void CSettlementInstructionsPage::RecalcTotals() {
    if (m_amountLines == 0) return;
    // Brings the values up to date with what is on the page before the sums are made.
    UpdateData(TRUE);
    double total = 0, ticked = 0;
    // Amounts of 100.00 ticked and 50.25 unticked give a total of 150.25 and a ticked total of
    // 100.00. The figures come from the boxes' text, not from the stored fields.
    for (int i = 0; i < m_amountLines; ++i) {
        CString text;
        GetDlgItemText(kIdcInstructionAmount + i, text);
        const double amount = ParseAmount(text);
        total += amount;
        if (IsDlgButtonChecked(kIdcInstructionTick + i) == BST_CHECKED) ticked += amount;
    }
    CString shown;
    shown.Format("%.2f", total);
    SetDlgItemText(kIdcInstructionTotal, shown);
    shown.Format("%.2f", ticked);
    SetDlgItemText(kIdcInstructionTickedTotal, shown);
    // Reads the page once more, so that the two totals just written reach their fields; without
    // this the save would get the earlier ones.
    UpdateData(TRUE);
}

void CSettlementInstructionsPage::OnAmountKillFocus(UINT id) {
    // The message map covers six ids on every page. With 4 lines only 1072 to 1075 count; with 6,
    // all of them.
    if (static_cast<int>(id) < kIdcInstructionAmount + m_amountLines) RecalcTotals();
}

void CSettlementInstructionsPage::OnTickClicked(UINT id) {
    // The same limit for the ticks: 1139 to 1142 with 4 lines, up to 1144 with 6.
    if (static_cast<int>(id) < kIdcInstructionTick + m_amountLines) RecalcTotals();
}

// The three page classes differ only in template and number of amount lines. That number must
// match the lines SideBoxes makes, and 0 switches the totals off.
IMPLEMENT_DYNAMIC(CPropertiesSettlementInst, CSettlementInstructionsPage)
CPropertiesSettlementInst::CPropertiesSettlementInst(CPropertiesSettlementSheet* sheet)
    : CSettlementInstructionsPage(kDialogInstructions1, sheet, 0) {}

IMPLEMENT_DYNAMIC(CPropertiesSettlementInst2, CSettlementInstructionsPage)
CPropertiesSettlementInst2::CPropertiesSettlementInst2(CPropertiesSettlementSheet* sheet)
    : CSettlementInstructionsPage(kDialogInstructions2, sheet, 4) {}

IMPLEMENT_DYNAMIC(CPropertiesSettlementInst3, CSettlementInstructionsPage)
CPropertiesSettlementInst3::CPropertiesSettlementInst3(CPropertiesSettlementSheet* sheet)
    : CSettlementInstructionsPage(kDialogInstructions3, sheet, 6) {}

// ---- the sheet ---------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPropertiesSettlementSheet, CNewPropertySheet)

BEGIN_MESSAGE_MAP(CPropertiesSettlementSheet, CNewPropertySheet)
    ON_BN_CLICKED(1300, OnBooking)
END_MESSAGE_MAP()

CPropertiesSettlementSheet::CPropertiesSettlementSheet(CWnd* pParentWnd)
    : CNewPropertySheet("Settlement Instructions", pParentWnd), m_page1(this), m_page2(this), m_page3(this) {
    // The pages are members of the sheet, already built with a pointer back to it, and appear in
    // the navigator in this order.
    AddListPages(*this, {&m_page1, &m_page2, &m_page3});
}

CPropertiesSettlementSheet::~CPropertiesSettlementSheet() = default;

BOOL CPropertiesSettlementSheet::OnInitDialog() {
    const BOOL result = CNewPropertySheet::OnInitDialog();
    // Follows the base call, since the standard buttons must exist before they can be replaced.
    ReplaceSheetButtons(*this, {{kIdcBooking, 260, kBitmapBooking}, {IDOK, 257, kBitmapOk}, {IDCANCEL, 252, kBitmapCancel}});
    // Replaces the caption loaded from string 260 with a shorter one.
    if (CWnd* booking = GetDlgItem(kIdcBooking)) booking->SetWindowText("Booking");
    return result;
}

void CPropertiesSettlementSheet::OnBooking() {
    if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_APP_SETTLEMENT_BOOK, 0, 0);
    // DoModal then returns something other than IDOK, so the command leaves its loop and saves
    // none of the entries.
    EndDialog(IDCANCEL);
}
