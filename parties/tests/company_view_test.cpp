// The list of companies, clients and authorities through the window driver: Find's query
// and rows, Display's row, Delete under another user's lock, the printed list, Select's
// identity rule, the transfer between tables, and the commands that open the list.
#include "parties/ui/company_view.h"

#include "parties/ui/company_view_edit.h"
#include "parties/ui/install.h"
#include "parties/party_services.h"
#include "parties/ui/referrer_lists.h"
#include "parties/tests/company_test_support.h"
#include "parties/third_party_search.h"
#include "parties/third_party_transfer.h"
#include "platform/pdf/tests/pdf_test_support.h"
#include "shell/command_context.h"
#include "shell/command_table.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

using E = COtherCompanyViewEdit;
using V = COtherCompanyView;
using mfc::testing::Dialog;
using partiestest::kClientsTable;
using partiestest::kLocalAuthorityTable;

// Fixture for the list tests. A test sets the view's public members, registers handlers for the
// dialogs and boxes it expects, then calls Run, which opens the view modally and plays the script
// inside it. Results are read from the grid during the script and from the tables afterwards.
class CompanyList : public partiestest::CompanyTest {
protected:
    // The clock stands at 14 December 2026, 10:00, because the age of an ID date and the time
    // stamp in the printed file's name both hang on it.
    CompanyList() { office.office.clock.setLocal(2026, 12, 14, 10, 0, 0); }
    // The handler goes in before DoModal, which blocks until the dialog closes. A script that
    // leaves the view open has it cancelled here, so Run returns even when an assertion ends the
    // script early. Handlers for dialogs opened from inside the view must be registered before
    // Run.
    void Run(V& view, const std::function<void(Dialog&, V&)>& script) {
        ui.OnDialog<V>([&](Dialog& d, V& self) {
            script(d, self);
            if (d.IsOpen()) d.Cancel();
        });
        view.DoModal();
    }
    // Walks the rows, not the records, so the texts come in the order the grid shows them and a
    // comparison also checks the sorting. The cast relies on the grid holding no other kind of
    // record.
    static std::vector<CString> Column(V& self, int column) {
        std::vector<CString> texts;
        for (int r = 0; r < self.m_grid.GetRows()->GetCount(); ++r)
            texts.push_back(
                static_cast<COtherCompanyViewRecord*>(self.m_grid.GetRows()->GetAt(r)->GetRecord())->Text(column));
        return texts;
    }
    // Focuses the first row with this code. A missing row is a non-fatal failure, so the script
    // goes on with the focus where it was.
    static void FocusRow(V& self, const CString& code) {
        for (int r = 0; r < self.m_grid.GetRows()->GetCount(); ++r) {
            CXTPReportRow* row = self.m_grid.GetRows()->GetAt(r);
            if (static_cast<COtherCompanyViewRecord*>(row->GetRecord())->Text(V::kColCode) == code)
                return self.m_grid.SetFocusedRow(row);
        }
        ADD_FAILURE() << "no row " << code.GetString();
    }
    // Counts back from the day the constructor sets on the clock; change both together. The text
    // has the table's date form: 729 days back is 20241215 and 731 is 20241213.
    static CString DaysAgo(int days) {
        COleDateTime date(2026, 12, 14, 0, 0, 0);
        date -= COleDateTimeSpan(days, 0, 0, 0);
        return date.Format("%Y%m%d");
    }
    // Returns the record number, which tests use to mark, lock or read the record later. Leaving
    // civDate out stores a blank date, meaning a client with no ID date.
    long AddClient(const char* code, const char* name, const CString& civDate = "") {
        return AddParty(kClientsTable, {{"CODE", code},
                                        {"NAME", name},
                                        {"CLASS", "C"},
                                        {"ADD1", "1 Hay St"},
                                        {"ADD2", "PERTH WA 6000"},
                                        {"TEL", "9321 0000"},
                                        {"CIVDATE", civDate}});
    }
};

