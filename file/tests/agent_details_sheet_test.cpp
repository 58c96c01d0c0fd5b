// The Agent Details command and sheet through the window driver: the shape of the command
// (denial first, nothing saved while another user holds the file), the commission shares,
// the rep and agency lookups and the sub agent.
#include "file/ui/agent_details_sheet.h"

#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/window_routes.h"
#include "file/calc_services.h"
#include "file/tests/party_office.h"
#include "file/ui/install.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/mfc/ui/dialog.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"

namespace {

using namespace file::agents;
using mfc::testing::Dialog;
using Log = std::vector<std::string>;
using Script = std::function<void(Dialog& sheet, CAgentsDetailsSheet&)>;

class AgentSheet : public partytest::PartyTest {
protected:
    // The base fixture is built before the members, so doc() can already be handed to the context
    // here.
    AgentSheet() : ctx(file::kAgentDetailsCommand, &doc()) {
        InstallWindowRoutes();
        // An empty set of services means that saving the sheet runs no settlement calculation in
        // these tests. The set it replaces is kept and put back by the destructor, since it is
        // shared by the whole process.
        m_previous = SetSettlementCalcServices({});
        ctx.openTable = [this](int number) {
            DATA4* table = nullptr;
            OpenTable(doc(), &table, number, 0);
            return table;
        };
        doc().SetFirmCode("DEMO");
        // Two agencies of class R and the firm itself, class S, under the same code as the
        // document's firm code. RE1 has its own numbers, RE2 has none, so a number shown beside
        // RE2 must come from somewhere else.
        office.Add(kCompanyTable, {{"CODE", "RE1"}, {"CLASS", "R"}, {"NAME", "Perth Realty"}, {"ADD1", "1 Hay St"},
                                   {"TEL", "9300 1000"}, {"TELMOBI", "0400 000 001"}, {"TELPAGE", "P1"}});
        office.Add(kCompanyTable, {{"CODE", "RE2"}, {"CLASS", "R"}, {"NAME", "Coast Realty"}});
        office.Add(kCompanyTable, {{"CODE", "DEMO"}, {"CLASS", "S"}, {"NAME", "Demo Settlements"},
                                   {"EMAIL", "office@demo.example"}, {"TELMOBI", "0400 999 999"}});
        // The rep belongs to RE2, has a pager but no mobile, and is stored surname first, which
        // lets the tests tell the rep's data from the agency's.
        office.Add(35, {{"NAMECODE", "JB"}, {"NAME", "BEAM, jim"}, {"COMPCODE", "RE2"}, {"TELMOBI", ""},
                        {"TELPAGE", "PG7"}});
    }
    ~AgentSheet() override {
        SetSettlementCalcServices(m_previous);
        RemoveWindowRoutes();
    }

    // Registers what happens when the sheet appears, then runs the command, which shows the sheet
    // and comes back when it is closed. A script may close the sheet itself; otherwise it is
    // closed with OK, or with Cancel when ok is false. A null script just closes it.
    void Run(Script script, bool ok = true) {
        ui.OnDialog<CAgentsDetailsSheet>([&, script](Dialog& d, CAgentsDetailsSheet& sheet) {
            // Messages posted while the sheet was opening are delivered first, so the script sees
            // the pages in their settled state.
            ui.RunPostedMessages();
            ++showings;
            // A copy of the log at this moment separates what the command did before the sheet
            // from what it did after.
            logAtShowing = ctx.log;
            if (script) script(d, sheet);
            if (d.IsOpen()) ok ? d.Ok() : d.Cancel();
        });
        file::RunAgentDetailsCommand(ctx);
    }
    CString Props(const char* field) { return office.Read(kPropsTable, props, field); }

    shell::testing::RecordingContext ctx;
    mfc::testing::UiDriver ui;
    int showings = 0;
    Log logAtShowing;

private:
    SettlementCalcServices m_previous;
};

TEST_F(AgentSheet, IsTheHandlerOfItsCommand) {
    file::InstallServices();
    const shell::CommandEntry* entry = shell::FindCommand(file::kAgentDetailsCommand);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->handler, &file::RunAgentDetailsCommand);
}

