// The printer positions set-up on a trust office through the test driver: the lists read
// from the table, edits kept across switches, the save in one transaction (an engine
// failure and a table held elsewhere leave the table as it was and the dialog open), the
// connection test against a loopback print server, and the sample pages on file printers.
#include "trust/printing/ui/printer_positions.h"
#include "trust/printing/ui/print_server.h"

#include "core/printer_roles.h"
#include "core/table_access.h"
#include "core/user_message.h"
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/print/print_system.h"
#include "platform/xbase/xbase.h"
#include "settings/enum_printers.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_tables.h"
#include "platform/win/testing/build_tree.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <thread>

namespace {

using mfc::testing::Dialog;
using namespace trust;

// One table row as a test writes it. MODE and ROW must be given; COL and LEN default to -1, the
// value a filled-up entry also carries, so {"X", 9} is a complete row.
struct Row {
    const char* mode;
    int row;
    int col = -1;
    int len = -1;
    int size = 0;
    const char* text = "";
    const char* name = "";
};

// Collects what the command writes to its standard output. If the pipe can't be opened the result
// is empty, and the exit status is dropped, so a failed command shows up only as text missing in a
// later expectation.
std::string Run(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}
// The PDF's text with every run of blanks made one blank.
std::string PdfWords(const std::string& file) {
    // The quotes keep a path with blanks in one piece, so the path itself must not contain a
    // single quote. The closing dash sends the text to standard output, where Run picks it up.
    std::istringstream in(Run("pdftotext -layout '" + file + "' -"));
    // Each word is followed by one blank, so a phrase that the page breaks over two lines is still
    // found by a single search.
    std::string word, words;
    while (in >> word) words += word + " ";
    return words;
}
bool Has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// Each test gets its own office and session. The session starts as a workstation: its machine name
// differs from the print server's and its session is a remote one. The sample page test overrides
// both.
class PrinterPositions : public ::testing::Test {
protected:
    PrinterPositions() { InstallWindowRoutes(); }
    ~PrinterPositions() override { RemoveWindowRoutes(); }
    void SetUp() override {
        doc = office.NewSession();
        doc->m_printServer = "127.0.0.1";
        doc->m_machineName = "DESK7";
        doc->SetSessionName("RDP-Tcp#1");
    }

