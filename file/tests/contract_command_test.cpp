// The Contract Details command on the test office, through a recording command context
// and the window driver: the order of its steps, Cancel and a denied update, the question
// without a local authority (and the date boxes' buttons when the sheet shows again), the
// refused record lock, the status, the write rules and the recalculation level.
#include "file/ui/contract_command.h"

#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "file/tests/contract_test_support.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"

#include <Qt>

#include <algorithm>
#include <deque>

namespace {

using namespace contract;
using mfc::testing::Dialog;
using Script = std::function<void(Dialog& sheet, Dialog& page1, CSalesDetailsSheet&)>;
using Log = std::vector<std::string>;
using contracttest::Values;

// Context calls and the events of the seams end up in one list, ctx.log, because the constructor
// sends seams.sink into ctx.Log. That shared list lets a test compare the order of the context's
// own steps (lock, tables, title, release) with the agenda and the recalculation between them.
class ContractCommand : public contracttest::ContractTest {
protected:
    // The base class is constructed before ctx, so doc() can already be used in the initializer
    // list. The table opener goes through OpenTable on the same document, so the command reads and
    // writes real tables of the test office while the context only records that it was asked.
    ContractCommand() : ctx(ID_CONTRACT_DETAILS, &doc()) {
        ctx.openTable = [this](int number) {
            DATA4* table = nullptr;
            OpenTable(doc(), &table, number, 0);
            return table;
        };
        seams.sink = [this](const std::string& event) { ctx.Log(event); };
    }

