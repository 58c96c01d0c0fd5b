// The quote details print without windows: the pages' texts as the print reads them, and the
// report's title, header, two columns and rows (the client part, then the seller and buyer
// parts that "Information Required" asks for).
#pragma once

#include "platform/mfc/cstring.h"

class GridReport;

namespace quotes {

struct QuotePrintClient {
    CString number, quotedBy, fileOwner, date, name, greeting, sendName, add1, add2, add3;
    CString telHome, telFax, telBusi, email, telMobi, agentName, agentTel, referrerName, referrerTel, comments;
    int status = -1, clientKind = -1, mode = -1;
    bool company = false;
};

// The line boxes: amount and GST.
struct PrintLine {
    CString amount, gst;
};

struct QuotePrintSeller {
    CString address, salePrice, saleGst, discount, scaledFee, settFee, settGst, totalSettFee, agentsFee, advertise, rego;
    PrintLine title, bankCheque, postage, courier, phone, companySearch, photo, other;
    CString price, petties, pettGst, costs, proceeds;
    bool vacant = false, strata = false, business = false;
};

struct QuotePrintBuyer {
    CString address, price, purchGst, discount, scaledFee, settFee, settGst, totalSettFee, stampDuty, dutyLabel, transfer;
    PrintLine title, bankCheque, postage, courier, phone, companySearch, photo, water, shire, landTax, strata, clause42,
        other;
    CString petties, pettGst, costs, balance;
    bool above26 = false, strataLot = false, occupier = false, firstHomeBuyer = false, nominee = false;
};

// Title "Quote Number %s", the header, the columns "Quote Details" 200 and "" 400, the rows.
void FillQuoteDetailsPrint(GridReport& report, const QuotePrintClient& client, const QuotePrintSeller& seller,
                           const QuotePrintBuyer& buyer);

}  // namespace quotes
