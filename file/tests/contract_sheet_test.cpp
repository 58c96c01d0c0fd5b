// The Contract Details sheet through the window driver: its pages and captions, the
// contract page's prices, GST split, date defaults, cancellation, weekday and leave checks,
// the quiet close after Cancel, and the additional page's authorities, usage and occupancy.
#include "file/ui/contract_sheet.h"

#include "core/settlement_doc.h"
#include "file/tests/contract_test_support.h"

#include <Qt>

namespace {

using namespace contract;
using mfc::testing::Dialog;

// Fixture that runs one modal sheet per call of Run. A test fills record and propFlags first,
// drives the pages from inside its script, and reads result once Run has returned. Each Run builds
// a new sheet, so nothing typed in one run reaches the next except through the document, while
// record keeps its values between runs until the test changes them.
class ContractSheet : public contracttest::ContractTest {
protected:
    // Runs the sheet with `script` on its pages; the sheet is cancelled if the script left it open.
    void Run(const std::function<void(Dialog& sheet, Dialog& page1, CSalesDetailsSheet&)>& script) {
        CSalesDetailsSheet sheet(doc());
        // The record is copied here, before the sheet opens. A script that changes the fixture's
        // record afterwards has no effect on the open sheet, so set it before calling Run.
        sheet.m_record = record;
        sheet.m_page1.m_propFlags = propFlags;
        // The handler must be registered before DoModal, which returns only once the sheet is
        // closed. The script therefore runs inside that call.
        ui.OnDialog<CSalesDetailsSheet>([&](Dialog& d, CSalesDetailsSheet& self) {
            // Messages posted while the sheet was opening are handled first, so the script starts
            // from settled pages.
            ui.RunPostedMessages();
            Dialog page1(&self.m_page1, ui);
            script(d, page1, self);
            // Without this, a script that leaves the sheet open would keep DoModal from returning.
            // A script that ended with Ok or Cancel itself is left alone.
            if (d.IsOpen()) d.Cancel();
        });
        sheet.DoModal();
        // Taken however the sheet was closed. After a Cancel, result therefore shows what the
        // pages had already written into the sheet's record.
        result = sheet.m_record;
    }
    // The additional page, shown.
    Dialog Additional(CSalesDetailsSheet& sheet) {
        // Page indexes count from 0 while the page members count from 1, so index 5 is m_page6.
        // The returned driver refers to a page of this sheet and must not be kept beyond the
        // script.
        EXPECT_TRUE(sheet.SetActivePage(5));
        ui.RunPostedMessages();
        return Dialog(&sheet.m_page6, ui);
    }
    // Reads the number held by a box of the first page rather than its formatted text. The pointer
    // to member lets a test loop over several boxes.
    static double Value(CSalesDetailsSheet& sheet, COXNumEdit CSalesDetailsPage1::*box) {
        return (sheet.m_page1.*box).GetValue();
    }

    ContractDetailsRecord record;
    ContractDetailsRecord result;
    int propFlags = 0;
};

TEST_F(ContractSheet, EightPagesInTheListNavigator) {
    Run([&](Dialog& d, Dialog&, CSalesDetailsSheet& sheet) {
        EXPECT_EQ(d.Caption(), "Contract Details");
        const char* const captions[] = {"Edit Contract Details", "Finance Details", "Mortgages",
                                        "Encumbrance (Remain)"};
        ASSERT_EQ(sheet.GetPageCount(), 8);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(sheet.GetPage(i)->GetCaption(), captions[i]) << i;
        EXPECT_EQ(sheet.GetPage(4)->GetCaption(), "Encumbrance (Withdraw)");
        EXPECT_EQ(sheet.GetPage(5)->GetCaption(), "Additional");
        EXPECT_EQ(sheet.GetPage(6)->GetCaption(), "Special Conditions 1-5");
        auto* list = dynamic_cast<CXTPPropertyPageListNavigator*>(sheet.GetNavigator());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetListStyle(), xtpListBoxOffice2007);
        EXPECT_EQ(sheet.m_defaultGstCode, "G");
        EXPECT_EQ(sheet.m_retentionWording, 0);
        // The split state starts at -1.0 and "Q", which match no price or code typed in these
        // tests. The inclusive code test sees m_splitCode become "G" once a price has been split.
        EXPECT_EQ(sheet.m_splitPrice, -1.0);
        EXPECT_EQ(sheet.m_splitCode, "Q");
    });
}

