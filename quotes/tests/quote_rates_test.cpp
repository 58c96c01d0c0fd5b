// A quote's rate block: the scale letters, settmisc's entries with their defaults, the
// template code, and the starting lines of a new quote's pages.
#include "quotes/quote_rates.h"
#include "quotes/tests/support/quote_office.h"

#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace quotes;

constexpr int kSettMisc = 10;

class QuoteRateBlock : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(q.ready); }
    // Writes fields of settmisc's first record (appending one when it has none).
    void Settings(const quotestest::Values& values) {
        DATA4* t = d4open(q.office.Builder(), q.TablePath(kSettMisc));
        ASSERT_NE(t, nullptr);
        if (d4recCount(t) == 0) {
            ASSERT_EQ(d4appendStart(t, 0), 0);
            d4blank(t);
            ASSERT_EQ(d4append(t), 0);
        }
        ASSERT_EQ(d4go(t, 1), 0);
        for (const auto& [name, text] : values) {
            FIELD4* f = d4field(t, name);
            ASSERT_NE(f, nullptr) << name;
            // Numeric fields take a double, so "12.5" is stored in the field's own format; other
            // types, the T and F flags included, go in as text.
            if (f4type(f) == 'N') f4assignDouble(f, std::atof(text));
            else f4assign(f, text);
        }
        d4flush(t);
        d4close(t);
        // CodeBase calls return early while an error code is set, so a leftover one is cleared
        // before the builder session is used again.
        error4set(q.office.Builder(), 0);
    }
    const NewQuoteLine* Find(const NewQuotePage& page, int line) {
        for (const NewQuoteLine& l : page.lines)
            if (l.line == line) return &l;
        return nullptr;
    }
    quotestest::QuoteOffice q;
    QuoteRates rates;
    QuoteRateDefaults defaults;
    CString templateCode;
};

TEST_F(QuoteRateBlock, FillsTheBlockWithItsDefaults) {
    Settings({{"RATEGSTC", ""}, {"RATEVSFEE", "110"}, {"RATEPSFE2", "220"}, {"RATESTRAD", "55"}, {"RATEDISC", "12.5"},
              {"RATENOM", "20"}, {"RATEVENQ", "T"}, {"RATEPENQ", "F"}, {"RATEDOLAE", "33"}, {"RATEDOLAC", "G"},
              {"RATEVPETT", "110"}, {"RATEVPETTC", "I"}, {"RATEVPOST", "20"}, {"RATEVPOSTC", ""},
              {"RATECOMPC", "G"}, {"RATEAQW", "44"}, {"RATEAQWC", "G"}, {"RateLQuo", "QUO  "}});
    // A blank RATEGSTC has to replace this letter with the default G; starting from X shows that
    // the fill wrote it.
    rates.RATEGSTC = 'X';
    FillQuoteRates(*q.doc, rates, defaults, templateCode);
    EXPECT_EQ(rates.RATEGSTC, 'G');
    EXPECT_DOUBLE_EQ(rates.RATEVSFEE, 110);
    EXPECT_DOUBLE_EQ(rates.RATEPSFE2, 220);
    EXPECT_DOUBLE_EQ(rates.RATESTRAD, 55);
    EXPECT_DOUBLE_EQ(defaults.RATEDISC, 12.5);
    EXPECT_DOUBLE_EQ(defaults.RATENOM, 20);
    EXPECT_EQ(templateCode, "QUO");

    const NewQuotePage seller = NewQuoteSellerLines(rates, defaults);
    ASSERT_FALSE(seller.lines.empty());
    EXPECT_EQ(seller.lines[0].line, -1) << "Other Fees first when RATEVENQ is set";
    EXPECT_EQ(seller.lines[0].amount, "33.00");
    EXPECT_EQ(seller.lines[0].gst, "3.30");
    EXPECT_EQ(seller.enquiryFee, "0.00");
    EXPECT_EQ(seller.enquiryGst, "0.00");
    const NewQuoteLine* title = Find(seller, kTitle);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->amount, "100.00");
    EXPECT_EQ(title->gst, "10.00");
    EXPECT_EQ(title->code, "G");
    const NewQuoteLine* postage = Find(seller, kPostage);
    ASSERT_NE(postage, nullptr);
    EXPECT_EQ(postage->amount, "20.00");
    EXPECT_EQ(postage->gst, "0.00");
    // A blank code becomes one space and puts no GST on the 20.00.
    EXPECT_EQ(postage->code, " ");
    const NewQuoteLine* company = Find(seller, kCompanySearch);
    ASSERT_NE(company, nullptr);
    EXPECT_EQ(company->amount, "0.00");
    EXPECT_EQ(company->code, "G");
    // The totals are the sums of the lines: 33.00 + 100.00 + 20.00 = 153.00, and 3.30 + 10.00 +
    // 0.00 = 13.30 GST.
    EXPECT_EQ(seller.petties, "153.00");
    EXPECT_EQ(seller.pettGst, "13.30");

    const NewQuotePage buyer = NewQuoteBuyerLines(rates, defaults);
    EXPECT_EQ(Find(buyer, -1), nullptr) << "RATEPENQ clear";
    const NewQuoteLine* strata = Find(buyer, kStrataEnquiry);
    ASSERT_NE(strata, nullptr);
    EXPECT_EQ(strata->amount, "0.00");
    EXPECT_EQ(strata->code, "G");
    EXPECT_EQ(Find(buyer, kBuyerCompanySearch)->amount, "0.00");
    EXPECT_EQ(Find(buyer, kAqwest)->gst, "4.40");
    EXPECT_EQ(buyer.lines.back().line, int(kAqwest));
    // RATEPENQ is F, so no line -1 is counted among these fourteen.
    EXPECT_EQ(buyer.lines.size(), 14u);
}

TEST_F(QuoteRateBlock, AMissingScaleTableIsReportedOnceAndTheBlockStillFills) {
    Settings({{"RATEGSTC", "G"}, {"RateLQuo", "QUO"}});
    // Removed before the fill, so that the scale lookup fails while settmisc still opens. The
    // template code checked below comes from settmisc and shows that the fill went on past the
    // failure.
    std::filesystem::remove(q.office.Native(q.TablePath(kSettVse5Table)));
    rates.SettVse5Code = 'X';
    FillQuoteRates(*q.doc, rates, defaults, templateCode);
    EXPECT_EQ(rates.SettVse5Code, 'X') << "kept when the table does not open";
    EXPECT_EQ(q.boxes.Texts().size(), 1u);
    EXPECT_EQ(templateCode, "QUO");
}

}  // namespace
