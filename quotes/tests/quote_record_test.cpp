// The quote record without windows: a new office's table, the writer and its conversions,
// the number rule, the list's load and filter, and the delete.
#include "quotes/quote_record.h"
#include "quotes/tests/support/quote_office.h"

#include "core/date_text.h"
#include "core/record_fields.h"
#include "core/schema.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/mfc/datetime.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <strings.h>

namespace {

using namespace quotes;
using quotestest::DaysAgo;
using quotestest::QuoteOffice;
using quotestest::QuoteSpec;

// GoogleTest builds a new fixture for each test, so record numbers start again at 1 every time.
// Write stores through the document's session as the program does, and q.Read then fetches single
// fields by record number, so a test compares what reached the table and not what is still in
// memory.
class QuoteRecord : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works on an office
    // that was not built.
    void SetUp() override { ASSERT_TRUE(q.ready); }
    // Appends a blank quote on the session and writes the values into it.
    long Write(QuoteRecordValues& v) {
        TableHandle t;
        EXPECT_EQ(OpenTable(*q.doc, t.Slot(), kQuotesTable, 0), 1);
        // The order matters: d4appendStart opens a new record buffer, d4blank clears it so that
        // unwritten fields do not keep old contents, the writer fills it, and d4append puts it in
        // the table. The record number is that of the new quote once the append is done.
        EXPECT_EQ(d4appendStart(t.get(), 0), 0);
        d4blank(t.get());
        WriteQuoteRecord(v, t.get());
        EXPECT_EQ(d4append(t.get()), 0);
        return d4recNo(t.get());
    }
    QuoteOffice q;
};

TEST_F(QuoteRecord, ANewOfficeHasEveryFieldAndTheListedOnesAsListed) {
    DATA4* t = d4open(q.office.Builder(), q.TablePath(kQuotesTable));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(d4numFields(t), 159);
    const SchemaStep* list = nullptr;
    // The loop does not stop at a match, so if several steps name the quotes table the last one is
    // compared.
    for (const SchemaStep& step : DatabaseSchema)
        if (step.table == kQuotesTable) list = &step;
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->fieldCount, 98);
    int listed = 0;
    // CodeBase numbers fields from 1, so the loop runs up to and including d4numFields.
    for (short j = 1; j <= d4numFields(t); ++j) {
        FIELD4* f = d4fieldJ(t, j);
        // Two lists are walked together. The position in the schema list moves on when the table's
        // field has the next listed name, and other table fields are passed over. A listed field
        // that is missing or out of order holds the position there, so the count ends below 98.
        // The bound is tested first, so that fields[98] is not read after the last match.
        if (listed < list->fieldCount && strcasecmp(f4name(f), list->fields[listed].name) == 0) {
            const SchemaField& s = list->fields[listed];
            EXPECT_EQ(f4type(f), s.type) << s.name;
            EXPECT_EQ(int(f4len(f)), s.width) << s.name;
            EXPECT_EQ(int(f4decimals(f)), s.decimals) << s.name;
            ++listed;
        }
    }
    EXPECT_EQ(listed, 98) << "the listed fields keep the list's order";
    // These are looked up by name, so their place in the table does not matter here, just their
    // type, width and decimals.
    for (const auto& [name, type, width, decimals] :
         std::vector<std::tuple<const char*, char, int, int>>{{"QUOTENUM", 'C', 9, 0},   {"QUOTEDATE", 'D', 8, 0},
                                                              {"CONVEY", 'C', 10, 0},    {"NAME", 'C', 60, 0},
                                                              {"VDISCOUNT", 'C', 10, 0}, {"STAMPFORMS", 'N', 1, 0},
                                                              {"COMPFLAG", 'L', 1, 0},   {"GSTFLAG", 'C', 1, 0},
                                                              {"SALEEXCL", 'N', 12, 2},  {"PDISCOUNT", 'N', 12, 2}}) {
        FIELD4* f = d4field(t, name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(f4type(f), type) << name;
        EXPECT_EQ(int(f4len(f)), width) << name;
        EXPECT_EQ(int(f4decimals(f)), decimals) << name;
    }
    d4close(t);
}

