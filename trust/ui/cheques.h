// The payments' windows and what they print: the authority sheet of a committed EFT payment,
// built on the report object, printed on the report printer and shown protected.
#pragma once

#include "core/settlement_doc.h"

class GridReport;

namespace trust {

// What the authority sheet shows of one committed EFT payment.
struct EftAuthority {
    CString reference;
    CString payee;
    CString details;
    CString date;        // as the Date box shows it
    double amount = 0;
    CString numberText;  // "EF %06d"
    CString drawer;      // GetUserName(0)
    CString conveyancer;
    CString propertyAddress;
    CString vendor;
    CString purchaser;
    CString pressed;     // the time of pressing OK, "%d/%m/%Y %H:%M:%S"
};
// Title, header, the seven columns and the six rows of the sheet.
void FillEftAuthority(GridReport& report, const CString& firmName, const EftAuthority& payment);
// Fills a report, renders it to a scratch PDF and prints it, then starts the
// viewer on it (protected). Returns the PDF's path ("" when nothing was written).
CString EftAuthorityReport(CSettlementDoc& doc, const EftAuthority& payment);

}  // namespace trust