TEST_F(CompanyList, FindByCodeListsContainingCodesSortedWithIdDates) {
    // This code holds SMI in the middle, so it is listed only if the search looks for the text
    // anywhere in the code. ABC001 below has Smith in the name alone and must stay out of a search
    // by code.
    AddClient("ZSMI01", "ZED, Smith", "20251201");
    AddClient("SMI002", "SMITH, Mary");
    AddClient("ABC001", "ABBOT, Smith");
    AddClient("SMI001", "SMITH, John", "20240305");
    const long gone = AddClient("SMI003", "SMITH, Gone");
    MarkDeleted(kClientsTable, gone);
    V view;
    // The mode letter picks the table and the layout: C gives clients, A authorities, and blank
    // the third parties. It is set before the dialog opens.
    view.mode = "C";
    Run(view, [&](Dialog& d, V& self) {
        EXPECT_EQ(d.Caption(), "Client List");
        EXPECT_FALSE(d.Visible(V::IDC_SEARCH_CLASS));
        EXPECT_FALSE(d.Visible(V::IDC_TRANSFER));
        EXPECT_FALSE(d.Visible(V::IDC_PRINT));
        EXPECT_TRUE(d.Visible(V::IDC_DUPLICATE));
        EXPECT_FALSE(d.Visible(IDOK));
        EXPECT_EQ(d.Text(V::IDC_ADD), "Create Client");
        // The list opens empty; rows come with the first Find.
        EXPECT_EQ(self.m_grid.GetRecords()->GetCount(), 0);
        // Lower-case text finds the upper-case codes, and Return in the search box does the work
        // of the Find button.
        d.Check(V::IDC_SEARCH_CODE).Type(V::IDC_SEARCH_TEXT, "smi").Key(V::IDC_SEARCH_TEXT, VK_RETURN);
        EXPECT_EQ(Column(self, V::kColCode), (std::vector<CString>{"SMI001", "SMI002", "ZSMI01"}));
        // Dates are stored as year, month, day and shown day first: 20240305 reads 05/03/2024. A
        // blank date gives an empty cell, not a zero date.
        EXPECT_EQ(Column(self, V::kColIdDate), (std::vector<CString>{"05/03/2024", "", "01/12/2025"}));
        EXPECT_EQ(Column(self, V::kColAddress)[0], "1 Hay St PERTH WA 6000 ") << "lines joined by blanks";
        SaveShot(*d.wnd(), "client_list.png");
        // An empty search lists every live record; by name, in name order.
        d.Check(V::IDC_SEARCH_NAME).SetText(V::IDC_SEARCH_TEXT, "").Click(V::IDC_FIND);
        EXPECT_EQ(Column(self, V::kColName),
                  (std::vector<CString>{"ABBOT, Smith", "SMITH, John", "SMITH, Mary", "ZED, Smith"}));
        // A typed quote cannot change the query.
        d.SetText(V::IDC_SEARCH_TEXT, "\") .OR. .T. .OR. (\"").Click(V::IDC_FIND);
        // The whole typed text is looked for as a name, and no client has it. Had the quote ended
        // the string, the .T. would have listed all the clients.
        EXPECT_EQ(self.m_grid.GetRecords()->GetCount(), 0);
    });
    // The quote is dropped and the rest put in upper case, so a"b becomes AB. The field is put in
    // upper case too, which makes the match ignore case.
    EXPECT_EQ(parties::ThirdPartySearchQuery("a\"b", parties::SearchColumn::Name),
              ".NOT. DELETED() .AND. \"AB\" $ UPPER(NAME)");
    // Upper-casing must reach past ASCII: byte FC, a small u with umlaut in the Windows Western
    // code page, becomes DC.
    EXPECT_EQ(parties::ThirdPartySearchQuery("m\xFCller", parties::SearchColumn::Name),
              ".NOT. DELETED() .AND. \"M\xDCLLER\" $ UPPER(NAME)");
}

TEST_F(CompanyList, DisplaySavesAndRewritesTheRowWithACommaAfterLineOne) {
    const long record = AddClient("SMI001", "SMITH, John");
    V view;
    view.mode = "C";
    // Display opens the editor while the list's script is still running, so its handler is in
    // place before Run.
    ui.OnDialog<E>([&](Dialog& d, E& self) {
        EXPECT_TRUE(self.SkipIdCheck == false);
        d.SetText(E::IDC_TEL, "9999 1111").Ok();
    });
    Run(view, [&](Dialog& d, V& self) {
        d.Click(V::IDC_FIND);
        d.Click(V::IDC_DISPLAY);  // no row focused: nothing
        FocusRow(self, "SMI001");
        d.Click(V::IDC_DISPLAY);
        // Find joined the address lines with a blank, while the row rewritten after a save has a
        // comma after line one. The same record therefore reads differently until the next Find.
        EXPECT_EQ(Column(self, V::kColAddress)[0], "1 Hay St, PERTH WA 6000 ");
        EXPECT_EQ(Column(self, V::kColPhone)[0], "9999 1111");
    });
    // The table is read as well, since a changed row alone would not prove that the save reached
    // the record.
    EXPECT_EQ(office.Read(kClientsTable, record, "TEL"), "9999 1111");
}

