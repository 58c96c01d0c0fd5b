// Jobs followed in a real CUPS scheduler of the test's own: a job counts as printed only when
// CUPS says it completed; a queue that cannot reach its device, holds the job or is stopped
// leaves it waiting and says which printer and what CUPS says; a file queue gives each job a
// file of its own.
#include "platform/print/print_system.h"
#include "platform/print/testing/cups_scheduler.h"
#include "platform/win/paths.h"

#include <QFile>
#include <QPainter>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using print::JobOutcome;

class CupsJobs : public ::testing::Test {
protected:
    void SetUp() override {
        print::ensureGuiApplication();
        NORVA_REQUIRE_CUPS(cups);
        savedLimit = print::jobWaitLimit();
    }
    void TearDown() override { print::setJobWaitLimit(savedLimit); }

    // One page with a line of text on the queue; the job's outcome.
    JobOutcome printOn(const std::string& queue, std::string* file = nullptr, bool* ended = nullptr) {
        print::PrintJob job;
        print::JobSettings settings;
        settings.printer = queue;
        settings.title = "Norva Plus";
        EXPECT_TRUE(job.Start(settings)) << queue;
        if (!job.painter()) return {JobOutcome::State::Failed, queue, "not started"};
        job.painter()->drawText(100, 100, QStringLiteral("Cheque 000123"));
        const bool ok = job.End();
        if (ended) *ended = ok;
        if (file) *file = job.OutputFile();
        return job.Outcome();
    }

    print::testing::CupsScheduler cups;
    int savedLimit = 0;
};

TEST_F(CupsJobs, TheQueuesAreListedWithTheirDevices) {
    const auto printers = print::printerSystem().printers();
    std::string names;
    for (const auto& p : printers) names += p.name + " ";
    for (const char* q : {"FileQueue", "Unreachable", "Relay", "Held", "Paused"})
        EXPECT_TRUE(print::FindPrinter(q)) << q << " in " << names;
    EXPECT_EQ(print::FindPrinter("FileQueue")->port, "file://" + cups.fileDevicePath());
}

TEST_F(CupsJobs, OnlyACompletedJobCountsAsPrinted) {
    print::setJobWaitLimit(60000);  // returns as soon as CUPS says completed
    bool ended = false;
    JobOutcome done = printOn("Relay", nullptr, &ended);
    EXPECT_TRUE(ended) << print::JobOutcomeText(done) << "\n" << cups.errorLog().substr(0, 4000);
    EXPECT_EQ(done.state, JobOutcome::State::Completed);

    // Jobs CUPS keeps: each ends false and names the printer and CUPS's reason.
    print::setJobWaitLimit(1500);
    struct {
        const char* queue;
        JobOutcome::State state;
        const char* reason;  // part of what CUPS says
    } cases[] = {
        {"Unreachable", JobOutcome::State::Waiting, ""},
        {"Held", JobOutcome::State::Held, "hold"},
        {"Paused", JobOutcome::State::Waiting, "paused"},
    };
    for (const auto& c : cases) {
        JobOutcome o = printOn(c.queue, nullptr, &ended);
        EXPECT_FALSE(ended) << c.queue;
        EXPECT_EQ(o.state, c.state) << c.queue << ": " << print::JobOutcomeText(o);
        EXPECT_EQ(o.printer, c.queue);
        EXPECT_NE(o.reason.find(c.reason), std::string::npos) << c.queue << ": " << o.reason;
        EXPECT_NE(print::JobOutcomeText(o).find(std::string("The printer ") + c.queue), std::string::npos);
    }
}

TEST_F(CupsJobs, TheUnreachableDevicesReasonIsCupsOwnWords) {
    print::setJobWaitLimit(1500);
    // The backend needs a moment to report; the wait ends early only on a final state.
    JobOutcome o;
    for (int attempt = 0; attempt < 20 && o.reason.find("unavailable") == std::string::npos; ++attempt)
        o = printOn("Unreachable");
    EXPECT_EQ(o.state, JobOutcome::State::Waiting);
    EXPECT_NE(o.reason.find("The printer may not exist or is unavailable at this time"), std::string::npos)
        << o.reason;
}