    // Runs the command; each showing of the sheet takes the next script (the last one again
    // when they run out). A script that leaves the sheet open presses OK.
    void Run(std::deque<Script> scripts) {
        // The handler runs once for each showing of the sheet, inside EditContractDetails, so
        // capturing the parameter `scripts` by reference holds for as long as the command runs. At
        // least one script has to be passed, since front() of an empty deque is undefined.
        ui.OnDialog<CSalesDetailsSheet>([&](Dialog& d, CSalesDetailsSheet& self) {
            ui.RunPostedMessages();
            ++showings;
            Dialog page1(&self.m_page1, ui);
            // Taken as a copy, because pop_front on the next line destroys the element it came
            // from. The last script is not popped, which is how it serves any further showing.
            const Script script = scripts.front();
            if (scripts.size() > 1) scripts.pop_front();
            if (script) script(d, page1, self);
            // A script that cancelled or clicked OK itself has already closed the sheet, and a
            // second press must not follow. A test that wants to prove its own click closed the
            // sheet has to check IsOpen before this line does the job for it.
            if (d.IsOpen()) d.Ok();
        });
        EditContractDetails(ctx);
    }
    // A null pointer makes an empty std::function, which Run tests before calling. The sheet is
    // then shown and OK pressed with nothing edited.
    static Script Ok() { return nullptr; }
    // The additional page with a local authority, so that no question comes.
    static Script WithAuthority(Script then = nullptr) {
        // `then` is captured by value because the returned script is called long after this
        // function has ended.
        return [then](Dialog& d, Dialog& p, CSalesDetailsSheet& sheet) {
            ASSERT_TRUE(sheet.SetActivePage(5));
            // Page indexes count from zero while the members count from one, so index 5 is
            // m_page6. The focus is moved off the authority box so that its leaving is handled
            // before the page changes.
            Dialog a(&sheet.m_page6, d.driver());
            a.Type(kIdcLocalAuthority, "PERTH").Focus(kIdcOwner30June);
            // Back to the contract page first, so that `then` can use the page1 dialog on a page
            // that is showing.
            ASSERT_TRUE(sheet.SetActivePage(0));
            if (then) then(d, p, sheet);
        };
    }
    // Reads the stored record of the file set up by the fixture, whatever file the document
    // currently points at. Tests use that to see whether a status reached the table.
    CString Props(const char* field) { return office.Read(kPropsTable, props, field); }
    // The page's calendar buttons and date boxes.
    static std::pair<std::vector<HWND>, std::vector<CFPSDateTimeCtrl*>> Children(CWnd& page) {
        std::pair<std::vector<HWND>, std::vector<CFPSDateTimeCtrl*>> found;
        for (HWND h = ::GetWindow(page.GetSafeHwnd(), GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
            // Buttons are told by their control id and date boxes by their class.
            // FromHandlePermanent gives null for a window with no lasting CWnd object, and the
            // cast of null is null, so labels and other plain controls fall through both tests.
            if (::GetDlgCtrlID(h) == kCalendarButton) found.first.push_back(h);
            if (auto* box = dynamic_cast<CFPSDateTimeCtrl*>(CWnd::FromHandlePermanent(h))) found.second.push_back(box);
        }
        return found;
    }
    // Of `buttons`, the one placed beside `box` as its calendar button; null when none is.
    static HWND ButtonBeside(CFPSDateTimeCtrl& box, const std::vector<HWND>& buttons) {
        CRect r;
        box.GetWindowRect(&r);
        // The button is expected one pixel right of the box, 16 wide, and one pixel in from its
        // top and bottom. A box at left 100, top 50, right 200, bottom 72 needs a button at
        // exactly (201, 51, 217, 71), both in screen coordinates.
        const CRect beside(r.right + 1, r.top + 1, r.right + 17, r.bottom - 1);
        for (HWND b : buttons) {
            CRect br;
            ::GetWindowRect(b, &br);
            if (br.EqualRect(&beside)) return b;
        }
        return nullptr;
    }
    // The middle of that day's cell in the calendar's first month.
    static POINT DayCell(CFPSMiniCalendarCtrl& cal, int day) {
        // A month's cells may be without an area or belong to a neighbouring month, so the
        // rectangle and the month are checked as well as the day. Without the month check a day
        // such as 30 could be picked from the wrong month.
        for (const CalendarDayCell& c : cal.GetMonthCells()[0].m_parDays)
            if (!c.m_rect.IsRectEmpty() && c.m_date.GetMonth() == cal.m_iFirstMonth && c.m_date.GetDay() == day)
                return c.m_rect.CenterPoint();
        // ADD_FAILURE marks the test failed but does not stop it, so a point still has to be
        // returned.
        ADD_FAILURE() << "no cell for day " << day;
        return POINT{-1, -1};
    }
    static constexpr int kCalendarButton = 9191;

    // The log keeps growing through a test and Run does not empty it, so the comparisons of the
    // whole log are made after a single Run.
    shell::testing::RecordingContext ctx;
    int showings = 0;
};

TEST_F(ContractCommand, IsTheHandlerOfItsCommand) {
    InstallServices();
    const shell::CommandEntry* entry = shell::FindCommand(ID_CONTRACT_DETAILS);
    ASSERT_NE(entry, nullptr);
    // Comparing the pointers ties the command id to the very function that Run calls directly.
    // ASSERT on the line above stops the test before a null entry is read.
    EXPECT_EQ(entry->handler, &EditContractDetails);
}

TEST_F(ContractCommand, WithoutACurrentFileOnlyTheConnectionIsGivenBack) {
    // An empty reference number ends the command before the lock, the tables and the sheet, yet
    // the release still has to come.
    doc().m_currentRefNum.Empty();
    Run({Ok()});
    EXPECT_EQ(ctx.log, (Log{"release"}));
    EXPECT_EQ(showings, 0);
}

TEST_F(ContractCommand, TheStepsComeInOrder) {
    SetConds({{"DATECONT", "20140301"}, {"LOCALAUTH", "PERTH"}, {"SUBDAYS3", "5"}});
    // The two hooks look at the tables while the command is in the middle of its work. At the
    // agenda the old date and status are still stored, at the recalculation the new ones are, so
    // the write lies between the two.
    seams.atAgenda = [&] {
        EXPECT_EQ(Conds("DATECONT"), "20140301") << "the stored record, not yet written";
        EXPECT_EQ(Props("STATUS"), "U");
    };
    seams.atRecalculation = [&] {
        EXPECT_EQ(Conds("DATECONT"), "20140305");
        EXPECT_EQ(Props("STATUS"), "C");
    };
    Run({[](Dialog& d, Dialog& p, CSalesDetailsSheet& sheet) {
        EXPECT_EQ(sheet.GetPage(7)->GetCaption(), "Special Conditions 6-10");
        EXPECT_EQ(sheet.m_buyerNames, "Buyer, Bea");
        EXPECT_EQ(sheet.m_sellerNames, "Seller, Sam");
        EXPECT_FALSE(d.Exists(kIdApplyNow));
        // Typed without leading zeros, the date becomes 05/03/2014 when the focus leaves the box.
        // This is the form the agenda's record is checked for below.
        p.Type(kIdcContractDate, "5/3/2014").Focus(kIdcEasNumber);
        // Set in the record directly, as the finance page is not shown here. It is what turns the
        // status from U to C at the recalculation.
        sheet.m_record.subjectToFinance = 1;
    }});
    EXPECT_EQ(ctx.log, (Log{"lock", "open 29", "open 31", "denied? allowed", "agenda", "recalculation 2", "active view",
                            "clear", "title", "release"}));
    // The agenda is handed the edited record although the table still has the old date. Index 2 of
    // the day counts is condition 3, stored above as SUBDAYS3.
    EXPECT_EQ(seams.agendaRecord.contractDate, "05/03/2014");
    EXPECT_EQ(seams.agendaDays[2], 5);
    EXPECT_EQ(seams.agendaConveyancer, "MARY");
}

TEST_F(ContractCommand, CancelWritesNothingAndCallsNoAgenda) {
    SetConds({{"LOCALAUTH", "PERTH"}, {"ACCENQNUM", "E1"}});
    Run({[](Dialog& d, Dialog& p, CSalesDetailsSheet&) {
        p.Type(kIdcEasNumber, "E2");
        d.Cancel();
    }});
    EXPECT_EQ(Conds("ACCENQNUM"), "E1");
    EXPECT_TRUE(seams.calls.empty());
    // After Cancel the permission question and the active view are missing from the log, but
    // clear, title and release still follow. Compare the denied update, where the question is
    // asked and clear is what drops out.
    EXPECT_EQ(ctx.log, (Log{"lock", "open 29", "open 31", "clear", "title", "release"}));
}

TEST_F(ContractCommand, ADeniedUpdateWritesNothing) {
    // The refusal comes after the sheet was closed with OK, not at its opening. A local authority
    // is entered so that its question cannot be what stops the save.
    ctx.lockResult = false;
    Run({WithAuthority([](Dialog&, Dialog& p, CSalesDetailsSheet&) { p.Type(kIdcEasNumber, "E2"); })});
    EXPECT_EQ(Conds("ACCENQNUM"), "");
    EXPECT_TRUE(seams.calls.empty());
    EXPECT_EQ(ctx.log, (Log{"lock", "open 29", "open 31", "denied? refused", "title", "release"}));
}

TEST_F(ContractCommand, NoLocalAuthorityAsksAndNoShowsTheSheetAgainWithItsEdits) {
    // The answers are used in turn: No at the first OK, Yes at the second. The authority is still
    // blank then, so the question comes both times, and the single agenda entry below shows that
    // No returned to the sheet before that step.
    ctx.answers = {false, true};
    Run({[](Dialog&, Dialog& p, CSalesDetailsSheet&) { p.Type(kIdcEasNumber, "E77"); },
         [](Dialog&, Dialog& p, CSalesDetailsSheet&) { EXPECT_EQ(p.Text(kIdcEasNumber), "E77"); }});
    EXPECT_EQ(showings, 2);
    ASSERT_EQ(ctx.questions.size(), 2u);
    EXPECT_EQ(ctx.questions[0],
              "The Local Authority details have not been specified.\nThe Enquiry fees will not be recovered!\n\n"
              "Do you wish to proceed without these details?");
    EXPECT_EQ(Conds("ACCENQNUM"), "E77");
    EXPECT_EQ(Conds("LOCALAUTH"), "");
    EXPECT_EQ(seams.calls, (Log{"agenda", "recalculation"}));
}

// The sheet shown again after No keeps its page objects, whose windows are made again: every
// date box on every page has its calendar button again, one only and beside it (pages that
// are only hidden and shown make none), and the button still drops the calendar.
TEST_F(ContractCommand, TheDateBoxesHaveOneCalendarButtonEachTimeTheSheetShows) {
    ctx.answers = {false, true};
    const Script check = [this](Dialog&, Dialog& p, CSalesDetailsSheet& sheet) {
        // The list goes through the pages and comes back to some of them, so that buttons added on
        // a mere re-showing would be counted. It ends on page 0, where the date is picked below.
        for (int page : {1, 2, 3, 4, 5, 6, 7, 0, 1, 6, 0}) ASSERT_TRUE(sheet.SetActivePage(page)) << page;
        ui.RunPostedMessages();
        std::vector<int> perPage;
        for (int i = 0; i < sheet.GetPageCount(); ++i) {
            const auto [buttons, boxes] = Children(*sheet.GetPage(i));
            for (CFPSDateTimeCtrl* box : boxes) {
                // When no button is beside the box ButtonBeside gives null, which is not among the
                // buttons, so the count is 0 and the check fails. Two buttons on the same handle
                // position are caught by the size comparison that follows.
                EXPECT_EQ(std::count(buttons.begin(), buttons.end(), ButtonBeside(*box, buttons)), 1)
                    << "page " << i << ", box " << box->GetDlgCtrlID();
            }
            EXPECT_EQ(buttons.size(), boxes.size()) << "page " << i;
            perPage.push_back((int)boxes.size());
        }
        // Fixed counts keep the checks from passing on empty lists: seven boxes on the contract
        // page, three on the finance page and five on each special-condition page.
        EXPECT_EQ(perPage, (std::vector<int>{7, 3, 0, 0, 0, 0, 5, 5}));

        CFPSDateTimeCtrl& box = sheet.m_page1.m_contractDate;
        p.Focus(kIdcEasNumber).SetText(kIdcContractDate, "05/03/2014");
        ui.RunPostedMessages();
        const HWND button = ButtonBeside(box, Children(sheet.m_page1).first);
        ASSERT_NE(button, nullptr);
        mfc::testing::mouseClick(button);
        CFPSDateTimePopupCtrl* popup = box.GetPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->IsWindowVisible());
        CFPSMiniCalendarCtrl& cal = popup->m_wndCalendar;
        // The calendar must open at the month of the box's date, otherwise DayCell would look for
        // the 18th in another month.
        EXPECT_EQ(std::make_pair(cal.m_iFirstMonth, cal.m_iFirstYear), std::make_pair(3, 2014));
        mfc::testing::mouseClick(cal.GetSafeHwnd(), DayCell(cal, 18));
        EXPECT_EQ(p.Text(kIdcContractDate), "18/03/2014");
        // The popup object goes away through posted messages, so GetPopup is asked only after they
        // have run.
        ui.RunPostedMessages();
        EXPECT_EQ(box.GetPopup(), nullptr);
    };
    Run({check, check});
    EXPECT_EQ(showings, 2);
    // Both showings set the 5th and pick the 18th, so the stored date shows that the calendar's
    // choice was saved and not just displayed.
    EXPECT_EQ(Conds("DATECONT"), "20140318");
}

TEST_F(ContractCommand, ARefusedRecordLockSaysSoAndShowsTheSheetAgain) {
    SetConds({{"LOCALAUTH", "PERTH"}});
    // A second opening of the same table holds the record lock, so the command's own attempt is
    // refused. The handle must stay open until the second script releases the lock.
    DATA4* other = d4open(office.office.Builder(), office.TablePath(kCondsTable));
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(d4lock(other, conds), 0);
    Run({[](Dialog&, Dialog& p, CSalesDetailsSheet&) { p.Type(kIdcEasNumber, "E9"); },
         [&](Dialog&, Dialog& p, CSalesDetailsSheet&) {
             EXPECT_EQ(p.Text(kIdcEasNumber), "E9");
             EXPECT_TRUE(seams.calls.empty()) << "no agenda from unsaved dates";
             // Unlocked during the second showing, before Run presses OK, so the next attempt
             // succeeds. The agenda has not been called by now, which places the record lock ahead
             // of it.
             d4unlock(other);
         }});
    d4close(other);
    EXPECT_EQ(showings, 2);
    EXPECT_EQ(ctx.messages, (std::vector<CString>{kContractDetailsInUse}));
    EXPECT_EQ(seams.calls, (Log{"agenda", "recalculation"}));
    EXPECT_EQ(Conds("ACCENQNUM"), "E9");
}

TEST_F(ContractCommand, TheStatusFollowsTheCancellationSettlementAndConditions) {
    struct Case {
        Values stored;
        Script edit;
        const char* status;
    };
    // With a cancellation date, reason 4 gives T and reason 2 gives F. Without that date the
    // reason alone changes nothing and the status is U, while a subject condition gives C and an
    // actual settlement date gives S.
    const Case cases[] = {
        {{{"DATECANC", "20140305"}, {"REASCANC", "4"}}, nullptr, "T"},
        {{{"DATECANC", "20140305"}, {"REASCANC", "2"}}, nullptr, "F"},
        {{{"SUBSPEC7", "T"}}, nullptr, "C"},
        {{{"REASCANC", "4"}}, nullptr, "U"},
        {{{"DATEASET", "20140310"}}, nullptr, "S"},
    };
    for (const Case& c : cases) {
        // The cases share one record, so each round first puts back the fields that an earlier one
        // set. Otherwise the cancellation of the first case would decide the later ones.
        SetConds({{"LOCALAUTH", "PERTH"}, {"DATECANC", ""}, {"REASCANC", "0"}, {"SUBSPEC7", "F"}, {"DATEASET", ""}});
        SetConds(c.stored);
        Run({c.edit});
        EXPECT_EQ(Props("STATUS"), c.status) << c.status;
        // Picks out the one case that stores nothing but a reason. The two cancelled cases hold
        // two fields and keep theirs.
        if (c.stored.size() == 1 && c.stored[0].first == CString("REASCANC")) {
            EXPECT_EQ(Conds("REASCANC"), "0") << "no reason without a cancellation date";
        }
    }
}

// By keys as a user settles a file: the actual settlement typed, Tab (which lands on "Cancel
// Info."), its warning, then a click on OK. Tabbing past the blank reason keeps the date and
// settles the file; a reason chosen there by the arrow key cancels instead.
TEST_F(ContractCommand, AnActualSettlementTabbedPastCancelInfoIsStored) {
    struct Case {
        bool chooseReason;
        const char* settled;
        const char* status;
    };
    for (const Case& c : {Case{false, "20140310", "S"}, Case{true, "", "F"}}) {
        SCOPED_TRACE(c.chooseReason);
        SetConds({{"LOCALAUTH", "PERTH"}, {"DATECANC", ""}, {"REASCANC", "0"}, {"DATEASET", ""}});
        ui.ExpectMessageBoxContaining("Changing the Actual Settlement Date", IDOK);
        Run({[&](Dialog& d, Dialog& p, CSalesDetailsSheet&) {
            p.MouseClick(kIdcActualSettlement).PressKeys("10/03/2014").PressKey(Qt::Key_Tab);
            EXPECT_EQ(p.FocusedId(), kIdcCancelReason);
            // The arrow key moves off the blank entry to a reason. That empties the settlement
            // date, fills in a cancellation date and leads to status F.
            if (c.chooseReason) p.PressKey(Qt::Key_Down);
            d.MouseClick(IDOK);
            // Checked here because Run would otherwise press OK itself and hide a click that did
            // nothing.
            EXPECT_FALSE(d.IsOpen());
        }});
        EXPECT_EQ(Conds("DATEASET"), c.settled);
        EXPECT_EQ(Conds("DATECANC").IsEmpty(), !c.chooseReason);
        EXPECT_EQ(Props("STATUS"), c.status);
        ui.ClearRecords();
    }
}

TEST_F(ContractCommand, OnlyABusinessKeepsItsAmountsAndAStoredWaterCalcZeroStays) {
    SetConds({{"LOCALAUTH", "PERTH"}, {"PROPUSAGE", "S"}, {"GOODWILL", "500"}, {"PLANT", "600"}, {"STOCK", "700"},
              {"WATERAUTH", "WC"}, {"WATERCALC", "0"}});
    Run({[](Dialog&, Dialog&, CSalesDetailsSheet& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(5));
        // Showing the page puts 1 into the record's flag, while the stored 0 must survive the
        // save, as checked after the run.
        EXPECT_EQ(sheet.m_record.waterCalc, 1) << "the authority's rates flag on the page";
    }});
    for (const char* field : {"GOODWILL", "PLANT", "STOCK"}) EXPECT_EQ(Conds(field), "0.00") << field;
    EXPECT_EQ(Conds("WATERCALC"), "0");