// A structured address's line 1 ends in blanks (one before and after an empty street type):
// the rewritten row puts its comma straight after the last word, as the table reads back.
TEST_F(CompanyList, TheRewrittenRowsCommaFollowsTheStreetWithOrWithoutAStreetType) {
    // Both cases spell the same street. ROK001 has all of it in the street name with an empty
    // type, and ROK002 splits it into name and type, so both must give 5 Rokeby Road.
    struct Case {
        const char* code;
        const char* name;
        const char* type;
    } cases[] = {{"ROK001", "Rokeby Road", ""}, {"ROK002", "Rokeby", "Road"}};
    for (const Case& c : cases) {
        const long record = AddParty(kClientsTable, {{"CODE", c.code}, {"NAME", "ROKEBY, Ann"}, {"CLASS", "C"},
                                 {"ADD1", "5 Rokeby Road"}, {"ADD2", "SUBIACO WA 6008"}, {"STREETNUM", "5"},
                                 {"STREETNAME", c.name}, {"STREETTYPE", c.type}, {"SUBURB", "SUBIACO"},
                                 {"STATE", "WA"}, {"PCODE", "6008"}, {"COUNTRY", "AUSTRALIA"}});
        V view;
        view.mode = "C";
        // OK with nothing changed still saves and rewrites the row, which is all this test needs.
        ui.OnDialog<E>([&](Dialog& d, E&) { d.Ok(); });
        Run(view, [&](Dialog& d, V& self) {
            d.Click(V::IDC_FIND);
            FocusRow(self, c.code);
            d.Click(V::IDC_DISPLAY);
            EXPECT_EQ(Column(self, V::kColAddress)[0], "5 Rokeby Road, SUBIACO WA 6008 ") << c.type;
        });
        // Takes this case's client out of the next Find. Both have the same name, and the check
        // above reads the first row, which must belong to the current case.
        MarkDeleted(kClientsTable, record);
    }
}

TEST_F(CompanyList, AddMakesTheClientCodeShowsItAndSortsByName) {
    AddClient("SMI001", "SMITH, John");
    V view;
    view.mode = "C";
    // A new client starts as an individual with a structured address, so the script fills in
    // surname and given name instead of one name field.
    ui.OnDialog<E>([&](Dialog& d, E& self) {
        EXPECT_TRUE(self.values.structuredAddress);
        EXPECT_TRUE(self.values.isIndividual);
        d.SetText(E::IDC_SURNAME, "Smith").SetText(E::IDC_GIVEN, "Ann").Ok();
    });
    Run(view, [&](Dialog& d, V& self) {
        d.Click(V::IDC_FIND).Click(V::IDC_ADD);
        // After an add the search controls point at the new code. SMI001 is taken, so Smith gets
        // SMI002.
        EXPECT_TRUE(d.Checked(V::IDC_SEARCH_CODE));
        EXPECT_EQ(d.Text(V::IDC_SEARCH_TEXT), "SMI002");
        // The new row joins the rows already listed. Sorting ignores case: by plain byte order the
        // capital M of SMITH would come before the small m of Smith, and John would be first.
        EXPECT_EQ(Column(self, V::kColName), (std::vector<CString>{"Smith, Ann", "SMITH, John"}));
        // A failed ASSERT leaves just the script, not the test; it keeps the next line from using
        // a null row, and Run still closes the view.
        ASSERT_NE(self.m_grid.GetFocusedRow(), nullptr);
        EXPECT_EQ(static_cast<COtherCompanyViewRecord*>(self.m_grid.GetFocusedRow()->GetRecord())->Text(0), "SMI002");
    });
    EXPECT_EQ(office.Find(kClientsTable, "CODE", "SMI002").size(), 1u);
}

TEST_F(CompanyList, ADeleteRefusedByAnotherUsersLockKeepsTheRow) {
    AddParty(kCompanyTable, {{"CODE", "ACME"}, {"NAME", "Acme"}, {"CLASS", "S"}});
    const long other = AddParty(kCompanyTable, {{"CODE", "BETA"}, {"NAME", "Beta"}, {"CLASS", "S"}});
    // A second handle on the same table plays the other user.
    DATA4* held = d4open(office.office.Builder(), office.TablePath(kCompanyTable));
    ASSERT_NE(held, nullptr);
    // The lock is on BETA, yet it is ACME that gets deleted below. One locked record anywhere in
    // the table is enough to refuse the delete.
    ASSERT_EQ(d4lock(held, other), 0);
    // The boxes are listed in the order they come: the question and the refusal from the first
    // Delete, then the question again from the second, which succeeds without a message.
    ui.ExpectMessageBox("Are you sure you want to delete the Company:\nAcme", IDYES);
    ui.ExpectMessageBox("Unable to Lock company files as it is in use. Delete Aborted", IDOK);
    ui.ExpectMessageBox("Are you sure you want to delete the Company:\nAcme", IDYES);
    V view;
    Run(view, [&](Dialog& d, V& self) {
        EXPECT_EQ(d.Caption(), "Third Parties");
        EXPECT_FALSE(d.Visible(V::IDC_DUPLICATE));
        d.Click(V::IDC_FIND);
        FocusRow(self, "ACME");
        d.Click(V::IDC_DELETE);
        EXPECT_EQ(self.m_grid.GetRecords()->GetCount(), 2);
        // With the lock gone the same click works. The row is not focused again, so this also
        // shows that a refused delete leaves the focus in place.
        d4unlock(held);
        d.Click(V::IDC_DELETE);
        EXPECT_EQ(Column(self, V::kColCode), (std::vector<CString>{"BETA"}));
    });
    d4close(held);
    // Deleting does not take the record out of the file: its code is overwritten with this marker,
    // and the marked record can still be found.
    EXPECT_EQ(office.Find(kCompanyTable, "CODE", "*&^%$#").size(), 1u);
}

