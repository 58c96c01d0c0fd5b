// The templates of the View Balances pages: see view_balances.h.
#include "calc/ui/view_balances.h"

#include "controls/resources.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"

#include <mutex>

namespace calc {

namespace {

using mfc::ui::DialogBuilder;

constexpr DWORD kPage = WS_CHILD | DS_CONTROL;
constexpr DWORD kShown = ES_READONLY | ES_AUTOHSCROLL;
constexpr DWORD kMoney = ES_READONLY | ES_RIGHT | ES_AUTOHSCROLL;

void RegisterStatementBalances() {
    DialogBuilder(kDialogStatementBalances, "View Statement Balances", 0, 0, 300, 200)
        .Style(kPage)
        .Font("MS Shell Dlg", 8)
        .LText("Adjustment Period", IDC_STATIC, 14, 16, 66, 8)
        .EditText(kIdcAdjustmentPeriod, 84, 14, 56, 12, kShown)
        .LText("Seller's", IDC_STATIC, 14, 36, 66, 8)
        .EditText(kIdcSellerFrom, 84, 34, 56, 12, kShown)
        .CText("to", IDC_STATIC, 142, 36, 14, 8)
        .EditText(kIdcSellerTo, 158, 34, 56, 12, kShown)
        .CText("=", IDC_STATIC, 216, 36, 10, 8)
        .EditText(kIdcSellerDays, 228, 34, 28, 12, kShown | ES_RIGHT)
        .LText("days", IDC_STATIC, 260, 36, 24, 8)
        .LText("Buyer's", IDC_STATIC, 14, 52, 66, 8)
        .EditText(kIdcBuyerFrom, 84, 50, 56, 12, kShown)
        .CText("to", IDC_STATIC, 142, 52, 14, 8)
        .EditText(kIdcBuyerTo, 158, 50, 56, 12, kShown)
        .CText("=", IDC_STATIC, 216, 52, 10, 8)
        .EditText(kIdcBuyerDays, 228, 50, 28, 12, kShown | ES_RIGHT)
        .LText("days", IDC_STATIC, 260, 52, 24, 8)
        .GroupBox("Statement Balances at Settlement", IDC_STATIC, 7, 74, 286, 104)
        .LText("Seller Statement Balance", IDC_STATIC, 18, 92, 120, 8)
        .EditText(kIdcSellerBalance, 158, 90, 84, 12, kMoney)
        .LText("Buyer Statement Balance", IDC_STATIC, 18, 108, 120, 8)
        .EditText(kIdcBuyerBalance, 158, 106, 84, 12, kMoney)
        .LText("Due prior to Settlement", IDC_STATIC, 18, 124, 120, 8)
        .EditText(kIdcDuePrior, 158, 122, 84, 12, kMoney)
        .LText("Amount due at Settlement", IDC_STATIC, 18, 140, 120, 8)
        .EditText(kIdcDueAtSettlement, 158, 138, 84, 12, kMoney)
        .LText("Agents Statement Balance", IDC_STATIC, 18, 156, 120, 8)
        .EditText(kIdcAgentBalance, 158, 154, 84, 12, kMoney)
        .Register();
}

// One group box of the disbursement page: the two columns and the three rows.
void DisbursementGroup(DialogBuilder& b, LPCTSTR caption, int top, const int (&seller)[3], const int (&buyer)[3]) {
    b.GroupBox(caption, IDC_STATIC, 7, top, 286, 82)
        .CText("Seller", IDC_STATIC, 104, top + 14, 84, 8)
        .CText("Buyer", IDC_STATIC, 198, top + 14, 84, 8);
    const LPCTSTR rows[3] = {"Sub Total", "GST", "Inc Total"};
    for (int i = 0; i < 3; ++i) {
        const int y = top + 26 + 16 * i;
        b.LText(rows[i], IDC_STATIC, 18, y + 2, 80, 8)
            .EditText(seller[i], 104, y, 84, 12, kMoney)
            .EditText(buyer[i], 198, y, 84, 12, kMoney);
    }
}

void RegisterDisbursement() {
    DialogBuilder b(kDialogDisbursement, "Disbursement", 0, 0, 300, 200);
    b.Style(kPage).Font("MS Shell Dlg", 8);
    DisbursementGroup(b, "Disbursement Summary at Settlement", 7,
                      {kIdcSellerSubTotal, kIdcSellerGst, kIdcSellerIncTotal},
                      {kIdcBuyerSubTotal, kIdcBuyerGst, kIdcBuyerIncTotal});
    DisbursementGroup(b, "Final Disbursement Tax Invoice", 97,
                      {kIdcSellerFinalSubTotal, kIdcSellerFinalGst, kIdcSellerFinalIncTotal},
                      {kIdcBuyerFinalSubTotal, kIdcBuyerFinalGst, kIdcBuyerFinalIncTotal});
    b.Register();
}

}  // namespace

void RegisterResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        controls::RegisterResources();
        RegisterStatementBalances();
        RegisterDisbursement();
    });
}

}  // namespace calc
