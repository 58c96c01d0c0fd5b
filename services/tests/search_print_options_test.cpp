// The Search List's print options as the user works them.
#include "services/ui/search_print_options.h"

#include "platform/mfc/testing/ui_driver.h"
#include "services/ui/resources.h"

#include <gtest/gtest.h>

#include <QtCore/qnamespace.h>

#include <functional>

namespace {

using namespace services;
using mfc::testing::Dialog;

// Drives the modal print options box with a script and checks both how it closes and the options
// it leaves behind. RunOptions registers the script, opens a new box, and copies the result and
// m_options into an Outcome once DoModal returns. Checks on the controls therefore belong inside
// the script, while the box is open, and checks on the options belong after it.
struct Outcome {
    int result = 0;
    SearchPrintOptions options;
};

Outcome RunOptions(std::function<void(Dialog&)> script) {
    mfc::testing::UiDriver ui;
    // The script has to be registered before DoModal, which does not return until the box is
    // closed.
    ui.OnDialog<CSearchPrintOptions>([script](Dialog& d, CSearchPrintOptions&) { script(d); });
    CSearchPrintOptions box;
    Outcome out;
    out.result = int(box.DoModal());
    // The options are read from the box object, which outlives its window.
    out.options = box.m_options;
    return out;
}

TEST(SearchPrintOptions, OpensOnUnorderedWithMarkingClearAndEnabled) {
    Outcome out = RunOptions([](Dialog& d) {
        EXPECT_EQ(d.Caption(), "Search Print");
        EXPECT_TRUE(d.Checked(kIdcPrintUnordered));
        EXPECT_FALSE(d.Checked(kIdcPrintOrdered));
        EXPECT_FALSE(d.Checked(kIdcPrintMark));
        EXPECT_TRUE(d.Enabled(kIdcPrintMark));
        d.Ok();
    });
    EXPECT_EQ(out.result, IDOK);
    EXPECT_FALSE(out.options.ordered);
    EXPECT_FALSE(out.options.mark);
}

TEST(SearchPrintOptions, OrderedDisablesMarkingAndUnorderedEnablesItAgain) {
    Outcome out = RunOptions([](Dialog& d) {
        // The space bar toggles the focused check box, so marking starts clear and becomes ticked.
        d.Focus(kIdcPrintMark).PressKey(Qt::Key_Space);
        EXPECT_TRUE(d.Checked(kIdcPrintMark));
        d.Click(kIdcPrintOrdered);
        EXPECT_TRUE(d.Checked(kIdcPrintOrdered));
        EXPECT_FALSE(d.Checked(kIdcPrintUnordered));
        EXPECT_FALSE(d.Enabled(kIdcPrintMark));
        d.Click(kIdcPrintUnordered);
        EXPECT_TRUE(d.Enabled(kIdcPrintMark));
        d.Ok();
    });
    EXPECT_EQ(out.result, IDOK);
    EXPECT_FALSE(out.options.ordered);
    // The tick set before the change to Ordered and back is still there and counts again once
    // Unordered is chosen.
    EXPECT_TRUE(out.options.mark);
}

TEST(SearchPrintOptions, AnOrderedReportNeverMarksEvenWithTheBoxTicked) {
    Outcome out = RunOptions([](Dialog& d) {
        d.Check(kIdcPrintMark);
        d.Click(kIdcPrintOrdered);
        EXPECT_TRUE(d.Checked(kIdcPrintMark)) << "the tick stays, greyed";
        d.Ok();
    });
    EXPECT_EQ(out.result, IDOK);
    EXPECT_TRUE(out.options.ordered);
    // The box still shows its tick, yet mark comes out false: the option depends on the report
    // chosen as well as on the check box. Code using m_options can rely on mark being false for an
    // ordered report.
    EXPECT_FALSE(out.options.mark);
}

TEST(SearchPrintOptions, CancelAndEscapePrintNothing) {
    // Each call opens its own box, so the Escape case does not depend on the Cancel case before
    // it.
    EXPECT_EQ(RunOptions([](Dialog& d) { d.Cancel(); }).result, IDCANCEL);
    EXPECT_EQ(RunOptions([](Dialog& d) { d.PressKey(Qt::Key_Escape); }).result, IDCANCEL);
}

TEST(SearchPrintOptions, EnterPrints) {
    Outcome out = RunOptions([](Dialog& d) {
        d.Click(kIdcPrintOrdered);
        // Return alone closes the box as OK, and the choice made just before it is carried into
        // the options.
        d.PressKey(Qt::Key_Return);
    });
    EXPECT_EQ(out.result, IDOK);
    EXPECT_TRUE(out.options.ordered);
}

}  // namespace