    // The table holds exactly these rows, in this order.
    void Layout(const std::vector<Row>& rows) {
        // Empties the table before the new rows go in. The upper bound passed to the zap is simply
        // far beyond the records a test creates. An ASSERT here leaves Layout but not the calling
        // test, which would then run on with whatever the table holds.
        DATA4* t = nullptr;
        ASSERT_EQ(OpenTable(*doc, &t, kTrusprntTable, 0), 1);
        if (d4recCount(t) > 0) {
            ASSERT_EQ(d4zap(t, 1, 1000000000L), 0);
        }
        d4close(t);
        for (const Row& r : rows) {
            auto number = [](int v) {
                CString s;
                s.Format("%d", v);
                return s;
            };
            office.AddRow(kTrusprntTable, {{"MODE", r.mode}, {"NAME", r.name}, {"ROW", number(r.row)},
                                           {"COL", number(r.col)}, {"LEN", number(r.len)},
                                           {"TEXTSIZE", number(r.size)}, {"TEXT", r.text}});
        }
    }
    // A full layout of one mode: ROW = base + ordinal, named after the fields.
    static std::vector<Row> Full(const char* mode, int base) {
        // Any mode other than "R" takes the cheque field names, so "H" rows are named and counted
        // like "C" rows.
        const bool receipt = CString(mode) == "R";
        const int count = receipt ? kReceiptFieldCount : kChequeFieldCount;
        std::vector<Row> rows;
        for (int i = 0; i < count; ++i) {
            // Full("R", 100) gives ROW 101 to 128, Full("C", 0) gives 1 to 17 and Full("H", 200)
            // gives 201 to 217. With such distant bases a ROW value alone tells which list and
            // which entry it came from.
            Row r{mode, base + i + 1, 5, -1, 0, "", receipt ? ReceiptPrintFields[i] : ChequePrintFields[i]};
            rows.push_back(r);
        }
        return rows;
    }
    // Appends the parts in the order given, which becomes the record order in the table; tests use
    // that to lay modes out of order.
    static std::vector<Row> Join(std::initializer_list<std::vector<Row>> parts) {
        std::vector<Row> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    }
    // One letter for each row in table order, so a single string comparison checks both how many
    // rows each mode has and how the modes follow each other.
    std::string Modes() {
        std::string modes;
        for (auto& row : office.Rows(kTrusprntTable)) modes += row["MODE"];
        return modes;
    }
    std::string Column(const char* field) {
        std::string values;
        for (auto& row : office.Rows(kTrusprntTable)) values += row[field] + ",";
        return values;
    }
    // Names and bytes of the files whose name starts with trusprnt, in all lower or all upper
    // case. Comparing two of these strings shows that a cancelled or failed save left the files
    // identical, which comparing row values alone would not.
    std::string Trusprnt() {
        std::string bytes;
        for (const auto& [name, data] : office.TrustFiles())
            if (name.rfind("trusprnt", 0) == 0 || name.rfind("TRUSPRNT", 0) == 0) bytes += name + data;
        return bytes;
    }
    // Reads a cell as the grid shows it. In the tests item 0 is the ordinal, 1 the field name, 2
    // the ROW and 6 the TEXT; records and items count from 0.
    static CString Cell(CTrustSetupPrinter& dlg, int record, int item) {
        CXTPReportRecord* r = dlg.m_grid.GetRecords()->GetAt(record);
        return r->GetItem(item)->GetCaption(nullptr);
    }
    // Puts the value straight into the grid record, without opening a cell editor. The cast is
    // unchecked, so item 2 must stay a number item.
    static void SetRow(CTrustSetupPrinter& dlg, int record, double value) {
        auto* r = dlg.m_grid.GetRecords()->GetAt(record);
        static_cast<CXTPReportRecordItemNumber*>(r->GetItem(2))->SetValue(value);
    }
    // DoModal blocks until the dialog closes, so act is handed to the driver first and runs while
    // the dialog is up; it has to end with Ok or Cancel. prepare gets the constructed dialog
    // before it is shown, for hooks that must be in place by then. The result is the code DoModal
    // returns.
    int RunDialog(std::function<void(Dialog&, CTrustSetupPrinter&)> act,
                  std::function<void(CTrustSetupPrinter&)> prepare = {}) {
        ui.OnDialog<CTrustSetupPrinter>(std::move(act));
        CTrustSetupPrinter dlg(*doc);
        // A short wait for the print server's reply, which keeps the case of a server that never
        // answers quick.
        dlg.m_replyWaitMillis = 300;
        if (prepare) prepare(dlg);
        return int(dlg.DoModal());
    }

