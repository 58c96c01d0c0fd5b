// The Rates Library sheet and its command on a new office's scale tables (the pages with and
// without business settlements, the commence date, the tax-code boxes, what OK and Cancel
// write, a record another user holds, the scale in memory after a save), and the water
// consumption scales sheet and command.
#include "settings/ui/rates_commands.h"
#include "settings/ui/rates_library.h"
#include "settings/ui/water_rates.h"

#include "core/date_text.h"
#include "core/money.h"
#include "core/table_access.h"
#include "shell/command_ids.h"
#include "shell/startup/new_office.h"

#include "settings_window_test.h"

#include <map>
#include <string>

namespace {

using mfc::testing::Dialog;
using S = CRatesLibrarySheet;

// Every field of a table's first record by name: a number as its value (a blank one is 0),
// anything else as stored.
using Snapshot = std::map<std::string, std::string>;

class RatesTest : public settings_test::WindowTest {
protected:
    RatesTest() {
        EXPECT_TRUE(shell::CreateStartingTables(*doc));
        doc->m_taxCodes = {"G   GST", "F   GST Free", "I   Input Taxed"};
    }
    CString Path(int table) { return office.dataDir + "\\" + TableCatalog[table]; }
    Snapshot Take(int table) {
        Snapshot s;
        DATA4* d = d4open(office.Builder(), Path(table));
        if (!d) return s;
        d4top(d);
        for (int i = 1; i <= d4numFields(d); ++i) {
            FIELD4* f = d4fieldJ(d, i);
            s[f4name(f)] = f4type(f) == 'N' ? std::to_string(f4double(f)) : std::string(f4str(f));
        }
        d4close(d);
        return s;
    }
    // Writes fields of a table's first record on the builder's connection (another user).
    void Put(int table, const std::vector<std::pair<const char*, const char*>>& values) {
        DATA4* d = d4open(office.Builder(), Path(table));
        ASSERT_NE(d, nullptr);
        d4top(d);
        for (auto [name, text] : values) f4memoAssign(d4field(d, name), text);
        d4close(d);
    }
    // Runs the command; the script sees the sheet. Whatever the script leaves open is cancelled.
    int Run(const std::function<void(Dialog&, S&)>& script, bool business = false) {
        doc->UserRights.UserConfiguration = business ? 0x0004 : 0;
        ui.OnDialog<S>([&](Dialog& d, S& s) {
            script(d, s);
            if (d.IsOpen()) d.Cancel();
        });
        settings_test::CountingContext ctx(*doc, ID_RATES_AND_FEES);
        settings::EditRatesLibrary(ctx);
        return ctx.releases;
    }
    // The page n (1 to 12) brought to the front, for its controls.
    static Dialog Show(Dialog& d, S& s, int n) {
        EXPECT_TRUE(s.GetNavigator()->SelectPage(s.GetPageIndex(&s.Page(n))));
        return Dialog(&s.Page(n), d.driver());
    }
    static constexpr int kAllTables[] = {114, 113, 8, 9, 98, 106, 100, 118, 116, 115, 96, 97};
};

TEST_F(RatesTest, TenPagesWithoutBusinessSettlementsTwelveWithThemAndTheCommenceDateOnOnePage) {
    for (bool business : {false, true}) {
        const int releases = Run([&](Dialog& d, S& s) {
            EXPECT_EQ(d.Caption(), "Rates Library");
            ASSERT_EQ(s.GetPageCount(), business ? 12 : 10);
            const char* captions[] = {"Seller Fees", "Buyer Fees", "Agent Fees", "Land Tax Rates",
                                      "Stamp Duty - General", "F.H. Buyer - Land", "F. H. Buyer - Establish",
                                      "Transfer Fees", "Stamp Duty - Residential Concession",
                                      "Stamp Duty - Concession", "Business - Seller Fee", "Business - Buyer Fee"};
            for (int i = 0; i < s.GetPageCount(); ++i) EXPECT_EQ(s.GetPage(i)->GetCaption(), captions[i]) << i;
            EXPECT_EQ(dynamic_cast<CXTPPropertyPageListNavigator*>(s.GetNavigator())->GetListStyle(), 2);
            EXPECT_FALSE(d.Exists(kIdApplyNow));
            for (int n : {5, 6, 7, 9, 10}) {
                Dialog page = Show(d, s, n);
                EXPECT_EQ(page.Visible(CStampDutyRates::IDC_COMMENCE_DATE), n == 7) << n;
                EXPECT_EQ(page.Visible(CStampDutyRates::IDC_COMMENCE_LABEL), n == 7) << n;
            }
            if (business) {
                Show(d, s, 1);
                d.wnd()->SaveScreenshot(ScreenshotPath("rates_library.png").c_str());
                Show(d, s, 7);
                d.wnd()->SaveScreenshot(ScreenshotPath("rates_library_established_home.png").c_str());
            }
        }, business);
        EXPECT_EQ(releases, 1);
    }
}

TEST_F(RatesTest, TaxCodesShowInCapitalsAndTakeOneLetterExceptOnLandTax) {
    Run([&](Dialog& d, S& s) {
        Dialog fees = Show(d, s, 1);
        EXPECT_EQ(fees.Text(2430), "I") << "the stored code";
        fees.Type(2430, "g");
        EXPECT_EQ(fees.Text(2430), "G");
        fees.Type(2430, "fi");
        EXPECT_EQ(fees.Text(2430), "F") << "a second letter is refused";
        fees.Type(2430, "x7");
        EXPECT_EQ(fees.Text(2430), "F") << "no tax code begins with them";
        Dialog landTax = Show(d, s, 4);
        landTax.Type(2430, "gf");
        EXPECT_EQ(landTax.Text(2430), "GF");
        Show(d, s, 3).Type(2430, "i");
        d.Ok();
    });
    EXPECT_EQ(Take(8)["RATECODE"], "I");
    EXPECT_EQ(Take(114)["RATECODE"], "F");
    EXPECT_EQ(Take(9)["RATECODE"], "G") << "cut to the field's width";
}

TEST_F(RatesTest, CancelWritesNothingAndOkRewritesTheShownFieldsOnly) {
    // Values a box shows otherwise than stored, and fields no page shows.
    Put(114, {{"RATE_0102", "642.1234"}, {"RATE_0201", "11111.1111"}, {"RATE_0401", "22.5"}, {"RATE_0601", "3.25"},
              {"RATENAME", "Sellers"}, {"RATENUM", "7"}});
    Put(115, {{"RATE_0102", "963.1234"}});
    Put(9, {{"RATE_0901", "900000"}, {"RATE_0902", "2.5"}});
    std::map<int, Snapshot> before;
    for (int t : kAllTables) before[t] = Take(t);

    Run([&](Dialog& d, S& s) {
        Show(d, s, 1).Type(1804, "999");
        d.Cancel();
    });
    for (int t : kAllTables) EXPECT_EQ(Take(t), before[t]) << t;

    Run([&](Dialog& d, S& s) {
        for (int n = 1; n <= 10; ++n) Show(d, s, n);
        d.Ok();
    });
    Snapshot seller = Take(114);
    EXPECT_EQ(seller["RATE_0102"], std::to_string(642.12)) << "rewritten as the box shows it";
    seller["RATE_0102"] = before[114]["RATE_0102"];
    EXPECT_EQ(seller, before[114]) << "RATENAME, RATENUM and the unshown bands as they were";
    EXPECT_EQ(Take(115), before[115]) << "the unshown business page written back as loaded";
    for (int t : kAllTables)
        if (t != 114) EXPECT_EQ(Take(t), before[t]) << t;
    EXPECT_EQ(before[118]["STARTDATE"], "20140701");
}

TEST_F(RatesTest, AnEmptyCommenceDateStaysEmptyAndAChangedOneIsStored) {
    Put(118, {{"STARTDATE", ""}});
    Run([&](Dialog& d, S& s) {
        Show(d, s, 7);
        d.Ok();
    });
    EXPECT_EQ(Take(118)["STARTDATE"], "        ");
    Run([&](Dialog& d, S& s) {
        s.m_firstHomeEstablished.m_commenceDate = DbfDateToTime("20250301");
        Show(d, s, 7);
        Show(d, s, 6);
        d.Ok();
    });
    EXPECT_EQ(Take(118)["STARTDATE"], "20250301");
}

TEST_F(RatesTest, ATableAnotherUserHoldsIsNamedAndTheOthersAreWritten) {
    auto other = office.NewSession();
    DATA4* held = nullptr;
    ASSERT_EQ(OpenTable(*other, &held, 9, 0), 1);
    ASSERT_EQ(d4lock(held, 1), 0);
    ui.ExpectMessageBox("The following could not be saved as they are in use by another user:\nsettltax", IDOK);
    const int releases = Run([&](Dialog& d, S& s) {
        Show(d, s, 1).Type(1177, "700");
        Show(d, s, 4).Type(1804, "123456");
        Show(d, s, 8).Type(2276, "155");
        d.Ok();
    });
    d4close(held);
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(Take(114)["RATE_0102"], std::to_string(700.0));
    EXPECT_EQ(Take(106)["RATE_0102"], std::to_string(155.0));
    EXPECT_EQ(Take(9)["RATE_0101"], std::to_string(0.0));
}

TEST_F(RatesTest, AfterOkTheScaleInMemoryIsReadAgain) {
    double gst = 0, charge = 0;
    char code = 0;
    doc->CalculateScaleAmount("SettVse5", &gst, &code, &charge, 100000);
    EXPECT_DOUBLE_EQ(charge, 642);
    Run([&](Dialog& d, S& s) {
        Show(d, s, 1).Type(1177, "700");
        d.Ok();
    });
    doc->CalculateScaleAmount("SettVse5", &gst, &code, &charge, 100000);
    EXPECT_DOUBLE_EQ(charge, 700);
}

TEST_F(RatesTest, TheApplyCommandTakesTheFrontPageAndClearsEveryModifiedMark) {
    Run([&](Dialog& d, S& s) {
        Dialog fees = Show(d, s, 2);
        fees.Type(1804, "1234");
        s.Page(2).SetModified();
        s.Page(9).SetModified();
        s.SendMessage(WM_COMMAND, MAKEWPARAM(kIdApplyNow, BN_CLICKED), 0);
        EXPECT_EQ(ParseAmount(s.m_purchaserFees.Text("RATE_0101")), 1234);
        EXPECT_FALSE(s.Page(2).IsModified());
        EXPECT_FALSE(s.Page(9).IsModified());
        EXPECT_TRUE(d.IsOpen());
    });
}

TEST_F(RatesTest, ATableThatDoesNotOpenEndsTheCommandBeforeTheSheet) {
    std::filesystem::remove(office.Native(Path(118)));
    ui.ExpectMessageBoxContaining("settstafh5", IDOK);
    EXPECT_EQ(Run([&](Dialog&, S&) { ADD_FAILURE() << "no sheet"; }), 1);
    EXPECT_TRUE(ui.Dialogs().empty());
}

// ---- Water consumption ----------------------------------------------------------------------

class WaterTest : public RatesTest {
protected:
    using W = CWaterRatesSheet;
    int RunWater(const std::function<void(Dialog&, W&)>& script) {
        ui.OnDialog<W>([&](Dialog& d, W& s) {
            script(d, s);
            if (d.IsOpen()) d.Cancel();
        });
        settings_test::CountingContext ctx(*doc, ID_WATER_CONSUMPTION_RATES);
        settings::EditWaterScales(ctx);
        return ctx.releases;
    }
    static Dialog ShowRegion(Dialog& d, W& s, int region) {
        EXPECT_TRUE(s.GetNavigator()->SelectPage(region - 1));
        return Dialog(&s.Page(region), d.driver());
    }
    static constexpr int kWater = 26;
};

TEST_F(WaterTest, RegionsShowTheirLevelsAndOkWithoutChangeLeavesTheRecord) {
    Put(kWater, {{"WAT1LEV1", "150"}, {"WAT1RATE1", "45.50"}, {"WAT1RATEAT", "180.25"}, {"WAT1ROUND", "1"},
                 {"WAT1TAX", "F"}, {"WAT3LEV10", "99999"}, {"WAT4RATE10", "1234.56"}, {"WAT4TAX", "G"}});
    const Snapshot before = Take(kWater);
    ASSERT_EQ(before.size(), 76u);
    const int releases = RunWater([&](Dialog& d, W& s) {
        EXPECT_EQ(d.Caption(), "Water Consumption");
        const char* captions[] = {"Metro Residential", "Metro (Pension)", "Busselton Water Board", "Aqwest"};
        for (int region = 1; region <= 4; ++region) {
            Dialog page = ShowRegion(d, s, region);
            EXPECT_EQ(s.Page(region).GetCaption(), captions[region - 1]);
            const int levels = region <= 2 ? 6 : 10;
            EXPECT_TRUE(page.Exists(1804 + levels - 1)) << region;
            EXPECT_FALSE(page.Exists(1804 + levels)) << region;
            EXPECT_TRUE(page.Exists(2276 + levels - 1)) << region;
            EXPECT_TRUE(page.Exists(region <= 2 ? 2282 : 2286)) << region;
        }
        Dialog metro = ShowRegion(d, s, 1);
        EXPECT_EQ(metro.Text(1804), "150");
        EXPECT_EQ(metro.Text(2276), "45.50");
        EXPECT_EQ(ShowRegion(d, s, 3).Text(1813), "99,999");
        d.wnd()->SaveScreenshot(ScreenshotPath("water_consumption.png").c_str());
        d.Ok();
    });
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(Take(kWater), before);
}

TEST_F(WaterTest, ATaxCodeTypedInLowerCaseIsStoredInCapitalsAndTheScaleIsReadAgain) {
    double gst = 0, charge = 0;
    char code = 0;
    doc->CalculateScaleAmount("WATERRATESP", &gst, &code, &charge, 10);
    EXPECT_EQ(code, ' ');
    RunWater([&](Dialog& d, W& s) {
        Dialog pension = ShowRegion(d, s, 2);
        pension.Type(2430, "i").Type(1804, "100").Type(2276, "50");
        d.Ok();
    });
    EXPECT_EQ(Take(kWater)["WAT2TAX"], "I");
    doc->CalculateScaleAmount("WATERRATESP", &gst, &code, &charge, 10);
    EXPECT_EQ(code, 'I');
    EXPECT_DOUBLE_EQ(charge, 5);  // 10 kL at 50 c/kL
}

TEST_F(WaterTest, CancelWritesNothingAndAHeldRecordIsNamed) {
    const Snapshot before = Take(kWater);
    RunWater([&](Dialog& d, W& s) {
        ShowRegion(d, s, 1).Type(1804, "77");
        d.Cancel();
    });
    EXPECT_EQ(Take(kWater), before);

    auto other = office.NewSession();
    DATA4* held = nullptr;
    ASSERT_EQ(OpenTable(*other, &held, kWater, 0), 1);
    ASSERT_EQ(d4lock(held, 1), 0);
    ui.ExpectMessageBox("The following could not be saved as they are in use by another user:\nwaterrates", IDOK);
    EXPECT_EQ(RunWater([&](Dialog& d, W& s) {
        ShowRegion(d, s, 1).Type(1804, "77");
        d.Ok();
    }), 1);
    d4close(held);
    EXPECT_EQ(Take(kWater), before);
}

}  // namespace
