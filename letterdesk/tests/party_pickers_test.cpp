// The company and party pickers worked as a user works them, and the party names file with
// the addressed party, on a new office.
#include "letterdesk/letter_settings.h"
#include "letterdesk/party_keys.h"
#include "letterdesk/party_names.h"
#include "letterdesk/party_pickers.h"
#include "letterdesk/tests/letterdesk_test_office.h"
#include "core/table_catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace letterdesk;
using mfc::testing::Dialog;

namespace {

// The clients and local authority tables of the table catalogue.
constexpr int kLocalAuthorityTable = 103, kClientsTable = 104;
// Control ids of the company dialog: the code box that starts a lookup and three of the boxes that
// the tests read or type in.
constexpr int kCodeBox = 1002, kName = 1004, kSendName = 1018, kGreeting = 1005;

class Pickers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(o.office.ready);
        // Each test's window layer starts without templates.
        RegisterPartyPickerDialogs();
    }
    // Runs the company dialog with `script`, then cancels it if the script left it open.
    void Run(const std::function<void(Dialog&, CGetCompanyCode&)>& script, const CString& preset = "") {
        CGetCompanyCode dlg;
        dlg.m_engine = o.office.Builder();
        dlg.m_dataFolder = o.office.office.dataDir;
        dlg.m_code = preset;
        // The handler has to be in place before DoModal, which returns only when the dialog has
        // closed; the script runs inside that call.
        o.ui.OnDialog<CGetCompanyCode>([&](Dialog& d, CGetCompanyCode& self) {
            // Messages posted while the dialog opened are handled first, so the script sees the
            // boxes as they stand after the opening work.
            o.ui.RunPostedMessages();
            script(d, self);
            // A script that returns early on a failed ASSERT also comes through here, so DoModal
            // still ends.
            if (d.IsOpen()) d.Cancel();
        });
        dlg.DoModal();
    }
    letterdesktest::LetterOffice o;
};

TEST_F(Pickers, TypedCodeIsFoundInCompaniesThenClientsThenLocalAuthorities) {
    ASSERT_NE(o.office.Add(kCompanyTable, {{"CODE", "ABC1"}, {"NAME", "Abc One Pty Ltd"}, {"CLIENTFLAG", "T"},
                                           {"ACN", "001 002 003"}, {"GREETING", "Ms Abc"}}), 0);
    ASSERT_NE(o.office.Add(kClientsTable, {{"CODE", "CL1"}, {"NAME", "Client One"}}), 0);
    ASSERT_NE(o.office.Add(kLocalAuthorityTable, {{"CODE", "LA9"}, {"NAME", "Shire of Nine"}}), 0);
    Run([&](Dialog& d, CGetCompanyCode& self) {
        // These are the values of a dialog opened without a code, before any lookup has replaced
        // them.
        EXPECT_EQ(d.Text(kSendName), "The Manager");
        EXPECT_EQ(d.Text(kGreeting), "Sir/Madam");
        EXPECT_EQ(self.m_individualFlag, "N");
        // The lookup runs when the focus leaves the code box, so each typed code is followed by a
        // move to another box. The code matches in any case and is put back in capitals.
        d.Type(kCodeBox, "abc1").Focus(kName);
        EXPECT_EQ(d.Text(kCodeBox), "ABC1");
        EXPECT_EQ(d.Text(kName), "Abc One Pty Ltd");
        EXPECT_EQ(d.Text(1001), "001 002 003");
        EXPECT_EQ(d.Text(kGreeting), "Ms Abc");
        // The logical T on the record becomes Y in the dialog's flag, and the mail flag, not given
        // on the record, becomes N.
        EXPECT_EQ(self.m_clientFlag, "Y");
        EXPECT_EQ(self.m_noMailFlag, "N");

        // Leaving the box with the same code keeps what was typed elsewhere.
        d.Type(kName, "Changed");
        d.Focus(kCodeBox).Focus(kGreeting);
        EXPECT_EQ(d.Text(kName), "Changed");

        // A different code does start a new lookup, which replaces the name typed by hand above.
        // This code is in neither the companies nor the clients added here, so the search has to
        // go on to the local authorities.
        d.Type(kCodeBox, "la9").Focus(kName);
        EXPECT_EQ(d.Text(kName), "Shire of Nine");
        d.Type(kCodeBox, "cl1").Focus(kName);
        EXPECT_EQ(d.Text(kName), "Client One");
    });
    EXPECT_TRUE(o.ui.MessageBoxes().empty());
}