TEST_F(CupsJobs, TheWaitCanBeStoppedAndTheJobIsCancelled) {
    print::setJobWaitLimit(600000);
    int calls = 0;
    print::ScopedJobWaitProgress progress([&](const std::string& printer, const std::string& status) {
        EXPECT_EQ(printer, "Unreachable");
        return ++calls < 3;  // Cancel on the third look
    });
    JobOutcome o = printOn("Unreachable");
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(o.state, JobOutcome::State::Waiting);
    EXPECT_EQ(o.withdrawal, JobOutcome::Withdrawal::Cancelled);
    EXPECT_EQ(print::testing::ActiveJobs("Unreachable"), 0);
    EXPECT_NE(print::JobOutcomeText(o).find("the job was cancelled in its queue and will not print later"),
              std::string::npos)
        << print::JobOutcomeText(o);
}

// A job given up on is gone from its queue: when the printer comes back nothing prints
// behind the caller's back, and the next job prints once.
TEST_F(CupsJobs, AJobGivenUpDoesNotPrintWhenThePrinterComesBack) {
    print::setJobWaitLimit(1000);
    bool ended = true;
    const JobOutcome o = printOn("Paused", nullptr, &ended);
    EXPECT_FALSE(ended);
    EXPECT_EQ(o.withdrawal, JobOutcome::Withdrawal::Cancelled) << print::JobOutcomeText(o);
    ASSERT_TRUE(print::testing::ResumeQueue("Paused"));
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    EXPECT_EQ(print::testing::CompletedJobs("Paused"), 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(cups.fileDevicePath())));
    print::setJobWaitLimit(60000);
    EXPECT_EQ(printOn("Paused", nullptr, &ended).state, JobOutcome::State::Completed);
    EXPECT_TRUE(ended);
    EXPECT_EQ(print::testing::CompletedJobs("Paused"), 1);
}

// A job that completes between the wait's end and the cancel counts as printed.
TEST_F(CupsJobs, AJobThatCompletesAsItIsGivenUpCountsAsPrinted) {
    print::setJobWaitLimit(500);
    print::JobGivenUpHook previous = print::setJobGivenUpHook([](const std::string& queue, int) {
        ASSERT_TRUE(print::testing::ResumeQueue(queue));
        for (int i = 0; i < 300 && print::testing::CompletedJobs(queue) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    });
    bool ended = false;
    const JobOutcome o = printOn("Paused", nullptr, &ended);
    print::setJobGivenUpHook(previous);
    EXPECT_TRUE(ended) << print::JobOutcomeText(o);
    EXPECT_EQ(o.state, JobOutcome::State::Completed);
    EXPECT_TRUE(o.completedMeanwhile);
    EXPECT_EQ(print::testing::CompletedJobs("Paused"), 1);
}

TEST_F(CupsJobs, AFileQueueGivesEachJobAFileOfItsOwn) {
    std::string first, second;
    EXPECT_EQ(printOn("FileQueue", &first).state, JobOutcome::State::Completed);
    EXPECT_EQ(printOn("FileQueue", &second).state, JobOutcome::State::Completed);
    EXPECT_EQ(first, cups.fileDevicePath());
    EXPECT_NE(second, first);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(first)));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(second)));
    QFile a(QString::fromStdString(first));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_TRUE(a.read(5) == "%PDF-");
}

}  // namespace

namespace {

// A printout that reached a printer which did not print it says which printer and what CUPS
// says; one that reached none keeps the old words.
TEST_F(CupsJobs, TheNotPrintedMessageNamesThePrinterThatKeptTheJob) {
    print::ScopedJobWaitProgress stop([](const std::string&, const std::string&) { return false; });
    EXPECT_EQ(printOn("Held").state, JobOutcome::State::Held);
    ASSERT_TRUE(print::lastJobOutcome());
    const std::string held = print::NotPrintedMessage("/tmp/r.pdf");
    EXPECT_NE(held.find("The printer Held holds the job"), std::string::npos) << held;
    EXPECT_NE(held.find("/tmp/r.pdf"), std::string::npos) << held;

    print::PrintJob none;
    print::JobSettings settings;
    settings.printer = "No Such Queue";
    EXPECT_FALSE(none.Start(settings));
    EXPECT_FALSE(print::lastJobOutcome());
    EXPECT_NE(print::NotPrintedMessage("/tmp/r.pdf").find("no printer is set up"), std::string::npos);

    // The program's form of the PDF's path is shown as the native path.
    win::setDriveFolder('Q', "/tmp");
    const std::string shown = print::NotPrintedMessage("Q:\\r.pdf");
    win::setDriveFolder('Q', "");
    EXPECT_EQ(shown.substr(shown.rfind('\n') + 1), "/tmp/r.pdf");
}

}  // namespace
