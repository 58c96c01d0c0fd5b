// Presenting from a list, without windows: the unpresented receipts and cheques entered up to
// a date, the balances of the ticked ones, and their presentation in one transaction; and
// the receipts the deposit picker offers for one deposit line of a bank file.
//
// Invariants:
//  1. Each ticked row is read again under the lock of totals, ucheque and ureceipt: only a
//     row still live and unpresented is marked, and the totals move by its stored AMOUNT.
//  2. Records 5, 6 and 7 are written (stamped) even when nothing is marked.
#pragma once

#include "core/settlement_doc.h"
#include "trust/presentation.h"

#include <vector>

namespace trust {

extern const char kAboutToPresentQuestion[];  // "About to Present these selected Cheques and Receipts...."
extern const char kBalanceMismatchQuestion[];  // "The Calculated Balance does not match the Statement Balance!..."
extern const char kDepositSelectFormat[];      // "Do you wish to select all Deposits with the Deposit Number %s?..."
extern const char kDepositTotalFormat[];       // "Total Deposit $%.2f"
extern const char kDepositDeselectQuestion[];  // "Do you wish to de-select all deposits with this Deposit Number?"
extern const char kDepositNotAddingUp[];       // "The Deposit Amounts selected do not add up to the Total Required"
extern const char kDepositRemainingFormat[];   // "Deposit Amount Remaining = $%.2f"

// One row of the list.
struct UnpresentedItem {
    bool receipt = false;
    long record = 0;        // in ureceipt or ucheque
    CString entered;        // TRANSDATE as dd/mm/yyyy
    CString number;         // "RE%05d", "CH%05d" or "EF%05d"
    CString details;        // NAME
    CString deposit;        // DEPOSITNUM "%d" of a receipt, "" when 0
    double amount = 0;      // credit of a receipt, debit of a cheque
    bool ticked = false;
    CString presentedDbf;   // the row's presentation date, "YYYYMMDD"
};
// The live unpresented receipts, then cheques, entered up to `dbfDate`, each by TRANSDATE.
std::vector<UnpresentedItem> ReadUnpresentedItems(CSettlementDoc& doc, const CString& dbfDate);

struct ListBalance {
    double calculated = 0;
    double difference = 0;  // statement - calculated
    double credits = 0;
    double debits = 0;
};
ListBalance CalculateList(const std::vector<UnpresentedItem>& items, double opening, double statement);
// The sum of the credits of the rows of that deposit number.
double DepositTotal(const std::vector<UnpresentedItem>& items, const CString& deposit);

enum class ListOutcome { Presented, NotOpened, LockRefused, Failed, CommitError };
struct ListResult {
    ListOutcome outcome = ListOutcome::NotOpened;
    int marked = 0;
};
// The ticked rows, each with its own presentation date; the batch stamp is taken now.
ListResult PresentListItems(CSettlementDoc& doc, const std::vector<UnpresentedItem>& items, PresentationBatch& batch);

// One receipt the deposit picker lists.
struct DepositReceipt {
    CString reference;
    CString date;     // dd/mm/yyyy
    CString number;   // the stored NUMBER text, blanks removed
    CString details;
    CString deposit;  // DEPOSITNUM text, "" when blank
    CString amount;   // "%.2f"
    bool ticked = false;
};
// The live unpresented receipts in record order, but those in `leaveOut`; those in `chosen`
// ticked.
std::vector<DepositReceipt> ReadDepositReceipts(CSettlementDoc& doc, const std::vector<CString>& chosen,
                                                const std::vector<CString>& leaveOut);
// required - the ticked amounts, rounded to cents.
double DepositRemaining(const std::vector<DepositReceipt>& rows, double required);

}  // namespace trust