    // The three amounts add up to the price: 500 + 600 + 700 = 1800. With usage B they are kept,
    // where S above turned the same amounts into 0.00.
    SetConds({{"PROPUSAGE", "B"}, {"SALEEXCL", "1800"}, {"GOODWILL", "500"}, {"PLANT", "600"}, {"STOCK", "700"},
              {"WATERCALC", "2"}});
    Run({Ok()});
    EXPECT_EQ(Conds("GOODWILL"), "500.00");
    EXPECT_EQ(Conds("STOCK"), "700.00");
    EXPECT_EQ(Conds("WATERCALC"), "2");
}

TEST_F(ContractCommand, TheLevelIsTwoOnlyForTheDatesAuthoritiesUsageOrStock) {
    SetConds({{"LOCALAUTH", "PERTH"}, {"PROPUSAGE", "B"}, {"SALEEXCL", "1000"}, {"STOCK", "1000"},
              {"DATECONT", "20140301"}});
    struct Case {
        const char* what;
        Script edit;
        int level;
    };
    const Case cases[] = {
        {"nothing", nullptr, 1},
        {"stock written without its decimals",
         [](Dialog&, Dialog& p, CSalesDetailsSheet&) { p.Type(kIdcStock, "1000").Focus(kIdcEasNumber); }, 1},
        {"contract date",
         [](Dialog&, Dialog& p, CSalesDetailsSheet&) { p.Type(kIdcContractDate, "02/03/2014").Focus(kIdcEasNumber); },
         2},
        {"water authority", WithAuthority([](Dialog& d, Dialog&, CSalesDetailsSheet& sheet) {
             ASSERT_TRUE(sheet.SetActivePage(5));
             Dialog a(&sheet.m_page6, d.driver());
             a.Type(kIdcWaterAuthority, "WC").Focus(kIdcOwner30June);
         }), 2},
    };
    // Every case starts from the record the previous one saved. The date 02/03/2014 is already
    // stored when the water authority is typed, so the 2 there is owed to the authority alone;
    // retyping PERTH changes nothing.
    for (const Case& c : cases) {
        seams.levels.clear();
        Run({c.edit});
        EXPECT_EQ(seams.levels, std::vector<int>{c.level}) << c.what;
    }
    // Stock is compared as a number: separators, a leading blank and missing decimals make no
    // change, one cent does.
    EXPECT_FALSE(StockChanged("1,000.00", " 1000"));
    EXPECT_TRUE(StockChanged("1,000.00", "1000.01"));
}

