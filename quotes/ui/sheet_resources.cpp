// The templates of the quote details sheet's pages and the captions of its buttons. Positions
// are this program's own; ids, labels and kinds are the pages'.
#include "quotes/ui/quote_details_sheet.h"

#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xtp/images.h"

#include <mutex>

namespace quotes {

void RegisterQuoteSheetResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        using mfc::ui::DialogBuilder;
        constexpr DWORD kPage = WS_CHILD | DS_CONTROL;
        constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_TABSTOP;
        constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
        DialogBuilder(kQuoteClientPage, "Quote Details", 0, 0, 380, 270)
            .Style(kPage)
            .Font("MS Shell Dlg", 8)
            .LText("Quote Number", IDC_STATIC, 7, 9, 72, 8)
            .EditText(kIdcQuoteNumber, 80, 7, 56, 13, kEdit | ES_READONLY | ES_UPPERCASE)
            .LText("Status", IDC_STATIC, 146, 9, 22, 8)
            .ComboBox(kIdcQuoteStatus, 168, 7, 80, 80, kList)
            .LText("Quote Date", IDC_STATIC, 258, 9, 42, 8)
            .EditText(kIdcQuoteDate, 302, 7, 70, 13, kEdit)
            .LText("Quoted By", IDC_STATIC, 7, 27, 72, 8)
            .ComboBox(kIdcQuotedBy, 80, 25, 92, 100, kList | CBS_SORT)
            .LText("File Owner", IDC_STATIC, 180, 27, 50, 8)
            .ComboBox(kIdcFileOwner, 232, 25, 140, 100, kList | CBS_SORT)
            .AutoCheckBox("Is Company?", kIdcIsCompany, 7, 45, 60, 10, WS_TABSTOP)
            .LText("SURNAME, Given", kIdcNameLabel, 7, 60, 72, 8)
            .EditText(kIdcName, 80, 58, 292, 13, kEdit)
            .LText("Seller/Buyer", IDC_STATIC, 7, 78, 72, 8)
            .ComboBox(kIdcClientKind, 80, 76, 90, 60, kList)
            .LText("Information Required", IDC_STATIC, 180, 78, 76, 8)
            .ComboBox(kIdcMode, 258, 76, 80, 60, kList)
            .LText("Dear Greeting", IDC_STATIC, 7, 96, 72, 8)
            .EditText(kIdcGreeting, 80, 94, 146, 13, kEdit)
            .LText("Postal Name", IDC_STATIC, 7, 113, 72, 8)
            .EditText(kIdcSendName, 80, 111, 146, 13, kEdit)
            .LText("Postal Address", IDC_STATIC, 7, 130, 72, 8)
            .EditText(kIdcAdd1, 80, 128, 146, 13, kEdit)
            .EditText(kIdcAdd2, 80, 143, 146, 13, kEdit)
            .EditText(kIdcAdd3, 80, 158, 146, 13, kEdit)
            .LText("Home Telephone #", IDC_STATIC, 236, 96, 64, 8)
            .EditText(kIdcTelHome, 302, 94, 70, 13, kEdit)
            .LText("Fax", IDC_STATIC, 236, 113, 64, 8)
            .EditText(kIdcTelFax, 302, 111, 70, 13, kEdit)
            .LText("Bus  #", IDC_STATIC, 236, 130, 64, 8)
            .EditText(kIdcTelBusi, 302, 128, 70, 13, kEdit)
            .LText("Mobile #", IDC_STATIC, 236, 147, 64, 8)
            .EditText(kIdcTelMobi, 302, 145, 70, 13, kEdit)
            .LText("Email address", IDC_STATIC, 7, 177, 72, 8)
            .EditText(kIdcEmail, 80, 175, 292, 13, kEdit)
            .LText("Real Estate Agent", IDC_STATIC, 7, 195, 72, 8)
            .EditText(kIdcAgentCode, 80, 193, 40, 13, kEdit | ES_UPPERCASE)
            .EditText(kIdcAgentName, 124, 193, 166, 13, ES_AUTOHSCROLL | ES_READONLY)
            .EditText(kIdcAgentTel, 294, 193, 78, 13, ES_AUTOHSCROLL | ES_READONLY)
            .LText("Referred By", IDC_STATIC, 7, 212, 72, 8)
            .EditText(kIdcReferrerCode, 80, 210, 40, 13, kEdit | ES_UPPERCASE)
            .EditText(kIdcReferrerName, 124, 210, 166, 13, ES_AUTOHSCROLL | ES_READONLY)
            .EditText(kIdcReferrerTel, 294, 210, 78, 13, ES_AUTOHSCROLL | ES_READONLY)
            .LText("Comments", IDC_STATIC, 7, 229, 72, 8)
            .EditText(kIdcComments, 80, 227, 292, 36, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP)
            .Register();
        DialogBuilder(kQuoteSellerPage, "Seller", 0, 0, 380, 270)
            .Style(kPage)
            .Font("MS Shell Dlg", 8)
            .GroupBox("Seller's Statement", IDC_STATIC, 7, 7, 366, 256)
            .Register();
        DialogBuilder(kQuoteBuyerPage, "Buyer", 0, 0, 380, 270)
            .Style(kPage)
            .Font("MS Shell Dlg", 8)
            .GroupBox("Buyer's Statement", IDC_STATIC, 7, 7, 366, 256)
            .Register();
        mfc::registerString(16501, "Gen. Quote");
        mfc::registerString(16502, "Print");
        mfc::registerString(16503, "Edit");
        mfc::registerString(16504, "PDF's");
        mfc::registerString(16505, "Cancel");
        mfc::registerString(16506, "OK");
        xtp::registerStandardBitmaps();
    });
}

}  // namespace quotes