// With no reference number the command neither asks for the lock nor shows a sheet, but it must
// still give the connection back.
TEST_F(AgentSheet, WithoutACurrentFileOnlyTheConnectionIsGivenBack) {
    doc().m_currentRefNum.Empty();
    Run(nullptr);
    EXPECT_EQ(showings, 0);
    EXPECT_EQ(ctx.log, (Log{"release"}));
}

// One side's share is 100 less the other's: 30 for the seller gives the buyer 70, and an emptied
// seller's share counts as 0 and gives 100. It is stored with two decimals, the empty one as 0.00.
TEST_F(AgentSheet, CommissionSharesMakeAHundred) {
    Run([&](Dialog& d, CAgentsDetailsSheet& sheet) {
        EXPECT_EQ(d.Caption(), "Agent Details");
        Dialog seller(&sheet.m_sellersAgent, ui);
        // Moving the focus away matters, as the box is taken as finished when it is left.
        seller.Type(kCommission, "30").Focus(kRealReference);
        ASSERT_TRUE(sheet.SetActivePage(1));
        Dialog buyer(&sheet.m_buyersAgent, ui);
        EXPECT_EQ(buyer.Text(kCommission), "70");
        ASSERT_TRUE(sheet.SetActivePage(0));
        // No Focus call follows this change, so the emptied share has to reach the buyer's page by
        // the time that page is shown.
        seller.SetText(kCommission, "");
        ASSERT_TRUE(sheet.SetActivePage(1));
        EXPECT_EQ(buyer.Text(kCommission), "100");
        // DEMO is the firm's own code. Set on the buyer's side it makes the file act for P and
        // brings the firm's e-mail address from the company record.
        buyer.Type(kSettlementCode, "DEMO").Focus(kRealReference);
    });
    EXPECT_EQ(Props("P_REALPERC"), "100.00");
    EXPECT_EQ(Props("V_REALPERC"), "0.00");
    EXPECT_EQ(Props("ACTINGFOR"), "P");
    EXPECT_EQ(Props("P_EMAIL"), "office@demo.example");
    EXPECT_EQ(ctx.log, (Log{"lock", "denied? allowed", "clear", "title", "summary", "release"}));
}

// The refusal comes before the sheet, as the log taken at the showing proves. The sheet still
// opens and is closed with OK, yet the typed reference is not written, and the "clear" and
// "summary" steps of a saved run are absent while "title" and "release" remain.
TEST_F(AgentSheet, AFileHeldByAnotherUserIsDeniedBeforeTheSheetAndNotSaved) {
    ctx.lockResult = false;
    Run([&](Dialog&, CAgentsDetailsSheet& sheet) {
        Dialog seller(&sheet.m_sellersAgent, ui);
        seller.Type(kRealReference, "R9");
    });
    EXPECT_EQ(logAtShowing, (Log{"lock", "denied? refused"}));
    EXPECT_EQ(Props("V_REALREFN"), "");
    EXPECT_EQ(ctx.log, (Log{"lock", "denied? refused", "title", "release"}));
}