TEST_F(ContractCommand, AFileWithoutItsPropsRecordStillSavesWithoutAStatus) {
    const long other = office.Add(kCondsTable, {{"REFNUM", "T2002"}, {"LOCALAUTH", "PERTH"}});
    doc().m_currentRefNum = "T2002";
    Run({[](Dialog&, Dialog& p, CSalesDetailsSheet& sheet) {
        EXPECT_EQ(sheet.m_buyerNames, "");
        p.Type(kIdcEasNumber, "E5");
    }});
    EXPECT_EQ(office.Read(kCondsTable, other, "ACCENQNUM"), "E5");
    // Reads the fixture's own file, not T2002. Its status must stay U, since the file being saved
    // has no such record and no other file's may be used in its place.
    EXPECT_EQ(Props("STATUS"), "U");
    EXPECT_EQ(seams.calls, (Log{"agenda", "recalculation"}));
}

TEST_F(ContractCommand, AnAmountTooWideForItsFieldWritesNothing) {
    SetConds({{"LOCALAUTH", "PERTH"}, {"ACCENQNUM", "E1"}, {"PROPUSAGE", "B"}});
    SetField(kPropsTable, props, "PFLAGS", "0");
    ui.ExpectMessageBoxContaining("when performing write", IDOK);
    Run({[](Dialog&, Dialog& p, CSalesDetailsSheet&) {
        p.Type(kIdcEasNumber, "E2");
        p.Type(kIdcGoodwill, "123456789012").Focus(kIdcEasNumber);
    }});
    EXPECT_EQ(Conds("ACCENQNUM"), "E1");
    EXPECT_EQ(Conds("GOODWILL"), "");
    // The agenda precedes the write and so has already been called, but the failed write stops the
    // recalculation. The reference typed beside the amount is not stored either: the write takes
    // effect as a whole or not at all.
    EXPECT_EQ(seams.calls, (Log{"agenda"}));
    EXPECT_EQ(Props("STATUS"), "U");
    EXPECT_EQ(ctx.log.back(), "release");
}