TEST_F(Pickers, UnknownCodeIsReportedAndEmptied) {
    // The expected box and its answer are registered before the dialog runs. The message shows the
    // code in capitals although it was typed in small letters.
    o.ui.ExpectMessageBox("Company ZZZ does not exist", IDOK);
    Run([&](Dialog& d, CGetCompanyCode&) {
        d.Type(kCodeBox, "zzz").Focus(kName);
        EXPECT_EQ(d.Text(kCodeBox), "");
        // The focus goes back to the code box even though the user had moved on to the name, so
        // another code can be typed at once.
        EXPECT_TRUE(d.Focused(kCodeBox));
    });
    EXPECT_EQ(o.ui.MessageBoxes().size(), 1u);
}

TEST_F(Pickers, PresetCodeIsLookedUpAtOnce) {
    ASSERT_NE(o.office.Add(kCompanyTable, {{"CODE", "PRE1"}, {"NAME", "Preset Ltd"}}), 0);
    // The script only reads: the lookup has already run by then, without the focus leaving the
    // code box, and it too ignores the case of the code.
    Run([&](Dialog& d, CGetCompanyCode&) { EXPECT_EQ(d.Text(kName), "Preset Ltd"); }, "pre1");
}

TEST_F(Pickers, F1PicksFromTheListAndFillsTheDialog) {
    ASSERT_NE(o.office.Add(kCompanyTable, {{"CODE", "SMI001"}, {"NAME", "Smith Pty Ltd"}, {"TEL", "9321 0000"}}), 0);
    ASSERT_NE(o.office.Add(kClientsTable, {{"CODE", "SJ1"}, {"NAME", "Smith-Jones Pty"}}), 0);
    const long gone = o.office.Add(kCompanyTable, {{"CODE", "OLD1"}, {"NAME", "Old Co"}});
    ASSERT_NE(gone, 0);
    {
        // The deletion goes through its own open, closed again before the list is built. The
        // record is only marked, so the list has to pass over it.
        DATA4* t = d4open(o.office.Builder(), o.office.TablePath(kCompanyTable));
        ASSERT_NE(t, nullptr);
        d4go(t, gone);
        d4delete(t);
        d4close(t);
    }
    CString pick;
    std::vector<CString> lines;
    // One handler serves both openings of the list. It takes pick by reference, so the text set
    // before each F1 is the one chosen, and it clears the lines first, so the checks at the end
    // see the second list only.
    o.ui.OnDialog<CCompanyList>([&](Dialog& d, CCompanyList& self) {
        auto* list = static_cast<CListBox*>(self.GetDlgItem(1003));
        lines.clear();
        for (int i = 0; i < list->GetCount(); ++i) {
            CString line;
            list->GetText(i, line);
            lines.push_back(line);
        }
        EXPECT_EQ(d.CurSel(1003), 0);
        // The line is selected by its full text: the name, a tab, a dash and the code.
        d.SelectString(1003, pick).Ok();
    });
    Run([&](Dialog& d, CGetCompanyCode&) {
        pick = "Smith Pty Ltd\t - SMI001";
        d.Focus(kCodeBox).Key(kCodeBox, VK_F1);
        // The queue is emptied before the boxes are read, so that whatever the key press and the
        // closed list posted has been handled.
        o.ui.RunPostedMessages();
        EXPECT_EQ(d.Text(kCodeBox), "SMI001");
        EXPECT_EQ(d.Text(kName), "Smith Pty Ltd");
        EXPECT_EQ(d.Text(1014), "9321 0000");
        // The second choice comes from the clients table, which shows that the list joins both and
        // that a new choice replaces the first one's code and name.
        pick = "Smith-Jones Pty\t - SJ1";
        d.Focus(kCodeBox).Key(kCodeBox, VK_F1);
        o.ui.RunPostedMessages();
        EXPECT_EQ(d.Text(kCodeBox), "SJ1");
        EXPECT_EQ(d.Text(kName), "Smith-Jones Pty");
    });
    // A new office's local authorities are listed too, all sorted; the deleted company is not.
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end(),
                               [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; }));
    EXPECT_NE(std::find(lines.begin(), lines.end(), CString("Smith-Jones Pty\t - SJ1")), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), CString("Old Co\t - OLD1")), lines.end());
}