TEST_F(ContractSheet, AZeroPriceClearsChattelsGstAndDeposits) {
    record.salePrice = "500000.00";
    record.saleGst = "0.00";
    record.chattels = "2000.00";
    record.initialDeposit = "1000.00";
    record.fullDeposit = "5000.00";
    Run([&](Dialog&, Dialog& p, CSalesDetailsSheet& sheet) {
        // The price rule runs when the box is left, so the focus has to move on after typing. The
        // EAS number box serves as the neutral place to go throughout these tests.
        p.Type(kIdcSalePrice, "0").Focus(kIdcEasNumber);
        for (auto box : {&CSalesDetailsPage1::m_chattelsBox, &CSalesDetailsPage1::m_gstBox,
                         &CSalesDetailsPage1::m_initialDepositBox, &CSalesDetailsPage1::m_fullDepositBox})
            EXPECT_EQ(Value(sheet, box), 0.0);
        EXPECT_EQ(p.Text(kIdcChattels), "0.00");
    });
    // Chattels of 2,000 stand above the new price of 0, yet nothing is refused: they are cleared
    // instead of being checked against the price.
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(ContractSheet, AnInclusiveCodeTurnsThePriceIntoThePriceWithoutGstOnce) {
    struct Case {
        const char* typed;
        const char* price;
        const char* gst;
    };
    // The GST is one eleventh of an inclusive price. 440000 / 11 gives 40,000.00 and leaves
    // 400,000.00. 1234.56 / 11 is 112.2327, rounded to 112.23, and 1234.56 - 112.23 leaves
    // 1,122.33, so the two parts still add up to what was typed.
    for (const Case& c : {Case{"440000", "400,000.00", "40,000.00"}, Case{"1234.56", "1,122.33", "112.23"}}) {
        Run([&](Dialog&, Dialog& p, CSalesDetailsSheet& sheet) {
            p.Type(kIdcSaleTaxCode, "i").Type(kIdcSalePrice, c.typed).Focus(kIdcEasNumber);
            EXPECT_EQ(p.Text(kIdcSalePrice), c.price);
            EXPECT_EQ(p.Text(kIdcSaleGst), c.gst);
            // The code turns from inclusive to "G" because the box now holds the price without
            // GST. If it stayed "I", leaving the price box again would take another eleventh off.
            EXPECT_EQ(p.Text(kIdcSaleTaxCode), "G");
            // The GST edited after the split stays when either box is left again.
            p.Type(kIdcSaleGst, "39000").Focus(kIdcSalePrice).Focus(kIdcEasNumber);
            // Leaving both boxes again must not work the GST out anew. For the first case that
            // would bring back 40,000.00 in place of the edited amount.
            EXPECT_EQ(p.Text(kIdcSaleGst), "39,000.00");
            EXPECT_EQ(p.Text(kIdcSalePrice), c.price);
            EXPECT_EQ(sheet.m_splitCode, "G");
        });
    }
    // The script leaves the sheet open, so Run cancels it. The code is in the record all the same,
    // since the page wrote it there before the sheet closed.
    EXPECT_EQ(result.saleTaxCode, "G");
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(ContractSheet, AnExclusiveCodeAddsGstAndNoCodeNone) {
    Run([&](Dialog&, Dialog& p, CSalesDetailsSheet&) {
        // With an exclusive code the typed price stays and a tenth is added beside it: 300,000
        // gives 30,000 of GST and 330,000 for the statements.
        p.Type(kIdcSaleTaxCode, "G").Type(kIdcSalePrice, "300000").Focus(kIdcEasNumber);
        EXPECT_EQ(p.Text(kIdcSalePrice), "300,000.00");
        EXPECT_EQ(p.Text(kIdcSaleGst), "30,000.00");
        EXPECT_EQ(p.Text(kIdcStatementsPrice), "330,000.00");
        // The box changes only the price for the statements, which drops from 330,000 back to
        // 300,000, and does so at once, without the focus having to move.
        p.Check(kIdcNoGstInPrice);
        EXPECT_EQ(p.Text(kIdcStatementsPrice), "300,000.00");
        // The code is emptied before a new price is typed, so that leaving the price box works out
        // the GST with no code, giving 0.00 instead of 20,000.00.
        p.SetText(kIdcSaleTaxCode, "").Type(kIdcSalePrice, "200000").Focus(kIdcEasNumber);
        EXPECT_EQ(p.Text(kIdcSaleGst), "0.00");
    });
}

TEST_F(ContractSheet, ChattelsAboveThePriceAreRefused) {
    record.salePrice = "100000.00";
    // The limit is the price itself: with a price of 100,000, chattels of 100,000 pass and 100,001
    // are refused, although the wording says "less than".
    ui.ExpectMessageBox("Chattels must be less than Sale Price.", IDOK);
    ui.ExpectMessageBox("Sale price must be greater than chattels.", IDOK);
    Run([&](Dialog&, Dialog& p, CSalesDetailsSheet& sheet) {
        p.Type(kIdcChattels, "100000").Focus(kIdcEasNumber);
        EXPECT_TRUE(ui.MessageBoxes().empty()) << "equal to the price is accepted";
        p.Type(kIdcChattels, "100001").Focus(kIdcEasNumber);
        // The refusal puts the focus back into the chattels box and keeps the amount there, so the
        // attempt to change pages that follows meets the same bad value and fails too.
        EXPECT_TRUE(p.Focused(kIdcChattels));
        EXPECT_FALSE(sheet.SetActivePage(1));
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
    });
}

TEST_F(ContractSheet, TheAdjustmentDateDefaultsToTheEarlierOfActualSettlementAndPossession) {
    // The two dates trade places between the runs. A default that always took the same field would
    // pass one run and fail the other.
    for (bool swapped : {false, true}) {
        record.actualSettlement = swapped ? "12/03/2014" : "10/03/2014";
        record.possessionDate = swapped ? "10/03/2014" : "12/03/2014";
        Run([&](Dialog&, Dialog& p, CSalesDetailsSheet&) {
            // The possession date box is entered and left without typing, which is enough to fill
            // an empty adjustment date.
            p.Focus(kIdcPossessionDate).Focus(kIdcEasNumber);
            EXPECT_EQ(p.Text(kIdcAdjustmentDate), "10/03/2014") << swapped;
            // A date in the box stays.
            p.Type(kIdcAdjustmentDate, "01/03/2014").Focus(kIdcPossessionDate).Focus(kIdcEasNumber);
            EXPECT_EQ(p.Text(kIdcAdjustmentDate), "01/03/2014");
        });
    }
    // The actual settlement date is stored and its box is never left here, so its warning does not
    // appear.
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(ContractSheet, LeavingTheActualSettlementWarnsThenDefaultsTheAdjustment) {
    ui.ExpectMessageBoxContaining("**** WARNING ****", IDOK);
    Run([&](Dialog&, Dialog& p, CSalesDetailsSheet&) {
        p.Type(kIdcActualSettlement, "10/03/2014").Focus(kIdcEasNumber);
        EXPECT_EQ(p.Text(kIdcAdjustmentDate), "10/03/2014");
    });
    // A fatal check, because the lines below read the first message and must not run on an empty
    // list.
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    // The warning text begins with 28 spaces, which are part of the expected message.
    EXPECT_EQ(ui.MessageBoxes()[0].text.Left(28), CString(' ', 28));
    EXPECT_EQ(ui.MessageBoxes()[0].buttonSet(), (UINT)MB_OK);
}

// By keys: the warning belongs to leaving the actual settlement box, so Enter after typing
// only the adjustment date closes the sheet without it; Tab out of the actual settlement
// box warns once.
TEST_F(ContractSheet, ByKeysOnlyLeavingTheActualSettlementWarns) {
    Run([&](Dialog& d, Dialog& p, CSalesDetailsSheet&) {
        p.MouseClick(kIdcAdjustmentDate).PressKeys("15/03/2014").PressKey(Qt::Key_Return);
        EXPECT_FALSE(d.IsOpen()) << "Enter is OK";
    });
    // No message was expected during the first run. The expectation for the warning is registered
    // only after it, so an early warning could not use it up.
    EXPECT_TRUE(ui.MessageBoxes().empty());
    EXPECT_EQ(result.adjustmentDate, "15/03/2014");

    ui.ExpectMessageBoxContaining("Changing the Actual Settlement Date", IDOK);
    Run([&](Dialog&, Dialog& p, CSalesDetailsSheet&) {
        p.MouseClick(kIdcActualSettlement).PressKeys("10/03/2014").PressKey(Qt::Key_Tab);
        EXPECT_EQ(ui.MessageBoxes().size(), 1u);
    });
    // Counted once inside the script and again here, after the sheet was cancelled, so a second
    // warning given during the close would show.
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
}

TEST_F(ContractSheet, ACancellationDateEmptiesTheSettlementAndBookingAndPicksAReason) {
    record.actualSettlement = "10/03/2014";
    record.bookingStart = "10:00";
    record.bookingEnd = "10:30";
    record.bookingPlace = "Landgate";
    Run([&](Dialog& d, Dialog& p, CSalesDetailsSheet&) {
        p.Type(kIdcCancelDate, "05/03/2014").Focus(kIdcEasNumber);
        EXPECT_EQ(p.Text(kIdcActualSettlement), "");
        // The date picks the first reason after the blank one at index 0. The link works both
        // ways, as choosing the blank reason below empties the date.
        EXPECT_EQ(p.CurSel(kIdcCancelReason), 1);
        // The blank reason empties the date again.
        p.Focus(kIdcCancelReason).Select(kIdcCancelReason, 0).Focus(kIdcEasNumber);
        EXPECT_EQ(p.Text(kIdcCancelDate), "");
        d.Ok();
    });
    // Taking the cancellation back restores nothing: the booking and the actual settlement date
    // stay empty in the saved record even though the cancellation date is gone again.
    EXPECT_EQ(result.bookingStart, "");
    EXPECT_EQ(result.bookingEnd, "");
    EXPECT_EQ(result.bookingPlace, "");
    EXPECT_EQ(result.actualSettlement, "");
}

TEST_F(ContractSheet, AWeekendSettlementIsRefusedAndTheOldDateComesBack) {
    record.settlementDate = "14/03/2014";
    ui.ExpectMessageBox("Settlement cannot take place on a WeekEnd.", IDOK);
    Run([&](Dialog&, Dialog& p, CSalesDetailsSheet&) {
        EXPECT_EQ(p.Text(kIdcWeekday), "Friday");
        // 14/03/2014 is a Friday, 16/03/2014 a Sunday and 17/03/2014 a Monday, so the refused date
        // lies between two accepted ones.
        p.Type(kIdcSettlementDate, "16/03/2014").Focus(kIdcEasNumber);
        // Pending messages are run before the old date and the focus are checked, so that the
        // checks see the state after the refusal has been fully handled.
        ui.RunPostedMessages();
        EXPECT_EQ(p.Text(kIdcSettlementDate), "14/03/2014");
        EXPECT_TRUE(p.Focused(kIdcSettlementDate));
        p.Type(kIdcSettlementDate, "17/03/2014").Focus(kIdcEasNumber);
        EXPECT_EQ(p.Text(kIdcWeekday), "Monday");
        // An empty date is accepted and hides the weekday label instead of leaving the last
        // weekday on show.
        p.Focus(kIdcSettlementDate).SetText(kIdcSettlementDate, "").Focus(kIdcEasNumber);
        EXPECT_FALSE(p.Visible(kIdcWeekday));
    });
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
}

// A weekend date that is already stored is shown and marked with stars, not refused. Only a date
// typed into the box meets the refusal.
TEST_F(ContractSheet, AStoredWeekendDateShowsBetweenStars) {
    record.settlementDate = "15/03/2014";
    Run([&](Dialog&, Dialog& p, CSalesDetailsSheet&) { EXPECT_EQ(p.Text(kIdcWeekday), "*** Saturday ***"); });
}

// The label under the settlement date, with every text it shows, stored or typed by keys
// once the page is up (the label then first shows after the page's layout): one line of its
// own font fits it whole, it lies within the page and its group, and no other control covers it.
TEST_F(ContractSheet, TheWeekdayLabelShowsWhole) {
    // With typed set, the date is entered by keys after the sheet has opened. Otherwise it is
    // already in the record when the page loads.
    struct Case {
        const char* date;
        bool typed;
        const char* shown;
    };
    const Case cases[] = {
        {"15/12/2025", false, "Monday"},     {"16/12/2025", false, "Tuesday"},
        {"17/12/2025", false, "Wednesday"},  {"18/12/2025", false, "Thursday"},
        {"19/12/2025", false, "Friday"},     {"20/12/2025", false, "*** Saturday ***"},
        {"15/03/2014", false, "*** Saturday ***"}, {"21/12/2025", false, "*** Sunday ***"},
        {"15/12/2025", true, "Monday"},      {"17/12/2025", true, "Wednesday"},
        {"19/12/2025", true, "Friday"},
    };
    for (const Case& c : cases) {
        const std::string date = std::string(c.date) + (c.typed ? " typed" : "");
        record.settlementDate = c.typed ? "" : c.date;
        Run([&](Dialog&, Dialog& p, CSalesDetailsSheet& sheet) {
            CWnd& page = sheet.m_page1;
            CWnd* label = page.GetDlgItem(kIdcWeekday);
            ASSERT_NE(label, nullptr);
            if (c.typed) {
                // With no date stored the label starts hidden, and it first appears when Tab
                // leaves the date box.
                EXPECT_FALSE(p.Visible(kIdcWeekday)) << date;
                p.Focus(kIdcSettlementDate).PressKeys(c.date).PressKey(Qt::Key_Tab);
                ui.RunPostedMessages();
            }
            ASSERT_TRUE(p.Visible(kIdcWeekday)) << date;
            EXPECT_EQ(p.Text(kIdcWeekday), c.shown) << date;
            // Turns a control's screen rectangle into the page's client coordinates, so that the
            // label, the date box and the other controls can be compared with each other.
            auto rectOn = [&](CWnd* w) {
                CRect r;
                w->GetWindowRect(&r);
                page.ScreenToClient(&r);
                return r;
            };
            const CRect r = rectOn(label);
            CSize text;
            {
                CClientDC dc(label);
                // A new device context does not hold the label's font, so measuring without this
                // would give the size in another font. The old font goes back before the context
                // is destroyed.
                CFont* old = dc.SelectObject(label->GetFont());
                text = dc.GetTextExtent(p.Text(kIdcWeekday));
                dc.SelectObject(old);
            }
            EXPECT_GE(r.Height(), text.cy) << date;
            EXPECT_GE(r.Width(), text.cx) << date;
            CRect client;
            page.GetClientRect(&client);
            CRect inside;
            // The intersection equals the label's own rectangle only when no side of the label
            // sticks out of the client area.
            EXPECT_TRUE(inside.IntersectRect(&r, &client) && inside == r) << date;
            const CRect box = rectOn(page.GetDlgItem(kIdcSettlementDate));
            EXPECT_GE(r.top, box.bottom) << "below the date box, " << date;
            int groups = 0;
            // Walks the page's child windows. Within this loop c is a control and hides the test
            // case of the same name, which is why messages use date, prepared above.
            for (CWnd* c = page.GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) {
                if (c == label || !c->IsWindowVisible()) continue;
                const CRect o = rectOn(c);
                CRect common;
                if (!common.IntersectRect(&o, &r)) continue;
                // A group box draws only its frame: the label must lie wholly inside it.
                char cls[32] = {0};
                c->GetClassName(cls, 31);
                // A group box has the window class "Button" like push buttons and check boxes.
                // Only the button type in the low four bits of the style tells it apart.
                const bool group = strcasecmp(cls, "Button") == 0 && (c->GetStyle() & 0xF) == BS_GROUPBOX;
                if (group && common == r) {
                    ++groups;
                    continue;
                }
                // Not fatal, so the walk goes on and every control that overlaps the label is
                // reported in one run.
                ADD_FAILURE() << "control " << c->GetDlgCtrlID() << " covers the label, " << date;
            }
            // Exactly one group box must enclose the label. None would mean that the label has
            // slipped out of its group.
            EXPECT_EQ(groups, 1) << date;
        });
    }
}

TEST_F(ContractSheet, InvalidDatesKeepThePage) {
    ui.ExpectMessageBox("Not a valid Date. Defaulting to Todays Date", IDOK);
    ui.ExpectMessageBox("Not a valid Contract Date", IDOK);
    ui.ExpectMessageBox("Not a valid Contract Date", IDOK);
    ui.ExpectMessageBox("Not a valid Deposit Due Date", IDOK);
    Run([&](Dialog&, Dialog& p, CSalesDetailsSheet& sheet) {
        // February has no 31st, so the text is no date at all: it is replaced by today's date, and
        // the page change is refused as well.
        p.Type(kIdcContractDate, "31/02/2014");
        EXPECT_FALSE(sheet.SetActivePage(1));
        EXPECT_EQ(p.Text(kIdcContractDate), TodayString());
        // 1/1/1975 is a real calendar day and is still refused, so being a readable date is not
        // enough for the contract date.
        p.Type(kIdcContractDate, "1/1/1975");
        EXPECT_FALSE(sheet.SetActivePage(1));
        // The contract date is emptied first, so that the next refusal can come only from the
        // deposit due date.
        p.Type(kIdcContractDate, "").Focus(kIdcEasNumber);
        p.SetText(kIdcDepositDueDate, "1/1/1975");
        EXPECT_FALSE(sheet.SetActivePage(1));
        EXPECT_EQ(p.Text(kIdcDepositDueDate), "1/1/1975") << "the typed text stays";
        p.SetText(kIdcDepositDueDate, "");
        EXPECT_TRUE(sheet.SetActivePage(1)) << "empty dates are accepted";
    });
}

TEST_F(ContractSheet, NoMessageAfterCancel) {
    // The price makes the typed chattels of 200000 too high. Left in the normal way, that box
    // would refuse its amount, the Sunday settlement date would be refused and the actual
    // settlement date would warn.
    record.salePrice = "100000.00";
    // The box with the focus loses it as the sheet closes.
    const std::pair<int, const char*> typed[] = {{kIdcSettlementDate, "16/03/2014"}, {kIdcChattels, "200000"},
                                                 {kIdcActualSettlement, "10/03/2014"}, {kIdcCancelDate, "10/03/2014"}};
    for (const auto& entry : typed) {
        const int box = entry.first;
        const char* text = entry.second;
        Run([&](Dialog& d, Dialog& p, CSalesDetailsSheet& sheet) {
            // The focus stays in the box after typing, so closing the sheet is what makes the box
            // lose it.
            p.Type(box, text);
            d.Cancel();
            EXPECT_FALSE(d.IsOpen());
            EXPECT_TRUE(sheet.m_page1.m_bCancelling);
        });
        EXPECT_TRUE(ui.MessageBoxes().empty()) << box;
    }
}

// The deposit and chattels boxes with real input: a click into a box that shows 0.00
// selects the zero, so what is typed is the amount, in the box and in the record.
TEST_F(ContractSheet, AClickIntoAZeroAmountTakesWhatIsTyped) {
    record.salePrice = "400000.00";
    record.initialDeposit = record.fullDeposit = record.chattels = "0.00";
    Run([&](Dialog& d, Dialog& p, CSalesDetailsSheet&) {
        const std::pair<int, const char*> typed[] = {
            {kIdcInitialDeposit, "5000"}, {kIdcFullDeposit, "20000"}, {kIdcChattels, "150"}};
        for (const auto& [box, keys] : typed) {
            EXPECT_EQ(p.Text(box), "0.00") << box;
            p.MouseClick(box).PressKeys(keys);
            // While the box has the focus it shows the bare keys, "5000". The grouping and the
            // decimals come when it is left, as the record shows later with "5,000.00".
            EXPECT_EQ(p.Text(box), keys) << box;
        }
        p.MouseClick(kIdcEasNumber);
        EXPECT_EQ(p.Text(kIdcChattels), "150.00");
        d.Ok();
    });
    // The record keeps the boxes' texts.
    EXPECT_EQ(result.initialDeposit, "5,000.00");
    EXPECT_EQ(result.fullDeposit, "20,000.00");
    EXPECT_EQ(result.chattels, "150.00");
}

TEST_F(ContractSheet, TheRetentionBoxAsksTheOppositeUnderTheOfficeWording) {
    // The fixture sets this office field to "F". It has to be "T" before the sheet is run for the
    // other wording to appear.
    SetField(contracttest::kSettmiscTable, 1, "RateRete", "T");
    record.askRetention = 1;
    Run([&](Dialog& d, Dialog& p, CSalesDetailsSheet&) {
        // The wording asks the opposite question, so a stored 1 shows as an unticked box. Saving
        // turns the value round again, and the untouched box gives back 1.
        EXPECT_FALSE(p.Checked(kIdcAskRetention));
        EXPECT_EQ(p.Text(kIdcAskRetention), "Ask for Stamp Duty only instead of Costs etc for this file only");
        d.Ok();
    });
    EXPECT_EQ(result.askRetention, 1) << "the stored meaning, however often the page is made";
}

TEST_F(ContractSheet, ApplyTakesTheActivePageAndMarksEveryPageUnmodified) {
    CSalesDetailsSheet sheet(doc());
    ui.OnDialog<CSalesDetailsSheet>([&](Dialog& d, CSalesDetailsSheet& self) {
        ui.RunPostedMessages();
        Dialog p(&self.m_page1, ui);
        ASSERT_TRUE(d.Exists(kIdApplyNow));
        p.Type(kIdcEasNumber, "E42");
        // Marks the active page and one that is not active, so that the loop below proves Apply
        // clears the mark on both.
        self.m_page1.SetModified(TRUE);
        self.m_page6.SetModified(TRUE);
        EXPECT_TRUE(self.PressButton(PSBTN_APPLYNOW));
        // Read while the sheet is still open: Apply has moved the box into the sheet's record
        // without an OK.
        EXPECT_EQ(self.m_record.easNumber, "E42");
        for (int i = 0; i < self.GetPageCount(); ++i) EXPECT_FALSE(self.GetPage(i)->IsModified()) << i;
        EXPECT_TRUE(d.IsOpen());
        d.Cancel();
    });
    sheet.DoModal();
}

// ---- The additional page ----------------------------------------------------------------------

TEST_F(ContractSheet, AnUnknownLocalAuthorityKeepsThePageUntilEmptied) {
    ui.ExpectMessageBox("Local Authority Code is invalid", IDOK);
    Run([&](Dialog&, Dialog&, CSalesDetailsSheet& sheet) {
        Dialog a = Additional(sheet);
        // Leaving the code box looks the code up and fills the name, address and fax from the
        // PERTH record of the test office.
        a.Type(kIdcLocalAuthority, "PERTH").Focus(kIdcOwner30June);
        EXPECT_EQ(a.Text(kIdcAuthorityName), "City of Perth");
        EXPECT_EQ(a.Text(kIdcAuthorityAddress2), "Perth WA 6839");
        EXPECT_EQ(a.Text(kIdcAuthorityFax), "9461 3083");
        a.Type(kIdcLocalAuthority, "NOSUCH").Focus(kIdcOwner30June);
        EXPECT_EQ(a.Text(kIdcAuthorityName), "");
        EXPECT_TRUE(ui.MessageBoxes().empty()) << "only when the page is left";
        // An unknown code only empties the details when its box is left. The message, the refusal
        // and the return of the focus come with the attempt to leave the page.
        EXPECT_FALSE(sheet.SetActivePage(0));
        EXPECT_TRUE(a.Focused(kIdcLocalAuthority));
        a.Focus(kIdcLocalAuthority).SetText(kIdcLocalAuthority, "").Focus(kIdcOwner30June);
        EXPECT_TRUE(sheet.SetActivePage(0));
    });
}

TEST_F(ContractSheet, BothCodesUnknownReportTheWaterAuthorityFirst) {
    // The water code is reported twice in different words: first when its box is left, then when
    // the page is. The local authority has a message only for leaving the page, and it comes last,
    // once the water code is right.
    ui.ExpectMessageBox("Invalid Water Authority Code.", IDOK);
    ui.ExpectMessageBox("Water Authority Code is invalid", IDOK);
    ui.ExpectMessageBox("Local Authority Code is invalid", IDOK);
    Run([&](Dialog&, Dialog&, CSalesDetailsSheet& sheet) {
        Dialog a = Additional(sheet);
        a.Type(kIdcLocalAuthority, "NOSUCH").Focus(kIdcOwner30June);
        a.Type(kIdcWaterAuthority, "NOPE").Focus(kIdcOwner30June);
        EXPECT_TRUE(a.Focused(kIdcWaterAuthority));
        EXPECT_FALSE(sheet.SetActivePage(0));
        a.Type(kIdcWaterAuthority, "WC").Focus(kIdcOwner30June);
        EXPECT_EQ(a.Text(kIdcWaterName), "Water Corporation");
        EXPECT_FALSE(sheet.SetActivePage(0));
    });
    // WC is stored with RATESFLAG 1 in the test office, the value that arrives here.
    EXPECT_EQ(result.waterCalc, 1);
}

// The OLD record is marked as deleted in the test office. Loading the page counts the code as
// invalid, but leaving its box, even with nothing changed, finds the record and lifts the mark, so
// the page can be left.
TEST_F(ContractSheet, ADeletedStoredAuthorityIsInvalidUntilTheBoxIsLeft) {
    record.localAuthority = "OLD";
    Run([&](Dialog&, Dialog&, CSalesDetailsSheet& sheet) {
        Dialog a = Additional(sheet);
        EXPECT_TRUE(sheet.m_localAuthorityInvalid);
        a.Focus(kIdcLocalAuthority).Focus(kIdcOwner30June);
        EXPECT_FALSE(sheet.m_localAuthorityInvalid);
        EXPECT_EQ(a.Text(kIdcAuthorityName), "Old Shire");
        EXPECT_TRUE(sheet.SetActivePage(0));
    });
}

TEST_F(ContractSheet, SubDivisionClearsOccupancyAndTheBusinessAmounts) {
    record.usage = kUsageBusiness;
    record.ownerOccupies = record.buyerOccupies = 1;
    record.stock = "1000.00";
    record.plant = "2000.00";
    record.goodwill = "3000.00";
    Run([&](Dialog& d, Dialog& p, CSalesDetailsSheet& sheet) {
        EXPECT_TRUE(p.Enabled(kIdcStock));
        Dialog a = Additional(sheet);
        a.Focus(kIdcUsage).SelectString(kIdcUsage, "Sub Division").Focus(kIdcOwner30June);
        EXPECT_FALSE(a.Checked(kIdcOwnerOccupies));
        EXPECT_FALSE(a.Checked(kIdcBuyerOccupies));
        // The sub division usage also blocks ticking the box afterwards, so the click leaves it as
        // it was.
        a.Click(kIdcBuyerOccupies);
        EXPECT_FALSE(a.Checked(kIdcBuyerOccupies)) << "only for residential established or primary production";
        // The amounts are read on the first page after going back to it. All three were stored
        // above zero, so the 0.00 seen there comes from the change of usage.
        ASSERT_TRUE(sheet.SetActivePage(0));
        for (int id : {kIdcStock, kIdcPlant, kIdcGoodwill, kIdcStockLabel}) EXPECT_FALSE(p.Enabled(id)) << id;
        EXPECT_EQ(p.Text(kIdcStock), "0.00");
        EXPECT_EQ(p.Text(kIdcGoodwill), "0.00");
        d.Ok();
    });
    EXPECT_EQ(result.usage, 7);
    EXPECT_EQ(result.plant, "0.00");
}

TEST_F(ContractSheet, BusinessNeedsTheConfigurationBit) {
    // Takes away the setting that the fixture's constructor switched on.
    doc().UserRights.UserConfiguration = 0;
    ui.ExpectMessageBox("Selecting Business Settlement is invalid as it has not been enabled.", IDOK);
    Run([&](Dialog&, Dialog& p, CSalesDetailsSheet& sheet) {
        Dialog a = Additional(sheet);
        a.Focus(kIdcUsage).SelectString(kIdcUsage, "Business").Focus(kIdcOwner30June);
        EXPECT_EQ(a.CurSel(kIdcUsage), 0);
        EXPECT_FALSE(p.Enabled(kIdcStock));
        // The setting is switched on while the sheet is open and the second choice succeeds, so it
        // is looked up at each choice and not just once at the opening.
        doc().UserRights.UserConfiguration = kBusinessSettlementsEnabled;
        a.Focus(kIdcUsage).SelectString(kIdcUsage, "Business").Focus(kIdcOwner30June);
        EXPECT_TRUE(p.Enabled(kIdcStock));
    });
    EXPECT_EQ(result.usage, kUsageBusiness);
}

TEST_F(ContractSheet, ABusinessSaleMustAddUpToThePrice) {
    // The sum is checked in this test with the flag set before Run. Goodwill of 50,000 alone
    // misses the price of 100,000, and adding 50,000 of stock makes it equal, which lets the page
    // go.
    propFlags = kBusinessCheckFlag;
    record.usage = kUsageBusiness;
    record.salePrice = "100000.00";
    record.goodwill = "50000.00";
    ui.ExpectMessageBox("Sale Price does not equal to GoodWill + Plant and Equipment + Estimated Stock", IDOK);
    Run([&](Dialog&, Dialog& p, CSalesDetailsSheet& sheet) {
        EXPECT_FALSE(sheet.SetActivePage(1));
        p.Type(kIdcStock, "50000").Focus(kIdcEasNumber);
        EXPECT_TRUE(sheet.SetActivePage(1));
    });
}

}  // namespace