TEST_F(ContractCommand, TheRetentionBoxKeepsItsMeaningWhenTheSheetShowsAgain) {
    SetField(contracttest::kSettmiscTable, 1, "RateRete", "T");
    // With this setting a stored T shows as an unticked box. The second showing works from a
    // record that has been through the page once, so turning the value round again would tick the
    // box and change what is stored.
    SetConds({{"COSTSDISB", "T"}});
    ctx.answers = {false, true};
    Run({[](Dialog&, Dialog& p, CSalesDetailsSheet&) { EXPECT_FALSE(p.Checked(kIdcAskRetention)); },
         [](Dialog&, Dialog& p, CSalesDetailsSheet&) { EXPECT_FALSE(p.Checked(kIdcAskRetention)); }});
    EXPECT_EQ(showings, 2);
    EXPECT_EQ(Conds("COSTSDISB"), "T");
}

TEST_F(ContractCommand, EveryPageShownWritesBackWhatWasLoaded) {
    // The codes NOSUCH and GONE are not among the companies, so the stored names beside them have
    // to survive a look-up that finds nothing. The day count 99 is the highest the page takes.
    const Values stored = {
        {"SUBFINANCE", "T"}, {"FINANCE", "350000.00"}, {"FINCODE", "NOSUCH"}, {"FINREF", "L-77"},
        {"FINNAME", "Home Lenders"}, {"FINBRANCH", "Perth"}, {"FINFUNDS", "T"}, {"AGENTCODE", "BRK1"},
        {"FINNAMED", "Broker Bob"}, {"FINDATE", "20200301"}, {"FHOGNAME", "First Home Grant"},
        {"FHOGAMOUNT", "10000.00"}, {"SUBSALE", "T"}, {"SALEFUNDS", "5000.00"}, {"SALEFUNDPF", "P"},
        {"SALEADDR", "3 Old Road"}, {"SALEDATE", "20200315"}, {"SALEREFNUM", "S/1"}, {"PROCFUNDS", "1000.00"},
        {"PROCFUNDPF", "F"}, {"PROCEEDM", "T"}, {"PROCADDR", "9 New Road"}, {"PROCREFNUM", "2020/0009"},
        {"BANKCODE", "CBA"}, {"BSB_NUM", "066000"}, {"ACC_NUM", "1234"},
        {"MORT2CODE", "GONE"}, {"MORT2NAME", "Gone Finance"}, {"MORT2NUMB", "M99"}, {"MORT2REF", "R2"},
        {"MORT2", "200000.00"}, {"MORT2NAMED", "Gone Agent"}, {"MORT2DIS", "100.00"}, {"MORT2DISC", "G"},
        {"MORT2GST", "10.00"},
        {"ENCUM3NAME", "Caveat By Smith"}, {"ENCUM3NUMB", "K1"}, {"ENCUM3MODE", "P"}, {"ENCUM3", "500.00"},
        {"ENCUM3NAMD", "Smith"}, {"ENCUM3DIS", "50.00"}, {"ENCUM3DISC", "G"}, {"ENCUM3GST", "5.00"},
        {"ADDENCUM20", "Restrictive covenant C123"},
        {"LINE1", "Finance clause"}, {"SPECDATE", "20200310"}, {"SUBSPECIAL", "T"}, {"SUBREP1", "Buyer"},
        {"SUBDAYS1", "14"}, {"SPECLINE7", "Pest"}, {"SPECDATE7", "20200320"}, {"SUBSPEC7", "T"},
        {"SUBREP7", "Seller, Sam"}, {"SUBDAYS7", "99"},
    };
    SetConds({{"LOCALAUTH", "PERTH"}});
    SetConds(stored);
    Run({[](Dialog&, Dialog&, CSalesDetailsSheet& sheet) {
        // Showing a page is what makes it load and write back its fields, so the list names the
        // pages that hold them. The Additional page (5) has none of the stored fields and is left
        // out.
        for (int page : {1, 2, 3, 4, 6, 7, 0}) ASSERT_TRUE(sheet.SetActivePage(page)) << page;
    }});
    for (const auto& [field, text] : stored) EXPECT_EQ(Conds(field), text) << field;
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(ContractCommand, TheEditsOfThePagesReachTheRecord) {
    office.Add(kCompanyTable, {{"CODE", "CBA"}, {"CLASS", "B"}, {"NAME", "Commonwealth Bank"}});
    SetConds({{"LOCALAUTH", "PERTH"}});
    Run({[](Dialog& d, Dialog&, CSalesDetailsSheet& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(1));
        Dialog finance(&sheet.m_page2, d.driver());
        finance.Type(kIdcLenderCode, "CBA").Focus(kIdcLenderReference);
        ASSERT_TRUE(sheet.SetActivePage(2));
        Dialog mortgages(&sheet.m_page3, d.driver());
        const MortgageIds m = MortgageBlock(0);
        mortgages.Type(m.name, "westpac").Type(m.taxCode, "I").Type(m.fee, "110").Focus(m.number);
        ASSERT_TRUE(sheet.SetActivePage(4));
        Dialog withdraw(&sheet.m_page5, d.driver());
        const EncumbranceIds e = EncumbranceBlock(3);
        withdraw.Type(e.name, "caveat by jones").Focus(e.mode).SelectString(e.mode, "PSSO").Focus(e.number);
        ASSERT_TRUE(sheet.SetActivePage(3));
        Dialog remain(&sheet.m_page4, d.driver());
        remain.Type(kIdcRemainFirstLine, "Easement E1");
        ASSERT_TRUE(sheet.SetActivePage(7));
        Dialog second(&sheet.m_page8, d.driver());
        // Slot 1 of the second special page is condition 7, hence SPECLINE7 below. The line break
        // typed here is stored as one space.
        second.SetText(SpecialSlot(1).description, "Pest inspection\r\nby the buyer")
            .Check(SpecialSlot(1).subject)
            .Type(SpecialSlot(1).days, "30");
        ASSERT_TRUE(sheet.SetActivePage(0));
    }});
    EXPECT_EQ(Conds("FINCODE"), "CBA");
    EXPECT_EQ(Conds("FINNAME"), "Commonwealth Bank");
    EXPECT_EQ(Conds("MORT1NAME"), "Westpac");
    EXPECT_EQ(Conds("MORT1NAMED"), "Westpac");
    EXPECT_EQ(Conds("MORT1DIS"), "100.00");
    EXPECT_EQ(Conds("MORT1GST"), "10.00");
    EXPECT_EQ(Conds("MORT1DISC"), "G");
    EXPECT_EQ(Conds("ENCUM4NAME"), "Caveat By Jones");
    EXPECT_EQ(Conds("ENCUM4MODE"), "P");
    EXPECT_EQ(Conds("ADDENCUM1"), "Easement E1");
    EXPECT_EQ(Conds("SPECLINE7"), "Pest inspection by the buyer");
    EXPECT_EQ(Conds("SUBSPEC7"), "T");
    EXPECT_EQ(Conds("SUBDAYS7"), "30");
    EXPECT_EQ(Props("STATUS"), "C");
    // SUBDAYS7 was blank when the sheet opened, so the separate day counts give 0 while the record
    // passed along with them already holds the edited 30.
    EXPECT_EQ(seams.agendaDays[6], 0) << "the agenda gets the day counts as loaded";
    EXPECT_EQ(seams.agendaRecord.special[6].days, 30);
}

}  // namespace