TEST_F(QuoteRecord, EveryFieldWrittenReadsBackAsWritten) {
    // The values are given as the sheet shows them, with dollar signs, thousands commas and
    // day-first dates. Nearly every one differs from its neighbours, so a value written into the
    // wrong field shows up in the comparison below.
    QuoteRecordValues v;
    v.quoteNumber = "17";
    v.quoteDate = "05/03/2026";
    // The marker is for display: QUOTEBY has to store JONES alone.
    v.quotedBy = "JONES (InActive)";
    v.fileOwner = "MARY";
    v.name = "SMITH, John";
    v.greeting = "John";
    v.sendName = "Mr J Smith";
    v.add1 = "1 Hay St";
    v.add2 = "PERTH";
    v.add3 = "WA 6000";
    v.telHome = "9321 0001";
    v.telFax = "9321 0002";
    v.telBusi = "9321 0003";
    v.telMobi = "0400 000 004";
    v.email = "john@example.com";
    v.repsCode = "REA1";
    v.reffCode = "RF1";
    v.comments = "call after five";
    v.gstFlag = "T";
    v.status = 3;
    // List positions are stored as letters: clientKind 1 becomes VPCLASS P and mode 2 becomes MODE
    // B, while status goes in as the number 3.
    v.clientKind = 1;
    v.mode = 2;
    v.company = true;
    v.roundUp = true;
    v.vPropAdd = "1 Hay St PERTH";
    // The writer has to drop the dollar sign and the comma before converting: this is stored as
    // 500000. Plain atof would stop at the dollar sign and give 0.
    v.saleExcl = "$500,000.00";
    v.saleGst = "0.00";
    v.salePrice = "500,000.00";
    v.vDiscount = "10";
    v.vSettFee = "900.00";
    v.vSettGst = "90.00";
    v.agentsFee = "12,000.00";
    v.advertise = "1,500.00";
    v.rego = "150.00";
    // A line is its amount, its GST code and its GST, which go to three fields: here VTITLE 30,
    // VTITLEC G and VTITLEGST 2.73.
    v.vTitle = {"30.00", "G", "2.73"};
    v.vBankCheque = {"11.00", "I", "1.00"};
    v.vPostage = {"5.50", "G", "0.50"};
    v.vCourier = {"22.00", "G", "2.00"};
    v.vPhone = {"3.30", "G", "0.30"};
    v.vCompanySearch = {"44.00", "G", "4.00"};
    v.vPhoto = {"6.60", "G", "0.60"};
    v.vOther = "7.70";
    v.vOtherGst = "0.70";
    v.vPetties = "130.10";
    v.vPettGst = "11.83";
    v.vTotal = "14,520.10";
    v.vBalance = "485,479.90";
    v.vTotalDb = "500,000.00";
    v.vTotalCr = "500,000.00";
    v.vStrata = true;
    v.vVacant = true;
    v.vBusiness = true;
    v.feeWithGst = true;
    v.vSettFeeB = 1000;
    v.vFidTax = 1.25;
    v.pPropAdd = "2 Hay St PERTH";
    v.purcExcl = "450,000.00";
    v.purcGst = "0.00";
    v.purcPrice = "450,000.00";
    v.pDiscount = "12.50";
    v.pSettFee = "800.00";
    v.pSettGst = "80.00";
    v.stampDuty = "17,765.00";
    v.transfer = "190.00";
    v.pTitle = {"31.00", "G", "2.82"};
    v.pBankCheque = {"12.00", "G", "1.09"};
    v.pPostage = {"5.60", "G", "0.51"};
    v.pCourier = {"23.00", "G", "2.09"};
    v.pPhone = {"3.40", "G", "0.31"};
    v.pCompanySearch = {"45.00", "G", "4.09"};
    v.pPhoto = {"6.70", "G", "0.61"};
    v.waterEnquiry = {"20.00", "F", "0.00"};
    v.shireEnquiry = {"21.00", "G", "1.91"};
    v.landTaxEnquiry = {"22.00", "G", "2.00"};
    v.strataEnquiry = {"23.00", "G", "2.09"};
    v.clause42Enquiry = {"24.00", "G", "2.18"};
    v.busseltonEnquiry = {"25.00", "G", "2.27"};
    v.aqwestEnquiry = {"26.00", "G", "2.36"};
    v.pOther = "8.80";
    v.pOtherGst = "0.80";
    v.pPetties = "300.00";
    v.pPettGst = "27.27";
    v.pTotal = "19,135.00";
    v.pBalance = "469,135.00";
    v.pTotalDb = "469,135.00";
    v.pTotalCr = "469,135.00";
    v.usage = 8;
    v.pStrata = true;
    v.buyerOccupies = true;
    v.firstHomeBuyer = true;
    v.above26 = true;
    v.nominee = true;
    v.pSettFeeB = 888.88;
    v.nomineeFee = 20;
    v.stampNorm = 1.5;
    v.stampOccu = 2.5;
    v.stampFhos = 3.5;
    v.stampConc = 4.5;
    v.pFidTax = 5.5;
    // STAMPFORMS is one digit wide with no decimals. The expected value is 2, so the fraction is
    // cut off; rounding would store 3.
    v.stampForms = 2.9;
    const long r = Write(v);

    // Stored forms: the date is turned to year, month, day (05/03/2026 becomes 20260305) and flags
    // read back as T or F. PVACANT is F although vVacant is set, because it follows the buyer's
    // usage, which is 8 here.
    const std::vector<std::pair<const char*, const char*>> texts = {
        {"QUOTENUM", "17"},         {"QUOTEDATE", "20260305"},   {"QUOTEBY", "JONES"},      {"CONVEY", "MARY"},
        {"NAME", "SMITH, John"},    {"GREETING", "John"},        {"SENDNAME", "Mr J Smith"}, {"ADD1", "1 Hay St"},
        {"ADD2", "PERTH"},          {"ADD3", "WA 6000"},         {"TELHOME", "9321 0001"},  {"TELFAX", "9321 0002"},
        {"TELBUSI", "9321 0003"},   {"TELMOBI", "0400 000 004"}, {"EMAIL", "john@example.com"},
        {"REPSCODE", "REA1"},       {"REFFCODE", "RF1"},         {"COMMENTS", "call after five"},
        {"GSTFLAG", "T"},           {"MODE", "B"},               {"VPCLASS", "P"},          {"PROPUSAGE", "B"},
        {"VPROPADD", "1 Hay St PERTH"}, {"PPROPADD", "2 Hay St PERTH"}, {"VDISCOUNT", "10"},
        {"VTITLEC", "G"},           {"VBANKCHC", "I"},           {"WAWAENQC", "F"},         {"AQBENQC", "G"},
        {"PVACANT", "F"},           {"COMPFLAG", "T"},           {"VSTRATA", "T"},          {"VVACANT", "T"},
        {"VBUSINESS", "T"},         {"PSTRATA", "T"},            {"PURCHOCCUP", "T"},       {"PURCHFHB", "T"},
        {"PARA26FLAG", "T"},        {"NOMINFLAG", "T"},          {"FEEWITHGST", "T"},       {"ROUNDUP", "T"},
    };
    for (const auto& [field, text] : texts) EXPECT_EQ(q.Read(kQuotesTable, r, field), text) << field;
    // AGENTSGST is expected to be 0 even though an agent's fee of 12,000.00 was given.
    const std::vector<std::pair<const char*, double>> numbers = {
        {"STATUS", 3},          {"SALEEXCL", 500000},  {"SALEPRICE", 500000},  {"VSETTFEE", 900},
        {"VSETTGST", 90},       {"AGENTSFEE", 12000},  {"AGENTSGST", 0},       {"ADVERTISE", 1500},
        {"REGO", 150},          {"VTITLE", 30},        {"VTITLEGST", 2.73},    {"VBANKCHFEE", 11},
        {"VPOSTAGE", 5.5},      {"VCOUR", 22},         {"VPHONE", 3.3},        {"VCOMPS", 44},
        {"VPHOTO", 6.6},        {"VPHOTGST", 0.6},     {"VOTHER", 7.7},        {"VOTHERGST", 0.7},
        {"VPETTIES", 130.1},    {"VPETTGST", 11.83},   {"VTOTAL", 14520.1},    {"VBALANCE", 485479.9},
        {"VTOTALDB", 500000},   {"VTOTALCR", 500000},  {"VSETTFEEB", 1000},    {"VFIDTAX", 1.25},
        {"PURCEXCL", 450000},   {"PURCPRICE", 450000}, {"PDISCOUNT", 12.5},    {"PSETTFEE", 800},
        {"PSETTGST", 80},       {"STAMPDUTY", 17765},  {"TRANSFER", 190},      {"PTITLE", 31},
        {"PBANKCHFEE", 12},     {"PPOSTAGE", 5.6},     {"PCOUR", 23},          {"PPHONE", 3.4},
        {"PCOMPS", 45},         {"PPHOTO", 6.7},       {"PPHOTGST", 0.61},     {"WAWAENQFEE", 20},
        {"SHIRENQFEE", 21},     {"LTAXENQFEE", 22},    {"STRAENQFEE", 23},     {"CL42ENQFEE", 24},
        {"BWBENQFEE", 25},      {"AQBENQFEE", 26},     {"AQBENQGST", 2.36},    {"POTHER", 8.8},
        {"POTHERGST", 0.8},     {"PPETTIES", 300},     {"PPETTGST", 27.27},    {"PTOTAL", 19135},
        {"PBALANCE", 469135},   {"PTOTALDB", 469135},  {"PTOTALCR", 469135},   {"PSETTFEEB", 888.88},
        {"NOMINFEE", 20},       {"STAMPNORM", 1.5},    {"STAMPOCCU", 2.5},     {"STAMPFHOS", 3.5},
        {"STAMPCONC", 4.5},     {"PFIDTAX", 5.5},      {"STAMPFORMS", 2},
    };
    // Converting the text back to a number makes the comparison independent of the field's
    // decimals: 30 matches a stored 30.00.
    for (const auto& [field, value] : numbers)
        EXPECT_DOUBLE_EQ(std::atof(q.Read(kQuotesTable, r, field)), value) << field;
    // The sheet's copy of the name loses its marker too.
    EXPECT_EQ(v.quotedBy, "JONES");
    EXPECT_EQ(v.fileOwner, "MARY");
}

