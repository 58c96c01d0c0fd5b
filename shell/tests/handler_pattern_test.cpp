// The command handler shapes with a fake sheet that writes its steps into the same log as
// the recording context: the order of lock, construction, load, modal run, save, lock
// release, title, summary and connection release, and the commands that depart from it.
#include "shell/handler_pattern.h"
#include "shell/tests/recording_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell {
namespace {

using Log = std::vector<std::string>;

// Stands in for the sheet a handler would run. Construction, destruction and each step add a line
// to the context's log, so a test compares a whole run as one list. The two flags decide only what
// Load and RunModal answer.
class FakeSheet : public ModalSteps {
public:
    FakeSheet(testing::RecordingContext& ctx, bool ok, bool loads = true) : m_ctx(ctx), m_ok(ok), m_loads(loads) {
        m_ctx.Log("construct");
    }
    ~FakeSheet() override { m_ctx.Log("destroy"); }
    bool Load() override {
        m_ctx.Log("load");
        return m_loads;
    }
    bool RunModal() override {
        m_ctx.Log(m_ok ? "modal ok" : "modal cancel");
        return m_ok;
    }
    void Save() override { m_ctx.Log("save"); }

private:
    // Held by reference and still written to by the destructor, so the context must outlive the
    // sheet.
    testing::RecordingContext& m_ctx;
    bool m_ok;
    bool m_loads;
};

// Returns a maker instead of a sheet, because the moment of construction is itself under test:
// "construct" is logged only when the pattern calls the maker. The flags are captured by value and
// the context by reference.
MakeSteps Fake(testing::RecordingContext& ctx, bool ok, bool loads = true) {
    return [&ctx, ok, loads] { return std::make_unique<FakeSheet>(ctx, ok, loads); };
}

TEST(HandlerPattern, EditPatternOrder) {
    struct Case {
        const char* name;
        bool lock;
        bool ok;
        EditOptions options;
        Log expected;
    };
    EditOptions lockAfter;
    lockAfter.constructBeforeLock = true;
    EditOptions noRelease;
    noRelease.releaseConnection = false;
    // Three rules can be read from the logs. "save" comes only after "denied? allowed"; "clear"
    // appears whenever the lock was granted, even after a cancel; title and summary run in all
    // five cases. A cancelled sheet never reaches the denial question.
    const std::vector<Case> cases = {
        {"ok and allowed", true, true, {},
         {"lock", "construct", "load", "modal ok", "denied? allowed", "save", "clear", "title", "summary", "release",
          "destroy"}},
        {"cancel: nothing saved, lock given back, title and summary anyway", true, false, {},
         {"lock", "construct", "load", "modal cancel", "clear", "title", "summary", "release", "destroy"}},
        {"held by another user: the denial, no save, no clear", false, true, {},
         {"lock", "construct", "load", "modal ok", "denied? refused", "title", "summary", "release", "destroy"}},
        {"constructed before the lock", true, true, lockAfter,
         {"construct", "lock", "load", "modal ok", "denied? allowed", "save", "clear", "title", "summary", "release",
          "destroy"}},
        {"without connection release", true, false, noRelease,
         {"lock", "construct", "load", "modal cancel", "clear", "title", "summary", "destroy"}},
    };
    for (const Case& c : cases) {
        // A new context for each case keeps the log of one run out of the next.
        testing::RecordingContext ctx;
        ctx.lockResult = c.lock;
        ctx.session.m_currentRefNum = "12/3456";
        RunEditPattern(ctx, Fake(ctx, c.ok), c.options);
        EXPECT_EQ(ctx.log, c.expected) << c.name;
    }
}

TEST(HandlerPattern, NeedsFileWithoutCurrentFileOnlyReleases) {
    // No current file number is set, so the run must stop before the lock and the sheet, yet still
    // give the connection back.
    testing::RecordingContext ctx;
    EditOptions options;
    options.needsFile = true;
    RunEditPattern(ctx, Fake(ctx, true), options);
    EXPECT_EQ(ctx.log, (Log{"release"}));
}

TEST(HandlerPattern, ListPatternReleasesBeforeTheDialogGoes) {
    testing::RecordingContext ctx;
    RunListPattern(ctx, Fake(ctx, true));
    // No lock, load, save or title belongs to a list, even though the fake answers ok. The extra
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(ctx.log, (Log{"construct", "modal ok", "release", "destroy"}));
}

TEST(HandlerPattern, AgentDetailsShowsTheDenialBeforeTheSheet) {
    struct Case {
        bool lock;
        bool ok;
        Log expected;
    };
    // Here the denial question comes before the modal run. A refused user still gets the sheet,
    // but an ok then saves nothing and clears nothing. "summary" follows only the run that saved,
    // whereas the default options also log it after a cancel.
    const std::vector<Case> cases = {
        {false, true,
         {"lock", "construct", "load", "denied? refused", "modal ok", "title", "release", "destroy"}},
        {true, true,
         {"lock", "construct", "load", "denied? allowed", "modal ok", "save", "clear", "title", "summary", "release",
          "destroy"}},
        {true, false,
         {"lock", "construct", "load", "denied? allowed", "modal cancel", "clear", "title", "release", "destroy"}},
    };
    for (const Case& c : cases) {
        testing::RecordingContext ctx;
        ctx.lockResult = c.lock;
        ctx.session.m_currentRefNum = "7";
        RunEditPattern(ctx, Fake(ctx, c.ok), AgentDetailsOptions());
        EXPECT_EQ(ctx.log, c.expected);
    }
}

TEST(HandlerPattern, SettlementInstructionsNotShownWhenTheyDoNotLoad) {
    testing::RecordingContext ctx;
    ctx.session.m_currentRefNum = "7";
    // The last argument makes Load answer false. The modal run and the save are then skipped, but
    // the lock is cleared, the title is set and the connection released.
    RunEditPattern(ctx, Fake(ctx, true, false), SettlementInstructionsOptions());
    EXPECT_EQ(ctx.log, (Log{"lock", "construct", "load", "clear", "title", "release", "destroy"}));

    testing::RecordingContext saved;
    saved.session.m_currentRefNum = "7";
    // The same options with a sheet that loads: "active view" follows the save while the lock is
    // still held, and no summary is expected in either run.
    RunEditPattern(saved, Fake(saved, true), SettlementInstructionsOptions());
    EXPECT_EQ(saved.log, (Log{"lock", "construct", "load", "modal ok", "denied? allowed", "save", "active view",
                              "clear", "title", "release", "destroy"}));
}

TEST(HandlerPattern, DailyAgendaRefreshesOnlyWhenTheCurrentFileChanged) {
    for (bool change : {false, true}) {
        testing::RecordingContext ctx;
        ctx.session.m_currentRefNum = "1";
        // The callback itself changes the current file, so the number to compare with has to be
        // taken before it runs. Going from "1" to "2" gives a summary; staying at "1" gives none.
        RunKeepingCurrentFile(ctx, [&] {
            ctx.Log("agenda");
            if (change) ctx.session.m_currentRefNum = "2";
        });
        EXPECT_EQ(ctx.log, (change ? Log{"agenda", "summary"} : Log{"agenda"}));
    }
}

TEST(HandlerPattern, RegionalWaterChoosesByCodeAndAuthority) {
    struct Case {
        int code;
        const char* authority;
        bool question;
        RegionalWaterDialog dialog;
    };
    // For "WC" the codes 0, 1 and -1 need the question and 2 and 3 do not. Code 2 and the
    // unanswered -1 lead to Consumption, the others to RegionalRates. "AQB" and "BWB" are settled
    // without a question, the latter even with spaces around it.
    const Case cases[] = {
        {0, "AQB", false, RegionalWaterDialog::RegionalRates},
        {0, " BWB ", false, RegionalWaterDialog::Consumption},
        {1, "WC", true, RegionalWaterDialog::RegionalRates},
        {0, "WC", true, RegionalWaterDialog::RegionalRates},
        {2, "WC", false, RegionalWaterDialog::Consumption},
        {-1, "WC", true, RegionalWaterDialog::Consumption},
        {3, "WC", false, RegionalWaterDialog::RegionalRates},
    };
    for (const Case& c : cases) {
        // The message prints code and authority without a gap, so code 1 with "WC" reads "1WC".
        EXPECT_EQ(RegionalWaterNeedsQuestion(c.code, c.authority), c.question) << c.code << c.authority;
        EXPECT_EQ(ChooseRegionalWaterDialog(c.code, c.authority), c.dialog) << c.code << c.authority;
    }
}

TEST(HandlerPattern, RegionalWaterAnsweredNoGivesTheLockBack) {
    testing::RecordingContext ctx;
    ctx.session.m_waterCalc = 1;
    ctx.session.SetWaterAuthority("WC");
    // The one scripted answer is no. Neither maker may be called after it, so the log goes from
    // "ask" straight to "clear" and "title".
    ctx.answers = {false};
    RunRegionalWaterRates(ctx, Fake(ctx, true), Fake(ctx, true));
    EXPECT_EQ(ctx.log, (Log{"lock", "ask", "clear", "title"}));
    // at() throws when no question was recorded, which fails the test instead of reading past the
    // end.
    EXPECT_EQ(ctx.questions.at(0), kRegionalWaterQuestion);

    testing::RecordingContext aqb;
    aqb.session.SetWaterAuthority("AQB");
    // The two makers differ in their ok flag so that the log shows which one was used: "modal ok"
    // means the second. Unlike the edit pattern, the sheet is destroyed before the lock is
    // cleared, and no release is logged.
    RunRegionalWaterRates(aqb, Fake(aqb, false), Fake(aqb, true));
    EXPECT_EQ(aqb.log, (Log{"lock", "construct", "load", "modal ok", "denied? allowed", "save", "destroy", "clear",
                            "title"}));
}

TEST(HandlerPattern, QuestionsBeforeTrustDialogsAlwaysReleaseTheConnection) {
    for (bool yes : {true, false}) {
        testing::RecordingContext ctx;
        ctx.answers = {yes};
        RunAfterQuestion(ctx, kPresentQuestion, Fake(ctx, true));
        // After a no the dialog is never constructed, but the release still has to be there.
        EXPECT_EQ(ctx.log, (yes ? Log{"ask", "construct", "modal ok", "release", "destroy"} : Log{"ask", "release"}));
    }
}

TEST(HandlerPattern, CsvPresentRunsOnTheChosenFile) {
    testing::RecordingContext cancelled;
    // Fake(...) gives a maker and the second pair of parentheses calls it at once, since this
    // pattern passes a path that Fake does not take.
    RunCsvPresent(cancelled, [&](const CString&) { return Fake(cancelled, true)(); });
    EXPECT_EQ(cancelled.log, (Log{"choose file", "release"}));
    // Stops the test here if nothing was recorded, so the two lookups at index 0 below have an
    // element to read.
    ASSERT_EQ(cancelled.fileRequests.size(), 1u);
    EXPECT_EQ(cancelled.fileRequests[0].filter, "Bank Statement CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||");
    EXPECT_EQ(cancelled.fileRequests[0].fileName, "*.csv");

    testing::RecordingContext chosen;
    chosen.chosenFile = "C:\\bank\\march.csv";
    // Carries the path out of the maker, to show that the chosen file reaches the dialog
    // unchanged.
    CString given;
    RunCsvPresent(chosen, [&](const CString& path) {
        given = path;
        return Fake(chosen, true)();
    });
    EXPECT_EQ(given, "C:\\bank\\march.csv");
    EXPECT_EQ(chosen.log, (Log{"choose file", "construct", "modal ok", "release", "destroy"}));
}

TEST(HandlerPattern, RestoreOnlyAtTheServerAndClosesAfterARestore) {
    testing::RecordingContext workstation;
    workstation.session.m_serverAddress = "OFFICE1";
    // The maker is passed but must not be called: the log holds the message alone, with no
    // "construct".
    RunRestoreCommand(workstation, false, [&](const CString&) { return Fake(workstation, true)(); });
    EXPECT_EQ(workstation.log, (Log{"tell"}));
    EXPECT_EQ(workstation.messages.at(0), "Option only available at Server");

    struct Case {
        bool email;
        int completed;
        bool closes;
    };
    // Only a completed restore that did not come by the email command closes the program.
    // Completed 0, or email with completed 1, leaves it open.
    for (const Case& c : {Case{false, 1, true}, Case{false, 0, false}, Case{true, 1, false}}) {
        testing::RecordingContext server;
        server.session.m_networkDrive = "\\\\srv\\share\\\\";
        server.session.m_restoreCompleted = c.completed;
        CString folder;
        RunRestoreCommand(server, c.email, [&](const CString& f) {
            folder = f;
            return Fake(server, true)();
        });
        EXPECT_EQ(folder, "\\\\srv\\share\\Backup");
        Log expected{"construct", "modal ok"};
        // The close is posted while the sheet still exists, so it is expected before "destroy".
        if (c.closes) expected.push_back("post close");
        expected.push_back("destroy");
        EXPECT_EQ(server.log, expected) << c.email << c.completed;
    }
    EXPECT_EQ(BackupFolder("S:\\"), "S:\\Backup");
    EXPECT_EQ(BackupFolder(""), "\\Backup") << "no server named Backup";
}

TEST(HandlerPattern, ExtraRatesCaptions) {
    std::array<CString, 9> plain = ExtraRatesPageCaptions("ALPH");
    // The caption number is the index plus one: 0 gives 1 and 8 gives 9.
    EXPECT_EQ(plain[0], "Extra Rates 1");
    EXPECT_EQ(plain[8], "Extra Rates 9");
}

}  // namespace
}  // namespace shell
