// The session's accessors that do more than store a value.
#include "core/settlement_doc.h"

#include "platform/win/clock.h"

#include <gtest/gtest.h>

namespace {

// Checks how CSettlementDoc reshapes what it is given: keys and codes padded with spaces, a user
// name shortened, printer texts found by index, and indexes out of range ignored. Each test builds
// its own document, which also registers itself for GetSettlementDoc while it lives. The last test
// covers the date text, taken from a replaced clock.
TEST(SettlementDoc, CurrentRefNumKeyIsNineCharacters) {
    CSettlementDoc doc;
    struct Case { const char* number; const char* key; };
    const Case cases[] = {
        {"12/3456", "12/3456  "}, {"123456789", "123456789"}, {"1234567890", "1234567890"},
        {"", "         "},
    };
    for (const Case& c : cases) {
        doc.m_currentRefNum = c.number;
        EXPECT_EQ(doc.GetCurrentRefNumKey(), c.key) << c.number;
    }
}

TEST(SettlementDoc, UserNameDropsADigitSuffixUnlessKept) {
    CSettlementDoc doc;
    struct Case { const char* typed; const char* base; };
    // A single closing digit is dropped, but a closing 0 stays, as does a digit inside the name; a
    // name that is only "7" becomes empty.
    const Case cases[] = {
        {"MARY3", "MARY"}, {"MARY9", "MARY"}, {"MARY0", "MARY0"}, {"A1B", "A1B"},
        {"MARY", "MARY"},  {"", ""},          {"7", ""},
    };
    for (const Case& c : cases) {
        doc.SetUserName(c.typed);
        EXPECT_EQ(doc.GetUserName(false), c.base) << c.typed;
        EXPECT_EQ(doc.GetUserName(true), c.typed);
    }
}

TEST(SettlementDoc, FirmCodePadsToSix) {
    CSettlementDoc doc;
    doc.SetFirmCode("ABC");
    EXPECT_EQ(doc.GetFirmCode(true), "ABC   ");
    EXPECT_EQ(doc.GetFirmCode(false), "ABC");
}

// A slot constant is the index of the printer's name in texts, with the bin and the bin number
// right after it: kCheque is 3, so its texts are 3, 4 and 5.
TEST(SettlementDoc, PrintersAreAddressedByTheSlotsFirstIndex) {
    CSettlementDoc doc;
    doc.SetPrinterName(PrinterTable::kCheque, "Cheques");
    doc.SetPrinterBin(PrinterTable::kCheque, "Tray 2");
    doc.SetPrinterBinNumber(PrinterTable::kCheque, "261");
    EXPECT_EQ(doc.m_printers.texts[3], "Cheques");
    EXPECT_EQ(doc.m_printers.texts[4], "Tray 2");
    EXPECT_EQ(doc.m_printers.texts[5], "261");
    EXPECT_EQ(doc.GetPrinterBin(PrinterTable::kCheque), "Tray 2");
    EXPECT_EQ(doc.GetPrinterName(PrinterTable::kReceipt), "");
    // Beyond the table: nothing written, nothing read.
    doc.SetPrinterBinNumber(PrinterTable::kCheque2 + 3, "x");
    EXPECT_EQ(doc.GetPrinterName(30), "");
    // 5 is the last index taken; a write to 6 is dropped and a read of it gives an empty text.
    doc.SetRateSummary(6, "x");
    doc.SetRateSummary(5, "Water");
    EXPECT_EQ(doc.GetRateSummary(5), "Water");
    EXPECT_EQ(doc.GetRateSummary(6), "");
}

TEST(SettlementDoc, DefaultsAndRegistration) {
    EXPECT_EQ(GetSettlementDoc(), nullptr);
    {
        // The inner block ends the document's life, so the check after it shows that the pointer
        // is cleared again.
        CSettlementDoc doc;
        EXPECT_EQ(GetSettlementDoc(), &doc);
        EXPECT_EQ(doc.GetServerAddress(), "LOCALHOST");
        EXPECT_EQ(doc.m_printServerPort, 23166);
        EXPECT_EQ(doc.GetActingCode(), " ");
        EXPECT_EQ(doc.GetDatabaseFolder(), "Data");
        EXPECT_EQ(doc.m_proxyPort, 80);
        EXPECT_EQ(doc.UserRights.SETUP_FLAG, 0);
        EXPECT_EQ(doc.UserRights.UserConfiguration, 0);
    }
    EXPECT_EQ(GetSettlementDoc(), nullptr);
}

TEST(SettlementDoc, TodayStringUsesTheClock) {
    win::FakeClock fake;
    win::ScopedClock scoped(fake);
    // Day and month differ, so a swapped order would show: 5 March gives 05/03.
    fake.setLocal(2026, 3, 5, 23, 59);
    EXPECT_EQ(TodayString(), "05/03/2026");
}

}  // namespace
