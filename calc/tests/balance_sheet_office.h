// The balance-sheet tests' office: the calculation's office with props, conds, company,
// localauthority, reprlist and AutoJOpt as a new office makes them (its starting fields, the
// version-79 lists and the index keys) with their index files; the session acts for both
// sides of file "N1" for the firm "ABC", its buyer summary "Buyer: SMITH, Jo". Lines of a
// sheet are read back as texts, one per filled line, so a test compares them in order.
#pragma once

#include "calc/balance_sheet.h"
#include "calc/balance_sheet_builders.h"
#include "calc/tests/support/calc_office.h"

#include <string>
#include <vector>

namespace balancetest {

using calctest::Values;

constexpr int kCompany = 0;
constexpr int kReps = 35;
constexpr int kAutoJOpt = 78;
constexpr int kLocalAuthority = 103;

class BalanceOffice : public calctest::CalcOffice {
public:
    BalanceOffice();
    bool Ready() const { return CalcOffice::Ready() && m_ready; }

    // The five tables of a build open on the session with their indexes; closed when it goes.
    class Tables {
    public:
        explicit Tables(CSettlementDoc& doc);
        ~Tables();
        Tables(const Tables&) = delete;
        Tables& operator=(const Tables&) = delete;
        bool Ready() const { return m_ready; }
        BalanceSheetTables t;

    private:
        bool m_ready = false;
    };

    // Appends the 40 journal-option records, record r with ODDMONTH odd[r - 1] and EVENMONTH
    // even[r - 1] (missing entries blank).
    bool AddJournalOptions(const std::vector<CString>& odd, const std::vector<CString>& even);
    // The agenda (table 27) as a new office makes it, with its DATE, REFNUM and CONVEY indexes.
    bool MakeAgenda();

private:
    bool m_ready = false;
};

// The filled cheque lines (1 to the counter, at most 30) as "payee|details|amount|T or F|journal"
// and the receipt lines as "received from|details|amount|T or F".
std::vector<std::string> Cheques(const BalanceSheetModel& sheet);
std::vector<std::string> Receipts(const BalanceSheetModel& sheet);

}  // namespace balancetest