TEST_F(CompanyList, AnAuthorityListPrintsACompanyListEndingWithTheCount) {
    for (const char* code : {"PER", "SUB", "WAT"})
        AddParty(kLocalAuthorityTable, {{"CODE", code}, {"NAME", CString("City of ") + code}, {"CLASS", "A"}});
    // Belongs to the first Print click, made before Find while the grid is still empty. The second
    // click has three rows and prints without a message.
    ui.ExpectMessageBox("There is nothing to print !!!", IDOK);
    V view;
    view.mode = "A";
    Run(view, [&](Dialog& d, V&) {
        EXPECT_EQ(d.Caption(), "Local and Water Authority List");
        d.Click(V::IDC_PRINT);
        d.Click(V::IDC_FIND).Click(V::IDC_PRINT);
    });
    // The name ends in the fixture's clock time, 20261214 and then 100000, so the test can tell
    // where the file will be.
    const CString pdf = office.doc->GetScratchFolder() + "\\CompanyDetails_20261214100000.pdf";
    // The dash sends the extracted text to standard output, and -layout keeps the words of a
    // printed row on one line. The quotes let the path hold blanks.
    const std::string text = pdftest::run("pdftotext -layout '" + office.office.Native(pdf) + "' -");
    EXPECT_NE(text.find("Company List"), std::string::npos) << text;
    EXPECT_NE(text.find("City of SUB"), std::string::npos);
    // Three authorities were added, so the closing row says 3 entries. Searching on from there
    // finds no further authority, which proves the count comes last.
    const size_t end = text.find("End Report 3 entries");
    ASSERT_NE(end, std::string::npos) << text;
    EXPECT_EQ(text.find("City of", end), std::string::npos) << "the count is the last row";
}

// Runs the same selection for several ID dates. Answering No to the question still selects the
// client, so all cases must end with the dialog closed and the code set; what differs is whether
// the question appears.
TEST_F(CompanyList, SelectAsksForIdentificationOfAMissingOrStaleIdDate) {
    struct Case {
        CString civDate;
        bool asks;
    };
    // The limit lies between 729 and 731 days, about two years. A blank date and one from 1979
    // also ask, while a date still to come, 20270101, counts as current. Exactly 730 days is not
    // covered here.
    const Case cases[] = {
        {DaysAgo(729), false}, {DaysAgo(731), true}, {"", true}, {"19790101", true}, {"20270101", false}};
    for (const Case& c : cases) {
        office.doc->SetUserName("MARY3");
        // The table is rebuilt on each pass so that it holds one client. With the earlier passes'
        // records left in, Find would list several rows coded SMI001 with different dates, and
        // FocusRow takes the first.
        std::filesystem::remove(office.office.Native(office.TablePath(kClientsTable)));
        office.office.MakeCatalogTable(kClientsTable, {{"CODE", 'C', 6},
                                                       {"NAME", 'C', 100},
                                                       {"CLASS", 'C', 1},
                                                       {"ADD1", 'C', 100},
                                                       {"ADD2", 'C', 100},
                                                       {"ADD3", 'C', 100},
                                                       {"TEL", 'C', 20},
                                                       {"CIVDATE", 'D', 8}});
        AddClient("SMI001", "SMITH, John", c.civDate);
        // The box is announced just for the cases that ask; the count at the end of the pass
        // checks the other half, that the rest show none.
        if (c.asks)
            ui.ExpectMessageBox("This client has not been Identified or is out of date. Do you wish to ID now?", IDNO);
        V view;
        view.mode = "C";
        // Selection mode shows the OK button and hides Delete. Like the mode letter it must be set
        // before the dialog opens.
        view.SelectionMode = true;
        bool closed = false;
        Run(view, [&](Dialog& d, V& self) {
            EXPECT_TRUE(d.Visible(IDOK));
            EXPECT_FALSE(d.Visible(V::IDC_DELETE));
            d.Click(IDOK);
            EXPECT_TRUE(d.IsOpen()) << "no row";
            d.Click(V::IDC_FIND);
            FocusRow(self, "SMI001");
            d.Click(IDOK);
            // Read inside the script, because Run cancels a dialog that is still open; afterwards
            // a refused OK could not be told from an accepted one.
            closed = !d.IsOpen();
        });
        EXPECT_TRUE(closed) << c.civDate.GetString();
        EXPECT_EQ(view.SelectedCode, "SMI001");
        EXPECT_EQ(ui.MessageBoxes().size(), c.asks ? 1u : 0u) << c.civDate.GetString();
        // Forgets the boxes shown so far, so that the next pass counts its own.
        ui.ClearRecords();
    }
}

