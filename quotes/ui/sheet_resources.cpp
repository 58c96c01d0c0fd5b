// The templates of the quote details sheet's pages and the captions of its buttons. Positions
// are this program's own; ids, labels and kinds are the pages'.
#include "quotes/ui/quote_details_sheet.h"

#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xtp/images.h"

#include <mutex>

namespace quotes {

// Builds the three page templates of the quote details sheet (client, seller and buyer) and
// registers them with six button captions and the standard bitmaps, all behind one static flag so
// that it happens once. The client page is a single chain of calls. The seller and buyer pages
// each start with fixed controls, then add their fee lines in a loop that pairs a label table with
// a table of control ids, and finish with the totals. A page is registered only by the Register
// call that ends its building.
void RegisterQuoteSheetResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        using mfc::ui::DialogBuilder;
        // The sheet hosts each page inside its own window, so a page has to be a child. DS_CONTROL
        // lets Tab move between the page's controls and those of the sheet around it.
        constexpr DWORD kPage = WS_CHILD | DS_CONTROL;
        // Sideways scrolling lets the text be longer than the box. Single boxes add to this set,
        // such as ES_READONLY for the quote number, which stays a tab stop so that it can still be
        // reached and copied.
        constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_TABSTOP;
        // Only listed entries can be chosen. CBS_SORT is left out here and added just for Quoted
        // By and File Owner; the other lists on the client page keep the order in which they are
        // filled, so an entry's index matches its place in that order.
        constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
        // The agent and the referrer each have an upper-case code box that can be edited, followed
        // by a read-only name and telephone without WS_TABSTOP, so Tab goes from one code to the
        // next. ES_WANTRETURN makes Enter start a new line in the comments instead of pressing the
        // sheet's default button. Controls are tabbed through in the order they are added here, so
        // moving a call changes the tab order as well.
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
        {
            // For amounts the user may type. ES_NUMBER is absent because it would refuse the
            // decimal point, so the text can hold anything and has to be checked where it is read.
            constexpr DWORD kMoney = ES_RIGHT | ES_AUTOHSCROLL | WS_TABSTOP;
            // For figures the user cannot edit. ES_READONLY blocks typing but not text set by the
            // program, and without WS_TABSTOP the Tab key passes over these boxes.
            constexpr DWORD kShown = ES_RIGHT | ES_AUTOHSCROLL | ES_READONLY;
            // The builder is a named variable, unlike the client page's temporary, because the
            // loop below has to add rows to it between two chains of calls.
            DialogBuilder seller(kQuoteSellerPage, "Seller", 0, 0, 380, 270);
            seller.Style(kPage)
                .Font("MS Shell Dlg", 8)
                .GroupBox("Seller's Statement", IDC_STATIC, 4, 2, 372, 264)
                .LText("Property Address", IDC_STATIC, 10, 14, 60, 8)
                .EditText(kIdcSellerAddress, 76, 12, 292, 13, kEdit)
                .LText("Sale Price $", IDC_STATIC, 10, 31, 60, 8)
                .EditText(kIdcSalePrice, 76, 29, 64, 13, kMoney)
                .LText("GST on Sale Price", IDC_STATIC, 150, 31, 64, 8)
                .EditText(kIdcSaleGst, 216, 29, 60, 13, kMoney)
                .AutoCheckBox("Selling Vacant Lot", kIdcVacant, 10, 47, 80, 10, WS_TABSTOP)
                .AutoCheckBox("Selling Strata Lot", kIdcStrata, 96, 47, 80, 10, WS_TABSTOP)
                .AutoCheckBox("Selling Business", kIdcBusiness, 182, 47, 80, 10, WS_TABSTOP)
                .LText("Discount on Settlement Fee", IDC_STATIC, 10, 63, 96, 8)
                .EditText(kIdcSellerDiscount, 110, 61, 40, 13, kMoney)
                .LText("%", IDC_STATIC, 153, 63, 8, 8)
                .LText("Scaled Fee ex GST", IDC_STATIC, 170, 63, 64, 8)
                .EditText(kIdcScaledFee, 236, 61, 60, 13, kShown)
                .EditText(kIdcScaleWithGst, 300, 61, 68, 13, kShown)
                .LText("Settlement Fees", IDC_STATIC, 10, 80, 60, 8)
                .EditText(kIdcSettFee, 76, 78, 64, 13, kMoney)
                .LText("Settlement Fees GST", IDC_STATIC, 150, 80, 70, 8)
                .EditText(kIdcSettGst, 222, 78, 54, 13, kShown)
                .LText("Total Settlement Fee", IDC_STATIC, 10, 97, 70, 8)
                .EditText(kIdcTotalSettFee, 82, 95, 58, 13, kMoney)
                .LText("Agent's Selling Fee", IDC_STATIC, 150, 97, 70, 8)
                .EditText(kIdcAgentsFee, 222, 95, 54, 13, kMoney)
                .LText("Advertising Fee", IDC_STATIC, 10, 114, 60, 8)
                .EditText(kIdcAdvertise, 82, 112, 58, 13, kMoney)
                .LText("Registration Fee", IDC_STATIC, 150, 114, 70, 8)
                .EditText(kIdcRego, 222, 112, 54, 13, kMoney);
            // The doubled ampersand shows as a single one; a lone one would underline the next
            // character as a shortcut key. The order matters: label i stands beside the boxes
            // whose ids are in row i of kSellerLineIds, so both tables and the loop's limit of 7
            // must change together.
            const char* const lines[] = {"Title && Document Searches", "Bank Cheque Fees", "Postage", "Courier",
                                         "Company Search", "Telephone && Facsimile", "Misc. Expenses && Copying"};
            // Declared outside the loop because the rows after it are placed from its final value.
            // Seven rows of 15 units take y from 131 to 236, which puts Other Fees at 236 and the
            // two sums at 252, ending at 265, just inside the frame's lower edge at 266. One more
            // line would push the sums down to 280, past the page height of 270.
            int y = 131;
            for (int i = 0; i < 7; ++i, y += 15) {
                // Each line has an amount to type, a narrow upper-case box and a read-only figure.
                // The narrow box lacks ES_AUTOHSCROLL, so it takes no more text than fits in its
                // width. The label sits 2 units lower than the boxes to line up with the text
                // inside them.
                seller.LText(lines[i], IDC_STATIC, 10, y + 2, 100, 8)
                    .EditText(kSellerLineIds[i][0], 112, y, 54, 13, kMoney)
                    .EditText(kSellerLineIds[i][1], 170, y, 16, 13, ES_UPPERCASE | WS_TABSTOP)
                    .EditText(kSellerLineIds[i][2], 190, y, 50, 13, kShown);
            }
            // The enquiry fee boxes are hidden; a new quote may put a default in them.
            seller.EditText(kIdcEnquiryFee, 250, 143, 54, 13, kMoney)
                .EditText(kIdcEnquiryGst, 308, 143, 50, 13, kMoney)
                .LText("Other Fees", IDC_STATIC, 10, y + 2, 100, 8)
                .EditText(kIdcOther, 112, y, 54, 13, kMoney)
                .EditText(kIdcOtherGst, 190, y, 50, 13, kMoney)
                .EditText(kIdcPetties, 112, y + 16, 54, 13, kShown)
                .EditText(kIdcPettGst, 190, y + 16, 50, 13, kShown)
                .LText("Price", IDC_STATIC, 250, 180, 40, 8)
                .EditText(kIdcPrice, 296, 178, 72, 13, kShown)
                .LText("Costs", IDC_STATIC, 250, 197, 40, 8)
                .EditText(kIdcCosts, 296, 195, 72, 13, kShown)
                .LText("Proceeds", IDC_STATIC, 250, 214, 40, 8)
                .EditText(kIdcProceeds, 296, 212, 72, 13, kShown)
                .LText("------------------------------------------", IDC_STATIC, 250, 230, 118, 8)
                .EditText(kIdcTotalDb, 250, 240, 56, 13, kShown)
                .EditText(kIdcTotalCr, 312, 240, 56, 13, kShown)
                .Register();
        }
        {
            // These two styles match the seller page's but are local to this block, so a change to
            // one page's boxes has to be repeated for the other if they are to stay alike.
            constexpr DWORD kMoney = ES_RIGHT | ES_AUTOHSCROLL | WS_TABSTOP;
            constexpr DWORD kShown = ES_RIGHT | ES_AUTOHSCROLL | ES_READONLY;
            // The label after Stamp Duty starts empty and has an id of its own, so its text can be
            // set while the page is open; the plain labels share IDC_STATIC and cannot be told
            // apart by id. The Prop Usage list is unsorted and keeps the order in which it is
            // filled.
            DialogBuilder buyer(kQuoteBuyerPage, "Buyer", 0, 0, 380, 270);
            buyer.Style(kPage)
                .Font("MS Shell Dlg", 8)
                .GroupBox("Buyer's Statement", IDC_STATIC, 4, 2, 372, 264)
                .LText("Property Address", IDC_STATIC, 10, 14, 60, 8)
                .EditText(kIdcBuyerAddress, 76, 12, 292, 13, kEdit)
                .LText("Purchase Price $", IDC_STATIC, 10, 30, 62, 8)
                .EditText(kIdcPurchPrice, 76, 28, 64, 13, kMoney)
                .LText("GST on Purchase Price", IDC_STATIC, 146, 30, 84, 8)
                .EditText(kIdcPurchGst, 230, 28, 50, 13, kMoney)
                .AutoCheckBox("Purchasing Vacant Lot", kIdcBuyerVacant, 290, 30, 80, 10, WS_TABSTOP)
                .LText("Prop Usage", IDC_STATIC, 10, 46, 60, 8)
                .ComboBox(kIdcUsage, 76, 44, 204, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
                .AutoCheckBox("Strata Lot", kIdcBuyerStrata, 10, 61, 56, 10, WS_TABSTOP)
                .AutoCheckBox("Buyer to Occupy", kIdcOccupier, 70, 61, 70, 10, WS_TABSTOP)
                .AutoCheckBox("Buyer F.H.B.", kIdcFirstHomeBuyer, 144, 61, 60, 10, WS_TABSTOP)
                .AutoCheckBox("Above 26", kIdcAbove26, 208, 61, 50, 10, WS_TABSTOP)
                .AutoCheckBox("Nominee", kIdcNominee, 262, 61, 50, 10, WS_TABSTOP)
                .LText("Discount on Settlement Fee", IDC_STATIC, 10, 77, 96, 8)
                .EditText(kIdcBuyerDiscount, 106, 75, 36, 13, kMoney)
                .LText("%", IDC_STATIC, 145, 77, 8, 8)
                .LText("Scaled Fee ex GST", IDC_STATIC, 160, 77, 64, 8)
                .EditText(kIdcBuyerScaledFee, 226, 75, 66, 13, kShown)
                .EditText(kIdcBuyerScaleWithGst, 298, 75, 70, 13, kShown)
                .LText("Settlement Fees", IDC_STATIC, 10, 93, 60, 8)
                .EditText(kIdcBuyerSettFee, 76, 91, 64, 13, kMoney)
                .LText("Settlement Fees GST", IDC_STATIC, 146, 93, 70, 8)
                .EditText(kIdcBuyerSettGst, 224, 91, 56, 13, kShown)
                .LText("Total Settlement Fee", IDC_STATIC, 10, 109, 70, 8)
                .EditText(kIdcBuyerTotalSettFee, 82, 107, 58, 13, kMoney)
                .LText("Transfer Fee", IDC_STATIC, 146, 109, 60, 8)
                .EditText(kIdcTransfer, 224, 107, 56, 13, kMoney)
                .LText("Stamp Duty", IDC_STATIC, 10, 125, 60, 8)
                .EditText(kIdcStampDuty, 82, 123, 58, 13, kMoney)
                .LText("", kIdcDutyLabel, 146, 125, 134, 8);
            // Label i belongs to row i of kBuyerLineIds, as on the seller page. The first seven
            // labels repeat the seller's in the same order, and the other seven fill the
            // right-hand column.
            const char* const lines[] = {"Title && Document Searches", "Bank Cheque Fees", "Postage", "Courier",
                                         "Company Search", "Telephone && Facsimile", "Misc. Expenses && Copying",
                                         "Clause 42", "Shire Enq Fee", "Water Enq Fee", "Land Tax Enq Fee",
                                         "Strata Enq Fee", "Busselton Waterboard Fees", "Aqwest Fees"};
            for (int i = 0; i < 14; ++i) {
                const int x = i < 7 ? 10 : 194, y = 141 + (i % 7) * 14;
                // Offsets are taken from the column's x, so both columns share one layout 174
                // units wide: the left one ends at 184, before the right one starts at 194, and
                // the right one ends at 368, inside the frame.
                buyer.LText(lines[i], IDC_STATIC, x, y + 2, 78, 8)
                    .EditText(kBuyerLineIds[i][0], x + 80, y, 42, 12, kMoney)
                    .EditText(kBuyerLineIds[i][1], x + 124, y, 12, 12, ES_UPPERCASE | WS_TABSTOP)
                    .EditText(kBuyerLineIds[i][2], x + 138, y, 36, 12, kShown);
            }
            // These positions are fixed, not worked out from the loop as on the seller page. The
            // last fee row ends at 237, two units above this one, so a change to the row height or
            // count means moving these controls by hand. The Other Fees ids are the same as on the
            // seller page, which works because ids need to be unique only within one dialog; look
            // them up through the page, not the sheet.
            buyer.LText("Other Fees", IDC_STATIC, 10, 241, 60, 8)
                .EditText(kIdcOther, 90, 239, 42, 12, kMoney)
                .EditText(kIdcOtherGst, 148, 239, 36, 12, kMoney)
                .EditText(kIdcBuyerPetties, 90, 252, 42, 12, kShown)
                .EditText(kIdcBuyerPettGst, 148, 252, 36, 12, kShown)
                .LText("Price", IDC_STATIC, 194, 241, 22, 8)
                .EditText(kIdcBuyerPrice, 216, 239, 50, 12, kShown)
                .LText("Costs", IDC_STATIC, 270, 241, 22, 8)
                .EditText(kIdcBuyerCosts, 294, 239, 74, 12, kShown)
                .LText("Balance", IDC_STATIC, 194, 254, 26, 8)
                .EditText(kIdcBalance, 222, 252, 44, 12, kShown)
                .EditText(kIdcBuyerTotalDb, 270, 252, 48, 12, kShown)
                .EditText(kIdcBuyerTotalCr, 320, 252, 48, 12, kShown)
                .Register();
        }
        // The captions belong to none of the three templates, so they are stored as strings and
        // found by number. Keep each number with its text, since swapping two would put the wrong
        // words on a button.
        mfc::registerString(16501, "Gen. Quote");
        mfc::registerString(16502, "Print");
        mfc::registerString(16503, "Edit");
        mfc::registerString(16504, "PDF's");
        mfc::registerString(16505, "Cancel");
        mfc::registerString(16506, "OK");
        // The quotes list's registration makes this call too, under a separate flag, so it can run
        // twice in one session.
        xtp::registerStandardBitmaps();
    });
}

}  // namespace quotes