TEST_F(QuoteRecord, TheCodesAndFlagsFollowTheLists) {
    struct Case {
        int usage;
        const char* code;
        const char* vacant;
    };
    // The usage position picks the letter, and position 1 alone sets PVACANT. The list ends at 8,
    // so 9 and -1 lie outside it and fall back to S, the letter of position 0.
    for (const Case& c : {Case{0, "S", "F"}, Case{1, "V", "T"}, Case{2, "C", "F"}, Case{7, "D", "F"},
                          Case{8, "B", "F"}, Case{9, "S", "F"}, Case{-1, "S", "F"}}) {
        // New values for each case, since the writer alters the names it is given; the marker has
        // to be there again on every pass.
        QuoteRecordValues v;
        v.usage = c.usage;
        v.fileOwner = "JONES (InActive)";
        v.agentsFee = "100";
        const long r = Write(v);
        EXPECT_EQ(q.Read(kQuotesTable, r, "PROPUSAGE"), c.code) << c.usage;
        EXPECT_EQ(q.Read(kQuotesTable, r, "PVACANT"), c.vacant) << c.usage;
        EXPECT_EQ(q.Read(kQuotesTable, r, "CONVEY"), "JONES");
        EXPECT_EQ(v.fileOwner, "JONES");
        EXPECT_EQ(q.Read(kQuotesTable, r, "AGENTSGST"), "0.00");
        EXPECT_EQ(q.Read(kQuotesTable, r, "PARA26FLAG"), "F");
        EXPECT_EQ(q.Read(kQuotesTable, r, "MODE"), "V");
    }
    // The trailing space belongs to the entry, so code that compares the text has to keep it.
    EXPECT_STREQ(kUsageTexts[1], "Residential Vacant Land ");
    EXPECT_EQ(PartyCode(0), "V");
    EXPECT_EQ(PartyCode(1), "P");
    EXPECT_EQ(PartyCode(2), "B");
    // A position past the list gives the same letter as 2.
    EXPECT_EQ(PartyCode(7), "B");
    // A name holding " (" of its own keeps it unless it carries the marker.
    EXPECT_EQ(WithoutInactiveMarker("SMITH (JNR)"), "SMITH (JNR)");
    // Once the marker is found the name is cut at its first " (", so (JNR) goes as well. Without
    // the marker, as in the line above, nothing is cut.
    EXPECT_EQ(WithoutInactiveMarker("SMITH (JNR) (InActive)"), "SMITH");
    // Codes without a name of their own share this text, negative ones included.
    for (int code : {4, 9, -1, 7}) EXPECT_EQ(QuoteStatusText(code), "Not Sold Yet") << code;
    EXPECT_EQ(QuoteStatusText(0), "Pending");
    EXPECT_EQ(QuoteStatusText(3), "Allocated");
}

