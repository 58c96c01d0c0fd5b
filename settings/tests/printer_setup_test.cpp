// The printer set-up dialog over three installed printers (its lists, what it selects from
// the session's table, the Reports rule, the print-server and second-database rules, what
// OK writes) and the margins editor (the stored value, the papers, the named sets).
#include "settings/ui/commands.h"
#include "settings/ui/printer_bin_setup.h"
#include "settings/ui/setup_printer_defaults.h"

#include "shell/command_ids.h"

#include "settings_window_test.h"

namespace {

using mfc::testing::Dialog;
using T = PrinterTable;
using D = CSetupPrinterDefaults;
using M = CPrinterBinSetup;

// The "(none)" default keeps a setting that was not written apart from one written as an empty
// string, a difference several tests below depend on.
CString Config(const char* name) { return ReadSettingString("PrinterConfig", name, "(none)"); }

class PrinterSetup : public settings_test::PrinterTest {
protected:
    // These values open up the whole dialog: the machine is the print server and the session its
    // console, which enables the cheque and receipt rows, and company 1 shows the second cheque
    // row. Tests of those rules change them one at a time.
    PrinterSetup() {
        // At the print server's console, on the first company database.
        doc->m_machineName = "SRV";
        doc->SetPrintServer("SRV");
        doc->SetSessionName("CONSOLE");
        doc->m_companyNumber = 1;
    }
    // Fills the session's table only, not the settings, so what Config returns later was put there
    // by OK or by the test itself.
    void Role(int index, const char* printer, const char* bin) {
        doc->SetPrinterName(index, printer);
        doc->SetPrinterBin(index, bin);
    }
    // Runs the dialog with the script; cancels what the script leaves open.
    int Run(const std::function<void(Dialog&, D&)>& script, bool variant = false) {
        D dlg(*doc);
        dlg.m_secondDatabaseChequeVariant = variant;
        // The script has to be registered before DoModal, which does not return until the dialog
        // closes. Cancelling a dialog left open is what lets a script end without choosing a
        // button.
        ui.OnDialog<D>([&](Dialog& d, D& self) {
            script(d, self);
            if (d.IsOpen()) d.Cancel();
        });
        return int(dlg.DoModal());
    }
    // Finds a row by its number in the printer table, which need not be its place in kRowList. A
    // missing row throws, as there is nothing the reference could refer to.
    static const D::Row& RowOf(int index) {
        for (const D::Row& r : D::kRowList)
            if (r.index == index) return r;
        throw std::logic_error("no row");
    }
    // The text of entry n of a bin list.
    static CString Entry(Dialog& d, int binList, int n) {
        // A row's place in kRowList is also its place in m_binList, so the control id is looked up
        // to find the list object. With n at -1, no selection, the text stays empty and the
        // caller's comparison fails plainly.
        CString text;
        for (int r = 0; r < D::kRows; ++r)
            if (D::kRowList[r].binList == binList && n >= 0) d.as<D>().m_binList[r].GetLBText(n, text);
        return text;
    }
};

TEST_F(PrinterSetup, AMachineWithNoPrinterInstalledIsToldSoAndWritesNothing) {
    Role(T::kCheque, "Cheque Printer", "Lower");
    print::FilePrinterSystem none(office.home.path("none"), {}, "");
    print::ScopedPrinterSystem noneScope(none);
    ApplicationPrinters empty(std::make_unique<CEnumPrinters>());
    // The shared printer list is swapped for an empty one, because the dialog takes its printers
    // from there rather than from an argument.
    ApplicationPrinters* before = SetApplicationPrinters(&empty);
    ui.ExpectMessageBox(kNoPrinterInstalledMessage, IDOK);
    D dlg(*doc);
    // No dialog script is registered: the message is shown and DoModal comes back as cancelled.
    // The session's cheque printer is left as it was.
    EXPECT_EQ(int(dlg.DoModal()), IDCANCEL);
    EXPECT_EQ(std::string(doc->GetPrinterName(T::kCheque)), "Cheque Printer");
    // Must be put back before `empty` goes out of scope, or the shared pointer would be left
    // pointing at a destroyed object.
    SetApplicationPrinters(before);
}

TEST_F(PrinterSetup, ListsEveryPrinterAndABlankAndSelectsTheSessionsPrintersWithoutRegardToCase) {
    Role(T::kReport, "office laser", "manual feed");
    Role(T::kCheque, "Cheque Printer", "Lower");
    Role(T::kReceipt, "", "");
    Role(T::kDola, "Gone Printer", "Tray X");
    // Role gives a bin name without its number, and a printer that is not installed cannot supply
    // one. The 9 stands only in this setting, so finding it again after OK shows that the stored
    // value was kept.
    WriteSettingString("PrinterConfig", "DolaPrinterBin", "Tray X,9");
    WriteSettingString("PrinterConfig", "ChequePrinterBin", "Lower,2");
    const int result = Run([&](Dialog& d, D& self) {
        for (const D::Row& row : D::kRowList) {
            // Three installed printers and the blank entry, which comes last at index 3.
            ASSERT_EQ(d.ItemCount(row.printerList), 4) << row.label;
            // The pointer difference gives the row's place in the array. It works because `row` is
            // a reference into kRowList; a copy would have an unrelated address.
            EXPECT_EQ(self.m_printerList[&row - D::kRowList].GetItemData(3), 3u) << "the blank entry's data is the count";
        }
        const D::Row& report = RowOf(T::kReport);
        EXPECT_EQ(d.CurSel(report.printerList), 0);
        ASSERT_EQ(d.ItemCount(report.binList), 3);
        EXPECT_EQ(Entry(d, report.binList, 0), "Auto Select") << "bins sorted";
        EXPECT_EQ(Entry(d, report.binList, d.CurSel(report.binList)), "Manual Feed");
        EXPECT_EQ(d.CurSel(RowOf(T::kCheque).printerList), 1);
        EXPECT_EQ(d.CurSel(RowOf(T::kReceipt).printerList), 3) << "no printer: the blank entry";
        EXPECT_EQ(d.ItemCount(RowOf(T::kReceipt).binList), 0);
        // -1 and the blank entry differ: 3 means that no printer is wanted, -1 that the session
        // names one this machine does not have. On OK the first writes an empty name and the
        // second keeps the old one.
        EXPECT_EQ(d.CurSel(RowOf(T::kDola).printerList), -1) << "not installed";
        EXPECT_EQ(d.ItemCount(RowOf(T::kDola).binList), 0);

        d.Select(RowOf(T::kCheque).printerList, 3);  // the blank entry
        EXPECT_EQ(d.ItemCount(RowOf(T::kCheque).binList), 0);
        // Choosing a printer refills its bin list and selects a bin, so OK has a bin to write
        // without a further choice.
        d.Select(RowOf(T::kReceipt).printerList, 2);
        EXPECT_EQ(Entry(d, RowOf(T::kReceipt).binList, d.CurSel(RowOf(T::kReceipt).binList)), "Tray 1");
        d.wnd()->SaveScreenshot(ScreenshotPath("printer_setup.png").c_str());
        d.Ok();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Config("ReportPrinter"), "Office Laser") << "the installed name";
    // A bin is stored as its name, a comma and its number. The document keeps the two apart, as
    // the receipt checks below show.
    EXPECT_EQ(Config("ReportPrinterBin"), "Manual Feed,4");
    EXPECT_EQ(Config("ChequePrinter"), "");
    EXPECT_EQ(Config("ChequePrinterBin"), "Lower,2") << "the blank printer keeps the bin";
    EXPECT_EQ(Config("ReceiptPrinter"), "Front Desk");
    EXPECT_EQ(Config("ReceiptPrinterBin"), "Tray 1,1");
    EXPECT_EQ(Config("DolaPrinter"), "Gone Printer") << "rewritten unchanged";
    EXPECT_EQ(Config("DolaPrinterBin"), "Tray X,9");
    EXPECT_EQ(doc->GetPrinterName(T::kReceipt), "Front Desk");
    EXPECT_EQ(doc->GetPrinterBin(T::kReceipt), "Tray 1");
    EXPECT_EQ(doc->GetPrinterBinNumber(T::kReceipt), "1");
    EXPECT_EQ(doc->GetPrinterName(T::kCheque), "");
    EXPECT_EQ(doc->GetPrinterBin(T::kCheque), "Lower");
}

TEST_F(PrinterSetup, TheCommandGivesTheConnectionBackAndCancelWritesNothing) {
    Role(T::kReport, "Office Laser", "Tray 2");
    // The command makes its own dialog, so Run cannot be used here. The script changes a printer
    // first, so that Cancel has something to throw away.
    ui.OnDialog<D>([&](Dialog& d, D&) { d.Select(RowOf(T::kReport).printerList, 1).Cancel(); });
    settings_test::CountingContext ctx(*doc, ID_PRINTER_DEFAULTS);
    settings::OnPrinterDefaults(ctx);
    // The handler gives its connection back once, on the cancelled path as well.
    EXPECT_EQ(ctx.releases, 1);
    ASSERT_EQ(ui.Dialogs().size(), 1u);
    EXPECT_EQ(Config("ReportPrinter"), "(none)");
    EXPECT_EQ(doc->GetPrinterName(T::kReport), "Office Laser");
}

TEST_F(PrinterSetup, AReportsPrinterFillsTheSixLetterAndFormRowsOnlyWhileAllAreEmpty) {
    const int six[] = {T::kDola, T::kDraft, T::kStatement, T::kLetter, T::kLetter2, T::kFax};
    // These rows name a printer, but not an installed one, so their lists have no selection. That
    // counts as empty for the Reports rule, which looks at what is selected and not at the stored
    // name.
    for (int index : six) Role(index, "Gone Printer", "");
    Run([&](Dialog& d, D&) {
        // One choice fills all six rows with the printer and with the first bin in the sorted
        // list, "Lower".
        d.Select(RowOf(T::kReport).printerList, 1);
        for (int index : six) {
            EXPECT_EQ(d.CurSel(RowOf(index).printerList), 1) << RowOf(index).label;
            EXPECT_EQ(Entry(d, RowOf(index).binList, d.CurSel(RowOf(index).binList)), "Lower") << "first by name";
        }
        // By now the six rows hold printers, so moving Reports to printer 0 leaves Fax at 2 and
        // Dola at 1.
        d.Select(RowOf(T::kFax).printerList, 2).Select(RowOf(T::kReport).printerList, 0);
        EXPECT_EQ(d.CurSel(RowOf(T::kFax).printerList), 2) << "a row with a printer stops the copy";
        EXPECT_EQ(d.CurSel(RowOf(T::kDola).printerList), 1);
        d.Ok();
    });
    EXPECT_EQ(Config("DolaPrinter"), "Cheque Printer");
    EXPECT_EQ(Config("DolaPrinterBin"), "Lower,2");
    EXPECT_EQ(Config("FaxPrinterBin"), "Tray 1,1");
}

TEST_F(PrinterSetup, ChequeAndReceiptRowsChangeOnlyAtThePrintServersConsoleAndOkStillWritesThem) {
    struct Case {
        const char* machine;
        const char* session;
        bool enabled;
    };
    // Both conditions are needed: the second case is a console on another machine, the third a
    // remote session on the print server itself.
    for (const Case& c : {Case{"SRV", "CONSOLE", true}, Case{"PC2", "CONSOLE", false}, Case{"SRV", "REMOTE", false}}) {
        doc->m_machineName = c.machine;
        doc->SetSessionName(c.session);
        // Set again for each case, because OK at the end of the previous one wrote to the
        // session's table.
        Role(T::kCheque, "Cheque Printer", "Upper");
        Role(T::kCheque2, "", "");
        Role(T::kReceipt, "Front Desk", "Tray 1");
        Run([&](Dialog& d, D&) {
            for (int index : {T::kCheque, T::kCheque2, T::kReceipt}) {
                EXPECT_EQ(d.Enabled(RowOf(index).printerList), c.enabled) << c.machine << c.session;
                EXPECT_EQ(d.Enabled(RowOf(index).binList), c.enabled) << c.machine << c.session;
            }
            EXPECT_EQ(d.Enabled(RowOf(T::kCheque2).marginsButton), c.enabled);
            // Rows outside the cheque and receipt group stay open to change on any machine.
            EXPECT_TRUE(d.Enabled(RowOf(T::kDola).printerList));
            EXPECT_TRUE(d.Enabled(RowOf(T::kDola).marginsButton));
            d.Ok();
        });
        // Disabled rows are written along with the rest, from the values they show. The bin gains
        // its number on the way, "Upper" becoming "Upper,1", and the empty second cheque printer
        // is stored as an empty string rather than left unwritten.
        EXPECT_EQ(Config("ChequePrinter"), "Cheque Printer");
        EXPECT_EQ(Config("ChequePrinterBin"), "Upper,1");
        EXPECT_EQ(Config("ChequePrinter2"), "");
        EXPECT_EQ(Config("ReceiptPrinterBin"), "Tray 1,1");
    }
}

TEST_F(PrinterSetup, TheSecondChequeRowNeedsACompanyDatabaseAndUnderTheVariantTheSecondOne) {
    struct Case {
        int company;
        bool variant;
        bool shown;
    };
    // Without the variant any of the company numbers tried here but 0 shows the row. With it
    // company 1 is no longer enough and 2 is needed.
    for (const Case& c : {Case{0, false, false}, Case{1, false, true}, Case{1, true, false}, Case{2, true, true}}) {
        doc->m_companyNumber = c.company;
        Run([&](Dialog& d, D&) {
            const D::Row& row = RowOf(T::kCheque2);
            // The row is hidden as a whole: its lists, its button and both labels. The casts give
            // the list one element type, which the range loop needs.
            for (int id : {row.printerList, row.binList, row.marginsButton, int(D::IDC_CHEQUE2_LABEL),
                           int(D::IDC_CHEQUE2_BIN_LABEL)})
                EXPECT_EQ(d.Visible(id), c.shown) << c.company << c.variant << " " << id;
            EXPECT_TRUE(d.Visible(RowOf(T::kCheque).printerList));
        }, c.variant);
    }
    EXPECT_FALSE(FirmSendsSecondDatabaseCheques("DEMO"));
}

TEST_F(PrinterSetup, MarginsNeedAPrinterAndOpenTheEditorForItsBin) {
    Role(T::kDola, "Gone Printer", "");
    Role(T::kLetter, "Office Laser", "Tray 2");
    Role(T::kDraft, "", "");
    // The editor reads its named sets from this table, so it must exist before the margins button
    // is clicked.
    ASSERT_TRUE(office.MakeCatalogTable(107, {{"DOCUMENT", 'C', 64}, {"LEFTMARG", 'N', 5, 2}, {"RIGHTMARG", 'N', 5, 2},
                                              {"TOPMARG", 'N', 5, 2}, {"BOTMARG", 'N', 5, 2}, {"PAPERSIZE", 'C', 25}}));
    // The boxes are queued in the order of the clicks: the first belongs to the Dola row, whose
    // printer is not installed, the second to OK in the editor.
    ui.ExpectMessageBox("Please Select the printer to modify", IDOK);
    ui.ExpectMessageBox("Do you wish to save these values to the database for later recall?", IDNO);
    ui.OnDialog<M>([&](Dialog& m, M&) {
        EXPECT_EQ(m.Text(M::IDC_LEFT_MARGIN), "1.0");
        m.SetText(M::IDC_TOP_MARGIN, "4.5").Ok();
    });
    Run([&](Dialog& d, D&) {
        d.Click(RowOf(T::kDola).marginsButton);
        d.Click(RowOf(T::kDraft).marginsButton);  // the blank entry: nothing
        // A real printer with a bin: the editor opens for "Office Laser(Tray 2)", which has no
        // stored value yet and so starts at 1.0.
        d.Click(RowOf(T::kLetter).marginsButton);
    });
    EXPECT_EQ(ui.MessageBoxes().size(), 2u);
    // Run cancels the set-up dialog, yet the margins are stored: the editor writes them on its own
    // OK and does not wait for the outer one.
    EXPECT_EQ(Config("Office Laser(Tray 2)"), "1.0,1.0,4.5,1.0,A4,2100x2970");
}

// ---- the margins editor ----

class Margins : public settings_test::PrinterTest {
protected:
    Margins() {
        // EXPECT and not ASSERT, since an ASSERT returns from the function with a void value,
        // which a constructor does not allow.
        EXPECT_TRUE(office.MakeCatalogTable(107, {{"DOCUMENT", 'C', 64}, {"LEFTMARG", 'N', 5, 2},
                                                  {"RIGHTMARG", 'N', 5, 2}, {"TOPMARG", 'N', 5, 2},
                                                  {"BOTMARG", 'N', 5, 2}, {"PAPERSIZE", 'C', 25}}));
    }
    void AddSet(const char* name, const char* left, const char* right, const char* top, const char* bottom) {
        // Appends straight to the file behind table 107. Sets therefore have to be added before
        // the editor opens and fills its list.
        ASSERT_TRUE(office.AppendRow(office.dataDir + "\\Margins.dbf", {{"DOCUMENT", name},
                                                                        {"LEFTMARG", left},
                                                                        {"RIGHTMARG", right},
                                                                        {"TOPMARG", top},
                                                                        {"BOTMARG", bottom}}));
    }
    // Edits the laser's "Tray 2" value, stored as `value` ("" none), with the script.
    bool Edit(const char* value, const std::function<void(Dialog&, M&)>& script) {
        // An empty value writes nothing, so a value left by an earlier Edit in the same test is
        // still there. A test that needs none has to delete it first.
        if (*value) WriteSettingString("PrinterConfig", kName, value);
        ui.OnDialog<M>([&](Dialog& d, M& self) {
            script(d, self);
            if (d.IsOpen()) d.Cancel();
        });
        return EditPrinterMargins(*doc, "Office Laser", "Tray 2", kName, 0);
    }
    static CString Paper(Dialog& d) { return d.Text(M::IDC_PAPER_SIZE); }
    CString Value() { return ReadSettingString("PrinterConfig", kName, "(none)"); }
    static constexpr const char* kName = "Office Laser(Tray 2)";
};

TEST_F(Margins, OpenWithTheStoredValueAndThePrintersPapersWithoutCommas) {
    // The save question comes on OK when no set is chosen. Answering No skips the table and still
    // stores the value.
    ui.ExpectMessageBox("Do you wish to save these values to the database for later recall?", IDNO);
    EXPECT_TRUE(Edit("2.5,1.0,1.5,1.0,Letter,2159x2794", [&](Dialog& d, M&) {
        EXPECT_EQ(d.Caption(), "Printer Bin Setup");
        EXPECT_EQ(d.Text(M::IDC_LEFT_MARGIN), "2.5");
        EXPECT_EQ(d.Text(M::IDC_TOP_MARGIN), "1.5");
        EXPECT_EQ(Paper(d), "Letter");
        ASSERT_EQ(d.ItemCount(M::IDC_PAPER_SIZE), 3);
        EXPECT_EQ(d.ItemCount(M::IDC_SAVED_MARGINS), 1) << "only the blank entry";
        d.SelectString(M::IDC_PAPER_SIZE, "A4 Rotated");
        d.wnd()->SaveScreenshot(ScreenshotPath("printer_margins.png").c_str());
        d.Ok();
    }));
    // The size follows the newly chosen paper, 2970x2100, and does not stay at the 2159x2794
    // stored with Letter. The margins are as they were.
    EXPECT_EQ(Value(), "2.5,1.0,1.5,1.0,A4 Rotated,2970x2100");
}

TEST_F(Margins, MissingNumbersAreZeroAndAnEmptyValueOpensAtOneWithA4) {
    Edit("2.5,,3", [&](Dialog& d, M&) {
        EXPECT_EQ(d.Text(M::IDC_LEFT_MARGIN), "2.5");
        EXPECT_EQ(d.Text(M::IDC_RIGHT_MARGIN), "0.0");
        EXPECT_EQ(d.Text(M::IDC_TOP_MARGIN), "3.0");
        EXPECT_EQ(d.Text(M::IDC_BOTTOM_MARGIN), "0.0");
        EXPECT_EQ(Paper(d), "A4") << "no paper named: the first A4";
    });
    // The text is left exactly as stored, gaps included, and is not tidied into "2.5,0.0,3.0,0.0".
    EXPECT_EQ(Value(), "2.5,,3") << "cancel writes nothing";
    // Without this the second Edit would open on "2.5,,3" again, as an empty argument leaves the
    // setting alone.
    DeleteSetting("PrinterConfig", kName);
    Edit("", [&](Dialog& d, M&) {
        for (int id : {M::IDC_LEFT_MARGIN, M::IDC_RIGHT_MARGIN, M::IDC_TOP_MARGIN, M::IDC_BOTTOM_MARGIN})
            EXPECT_EQ(d.Text(id), "1.0");
        EXPECT_EQ(Paper(d), "A4");
    });
}

TEST_F(Margins, ABoxThatIsNoNumberKeepsTheDialogOpen) {
    ui.ExpectMessageBox("Please enter a number.", IDOK);
    ui.ExpectMessageBox("Do you wish to save these values to the database for later recall?", IDNO);
    EXPECT_TRUE(Edit("", [&](Dialog& d, M&) {
        // The first OK stops at the number check, before the save question and before anything is
        // stored; the second gets through with 0.5.
        d.SetText(M::IDC_RIGHT_MARGIN, "wide").Ok();
        ASSERT_TRUE(d.IsOpen());
        d.SetText(M::IDC_RIGHT_MARGIN, "0.5").Ok();
    }));
    EXPECT_EQ(Value(), "1.0,0.5,1.0,1.0,A4,2100x2970");
}

TEST_F(Margins, AChosenSetAsksToOverwriteOnlyWhenABoxChanged) {
    AddSet("Letterhead", "1.25", "2", "4", "1");
    AddSet("Plain", "1", "1", "1", "1");
    // The value equals the first set, which the list selects; its boxes show one decimal.
    EXPECT_TRUE(Edit("1.25,2,4,1,A4", [&](Dialog& d, M&) {
        ASSERT_EQ(d.ItemCount(M::IDC_SAVED_MARGINS), 3);
        EXPECT_EQ(d.CurSel(M::IDC_SAVED_MARGINS), 1);
        d.Ok();
    }));
    EXPECT_TRUE(ui.MessageBoxes().empty());

    ui.ExpectMessageBox("Do you wish to overwrite the default margin details with these values?", IDYES);
    // Nothing new is stored here, so the editor opens on the value the first run wrote.
    EXPECT_TRUE(Edit("", [&](Dialog& d, M&) {
        // Choosing "Plain" loads its numbers into the boxes. The bottom margin is then changed,
        // which is what brings up the overwrite question.
        d.Select(M::IDC_SAVED_MARGINS, 2);
        EXPECT_EQ(d.Text(M::IDC_LEFT_MARGIN), "1.0");
        d.SetText(M::IDC_BOTTOM_MARGIN, "2.5").Ok();
    }));
    // Yes updates the chosen set's own record, the second, and leaves the first alone.
    EXPECT_EQ(Stored(107, 2, "BOTMARG"), "2.50");
    EXPECT_EQ(Stored(107, 1, "BOTMARG"), "1.00");
    EXPECT_EQ(Value(), "1.0,1.0,1.0,2.5,A4,2100x2970");
}

TEST_F(Margins, ANewSetUnderAnExistingNameInOtherCaseAsksThenUpdatesThatRecord) {
    AddSet("Letterhead", "1", "1", "1", "1");
    ui.ExpectMessageBox("Do you wish to save these values to the database for later recall?", IDYES);
    // No sends the user back to the name box; Yes accepts the same name on the second round. Both
    // answers are queued because the question is asked each time.
    ui.ExpectMessageBox("There is already an entry with this name.\nDo you wish to overwrite it?", IDNO);
    ui.ExpectMessageBox("There is already an entry with this name.\nDo you wish to overwrite it?", IDYES);
    int names = 0;
    ui.OnDialog<CTextEntryName>([&](Dialog& n, CTextEntryName&) {
        EXPECT_EQ(n.Caption(), "Text Entry");
        // This script runs for each name dialog, so the counter tells the second round, where the
        // box must be filled already, from the first.
        if (++names == 2) {
            EXPECT_EQ(n.Text(2791), "LETTERHEAD ") << "the last name again";
        }
        n.SetText(2791, "LETTERHEAD ").Ok();
    });
    EXPECT_TRUE(Edit("3,3,3,3,Letter", [&](Dialog& d, M&) { d.Ok(); }));
    EXPECT_EQ(names, 2);
    // "LETTERHEAD " matches "Letterhead" without regard to case or the trailing blank. The record
    // gets the new margins but keeps its old spelling, and no second one is added.
    EXPECT_EQ(RecordCount(107), 1);
    EXPECT_EQ(Stored(107, 1, "DOCUMENT"), "Letterhead");
    EXPECT_EQ(Stored(107, 1, "LEFTMARG"), "3.00");
    EXPECT_EQ(Value(), "3.0,3.0,3.0,3.0,Letter,2159x2794");
}

TEST_F(Margins, ANewNameIsAppendedAndACancelledNameStillWritesTheValue) {
    AddSet("Letterhead", "1", "1", "1", "1");
    ui.ExpectMessageBox("Do you wish to save these values to the database for later recall?", IDYES);
    ui.OnDialog<CTextEntryName>([&](Dialog& n, CTextEntryName&) { n.SetText(2791, "Wide Left").Ok(); });
    EXPECT_TRUE(Edit("4,1,1,1,A4", [&](Dialog& d, M&) { d.Ok(); }));
    // No set has these margins and the name is new, so a record is appended after the existing
    // one.
    ASSERT_EQ(RecordCount(107), 2);
    EXPECT_EQ(Stored(107, 2, "DOCUMENT"), "Wide Left");
    EXPECT_EQ(Stored(107, 2, "LEFTMARG"), "4.00");

    ui.ExpectMessageBox("Do you wish to save these values to the database for later recall?", IDYES);
    ui.OnDialog<CTextEntryName>([&](Dialog& n, CTextEntryName&) { n.Cancel(); });
    EXPECT_TRUE(Edit("", [&](Dialog& d, M&) {
        EXPECT_EQ(d.CurSel(M::IDC_SAVED_MARGINS), 2) << "the value equals the new set";
        // The blank entry is chosen first so that OK treats the numbers as a new set and asks to
        // save them, rather than asking to overwrite "Wide Left". The boxes keep their numbers,
        // and only the left one is changed.
        d.Select(M::IDC_SAVED_MARGINS, 0).SetText(M::IDC_LEFT_MARGIN, "5").Ok();
    }));
    // Cancelling the name drops the new set but not the edit: the table still has two records and
    // the printer's value is written with 5.0.
    EXPECT_EQ(RecordCount(107), 2);
    EXPECT_EQ(Value(), "5.0,1.0,1.0,1.0,A4,2100x2970");
}

}  // namespace
