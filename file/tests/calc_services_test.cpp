// The settlement calculation seam: nothing happens until calc/ installs it, then every
// call reaches the installed function with its arguments.
#include "core/settlement_doc.h"
#include "file/calc_services.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The arguments of one call. The pointers are kept to be compared, not followed.
struct Call {
    CSettlementDoc* doc;
    int level;
    DATA4* props;
    DATA4* conds;
    DATA4* rates;
    int keepTransferCode;
};
std::vector<Call> g_calls;

void Record(CSettlementDoc& doc, int level, DATA4* props, DATA4* conds, DATA4* rates, int keep) {
    g_calls.push_back({&doc, level, props, conds, rates, keep});
}

TEST(CalcServices, UninstalledDoesNothingInstalledIsCalledWithItsArguments) {
    CSettlementDoc doc;
    g_calls.clear();
    // Installing an empty set takes out whatever was there, so the first call must do nothing. The
    // earlier set is restored at the end, as the services are shared by the whole process.
    const SettlementCalcServices previous = SetSettlementCalcServices({});
    RecalculateSettlement(doc, 2, nullptr, nullptr, nullptr, 0);
    EXPECT_TRUE(g_calls.empty());

    SetSettlementCalcServices(SettlementCalcServices{&Record});
    // Made-up addresses, different so that swapped arguments would show. They must not be
    // dereferenced, and Record just stores them.
    DATA4* props = reinterpret_cast<DATA4*>(0x10);
    DATA4* conds = reinterpret_cast<DATA4*>(0x20);
    RecalculateSettlement(doc, 0, props, conds, nullptr, 0);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].doc, &doc);
    EXPECT_EQ(g_calls[0].level, 0);
    EXPECT_EQ(g_calls[0].props, props);
    EXPECT_EQ(g_calls[0].conds, conds);
    EXPECT_EQ(g_calls[0].rates, nullptr);
    SetSettlementCalcServices(previous);
}

}  // namespace