TEST_F(QuoteRecord, TheNextNumberCountsDeletedQuotes) {
    TableHandle t;
    ASSERT_EQ(OpenTable(*q.doc, t.Slot(), kQuotesTable, 0), 1);
    // An empty table starts the numbering at 1.
    EXPECT_EQ(NextQuoteNumber(t.get()), 1);
    t.Close();
    const long one = q.AddQuote({"1", "20260301"});
    const long two = q.AddQuote({"2", "20260301"});
    q.AddQuote({"7", "20260301"});
    q.MarkDeleted(kQuotesTable, one);
    q.MarkDeleted(kQuotesTable, two);
    ASSERT_EQ(OpenTable(*q.doc, t.Slot(), kQuotesTable, 0), 1);
    // The highest number plus one: 7 + 1 = 8. Counting the three records would give 4, a number
    // below one already used.
    EXPECT_EQ(NextQuoteNumber(t.get()), 8);
    t.Close();
    // The highest, not the last.
    q.AddQuote({"3", "20260301"});
    ASSERT_EQ(OpenTable(*q.doc, t.Slot(), kQuotesTable, 0), 1);
    // The last record now holds 3, but 7 is still the highest, so the answer stays 8.
    EXPECT_EQ(NextQuoteNumber(t.get()), 8);
}