TEST_F(CompanyList, ACompanyMovedToClientsKeepsEveryFieldAndLeavesAMarkedRecord) {
    // The fields cover several kinds of value: plain text, a number, a flag, and a note ending in
    // blanks.
    const long company = AddParty(kCompanyTable, {{"CODE", "MOVE1"},
                                                  {"NAME", "Mover Pty Ltd"},
                                                  {"CLASS", "R"},
                                                  {"ADD1", "1 Hay St"},
                                                  {"TEL", "9321 0000"},
                                                  {"NUMBER", "12.50"},
                                                  {"INDIVIFLAG", "F"},
                                                  {"NOTES", "A good agent  "}});
    // The table the record is in now cannot be chosen as target, and clients are ticked
    // beforehand, so OK alone makes the move.
    ui.OnDialog<CTransferRecord>([&](Dialog& d, CTransferRecord&) {
        EXPECT_FALSE(d.Enabled(CTransferRecord::IDC_COMPANIES));
        EXPECT_TRUE(d.Checked(CTransferRecord::IDC_CLIENTS));
        EXPECT_EQ(d.Text(CTransferRecord::IDC_NAME), "Mover Pty Ltd");
        d.Ok();
    });
    ui.ExpectMessageBox("Record Transfered", IDOK);
    V view;
    Run(view, [&](Dialog& d, V& self) {
        d.Click(V::IDC_FIND);
        FocusRow(self, "MOVE1");
        d.Click(V::IDC_TRANSFER);
        EXPECT_EQ(self.m_grid.GetRecords()->GetCount(), 0) << "Find again";
    });
    const std::vector<long> moved = office.Find(kClientsTable, "CODE", "MOVE1");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(office.Read(kClientsTable, moved[0], "NAME"), "Mover Pty Ltd");
    // The class moves over unchanged: R stays R and does not become the C of the other clients.
    EXPECT_EQ(office.Read(kClientsTable, moved[0], "CLASS"), "R");
    EXPECT_EQ(office.Read(kClientsTable, moved[0], "TEL"), "9321 0000");
    EXPECT_EQ(office.Read(kClientsTable, moved[0], "NUMBER"), "12.50");
    // The note reads back without the two blanks it ended with.
    EXPECT_EQ(office.Read(kClientsTable, moved[0], "NOTES"), "A good agent");
    // The source record stays in its table but is emptied: the code becomes the marker, the name
    // goes blank and the deleted flag is set. A later search for MOVE1 there finds nothing.
    EXPECT_EQ(office.Read(kCompanyTable, company, "CODE"), "*&^%$#");
    EXPECT_EQ(office.Read(kCompanyTable, company, "NAME"), "");
    EXPECT_TRUE(office.Deleted(kCompanyTable, company));
}

TEST_F(CompanyList, TransferRecallsAMarkedTargetAndRefusesALiveOne) {
    AddParty(kCompanyTable, {{"CODE", "MOVE1"}, {"NAME", "Mover"}, {"CLASS", "R"}});
    // A client with the code about to move in, already deleted. Its record is to be used again, so
    // its number is kept.
    const long marked = AddClient("MOVE1", "OLD, Client", "20200101");
    MarkDeleted(kClientsTable, marked);
    // Both answers are queued here: the first transfer succeeds, the second is refused.
    ui.ExpectMessageBox("Record Transfered", IDOK);
    ui.ExpectMessageBox("The Code :MOVE1 already exists in this database.\nCannot transfer the selected entry across.",
                        IDOK);
    // The arguments are the mode letter of the source list, the code, and the target table. Blank
    // means the company table.
    EXPECT_TRUE(parties::TransferThirdParty(*office.doc, "", "MOVE1", kClientsTable));
    // Still one record, and it is the old one with its deleted flag taken off: the transfer reused
    // it and did not append a second.
    EXPECT_EQ(office.Count(kClientsTable), 1);
    EXPECT_FALSE(office.Deleted(kClientsTable, marked));
    EXPECT_EQ(office.Read(kClientsTable, marked, "NAME"), "Mover");
    EXPECT_EQ(office.Read(kClientsTable, marked, "CIVDATE"), "") << "nothing of the old client stays";

    // MOVE1 is now a live client, so the same code coming from the authorities must be refused.
    // The authority has to stay where it was, or the failed transfer would lose it.
    AddParty(kLocalAuthorityTable, {{"CODE", "MOVE1"}, {"NAME", "Shire"}, {"CLASS", "A"}});
    EXPECT_FALSE(parties::TransferThirdParty(*office.doc, "A", "MOVE1", kClientsTable));
    EXPECT_EQ(office.Find(kLocalAuthorityTable, "CODE", "MOVE1").size(), 1u);
}