    // Members are destroyed in reverse order, so the session goes before the office it was opened
    // on. Keep doc declared after office.
    trusttest::TrustOffice office;
    mfc::testing::UiDriver ui;
    std::unique_ptr<CSettlementDoc> doc;
};

TEST(PrintPositionLists, SortedByModeFilledUpAndTheSecondPrinterFromTheCheques) {
    std::vector<PrintPosition> rows;
    for (const char* mode : {"R", "C", "X", "C"}) {
        PrintPosition p;
        p.mode = mode;
        // The size before the push is the row's index, so R gets 0, the first C 1, X 2 and the
        // second C 3. That makes the sorted result traceable: cheque is 1 then 3, receipt is 0,
        // and 2 lands in no list.
        p.row = int(rows.size());
        rows.push_back(p);
    }
    const PrintPositionLists lists = SortPrintPositions(rows);
    ASSERT_EQ(lists.cheque.size(), size_t(kChequeFieldCount));
    ASSERT_EQ(lists.receipt.size(), size_t(kReceiptFieldCount));
    ASSERT_EQ(lists.cheque2.size(), size_t(kChequeFieldCount));
    EXPECT_EQ(lists.cheque[0].row, 1);
    EXPECT_EQ(lists.cheque[1].row, 3);
    // Two C rows came in, so the third entry is the first filled-up one: -1 for the numbers and
    // the name that belongs to its place in the cheque list.
    EXPECT_EQ(lists.cheque[2].row, -1);
    EXPECT_EQ(lists.cheque[2].col, -1);
    EXPECT_EQ(lists.cheque[2].len, -1);
    EXPECT_EQ(lists.cheque[2].name, CString("Digits"));
    EXPECT_EQ(lists.receipt[0].row, 0);
    // No H row was given, so the second printer's list repeats the cheque rows, with the mode
    // changed to H so that it saves as its own layout.
    EXPECT_EQ(lists.cheque2[1].row, 3);
    EXPECT_EQ(lists.cheque2[1].mode, CString("H"));
}

TEST_F(PrinterPositions, WithoutSecondPrinterRowsTheChequePositionsAreShownAndSavedAsThem) {
    Layout(Join({Full("C", 0), Full("R", 100)}));
    EXPECT_EQ(RunDialog([](Dialog& d, CTrustSetupPrinter& dlg) {
                  EXPECT_EQ(d.Caption(), CString("Cheque / Receipt Printer Positions"));
                  EXPECT_TRUE(d.Checked(kIdcChequeSetup));
                  d.Check(kIdcCheque2Setup);
                  ASSERT_EQ(dlg.m_grid.GetRecords()->GetCount(), kChequeFieldCount);
                  EXPECT_EQ(Cell(dlg, 0, 0), CString("1"));
                  EXPECT_EQ(Cell(dlg, 1, 1), CString("Payee"));
                  EXPECT_EQ(Cell(dlg, 1, 2), CString("2"));
                  const std::string shot =
                      win::testing::BuildPath(NORVA_SCREENSHOT_DIR) + "/printer_positions_cheque2.png";
                  EXPECT_TRUE(dlg.SaveScreenshot(shot.c_str())) << shot;
                  d.Check(kIdcReceiptSetup);
                  ASSERT_EQ(dlg.m_grid.GetRecords()->GetCount(), kReceiptFieldCount);
                  EXPECT_EQ(Cell(dlg, 13, 1), CString("Free Text 1"));
                  const std::string receipts =
                      win::testing::BuildPath(NORVA_SCREENSHOT_DIR) + "/printer_positions_receipt.png";
                  EXPECT_TRUE(dlg.SaveScreenshot(receipts.c_str())) << receipts;
                  d.Ok();
              }),
              IDOK);
    // 17 cheque, 28 receipt and 17 second printer rows. The table started without H rows, so the
    // last 17 were created by this save.
    EXPECT_EQ(Modes(), std::string(17, 'C') + std::string(28, 'R') + std::string(17, 'H'));
    auto rows = office.Rows(kTrusprntTable);
    // The H rows start at index 17 + 28 = 45, so 45 + 1 is the second one, Payee, with the ROW 2
    // it took from the cheque list.
    EXPECT_EQ(rows[45 + 1]["ROW"], "2");
    EXPECT_EQ(rows[45 + 1]["NAME"], "Payee");
}

TEST_F(PrinterPositions, EditsSurviveASwitchAndCancelWritesNothing) {
    Layout(Join({Full("C", 0), Full("R", 100)}));
    const std::string before = Trusprnt();
    RunDialog([](Dialog& d, CTrustSetupPrinter& dlg) {
        SetRow(dlg, 3, 77);
        d.Check(kIdcReceiptSetup);
        // 100 + 3 + 1 = 104: the same record number in the receipt list still has its own value,
        // so the 77 typed for the cheque did not leak across the switch.
        EXPECT_EQ(Cell(dlg, 3, 2), CString("104"));
        SetRow(dlg, 0, 55);
        d.Check(kIdcChequeSetup);
        EXPECT_EQ(Cell(dlg, 3, 2), CString("77"));
        d.Check(kIdcReceiptSetup);
        EXPECT_EQ(Cell(dlg, 0, 2), CString("55"));
        const std::string shot = win::testing::BuildPath(NORVA_SCREENSHOT_DIR) + "/printer_positions.png";
        d.Check(kIdcChequeSetup);
        EXPECT_TRUE(dlg.SaveScreenshot(shot.c_str())) << shot;
        d.Cancel();
    });
    EXPECT_EQ(Trusprnt(), before);
}

TEST_F(PrinterPositions, OkWritesChequeReceiptSecondRowsInThatOrderWithTheEdits) {
    // Out of order, a mode no list reads, and a short cheque list.
    std::vector<Row> cheques = Full("C", 0);
    // Keeps ROW 1 to 5; entries 6 to 17 have to be filled up on loading.
    cheques.resize(5);
    Layout(Join({Full("R", 100), {{"X", 9}}, Full("H", 200), cheques, {{"X", 8}}}));
    RunDialog([](Dialog& d, CTrustSetupPrinter& dlg) {
        ASSERT_EQ(dlg.m_grid.GetRecords()->GetCount(), kChequeFieldCount);
        EXPECT_EQ(Cell(dlg, 5, 2), CString("-1")) << "filled up";
        // Record 16 is the last filled-up entry, so this checks that an edit to a row that was not
        // in the table is written too.
        SetRow(dlg, 16, 66);
        d.Check(kIdcCheque2Setup);
        // The table has H rows here, so the list shows their 201 and not the cheque's 1.
        EXPECT_EQ(Cell(dlg, 0, 2), CString("201"));
        d.Ok();
    });
    EXPECT_EQ(Modes(), std::string(17, 'C') + std::string(28, 'R') + std::string(17, 'H'));
    auto rows = office.Rows(kTrusprntTable);
    EXPECT_EQ(rows[4]["ROW"], "5");
    EXPECT_EQ(rows[5]["ROW"], "-1");
    EXPECT_EQ(rows[5]["NAME"], "Dollars");
    EXPECT_EQ(rows[16]["ROW"], "66");
    // Index 17 is the first receipt row and index 45 the first second printer row. The receipts
    // came first in the table, so the order written is the save's own. The X rows are gone.
    EXPECT_EQ(rows[17]["ROW"], "101");
    EXPECT_EQ(rows[45]["ROW"], "201");
}

TEST_F(PrinterPositions, RowsBeyondTheFieldNamesAreShownWithoutANameAndWrittenBack) {
    std::vector<Row> cheques = Full("C", 0);
    // An eighteenth cheque row, one more than there are cheque field names.
    cheques.push_back({"C", 40, 3, 4, 5, "EXTRA", "SPARE"});
    Layout(Join({cheques, Full("R", 100), Full("H", 200)}));
    RunDialog([](Dialog& d, CTrustSetupPrinter& dlg) {
        ASSERT_EQ(dlg.m_grid.GetRecords()->GetCount(), kChequeFieldCount + 1);
        // The name column is blank for this row although the table holds SPARE, which must still
        // be written back unchanged, as checked below.
        EXPECT_EQ(Cell(dlg, kChequeFieldCount, 1), CString(""));
        EXPECT_EQ(Cell(dlg, kChequeFieldCount, 6), CString("EXTRA"));
        d.Ok();
    });
    auto rows = office.Rows(kTrusprntTable);
    ASSERT_EQ(rows.size(), size_t(18 + 28 + 17));
    EXPECT_EQ(rows[17]["NAME"], "SPARE");
    EXPECT_EQ(rows[17]["TEXT"], "EXTRA");
    EXPECT_EQ(rows[17]["TEXTSIZE"], "5");
}

TEST_F(PrinterPositions, DeletedRowsAreNoPartOfALayout) {
    Layout(Full("R", 100));
    // The last argument adds the row as a deleted one. It stands before the live C row, so a load
    // that counted it would put 77 in the first cheque entry.
    office.AddRow(kTrusprntTable, {{"MODE", "C"}, {"ROW", "77"}}, true);
    office.AddRow(kTrusprntTable, {{"MODE", "C"}, {"ROW", "5"}});
    const PrintPositionLists lists = LoadPrintPositions(*doc);
    EXPECT_EQ(lists.cheque[0].row, 5);
    EXPECT_EQ(lists.cheque[1].row, -1);
    ASSERT_EQ(SavePrintPositions(*doc, lists), PositionSaveResult::Saved);
    EXPECT_EQ(Modes(), std::string(17, 'C') + std::string(28, 'R') + std::string(17, 'H')) << "packed after the commit";
}

TEST_F(PrinterPositions, ListsNeverReadFromTheTableAreNotSaved) {
    Layout(Join({Full("C", 0), Full("R", 100)}));
    const std::string before = Trusprnt();
    // The box comes up inside the save call, so it has to be announced beforehand. Lists that were
    // not loaded get the same message and result as a table in use.
    ui.ExpectMessageBox(InUseMessage("Printer Positions"), IDOK);
    EXPECT_EQ(SavePrintPositions(*doc, PrintPositionLists{}), PositionSaveResult::InUse);
    EXPECT_EQ(Trusprnt(), before);
}

TEST_F(PrinterPositions, AnEngineFailureAtAnyWriteLeavesTheTableAsItWasAndTheDialogOpen) {
    // 64 live rows for 62 entries: rewrites and two deletions; a short one: appends.
    for (const auto& layout : {Join({Full("C", 0), {{"X", 1}}, Full("R", 100), {{"X", 2}}, Full("H", 200)}),
                               Join({Full("R", 100)})}) {
        Layout(layout);
        const std::string before = Trusprnt();
        // Count the writes of a save, then fail the first, a middle and the last.
        PrintPositionLists lists = LoadPrintPositions(*doc);
        // A trial save with a hook that notes the name passed for each write. Its length tells how
        // many writes this layout takes, so the failure points below follow the save if its steps
        // change.
        std::vector<std::string> names;
        ASSERT_EQ(SavePrintPositions(*doc, lists, [&](const char* n) { names.push_back(n); }),
                  PositionSaveResult::Saved);
        Layout(layout);
        // The trial save changed the table, so it is laid out afresh. The bytes must match the
        // first layout exactly, because before is the yardstick for each failure below.
        ASSERT_EQ(Trusprnt(), before);
        // Guards the test itself: if the hook were called just once or a few times, first, middle
        // and last would prove little.
        ASSERT_GT(names.size(), 40u);
        // k counts writes from 1, hence names[k - 1]. With 62 names the failing writes would be 1,
        // 31 and 62.
        for (size_t k : {size_t(1), names.size() / 2, names.size()}) {
            SCOPED_TRACE(names[k - 1] + " " + std::to_string(k));
            size_t seen = 0;
            ui.ExpectMessageBoxContaining("when performing", IDOK);
            RunDialog(
                [&](Dialog& d, CTrustSetupPrinter&) {
                    d.Ok();
                    // The failed save must not close the dialog; the Cancel that follows is what
                    // ends DoModal.
                    EXPECT_TRUE(d.IsOpen());
                    d.Cancel();
                },
                [&](CTrustSetupPrinter& dlg) {
                    // The hook holds seen and k by reference; both live in the loop body and so
                    // outlast the dialog. The count matches k once, so the error is set on the
                    // engine just ahead of that one write.
                    dlg.m_beforeWrite = [&](const char*) {
                        if (++seen == k) error4set(doc->m_engine, e4write);
                    };
                });
            EXPECT_EQ(Trusprnt(), before);
        }
    }
}

TEST_F(PrinterPositions, ATableHeldByAnotherProcessIsNotSavedAndTheDialogStays) {
    Layout(Join({Full("C", 0), Full("R", 100)}));
    const std::string before = Trusprnt();
    // Two pipes keep the processes in step: locked carries the holder's report to the test,
    // release tells the holder to let go.
    int locked[2], release[2];
    ASSERT_EQ(pipe(locked), 0);
    ASSERT_EQ(pipe(release), 0);
    std::vector<int> codes;
    // RunInProcesses hands back exit codes and so waits for its child. It runs on a thread of its
    // own to leave this one free to drive the dialog while the table is held.
    std::thread holder([&] {
        codes = trusttest::RunInProcesses(1, [&](int) {
            std::unique_ptr<CSettlementDoc> other = office.NewSession();
            DATA4* table = nullptr;
            // The holder reports X when it can't open or lock the table, so the read in the test
            // returns with a clear failure instead of waiting.
            const bool held = OpenTable(*other, &table, kTrusprntTable, 1) == 1 && d4lockAll(table) == 0;
            (void)!write(locked[1], held ? "L" : "X", 1);
            char byte = 0;
            (void)!read(release[0], &byte, 1);
            if (table) d4close(table);
            return held ? 0 : 1;
        });
    });
    char byte = 0;
    // Blocks until the holder has reported, so the save can't start before the lock is in place.
    ASSERT_EQ(read(locked[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'L');
    ui.ExpectMessageBox(InUseMessage("Printer Positions"), IDOK);
    RunDialog([&](Dialog& d, CTrustSetupPrinter& dlg) {
        SetRow(dlg, 0, 9);
        d.Ok();
        EXPECT_TRUE(d.IsOpen());
        EXPECT_EQ(Trusprnt(), before);
        d.Cancel();
    });
    (void)!write(release[1], "R", 1);
    // codes is filled on the thread, so it may be read only after the join; the pipe ends are
    // closed after it too, because the child still uses them until then.
    holder.join();
    for (int fd : {locked[0], locked[1], release[0], release[1]}) ::close(fd);
    EXPECT_EQ(codes, std::vector<int>{0});
    EXPECT_EQ(Trusprnt(), before);
    // Just the in-use message: the Cancel with an edit pending raised no box of its own.
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
}

class PositionsTest : public PrinterPositions {
protected:
    // Binds a loopback socket to a port the system picks, since the port is left 0, and stores
    // that port in host byte order in port. The socket is bound but not listening; the caller owns
    // it and decides whether to listen or close.
    int Listener() {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        socklen_t length = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
        port = ntohs(a.sin_port);
        return fd;
    }
    int port = 0;
};

TEST_F(PositionsTest, OnAWorkstationTestSavesThenTriesTheServer) {
    Layout(Join({Full("C", 0), Full("R", 100)}));
    CSettlementDoc serverDoc;
    // Port 0 lets the system choose, so the workstation's session can be given the port only after
    // the server has started.
    serverDoc.m_printServerPort = 0;
    serverDoc.m_dataBaseDir = doc->m_dataBaseDir;  // the office's key proves the workstation
    CUT_SampleServer server(PrintServerRuns{});
    server.SetLoopbackOnly(true);
    std::unique_ptr<shell::PrintProcessThread> thread;
    ASSERT_EQ(server.StartPrintServer(serverDoc, thread), 0);
    doc->m_printServerPort = server.Port();
    ui.ExpectMessageBox("Comms to server (127.0.0.1) Works", IDOK);
    RunDialog([](Dialog& d, CTrustSetupPrinter& dlg) {
        SetRow(dlg, 0, 42);
        d.Click(kIdcTestPositions);
        d.Cancel();
    });
    // Listening has to stop before the join, which waits for the server's thread to end.
    server.StopListening();
    thread->Join();
    EXPECT_EQ(office.Rows(kTrusprntTable)[0]["ROW"], "42") << "saved before the test";

    // Nothing listening: the port of a socket bound and closed.
    ::close(Listener());
    doc->m_printServerPort = port;
    ui.ExpectMessageBox("Connect Failed! Unable to Test Comms\nPlease check the server (127.0.0.1) is running", IDOK);
    RunDialog([](Dialog& d, CTrustSetupPrinter&) { d.Click(kIdcTestPositions).Cancel(); });

    // A server that never answers.
    const int silent = Listener();
    // The system completes connections for a listening socket even when nobody accepts them. The
    // connect therefore succeeds and only the reply is missing, which gives a different message
    // from the refused connection above.
    ASSERT_EQ(::listen(silent, 5), 0);
    doc->m_printServerPort = port;
    ui.ExpectMessageBox("No Comms ! to server (127.0.0.1) Works", IDOK);
    RunDialog([](Dialog& d, CTrustSetupPrinter&) { d.Click(kIdcTestPositions).Cancel(); });
    ::close(silent);
    EXPECT_EQ(ui.MessageBoxes().size(), 3u);
}

TEST_F(PositionsTest, OnThePrintServersConsoleTestPrintsASamplePageOfTheShownList) {
    print::ensureGuiApplication();
    QTemporaryDir dir;
    // Stands in for the real printers: each job becomes a file, which the test reads back as text.
    print::FilePrinterSystem system(
        dir.path().toStdString(),
        {print::PrinterInfo{"Cheques", "ipp://x/cheques", print::NumberBins({{"manual", "Manual"}}), {}},
         print::PrinterInfo{"Receipts", "ipp://x/receipts", print::NumberBins({{"auto", "Automatic"}}), {}}},
        "Cheques");
    print::ScopedPrinterSystem scope(system);
    ApplicationPrinters printers(std::make_unique<CEnumPrinters>());
    // printers is a local, so the previous object is kept and put back at the end, before this one
    // is destroyed.
    ApplicationPrinters* previous = SetApplicationPrinters(&printers);
    // The machine is now the print server itself and the session its console, so the test button
    // prints here instead of trying a connection.
    doc->m_machineName = "PRINTSRV";
    doc->m_printServer = "PRINTSRV";
    doc->SetSessionName("CONSOLE");
    doc->SetPrinterName(PrinterTable::kCheque, "Cheques");
    doc->SetPrinterBin(PrinterTable::kCheque, "Manual");
    doc->SetPrinterName(PrinterTable::kReceipt, "Receipts");

    std::vector<Row> cheques = Full("C", 0), receipts = Full("R", 100);
    // Starts with -1 for each ROW, so that just the entries set below have a place on the page.
    for (Row& r : cheques) r.row = -1;
    for (Row& r : receipts) r.row = -1;
    cheques[1] = {"C", 20, 10, -1, 0, "LABEL", "Payee"};
    cheques[3] = {"C", 30, 5, -1, 0, "", "Words"};
    cheques[4] = {"C", 40, 10, -1, 0, "", "Amount"};
    // The row of the Duplicate entry makes the cheque print a second time, which the count of TOP
    // LEFT checks at the end.
    cheques[13] = {"C", 90, -1, -1, 0, "", "Duplicate"};
    receipts[1] = {"R", 10, 10, -1, 0, "", "From"};
    receipts[3] = {"R", 20, 10, -1, 0, "", "Amount"};
    receipts[13] = {"R", 30, 10, -1, 0, "", "Free Text 1"};
    // Free Text 2 has a text of its own, which replaces the sample Texline 2; Free Text 1 has none
    // and prints Texline 1.
    receipts[14] = {"R", 40, 10, -1, 0, "OWN TEXT", "Free Text 2"};
    Layout(Join({cheques, receipts}));

    RunDialog([](Dialog& d, CTrustSetupPrinter&) {
        // The receipt is tested first, so it is job 0 and the cheque job 1.
        d.Check(kIdcReceiptSetup).Click(kIdcTestPositions);
        d.Check(kIdcChequeSetup).Click(kIdcTestPositions);
        d.Cancel();
    });
    ASSERT_EQ(system.jobs().size(), 2u);
    EXPECT_EQ(system.jobs()[0].printer, "Receipts");
    EXPECT_EQ(system.jobs()[0].title, "Norva Plus");
    EXPECT_EQ(system.jobs()[0].pages, 1);
    const std::string receipt = PdfWords(system.jobs()[0].file);
    for (const char* text : {"TOP LEFT", "RECEIVED FROM NAME", "$1,234,567.89", "Texline 1", "OWN TEXT"})
        EXPECT_TRUE(Has(receipt, text)) << text << " in " << receipt;
    EXPECT_FALSE(Has(receipt, "Texline 2"));

    EXPECT_EQ(system.jobs()[1].printer, "Cheques");
    const std::string cheque = PdfWords(system.jobs()[1].file);
    // The cheque shows the amount without thousands separators, unlike the receipt, and spells the
    // same amount out in words.
    for (const char* text : {"TOP LEFT", "PAYEE NAME GOES HERE", "$1234567.89",
                             "One Million Two Hundred Thirty Four Thousand Five Hundred Sixty Seven Dollars and 89 "
                             "Cents"})
        EXPECT_TRUE(Has(cheque, text)) << text << " in " << cheque;
    EXPECT_FALSE(Has(cheque, "LABEL")) << "the sample values without the rows' texts";
    size_t copies = 0;
    for (size_t at = cheque.find("TOP LEFT"); at != std::string::npos; at = cheque.find("TOP LEFT", at + 1)) ++copies;
    EXPECT_EQ(copies, 2u) << "the original and the duplicate";
    SetApplicationPrinters(previous);
}

}  // namespace