TEST_F(QuoteRecord, TheListLoadsLiveQuotesLastFirst) {
    q.AddQuote({"1", "20260301", "ONE", "MARY", "MARY", "  1 Hay St  ", "2 Hay St"});
    const long two = q.AddQuote({"2", "20260302", "TWO"});
    // The number is stored with blanks around it and the seller's address is empty, to check that
    // the list trims the one and leaves out the separator for the other.
    q.AddQuote({" 3 ", "20260303", "THREE", "JB", "MARY", "", "3 Hay St"});
    q.MarkDeleted(kQuotesTable, two);
    std::vector<CQuoteData> list;
    ASSERT_TRUE(LoadQuoteList(*q.doc, list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].number, "3");
    EXPECT_EQ(list[0].property, "3 Hay St");
    EXPECT_EQ(list[0].fileOwner, "JB");
    // This is the position in the table, which still counts the deleted record 2. It is the kind
    // of number DeleteQuotes takes, so it must not be replaced by the position in the list.
    EXPECT_EQ(list[0].record, 3);
    EXPECT_EQ(list[1].number, "1");
    EXPECT_EQ(list[1].property, "1 Hay St - 2 Hay St");
    EXPECT_EQ(list[1].date, "01/03/2026");
    ASSERT_EQ(q.progress.log.windows.size(), 1u);
    const auto& w = q.progress.log.windows[0];
    EXPECT_EQ(w.title, "Getting Quote Information...");
    // The first text gives 3, the records in the table with the deleted one; the second gives 2,
    // the live quotes. The range and the steps of the bar follow the second figure.
    EXPECT_EQ(w.texts, (std::vector<CString>{"Please wait while Quote files retrieved (3).......",
                                             "Please wait while Quote files retrieved (2)......."}));
    EXPECT_EQ(w.upper, 2);
    EXPECT_EQ(w.steps, 2);
}