TEST_F(CompanyList, ALockedSourceIsNotCopied) {
    const long company = AddParty(kCompanyTable, {{"CODE", "MOVE1"}, {"NAME", "Mover"}, {"CLASS", "R"}});
    DATA4* held = d4open(office.office.Builder(), office.TablePath(kCompanyTable));
    ASSERT_NE(held, nullptr);
    // Here the lock is on the very record to be moved. The transfer has to empty its source after
    // copying, so it must give up before writing anything; otherwise the party would stand in both
    // tables.
    ASSERT_EQ(d4lock(held, company), 0);
    ui.ExpectMessageBox("Error Locking Company File", IDOK);
    EXPECT_FALSE(parties::TransferThirdParty(*office.doc, "", "MOVE1", kClientsTable));
    // Closing the handle also lets go of its lock. The two checks below show the target still
    // empty and the source unchanged.
    d4close(held);
    EXPECT_EQ(office.Count(kClientsTable), 0);
    EXPECT_EQ(office.Read(kCompanyTable, company, "CODE"), "MOVE1");
}

TEST_F(CompanyList, SaveCsvWritesTheGridWithItsCaptions) {
    // The name has a comma and quotes, the two characters that would break a CSV line if written
    // as they are.
    AddClient("SMI001", "SMITH, \"Jack\"");
    const CString path = office.office.scratchDir + "\\clients.csv";
    // Stands in for the user in the Save As box: it checks what the box was opened with, hands
    // back a path, and returns true for OK.
    ui.OnFileDialog([&](mfc::ui::FileDialogRequest& request) {
        EXPECT_FALSE(request.open);
        EXPECT_EQ(request.defaultExt, "csv");
        EXPECT_EQ(request.filter, "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||");
        request.result = {path};
        return true;
    });
    ui.ExpectMessageBox("Saved Grid to CSV File", IDOK);
    V view;
    view.mode = "C";
    Run(view, [&](Dialog& d, V&) { d.Click(V::IDC_FIND).Click(V::IDC_SAVE_CSV); });
    // Binary mode keeps the carriage returns, which are part of the text compared below.
    std::ifstream in(office.office.Native(path), std::ios::binary);
    const std::string csv((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Each value is quoted and followed by a comma, the last one too. Quotes inside a value are
    // doubled, so "Jack" is written as ""Jack"", and an empty date is an empty pair of quotes.
    EXPECT_EQ(csv,
              "\"Code\",\"Name\",\"Class\",\"Address\",\"Telephone\",\"ID Date\",\r\n"
              "\"SMI001\",\"SMITH, \"\"Jack\"\"\",\"C\",\"1 Hay St PERTH WA 6000 \",\"9321 0000\",\"\",\r\n");
}

TEST_F(CompanyList, DuplicateSavesACopyUnderANewCode) {
    AddClient("SMI001", "SMITH, John");
    ui.ExpectMessageBox("Are you sure you want to duplicate the Client:\nSMITH, John", IDYES);
    // The editor opens with the source's details but a blank code, so that saving makes a new
    // record and does not overwrite SMI001.
    ui.OnDialog<E>([&](Dialog& d, E& self) {
        EXPECT_EQ(self.values.code, "");
        EXPECT_EQ(d.Text(E::IDC_NAME), "SMITH, John");
        d.Ok();
    });
    V view;
    view.mode = "C";
    Run(view, [&](Dialog& d, V& self) {
        d.Click(V::IDC_FIND);
        FocusRow(self, "SMI001");
        d.Click(V::IDC_DUPLICATE);
        EXPECT_EQ(d.Text(V::IDC_SEARCH_TEXT), "SMI002");
        // After a duplicate the list shows the copy alone, whereas an add keeps the rows already
        // listed.
        EXPECT_EQ(Column(self, V::kColCode), (std::vector<CString>{"SMI002"}));
    });
    const std::vector<long> copy = office.Find(kClientsTable, "CODE", "SMI002");
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_EQ(office.Read(kClientsTable, copy[0], "ADD1"), "1 Hay St");
}

// Tries the same new client twice, first with the table locked and then free. The form may be made
// only after the record is written, so the first try must give none and the second exactly one.
TEST_F(CompanyList, TheAustraliaPostFormFollowsOnlyASavedClient) {
    int forms = 0;
    parties::AustPostAddress confirmed;
    parties::AustPostClient person;
    parties::PartyServices services;
    // Replaces the service behind the editor's button: it notes that a form is wanted and closes
    // the editor with a save. The form itself comes later, through createAustPostForm.
    services.austPostButton = [](E& editor) {
        editor.AusPostOnSave = true;
        editor.ConfirmAndClose();
    };
    services.confirmAustPostAddress = [&](CWnd*, parties::AustPostAddress& address) {
        confirmed = address;
        return true;
    };
    services.createAustPostForm = [&](const parties::AustPostClient& client, const parties::AustPostAddress&) {
        person = client;
        ++forms;
    };
    // The services are shared by the whole program, and these lambdas refer to locals of this
    // test. The previous set is kept and put back on the last line, or later calls would use dead
    // variables.
    const parties::PartyServices previous = parties::SetPartyServices(services);
    // The summary is taken apart for the form: the label before the colon and the trailing blanks
    // go, 12 Hay Street becomes the address and PERTH the suburb. The postcode comes from its own
    // property.
    office.doc->SetPropertySummary("Prop : 12 Hay Street PERTH   ");
    office.doc->SetPropertyPostcode("6000");
    ui.OnDialog<E>([&](Dialog& d, E&) {
        d.SetText(E::IDC_SURNAME, "Brown").SetText(E::IDC_GIVEN, "Ann").SetText(E::IDC_MOBILE, "0400 111 222");
        d.Click(E::IDC_AUST_POST);
    });
    DATA4* held = d4open(office.office.Builder(), office.TablePath(kClientsTable));
    ASSERT_NE(held, nullptr);
    // Locks the whole table, so that the new client cannot be written.
    ASSERT_EQ(d4lockAll(held), 0);
    ui.ExpectMessageBox("Error Locking Company File", IDOK);
    V view;
    view.mode = "C";
    Run(view, [&](Dialog& d, V&) { d.Click(V::IDC_ADD); });
    EXPECT_EQ(forms, 0) << "nothing was written";
    d4unlock(held);
    d4close(held);
    V again;
    again.mode = "C";
    Run(again, [&](Dialog& d, V&) { d.Click(V::IDC_ADD); });
    EXPECT_EQ(forms, 1);
    // No other client starts with BRO, so Brown gets number 001. The phone is the mobile number
    // typed in the editor, with its blanks taken out.
    EXPECT_EQ(person.code, "BRO001");
    EXPECT_EQ(person.phone, "0400111222");
    EXPECT_EQ(confirmed.address, "12 Hay Street");
    EXPECT_EQ(confirmed.suburb, "PERTH");
    EXPECT_EQ(confirmed.postcode, "6000");
    parties::SetPartyServices(previous);
}

// The row's six items live inside it; made by class name, refilled or grown, the record
// still has the items and texts it would have with items of their own.
TEST(ClientListRecord, ItemsInsideTheRecordBehaveAsItemsOfTheirOwn) {
    // At 120 characters this is longer than the 100 the client table's name field has above, so a
    // text cut to that width would show up.
    const std::string longName(120, 'N');
    COtherCompanyViewRecord record("SMI001", longName.c_str(), "C", "12 Hay Street PERTH WA 6000", "9321 0000",
                                   "01/01/2025");
    ASSERT_EQ(record.GetItemCount(), 6);
    for (int i = 0; i < 6; ++i) {
        // Each item must know its record and its place in it, although the record did not allocate
        // it separately.
        EXPECT_EQ(record.GetItem(i)->GetRecord(), &record);
        EXPECT_EQ(record.GetItem(i)->GetIndex(), i);
    }
    EXPECT_EQ(record.Text(1).str(), longName);
    EXPECT_EQ(record.Text(3), "12 Hay Street PERTH WA 6000");
    // Replaces a long text with a short one and a short text with a long one: nothing of the old
    // text may remain, and the new one may not be cut.
    record.SetText(1, "SMITH, John");
    record.SetText(0, "A much longer code than any code");
    EXPECT_EQ(record.Text(1), "SMITH, John");
    EXPECT_EQ(record.Text(0), "A much longer code than any code");
    // One past the last item gives null, not a fault.
    EXPECT_EQ(record.GetItem(6), nullptr);

    // More items follow the six; a second CreateItems adds six more, as with items apart.
    CXTPReportRecordItem* seventh = record.AddItem(new CXTPReportRecordItemText("extra"));
    EXPECT_EQ(seventh->GetIndex(), 6);
    // CreateItems appends and does not reset: 6 items, 1 extra and 6 more make 13. Index 7 is the
    // first of the new ones and is empty.
    record.CreateItems();
    EXPECT_EQ(record.GetItemCount(), 13);
    EXPECT_EQ(record.Text(7), "");

    // Emptied and filled again: six empty items, none of the old texts.
    record.RemoveAllItems();
    EXPECT_EQ(record.GetItemCount(), 0);
    record.CreateItems();
    ASSERT_EQ(record.GetItemCount(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(record.Text(i), "") << i;

    // Made through its run-time class, the record has no items until CreateItems is called, so no
    // text may be set before that. The unique_ptr owns the object and byName merely points to it.
    std::unique_ptr<CObject> made(RUNTIME_CLASS(COtherCompanyViewRecord)->CreateObject());
    auto* byName = dynamic_cast<COtherCompanyViewRecord*>(made.get());
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->GetItemCount(), 0);
    byName->CreateItems();
    ASSERT_EQ(byName->GetItemCount(), 6);
    byName->SetText(5, "02/02/2026");
    EXPECT_EQ(byName->Text(5), "02/02/2026");
    EXPECT_EQ(byName->GetItem(5)->GetRecord(), byName);
}

// A command context that only knows its session and its command, and counts releases.
class Context : public shell::CommandContext {
public:
    // Keeps a reference to the session, which must outlive the context.
    Context(CSettlementDoc& doc, unsigned id) : m_doc(doc), m_id(id) {}
    int releases = 0;
    CSettlementDoc& Session() override { return m_doc; }
    unsigned CommandId() const override { return m_id; }
    bool LockCurrentUser() override { return true; }
    bool ShowUpdateDenied(bool) override { return false; }
    void ClearExclusiveFlag() override {}
    void UpdateMainTitle() override {}
    void RefreshFileSummary() override {}
    void RefreshActiveView() override {}
    void RedrawFrame() override {}
    void ReleaseConnection() override { ++releases; }
    DATA4* OpenTable(int) override { return nullptr; }
    bool AskYesNo(const CString&, shell::MessageIcon) override { return false; }
    void Tell(const CString&, shell::MessageIcon) override {}
    bool ChooseOpenFile(const shell::OpenFileRequest&, CString&) override { return false; }
    void PostCloseMainWindow() override {}
    void SendMainView(unsigned) override {}
    void ShellOpen(const CString&, bool) override {}
    void RunCustomizeSheet() override {}

private:
    CSettlementDoc& m_doc;
    unsigned m_id;
};

TEST_F(CompanyList, EachCommandOpensItsModeThenReleasesTheConnection) {
    // Puts the handlers into the command table; the lookups below expect to find one under each
    // number.
    parties::InstallServices();
    const std::pair<unsigned, const char*> cases[] = {{32840, ""}, {32844, "A"}, {32839, "C"}};
    for (const auto& [id, mode] : cases) {
        // Starts as a question mark because a blank mode is a valid answer: with an empty start, a
        // dialog that never opened would pass as the third-party list.
        CString seen = "?";
        ui.OnDialog<V>([&](Dialog& d, V& self) {
            seen = self.mode;
            d.Cancel();
        });
        Context ctx(*office.doc, id);
        const shell::CommandEntry* entry = shell::FindCommand(id);
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(entry->handler, nullptr) << id;
        entry->handler(ctx);
        EXPECT_EQ(seen, mode) << id;
        EXPECT_EQ(ctx.releases, 1) << id;
        // Takes the handler out of the shared command table again, so it does not carry over into
        // other tests.
        shell::RegisterCommandHandler(id, nullptr);
    }
    // These two commands open the same dialog class, so the caption is what tells them apart.
    const std::pair<unsigned, const char*> lists[] = {{32845, "View Referred By"}, {32846, "Sales Reps"}};
    for (const auto& [id, caption] : lists) {
        CString seen;
        ui.OnDialog<CReferrerRepList>([&](Dialog& d, CReferrerRepList&) {
            seen = d.Caption();
            d.Cancel();
        });
        Context ctx(*office.doc, id);
        const shell::CommandEntry* entry = shell::FindCommand(id);
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(entry->handler, nullptr) << id;
        entry->handler(ctx);
        EXPECT_EQ(seen, caption) << id;
        EXPECT_EQ(ctx.releases, 1) << id;
        shell::RegisterCommandHandler(id, nullptr);
    }
}

}  // namespace
