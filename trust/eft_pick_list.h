// The EFT payment pick list's data, without windows: the unpresented (or presented) EFT
// payments of ucheque in number order, and the rules of picking one. Reads only, without
// locks; the caller positions ucheque again on the picked record and checks it itself.
#pragma once

#include "core/settlement_doc.h"

#include <vector>

namespace trust {

extern const char kSelectEftMessage[];     // "Please select the EFT item, or Cancel to exit"
extern const char kEftAmountMismatch[];    // "The selected amount does not match the Amount Presented!"

struct EftPickOptions {
    bool showPresented = false;           // list the presented payments instead
    bool matchAmountSet = false;          // amount-matching mode
    double matchAmount = 0;
    std::vector<unsigned> excludedRecords;  // skipped in amount-matching mode only
};

struct EftPayment {
    long record = 0;    // ucheque record number
    long number = 0;    // NUMBER
    CString reference;  // REFNUM
    CString date;       // TRANSDATE as "%d/%m/%Y"
    CString payee;      // NAME
    CString details;    // ADD1
    double amount = 0;
};

// "EFTCHQ .AND. .NOT. PRESENTED .AND. .NOT. DELETED()", or with PRESENTED for presented items.
CString EftPickQuery(bool showPresented);
// Opens ucheque with index 26, walks the query, closes. A table that does not open gives an
// empty list (the opener has told the user).
std::vector<EftPayment> ReadEftPayments(CSettlementDoc& doc, const EftPickOptions& options);

// The text of the amount-matching mode: "Presented Amount = $%.2f".
CString PresentedAmountText(double matchAmount);
// The picking test of a listed payment: in amount-matching mode the amounts in cents must
// agree (kEftAmountMismatch shown, false). True when the pick stands.
bool EftPickAccepted(const EftPickOptions& options, const EftPayment& picked);

}  // namespace trust