TEST_F(QuoteRecord, TheFilterTakesTheDaysAndTheSearchText) {
    const int64_t now = CTime::GetCurrentTime().GetTime();
    // Dates go through DbfDateToText, so these entries hold the same day-first text that a loaded
    // list has. An empty stored date stands for a quote without one.
    auto entry = [](const char* number, const CString& stored, const char* name = "SMITH", const char* property = "") {
        CQuoteData e;
        e.number = number;
        e.date = DbfDateToText(stored);
        e.name = name;
        e.property = property;
        e.quotedBy = "MARY";
        e.fileOwner = "JB";
        return e;
    };
    const std::vector<CQuoteData> list = {
        entry("9", "20350101"),          // the future
        entry("8", DaysAgo(0)),          // today
        entry("7", DaysAgo(1)),          // yesterday
        entry("6", DaysAgo(29)),
        entry("5", DaysAgo(30)),
        entry("4", ""),                  // no date
        entry("3", "19800615"),          // before the dates the list reads
        entry("2", "20100101"),
    };
    auto numbers = [&](int days, const CString& search = "") {
        std::vector<CString> out;
        // The filter returns positions in the list it was given, not copies, so they are good only
        // for that same list in that same order.
        for (size_t i : FilterQuoteList(list, now, days, search)) out.push_back(list[i].number);
        return out;
    };
    using N = std::vector<CString>;
    // Thirty days count today as the first: 29 days ago is in and 30 days ago is out. A future
    // date passes any limit tried here.
    EXPECT_EQ(numbers(30), (N{"9", "8", "7", "6"}));
    EXPECT_EQ(numbers(1), (N{"9", "8"}));
    // Zero means no day limit, yet the undated entry and the one from 1980 are still left out.
    EXPECT_EQ(numbers(0), (N{"9", "8", "7", "6", "5", "2"}));

    const std::vector<CQuoteData> search = {entry("12", "20260301", "BROWN"), entry("120", "20260301", "BROWN"),
                                            entry("312", "20260301", "BROWN"),
                                            entry("400", "20260301", "BROWN", "12 Hay St"),
                                            entry("401", "20260301", "SMITHERS")};
    auto found = [&](const CString& text) {
        std::vector<CString> out;
        // Zero days, so that the age of the entries has no say in what the search finds.
        for (size_t i : FilterQuoteList(search, now, 0, text)) out.push_back(search[i].number);
        return out;
    };
    // A number matches from its start: 12 and 120 are found, 312 is not. Entry 400 is found by its
    // property, "12 Hay St".
    EXPECT_EQ(found("12"), (N{"12", "120", "400"}));
    EXPECT_EQ(found("SMI"), (N{"401"}));
    // JB is the file owner the helper gives to every entry, so this shows that the owner is
    // searched too.
    EXPECT_EQ(found("JB"), (N{"12", "120", "312", "400", "401"}));
}

TEST_F(QuoteRecord, DeleteSkipsARecordItCannotPosition) {
    for (const char* n : {"1", "2", "3"}) q.AddQuote({n, "20260301"});
    std::vector<long> deleted;
    // Record 99 is past the three in the table. The call still returns true, goes on to record 3
    // and puts just the records it marked into deleted.
    ASSERT_TRUE(DeleteQuotes(*q.doc, {1, 99, 3}, deleted));
    EXPECT_EQ(deleted, (std::vector<long>{1, 3}));
    EXPECT_TRUE(q.Deleted(kQuotesTable, 1));
    EXPECT_FALSE(q.Deleted(kQuotesTable, 2));
    EXPECT_TRUE(q.Deleted(kQuotesTable, 3));
    ASSERT_EQ(q.boxes.Texts().size(), 1u);
    // The one message is about the failed positioning, so it has to contain "go".
    EXPECT_NE(q.boxes.Texts()[0].Find("go"), -1);
}

TEST_F(QuoteRecord, DeleteMarksNothingWhileAnotherUserLocksTheTable) {
    q.AddQuote({"1", "20260301"});
    DATA4* other = d4open(q.office.Builder(), q.TablePath(kQuotesTable));
    ASSERT_NE(other, nullptr);
    // The lock is taken through the builder session, which the document's session sees as another
    // user. It has to be held until DeleteQuotes has returned.
    ASSERT_EQ(d4lockAll(other), 0);
    std::vector<long> deleted;
    EXPECT_FALSE(DeleteQuotes(*q.doc, {1}, deleted));
    EXPECT_TRUE(deleted.empty());
    d4unlock(other);
    d4close(other);
    EXPECT_FALSE(q.Deleted(kQuotesTable, 1));
    // Nothing is shown to the user for a locked table; the false result is the only sign, so the
    // caller has to look at it.
    EXPECT_TRUE(q.boxes.Texts().empty());
}

}  // namespace
