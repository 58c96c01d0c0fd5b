// The F1 pickers on the test office: which records each lists and selects, what OK gives
// back, and OK with no row.
#include "parties/ui/lookup_dialogs.h"

#include "parties/lookup_rules.h"
#include "parties/tests/lookup_test_support.h"

#include <filesystem>

namespace {

using mfc::testing::Dialog;
using partiestest::kList;

class Pickers : public partiestest::LookupTest {
protected:
    void SetUp() override { ASSERT_TRUE(office.ready); }
    // Returns the value of office.Add, which MarkDeleted takes to find the row again. RATESFLAG
    // stays "0" unless the caller passes "1".
    long AddParty(int table, const char* code, const char* name, const char* cls, const char* ratesFlag = "0") {
        return office.Add(table, {{"CODE", code}, {"NAME", name}, {"CLASS", cls}, {"RATESFLAG", ratesFlag}});
    }
    // Runs the picker with the script; returns DoModal's result.
    template <class T>
    INT_PTR Run(T& dlg, const std::function<void(Dialog&, T&)>& script) {
        // Registered before DoModal, which blocks until the dialog closes, so the script has to
        // run from inside it. Borrowing script by reference holds because DoModal returns before
        // Run does.
        ui.OnDialog<T>([&](Dialog& d, T& self) {
            script(d, self);
            // A script that only looks at the dialog may leave it open; without this Cancel
            // DoModal would not return.
            if (d.IsOpen()) d.Cancel();
        });
        return dlg.DoModal();
    }
};

// The rows are added out of name order, so the expected list also proves the sort. Water
// Corporation carries the rates flag too, but its class W keeps it out.
TEST_F(Pickers, AuthoritiesOfClassASelectTheRatesFlaggedOne) {
    AddParty(103, "PER001", "City of Perth", "A");
    AddParty(103, "CAM001", "Town of Cambridge", "A", "1");
    AddParty(103, "BRO001", "Shire of Broome", "A");
    AddParty(103, "WAT001", "Water Corporation", "W", "1");
    MarkDeleted(103, AddParty(103, "OLD001", "Old Shire", "A"));
    CCompanyLookup dlg;
    dlg.classLetters = "A";
    const INT_PTR result = Run<CCompanyLookup>(dlg, [&](Dialog& d, CCompanyLookup& self) {
        EXPECT_EQ(d.Caption(), "Local Authority Lookup");
        EXPECT_EQ(Rows(self.m_list), (std::vector<CString>{"City of Perth\t - PER001", "Shire of Broome\t - BRO001",
                                                          "Town of Cambridge\t - CAM001"}));
        // Cambridge was added second but sorts third, giving row 2. It is selected as the class A
        // row with RATESFLAG "1", since no search text was set.
        EXPECT_EQ(d.CurSel(kList), 2);
        EXPECT_FALSE(d.Visible(1865));
        d.Ok();
    });
    EXPECT_EQ(result, IDOK);
    // OK hands back the whole row, tab and code included; parties::CompanyCodeOfRow cuts the code
    // out of such a row.
    EXPECT_EQ(dlg.searchText, "Town of Cambridge\t - CAM001");
    CCompanyLookup water;
    water.classLetters = "W";
    Run<CCompanyLookup>(water, [&](Dialog& d, CCompanyLookup& self) {
        EXPECT_EQ(d.Caption(), "Water Authority Lookup");
        EXPECT_EQ(Rows(self.m_list), std::vector<CString>{"Water Corporation\t - WAT001"});
    });
}

// SMI001 is the code of one client and part of the name of two others, so searches by code and by
// name give different rows. Other SMI001 has class D and must stay out of each result.
TEST_F(Pickers, ClientsByCodeOrByName) {
    AddParty(104, "SMI001", "Smith & Co", "C");
    AddParty(104, "SMI002", "Smithers", "C");
    AddParty(104, "JON001", "Jones SMI001 Trust", "C");
    AddParty(104, "OTH001", "Other SMI001", "D");
    struct Case {
        const char* text;
        bool byCode;
        std::vector<CString> rows;
    };
    // A leading ~ searches by code even with searchByCode false, and the flag does the same
    // without it. With neither, smi001 is looked for inside the names and finds Jones. The quotes
    // around smith are dropped, so it matches both Smith & Co and Smithers.
    const Case cases[] = {
        {"~smi001", false, {"Smith & Co\t - SMI001"}},
        {"smi001", true, {"Smith & Co\t - SMI001"}},
        {"smi001", false, {"Jones SMI001 Trust\t - JON001"}},
        {"\"smith\"", false, {"Smith & Co\t - SMI001", "Smithers\t - SMI002"}},
    };
    for (const Case& c : cases) {
        CCompanyLookup dlg;
        dlg.classLetters = "C";
        dlg.searchText = c.text;
        dlg.searchByCode = c.byCode;
        Run<CCompanyLookup>(dlg, [&](Dialog& d, CCompanyLookup& self) {
            EXPECT_EQ(d.Caption(), "Client Lookup");
            EXPECT_EQ(Rows(self.m_list), c.rows) << c.text;
        });
    }
}

// The letters are alternatives, but class and name must both fit: Fremantle Agents fails on the
// name, Perth Bank on the class, and Perth Nobody has a blank class.
TEST_F(Pickers, CompanyClassesAndNamesTogether) {
    AddParty(0, "PS1", "Perth Settlements", "S");
    AddParty(0, "PL1", "Perth Legal", "L");
    AddParty(0, "FA1", "Fremantle Agents", "S");
    AddParty(0, "PB1", "Perth Bank", "B");
    AddParty(0, "NC1", "Perth Nobody", " ");
    CCompanyLookup dlg;
    dlg.classLetters = "SL";
    dlg.searchText = "perth";
    Run<CCompanyLookup>(dlg, [&](Dialog& d, CCompanyLookup& self) {
        EXPECT_EQ(d.Caption(), "Company Lookup");
        EXPECT_EQ(Rows(self.m_list), (std::vector<CString>{"Perth Legal\t - PL1", "Perth Settlements\t - PS1"}));
        SaveShot(*d.wnd(), "company_lookup.png");
    });
    // No letters: every class but the blank one; a typed code selects its row.
    CCompanyLookup all;
    all.searchText = "";
    Run<CCompanyLookup>(all, [&](Dialog&, CCompanyLookup& self) { EXPECT_EQ(self.m_list.GetCount(), 4); });
    CCompanyLookup byCode;
    byCode.searchText = "PS1";
    byCode.searchByCode = true;
    Run<CCompanyLookup>(byCode, [&](Dialog& d, CCompanyLookup&) { EXPECT_EQ(d.CurSel(kList), 0); });
}

// The result is IDCANCEL although OK was pressed, so a caller that acts on IDOK does not take the
// typed text for a picked row.
TEST_F(Pickers, OkWithNoRowCancelsAndKeepsTheText) {
    CCompanyLookup company;
    company.classLetters = "C";
    company.searchText = "nobody";
    EXPECT_EQ(Run<CCompanyLookup>(company, [](Dialog& d, CCompanyLookup&) { d.Ok(); }), IDCANCEL);
    EXPECT_EQ(company.searchText, "nobody");
    CPostCodeLookup list;
    list.searchText = "6000";
    EXPECT_EQ(Run<CPostCodeLookup>(list, [](Dialog& d, CPostCodeLookup&) { d.Ok(); }), IDCANCEL);
    EXPECT_EQ(list.searchText, "6000");
    CRepCodeLookup rep;
    rep.searchText = "J";
    EXPECT_EQ(Run<CRepCodeLookup>(rep, [](Dialog& d, CRepCodeLookup&) { d.Ok(); }), IDCANCEL);
    EXPECT_EQ(rep.searchText, "J");
    // The tax picker takes its rows from this vector in the document, so clearing it is what
    // leaves the list empty.
    office.doc->m_taxCodes.clear();
    CTaxCodeLookup tax;
    EXPECT_EQ(Run<CTaxCodeLookup>(tax, [](Dialog& d, CTaxCodeLookup&) { d.Ok(); }), IDCANCEL);
}

// The inactive rep and the deleted one are both left out, which makes Mary White row 1. Unlike the
// company picker, the text selects a row and does not filter: John Brown stays listed.
TEST_F(Pickers, RepAndReferrerCodesKeepTheirStoredWidth) {
    office.Add(35, {{"NAMECODE", "JB"}, {"NAME", "John Brown"}});
    office.Add(35, {{"NAMECODE", "OLD"}, {"NAME", "Old Rep"}, {"INACTIVE", "T"}});
    MarkDeleted(35, office.Add(35, {{"NAMECODE", "GONE"}, {"NAME", "Gone Rep"}}));
    office.Add(35, {{"NAMECODE", "MW"}, {"NAME", "Mary White"}});
    office.Add(36, {{"NAMECODE", "AB"}, {"NAME", "Anne Black"}});
    CRepCodeLookup rep;
    rep.searchText = "mary";
    EXPECT_EQ(Run<CRepCodeLookup>(rep,
                                  [&](Dialog& d, CRepCodeLookup& self) {
                                      EXPECT_EQ(d.Caption(), "Rep Code Lookup");
                                      EXPECT_EQ(Rows(self.m_list), (std::vector<CString>{"John Brown\tJB      ",
                                                                                         "Mary White\tMW      "}));
                                      EXPECT_EQ(d.CurSel(kList), 1);
                                      d.Ok();
                                  }),
              IDOK);
    // The code comes back padded with blanks, here to 8 characters; the referrer code below is
    // padded to 5.
    EXPECT_EQ(rep.searchText, "MW      ");
    CRepCodeLookup referrer;
    // List 1 reads table 36 instead of 35. With no search text a row is still selected, as OK
    // returns Anne Black's code.
    referrer.repList = 1;
    Run<CRepCodeLookup>(referrer, [&](Dialog& d, CRepCodeLookup&) {
        EXPECT_EQ(d.Caption(), "Referred By Lookup");
        d.Ok();
    });
    EXPECT_EQ(referrer.searchText, "AB   ");
}

TEST_F(Pickers, OneColumnListSelectsByPrefixThenFirstCharacter) {
    AddEntry(17, "6000 PERTH");
    AddEntry(17, "6008 SUBIACO");
    AddEntry(17, "7000 HOBART");
    struct Case {
        const char* text;
        int row;
    };
    // A row that starts with the text wins: 6008 gives row 1. Failing that, the first character
    // decides: 69 falls back to the first row with a 6, row 0, and 7x to row 2. With no match, as
    // for 9, or no text, row 0 is selected.
    for (const Case& c : {Case{"6008", 1}, Case{"69", 0}, Case{"7x", 2}, Case{"9", 0}, Case{"", 0}}) {
        CPostCodeLookup dlg;
        dlg.searchText = c.text;
        Run<CPostCodeLookup>(dlg, [&](Dialog& d, CPostCodeLookup&) {
            EXPECT_EQ(d.Caption(), "Post Code List");
            EXPECT_EQ(d.CurSel(kList), c.row) << c.text;
            EXPECT_TRUE(d.Visible(1020)) << "in edit mode";
        });
    }
    CPostCodeLookup dlg;
    dlg.editMode = false;
    EXPECT_EQ(Run<CPostCodeLookup>(dlg,
                                   [&](Dialog& d, CPostCodeLookup&) {
                                       EXPECT_FALSE(d.Visible(1020) || d.Visible(1408) || d.Visible(1496));
                                       d.DoubleClick(kList, 2);
                                   }),
              IDOK);
    EXPECT_EQ(dlg.searchText, "7000 HOBART");
}

TEST_F(Pickers, OneColumnListWithoutItsTableShowsTheTemplateAndKeepsItsButtons) {
    std::filesystem::remove(office.office.Native(office.TablePath(17)));
    CPostCodeLookup dlg;
    dlg.editMode = false;
    dlg.searchText = "6000";
    Run<CPostCodeLookup>(dlg, [&](Dialog& d, CPostCodeLookup& self) {
        // With the table present the caption would be Post Code List and editMode false would hide
        // the buttons. Both steps are skipped here, and no message is shown.
        EXPECT_EQ(d.Caption(), "Postcode Lookup");
        EXPECT_EQ(self.m_list.GetCount(), 0);
        EXPECT_TRUE(d.Visible(1020) && d.Visible(1408) && d.Visible(1496)) << "nothing more is done";
        EXPECT_EQ(self.m_btnOk.GetBitmapID(), 28u);
    });
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(Pickers, TaxCodesAndModeHelp) {
    CTaxCodeLookup tax;
    tax.searchText = "i";
    Run<CTaxCodeLookup>(tax, [&](Dialog& d, CTaxCodeLookup& self) {
        EXPECT_EQ(Rows(self.m_list), (std::vector<CString>{"F   GST Free", "G   GST", "I   Input Taxed"}));
        EXPECT_EQ(d.CurSel(kList), 2);
        d.Ok();
    });
    EXPECT_EQ(tax.searchText, "I");

    const CString closing = "\r\n\r\nPress any key to continue";
    for (const char* acting : {"P", "V", "B", " "}) {
        office.doc->SetActingCode(acting);
        CModeLookup mode;
        const INT_PTR result = Run<CModeLookup>(mode, [&](Dialog& d, CModeLookup&) {
            EXPECT_EQ(d.Text(1495), parties::ModeHelpText(acting));
            EXPECT_EQ(d.Text(1495).Right(closing.GetLength()), closing);
            // Keys do nothing in the help.
            d.Key(1495, 'P');
            EXPECT_TRUE(d.IsOpen());
            // The letter travels in wParam and ends the help as OK does, with the letter in
            // searchText. The dialog does not check it against the acting code. SendMessage is
            // synchronous, so the dialog has closed before Run looks at IsOpen.
            d.wnd()->SendMessage(WM_LOOKUP_MODE_CHOSEN, 'B', 0);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(mode.searchText, "B");
    }
}

}  // namespace
