// The EFT payment pick list's data: the three modes, deleted payments never listed, the
// exclusions of amount matching only, the amounts compared in cents, and two payments of
// one number told apart by record.
#include "core/table_catalog.h"
#include "platform/win/message_box.h"
#include "trust/eft_pick_list.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"

#include <gtest/gtest.h>

namespace {

using namespace trust;

TEST(EftPickList, ModesExclusionsAndTheAmountRule) {
    trusttest::TrustOffice trust;
    auto add = [&](const char* number, const char* amount, const char* eft, const char* presented, bool deleted = false) {
        trust.AddRow(kUchequeTable, {{"NUMBER", number}, {"REFNUM", "2024/0001"}, {"TRANSDATE", "20240614"},
                                     {"NAME", "Ann"}, {"ADD1", "Refund"}, {"AMOUNT", amount}, {"EFTCHQ", eft},
                                     {"PRESENTED", presented}},
                     deleted);
    };
    add("12", "75.00", "T", "F");  // record 1
    add("5", "20.00", "T", "F");   // 2
    add("12", "30.00", "T", "F");  // 3: the same number
    add("7", "10.00", "F", "F");   // 4: a cheque
    add("8", "40.00", "T", "T");   // 5: presented
    add("9", "50.00", "T", "F", true);  // 6: deleted
    add("10", "60.00", "T", "T", true);  // 7: deleted, presented
    auto doc = trust.NewSession();
    auto records = [](const std::vector<EftPayment>& rows) {
        std::vector<long> r;
        for (const EftPayment& p : rows) r.push_back(p.record);
        return r;
    };
    EftPickOptions plain;
    plain.excludedRecords = {1};  // no effect outside amount matching
    const auto listed = ReadEftPayments(*doc, plain);
    EXPECT_EQ(records(listed), (std::vector<long>{2, 1, 3}));
    EXPECT_EQ(listed[0].date, "14/06/2024");
    EXPECT_EQ(listed[1].number, listed[2].number);
    EftPickOptions presented;
    presented.showPresented = true;
    EXPECT_EQ(records(ReadEftPayments(*doc, presented)), (std::vector<long>{5}));
    EftPickOptions matching;
    matching.matchAmountSet = true;
    matching.matchAmount = 75.004;
    matching.excludedRecords = {3};
    EXPECT_EQ(records(ReadEftPayments(*doc, matching)), (std::vector<long>{2, 1}));
    EXPECT_EQ(PresentedAmountText(matching.matchAmount), "Presented Amount = $75.00");

    coretest::MessageBoxRecorder boxes;
    EXPECT_TRUE(EftPickAccepted(matching, listed[1]));
    EftPayment cent = listed[1];
    cent.amount = 75.01;
    EXPECT_FALSE(EftPickAccepted(matching, cent));
    EXPECT_TRUE(EftPickAccepted(plain, cent));
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{kEftAmountMismatch});
}

}  // namespace