TEST_F(Pickers, PackedPartyListShowsTrimmedTextsAndAsksOnAnEmptyChoice) {
    // The packed list starts with a count of six digits. Each entry then takes 40 characters: the
    // text padded to 32 and the record number in eight hex digits. The first text therefore ends
    // at 6 + 32 = 38 and the second at 6 + 40 + 32 = 78, as the padding loops have it.
    CString packed = "000002";
    packed += CString("First Party").GetString();
    while (packed.GetLength() < 6 + 32) packed += ' ';
    packed += "00000005";
    packed += "Second Party";
    while (packed.GetLength() < 6 + 40 + 32) packed += ' ';
    // The letter shows that the number is read as hex: 0000000A must come back as record 10.
    packed += "0000000A";

    o.ui.ExpectMessageBox("You have not made a selection.\nDo you wish to Cancel.", IDNO);
    CViewVendorPurchaser dlg;
    dlg.m_list = packed;
    o.ui.OnDialog<CViewVendorPurchaser>([&](Dialog& d, CViewVendorPurchaser& self) {
        auto* list = static_cast<CListBox*>(self.GetDlgItem(1053));
        ASSERT_EQ(list->GetCount(), 2);
        CString first, second;
        list->GetText(0, first);
        list->GetText(1, second);
        EXPECT_EQ(first, "First Party");
        EXPECT_EQ(second, "Second Party");
        // Nothing is selected at the start, so pressing OK straight away brings up the question.
        EXPECT_EQ(d.CurSel(1053), -1);
        d.Ok();
        ASSERT_TRUE(d.IsOpen()) << "No keeps the choice open";
        // A double click on the second line both chooses it and closes the dialog with IDOK.
        d.DoubleClick(1053, 1);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_record, 10);

    o.ui.ExpectMessageBox("You have not made a selection.\nDo you wish to Cancel.", IDYES);
    CViewVendorPurchaser empty;
    empty.m_list = "000000";
    o.ui.OnDialog<CViewVendorPurchaser>([&](Dialog& d, CViewVendorPurchaser&) {
        EXPECT_EQ(d.ItemCount(1053), 0);
        d.Ok();
    });
    // Answering Yes also ends with IDOK, so the return value does not tell a choice from none. The
    // caller has to look at the record, which is negative when nothing was chosen.
    EXPECT_EQ(empty.DoModal(), IDOK);
    EXPECT_LT(empty.m_record, 0);
    ASSERT_EQ(o.ui.MessageBoxes().size(), 2u);
    EXPECT_EQ(o.ui.MessageBoxes()[0].icon(), UINT(MB_ICONWARNING));
    EXPECT_EQ(o.ui.MessageBoxes()[0].buttonSet(), UINT(MB_YESNO));
}

// --- the names file ---------------------------------------------------------------------------

class PartyNames : public Pickers {
protected:
    // The base step comes first because the scratch folder lies in the office's data folder. The
    // names file is written to the folder named by the setting, so the folder is created here.
    void SetUp() override {
        Pickers::SetUp();
        scratch = o.office.office.dataDir + "\\scratch";
        std::filesystem::create_directories(o.office.office.Native(scratch));
        ASSERT_EQ(WriteSettingString("Settings", "scratch", scratch), 0);
    }
    // Write leaves its table open so that a test can look at the current record afterwards; it is
    // closed here while the office still exists.
    void TearDown() override {
        if (table) d4close(table);
    }
    // Puts the reference that Write asks for in front of the given values and returns the new
    // record's number, or what Add gives on failure.
    long AddParty(int tableNumber, const filetest::Values& values) {
        filetest::Values all{{"REFNUM", "ABC123007"}};
        all.insert(all.end(), values.begin(), values.end());
        return o.office.Add(tableNumber, all);
    }
    // Opens the side's table with REF_TAG and runs the call.
    bool Write(int side) {
        const int number = side == 0 ? kVendorTable : kPurchTable;
        table = d4open(o.office.Builder(), o.office.TablePath(number));
        // An EXPECT, because ASSERT returns without a value and cannot be used in a function that
        // returns bool.
        EXPECT_NE(table, nullptr);
        i4open(table, o.office.office.dataDir + (side == 0 ? "\\vededove\\vendor.mdx" : "\\vededove\\purch.mdx"));
        d4tagSelect(table, d4tag(table, "REF_TAG"));
        return WritePartyNamesFile(table, "ABC123007", side, selected, type, keys, count);
    }
    CString Field(const char* name) {
        // f4str gives the field at its full width in a buffer that later calls reuse, so the text
        // is copied before its padding is cut.
        CString text(f4str(d4field(table, name)));
        return text.TrimRight(' ');
    }

    CString scratch;
    DATA4* table = nullptr;
    // 99 is a value the call is not expected to give, so a test can tell a variable that was set
    // from one left alone.
    int selected = 99, count = 99;
    CString type;
    CSortStringArray keys;
};

// Fills a name up to 100 characters, the width it has in the names file. The name must not be
// longer, since the difference is unsigned.
std::string Padded(const std::string& name) { return name + std::string(100 - name.size(), ' '); }

TEST_F(PartyNames, BuyersInOrderWithTheFlaggedOneAddressed) {
    // The records are added in the order 2, 0, 1, so a file written in record order would not
    // match.
    const long two = AddParty(kPurchTable, {{"ORDERNUM", "2"}, {"NAME", "Carol \"Caz\" King"}, {"SENDNAME", "Ms C King"}});
    const long zero = AddParty(kPurchTable, {{"ORDERNUM", "0"}, {"NAME", "Alan King"}, {"FLAG", "T"},
                                             {"B_ADD1", "1 Hay St"}, {"COMPTYPE", "1"}, {"EMAIL", "al@king.au"}});
    const long one = AddParty(kPurchTable, {{"ORDERNUM", "1"}, {"NAME", "Beth King"}, {"TELBUSI", "9000 1111"}});
    ASSERT_TRUE(two && zero && one);
    ASSERT_TRUE(Write(1));
    const std::string end = ",\"****endofrecord****\"\r\n";
    // Each line has twenty quoted values and the end marker. The first is Y for the party with
    // FLAG set and N for the others, and only the name is padded. Double quotes inside a name
    // become single ones, as they would otherwise end the value early. A party without a COMPTYPE
    // gets 0 in the twelfth place.
    const std::string golden =
        "\"Y\",\"" + Padded("Alan King") + "\",\"\",\"\",\"1 Hay St\",\"\",\"\",\"\",\"\",\"\",\"N\",\"1\",\"\",\"\","
        "\"\",\"\",\"al@king.au\",\"\",\"\",\"\"" + end +
        "\"N\",\"" + Padded("Beth King") + "\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"N\",\"0\",\"\",\"\","
        "\"9000 1111\",\"\",\"\",\"\",\"\",\"\"" + end +
        "\"N\",\"" + Padded("Carol 'Caz' King") + "\",\"Ms C King\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"N\",\"0\","
        "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"" + end;
    EXPECT_EQ(o.ReadFile(scratch + "\\Purchaser.txt"), golden);
    EXPECT_TRUE(o.ui.Dialogs().empty()) << "no choice is asked";
    // The table is left on the flagged party, the second record added, and selected is -1 because
    // no choice had to be made.
    EXPECT_EQ(d4recNo(table), zero);
    EXPECT_EQ(selected, -1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(type, "P");
    ASSERT_EQ(keys.GetSize(), 3);
    EXPECT_EQ(keys[2][0], 'A');
}

TEST_F(PartyNames, OneSellerIsAddressedWithoutAChoice) {
    const long only = AddParty(kVendorTable, {{"NAME", "Sam Seller"}});
    ASSERT_TRUE(Write(0));
    EXPECT_EQ(count, 1);
    // One private person gives S, where several give P.
    EXPECT_EQ(type, "S");
    EXPECT_EQ(selected, -1);
    EXPECT_EQ(d4recNo(table), only);
    EXPECT_TRUE(std::filesystem::exists(o.office.office.Native(scratch + "\\Vendor.txt")));
}

TEST_F(PartyNames, TwoSellersAskWhichOne) {
    // Neither seller has FLAG set, so nothing in the records settles who is addressed and the list
    // has to be shown.
    AddParty(kVendorTable, {{"ORDERNUM", "0"}, {"NAME", "First Seller"}});
    const long second = AddParty(kVendorTable, {{"ORDERNUM", "1"}, {"NAME", "Second Seller"}});
    o.ui.OnDialog<CViewVendorPurchaser>([&](Dialog& d, CViewVendorPurchaser&) {
        EXPECT_EQ(d.ItemCount(1053), 2);
        d.SelectString(1053, "Second Seller").Ok();
    });
    ASSERT_TRUE(Write(0));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(type, "P");
    // After a choice selected holds the record number and not the line in the list, and the table
    // stands on that record.
    EXPECT_EQ(selected, second);
    EXPECT_EQ(Field("NAME"), "Second Seller");
}

TEST_F(PartyNames, CancelledChoiceFails) {
    AddParty(kVendorTable, {{"NAME", "First Seller"}});
    AddParty(kVendorTable, {{"NAME", "Second Seller"}});
    o.ui.OnDialog<CViewVendorPurchaser>([&](Dialog& d, CViewVendorPurchaser&) { d.Cancel(); });
    EXPECT_FALSE(Write(0));
}

TEST_F(PartyNames, ACompanyMakesTheTypeCAndNoPartiesLeaveNoFile) {
    AddParty(kVendorTable, {{"NAME", "Acme Pty Ltd"}, {"COMPFLAG", "T"}});
    ASSERT_TRUE(Write(0));
    EXPECT_EQ(type, "C");
    // Write overwrites the table pointer, so the first table is closed here. The other results are
    // reset so that the second call's effect can be told from the first's.
    d4close(table);
    table = nullptr;
    type = "";
    selected = 99;
    keys.RemoveAll();
    // Having no buyers is not a failure: the call returns true and sets the count to 0, but leaves
    // selected and the type as they were and writes no file.
    ASSERT_TRUE(Write(1));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(selected, 99);
    EXPECT_EQ(type, "");
    EXPECT_FALSE(std::filesystem::exists(o.office.office.Native(scratch + "\\Purchaser.txt")));
}

TEST_F(PartyNames, UncreatableNamesFileFails) {
    AddParty(kVendorTable, {{"NAME", "Sam Seller"}});
    // The setting now names a folder that is not created, so the file cannot be opened for
    // writing.
    ASSERT_EQ(WriteSettingString("Settings", "scratch", scratch + "\\missing"), 0);
    // The message shows the native path with a forward slash before the file name, not the folder
    // as the setting has it.
    const std::string missing = o.office.office.Native(scratch + "\\missing") + "/Vendor.txt";
    o.ui.ExpectMessageBox(("Unable to create " + missing + ".\nContact Ferrowin Pty Ltd").c_str(), IDOK);
    EXPECT_FALSE(Write(0));
    EXPECT_EQ(o.ui.MessageBoxes().size(), 1u);
}

}  // namespace
