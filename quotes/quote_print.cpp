// The quote details print without windows: see quote_print.h.
#include "quotes/quote_print.h"

#include "controls/grid_report/grid_report.h"

namespace quotes {

namespace {

// Lays out one quote's details as a two-column report from texts that are already formatted.
// FillQuoteDetailsPrint sets the title, header and columns, then adds the client rows, and the
// seller and buyer parts as the mode asks. Each row goes through Row, and most cells through F,
// which puts one or two texts into a label. Nothing is calculated here: totals and GST are printed
// as they were handed in.
const char* YesNo(bool on) { return on ? "Yes" : "No"; }

// Serves both the client kind and the required mode. Positions other than 1 and 2 read "Seller",
// the initial -1 included.
const char* Side(int position) { return position == 1 ? "Buyer" : position == 2 ? "Both" : "Seller"; }

// The cast is needed because Format takes variable arguments, which must receive a plain character
// pointer and not a CString object. The format must hold exactly one %s.
CString F(const char* format, const CString& a) {
    CString text;
    text.Format(format, static_cast<const char*>(a));
    return text;
}

// As above for two texts: the format needs two %s, filled in the order of the arguments.
CString F(const char* format, const CString& a, const CString& b) {
    CString text;
    text.Format(format, static_cast<const char*>(a), static_cast<const char*>(b));
    return text;
}

// The row is added before its cells are set, and cells count from 1. Leaving out the right text
// still sets the second cell, to an empty text.
void Row(GridReport& report, const CString& left, const CString& right = CString()) {
    report.AddRow();
    report.SetCell(1, left);
    report.SetCell(2, right);
}

}  // namespace

void FillQuoteDetailsPrint(GridReport& report, const QuotePrintClient& c, const QuotePrintSeller& s,
                           const QuotePrintBuyer& b) {
    static const char* const kStatus[] = {"Pending", "Accepted", "Declined", "Allocated", "Not Sold Yet"};
    report.Title = F("Quote Number %s", c.number);
    // The index is checked first, so a status outside 1 to 4, such as the initial -1, prints
    // "Pending" instead of reading past the array. %-40s pads a short name with blanks on the
    // right but does not cut a longer one.
    report.HeaderText.Format("Quote for: %-40s\nStatus:    %-40s\n", static_cast<const char*>(c.name),
                             kStatus[c.status >= 1 && c.status <= 4 ? c.status : 0]);
    report.ColumnCount = 2;
    // Emptied first so that a report filled before does not keep its old columns. Names and widths
    // run in parallel, one of each for both columns counted above.
    report.ColumnNames.RemoveAll();
    report.ColumnWidths.RemoveAll();
    report.ColumnNames.Add("Quote Details");
    report.ColumnNames.Add("");
    report.ColumnWidths.Add(200);
    report.ColumnWidths.Add(400);
    report.AddColumns();

    // The client part is printed for each quote, whatever the mode.
    Row(report, F("Quoted By: %s", c.quotedBy), F("File Owner: %s", c.fileOwner));
    Row(report, F("Date Quoted: %s", c.date), F("Is Company?: %s", YesNo(c.company)));
    Row(report, F("Seller/Buyer: %s", Side(c.clientKind)), F("Required: %s", Side(c.mode)));
    Row(report, F("Dear Greeting: %s", c.greeting), F("Postal Name: %s", c.sendName));
    Row(report, F("Address: %s", c.add1), F("%s %s", c.add2, c.add3));
    Row(report, F("Phone: %s", c.telHome), F("Fax: %s    Bus: %s", c.telFax, c.telBusi));
    Row(report, F("Email: %s", c.email), F("Mobile: %s", c.telMobi));
    Row(report, F("Real Estate: %s", c.agentName), c.agentTel);
    Row(report, F("Referred By: %s", c.referrerName), c.referrerTel);
    // The label stands alone on the left so that the free text gets the wider column, 400 against
    // 200.
    Row(report, "Comments:", c.comments);

    // Two separate tests, not an else: mode 0 prints the seller part, 1 the buyer part, and 2
    // both, seller first.
    if (c.mode == 0 || c.mode == 2) {
        // An empty row sets the part off from the rows above it.
        Row(report, "");
        Row(report, "Seller Information");
        Row(report, "Seller Address:", s.address);
        Row(report, F("Sale Price: %s", s.salePrice), F("GST On Sale: %s", s.saleGst));
        Row(report, F("Selling Vacant Block: %s", YesNo(s.vacant)), F("Selling Strata lot: %s", YesNo(s.strata)));
        Row(report, F("Selling Business: %s", YesNo(s.business)));
        // %% prints a single percent sign, so a discount of "5.00" reads "Discount On Sett Fee:
        // 5.00%".
        Row(report, F("Discount On Sett Fee: %s%%", s.discount), F("Scaled Fee exGST: %s", s.scaledFee));
        // From here two independent lists run side by side, fees on the left and disbursement
        // lines on the right. Cells in the same row have no other connection, so a line can be
        // moved without affecting a sum.
        Row(report, F("Settlement Fees: %s", s.settFee),
            F("Title && Document Search: %s GST %s:", s.title.amount, s.title.gst));
        Row(report, F("Settlement Fees GST: %s", s.settGst),
            F("Bank Cheque Fees: %s GST %s:", s.bankCheque.amount, s.bankCheque.gst));
        Row(report, F("Total Settlement Fees: %s", s.totalSettFee),
            F("Postage: %s GST %s:", s.postage.amount, s.postage.gst));
        Row(report, F("Agent Selling Fee: %s", s.agentsFee), F("Courier: %s GST %s:", s.courier.amount, s.courier.gst));
        Row(report, F("Advertising Fee: %s", s.advertise), F("Phone & Fax: %s GST %s:", s.phone.amount, s.phone.gst));
        Row(report, F("Registration Fee: %s", s.rego),
            F("Company Search: %s GST %s:", s.companySearch.amount, s.companySearch.gst));
        // These lines are split over both cells, the amount on the left and its GST on the right.
        Row(report, F("Misc Expense & Copying: %s", s.photo.amount), F("Misc Expense & Copying GST: %s:", s.photo.gst));
        Row(report, F("Other Fees: %s", s.other.amount), F("Other Fees GST: %s", s.other.gst));
        Row(report, F("Total Price: %s ", s.price), F("Total Disbursments: %s GST %s", s.petties, s.pettGst));
        Row(report, F("Costs: %s", s.costs));
        Row(report, F("Proceeds: %s", s.proceeds));
    }
    if (c.mode == 1 || c.mode == 2) {
        Row(report, "");
        Row(report, "Buyer Information");
        Row(report, "Purchase Address:", b.address);
        Row(report, F("Purchase Price: %s", b.price), F("GST On Purchase: %s", b.purchGst));
        CString ticks;
        // Five answers are more than F can take, so this text is formatted directly. YesNo returns
        // plain character pointers, so no cast is needed.
        ticks.Format("Above 26: %s  Strata lot: %s  Buyer Occupy: %s Buyer FHB: %s Nominee %s", YesNo(b.above26),
                     YesNo(b.strataLot), YesNo(b.occupier), YesNo(b.firstHomeBuyer), YesNo(b.nominee));
        Row(report, "", ticks);
        Row(report, F("Discount On Sett Fee: %s%%", b.discount), F("Scaled Fee exGST: %s", b.scaledFee));
        Row(report, F("Settlement Fees: %s", b.settFee),
            F("Title & Document Search: %s GST %s:", b.title.amount, b.title.gst));
        Row(report, F("Settlement Fees GST: %s", b.settGst),
            F("Bank Cheque Fees: %s GST %s:", b.bankCheque.amount, b.bankCheque.gst));
        Row(report, F("Total Settlement Fees: %s", b.totalSettFee),
            F("Postage: %s GST %s:", b.postage.amount, b.postage.gst));
        // The duty's label follows the amount in the same cell, which is why the left side also
        // uses the two-text form.
        Row(report, F("Stamp Duty: %s %s", b.stampDuty, b.dutyLabel), F("Courier: %s GST %s:", b.courier.amount, b.courier.gst));
        Row(report, F("Transfer Fee: %s", b.transfer), F("Phone & Fax: %s GST %s:", b.phone.amount, b.phone.gst));
        // From this row to "Other Fees" each line takes a whole row, with its GST in the right
        // cell.
        Row(report, F("Company Search: %s", b.companySearch.amount), F("Company Search GST: %s", b.companySearch.gst));
        Row(report, F("Misc Expense & Copying: %s", b.photo.amount), F("Misc Expense & Copying GST: %s", b.photo.gst));
        Row(report, F("Water Enquiry: %s", b.water.amount), F("Water Enquiry GST: %s", b.water.gst));
        Row(report, F("Shire Enquiry: %s", b.shire.amount), F("Shire Enquiry GST: %s", b.shire.gst));
        Row(report, F("Land Tax Enquiry: %s", b.landTax.amount), F("Land Tax Enquiry GST: %s", b.landTax.gst));
        Row(report, F("Strata Enquiry: %s", b.strata.amount), F("Strata Enquiry GST: %s", b.strata.gst));
        Row(report, F("Clause 43: %s", b.clause42.amount), F("Clause 43 GST: %s", b.clause42.gst));
        Row(report, F("Other Fees: %s", b.other.amount), F("Other Fees GST: %s", b.other.gst));
        Row(report, F("Total Price: %s ", b.price), F("Total Disbursments: %s GST %s", b.petties, b.pettGst));
        Row(report, F("Costs: %s", b.costs));
        Row(report, F("Proceeds: %s", b.balance));
    }
}

}  // namespace quotes