TEST_F(AgentSheet, TheRepTakesItsAgencyNameAndNumbers) {
    SetField(kPropsTable, props, "V_REALCOMP", "RE1");
    Run(
        [&](Dialog&, CAgentsDetailsSheet& sheet) {
            Dialog seller(&sheet.m_sellersAgent, ui);
            EXPECT_EQ(seller.Text(kAgencyName), "Perth Realty");
            EXPECT_EQ(seller.Text(kAgencyMobile), "0400 000 001");
            // An unknown code leaves the agency alone but, being filled, still makes the rep's
            // name read-only. Emptying the code further down makes the name editable again.
            seller.Type(kRepCode, "NOBODY").Focus(kRealReference);
            EXPECT_EQ(seller.Text(kAgencyCode), "RE1") << "an unknown rep changes nothing else";
            EXPECT_NE(GetWindowLong(seller.Item(kRepName), GWL_STYLE) & ES_READONLY, 0);
            // A known rep replaces the agency with the one in his record, here RE2 for RE1. The
            // agent page turns "BEAM, jim" into "Jim Beam", and the pager number comes from the
            // rep because RE2 has none.
            seller.Type(kRepCode, "JB").Focus(kRealReference);
            EXPECT_EQ(seller.Text(kAgencyCode), "RE2");
            EXPECT_EQ(seller.Text(kAgencyName), "Coast Realty");
            EXPECT_EQ(seller.Text(kRepName), "Jim Beam");
            EXPECT_EQ(seller.Text(kAgencyPager), "PG7");
            seller.Focus(kRepCode).SetText(kRepCode, "").Focus(kRealReference);
            EXPECT_EQ(GetWindowLong(seller.Item(kRepName), GWL_STYLE) & ES_READONLY, 0);
            // A settlement code that is found overwrites an address typed earlier.
            seller.Type(kSettlementEmail, "typed@x").Type(kSettlementCode, "DEMO").Focus(kRealReference);
            EXPECT_EQ(seller.Text(kSettlementEmail), "office@demo.example");
            ASSERT_TRUE(sheet.SetActivePage(2));
            Dialog sub(&sheet.m_subAgent, ui);
            // The sub agent page shows the name as it is stored, without turning it round.
            sub.Type(kSubCode, "JB").Focus(kSubName);
            EXPECT_EQ(sub.Text(kSubCompanyName), "Coast Realty");
            EXPECT_EQ(sub.Text(kSubName), "BEAM, jim");
            // Unlike the rep's box, this one does not let an unknown code go: the focus comes back
            // to it.
            sub.Type(kSubCode, "NOBODY").Focus(kSubName);
            EXPECT_TRUE(sub.Focused(kSubCode));
        },
        false);
    EXPECT_EQ(Props("V_REALCODE"), "") << "Cancel writes nothing";
}

// The pager's label says what the box holds; the pages are one design on the two sides.
TEST_F(AgentSheet, BothAgentPagesLabelThePagerNumber) {
    // The page templates can be looked up by number once they are registered.
    file::agents::RegisterResources();
    for (UINT page : {kDialogSellersAgent, kDialogBuyersAgent}) {
        const mfc::ui::DialogTemplate* t = mfc::ui::findDialogTemplate(page);
        ASSERT_NE(t, nullptr) << page;
        CString label;
        // A label is the item just before its box in the template, so the search starts at 1 to
        // have an item at i - 1. If the box were not found the label would stay empty and the
        // check would fail.
        for (size_t i = 1; i < t->items.size(); ++i)
            if (t->items[i].id == kAgencyPager) label = t->items[i - 1].text;
        EXPECT_EQ(label, "Pager (Number)") << page;
    }
}

// An emptied sub agent takes its hidden company code with it, so no letter merges the agency of
// a sub agent the file no longer has.
TEST_F(AgentSheet, AnEmptiedSubAgentClearsItsCompanyToo) {
    // The three fields are set together as a file with a sub agent has them. The page shows the
    // company's name but not the code in SUB_COMP, so a leftover code would not be seen there.
    SetField(kPropsTable, props, "SUB_AGENT", "JB");
    SetField(kPropsTable, props, "SUB_COMP", "RE2");
    SetField(kPropsTable, props, "SUB_CONTAC", "BEAM, jim");
    Run([&](Dialog&, CAgentsDetailsSheet& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(2));
        Dialog sub(&sheet.m_subAgent, ui);
        EXPECT_EQ(sub.Text(kSubCompanyName), "Coast Realty");
        // The box is entered, emptied and left, because leaving it is what clears the company and
        // the contact.
        sub.Focus(kSubCode).SetText(kSubCode, "").Focus(kSubName);
        EXPECT_EQ(sub.Text(kSubCompanyName), "");
    });
    EXPECT_EQ(Props("SUB_AGENT"), "");
    EXPECT_EQ(Props("SUB_COMP"), "");
    EXPECT_EQ(Props("SUB_CONTAC"), "");
}

}  // namespace
