// What the adjustment dialog tests share: the office, the window driver, a blank state, and a
// run of a command with the dialog's script.
#pragma once

#include "calc/calc_state.h"
#include "calc/tests/support/adjust_office.h"
#include "calc/ui/adjust_frame.h"
#include "platform/mfc/testing/ui_driver.h"
#include "shell/tests/recording_context.h"
#include "platform/win/testing/build_tree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace adjusttest {

using calctest::kRates;
using mfc::testing::Dialog;

class AdjustTest : public ::testing::Test {
protected:
    AdjustTest() : s(CalcState()) {
        BlankCalcState(s);
        calc::ForgetOpeningCopy();
    }
    ~AdjustTest() override { BlankCalcState(s); }
    void SetUp() override { ASSERT_TRUE(office.Ready()); }

    // Runs `command` on `ctx`; the script sees the dialog, whatever it leaves open is cancelled.
    template <class Window>
    void Run(shell::CommandContext& ctx, void (*command)(shell::CommandContext&),
             const std::function<void(Dialog&, Window&)>& script) {
        ui.OnDialog<Window>([&](Dialog& d, Window& w) {
            ui.RunPostedMessages();
            script(d, w);
            if (d.IsOpen()) d.Cancel();
        });
        command(ctx);
    }
    template <class Window>
    std::vector<std::string> Run(void (*command)(shell::CommandContext&),
                                 const std::function<void(Dialog&, Window&)>& script) {
        shell::testing::RecordingContext ctx(0, office.doc.get());
        Run<Window>(ctx, command, script);
        return ctx.log;
    }
    // Types into an amount box and leaves it.
    static void Enter(Dialog& d, int id, const char* text, int next = IDOK) { d.Type(id, text).Focus(next); }
    static void EnterCode(Dialog& d, int id, const char* text, int next = IDOK) {
        d.Focus(id).SetText(id, text).Focus(next);
    }
    double Stored(const char* field) { return std::atof(office.Field(kRates, calctest::kAdjustFile, field)); }
    CString StoredText(const char* field) { return office.Field(kRates, calctest::kAdjustFile, field); }
    std::string RatesRecord() { return office.Record(kRates, calctest::kAdjustFile); }
    static std::string ScreenshotPath(const char* name) {
        std::filesystem::create_directories(win::testing::BuildPath(NORVA_CALC_SCREENSHOTS));
        return (std::filesystem::path(win::testing::BuildPath(NORVA_CALC_SCREENSHOTS)) / name).string();
    }

    calctest::AdjustOffice office;
    coretest::MessageBoxRecorder boxes;
    mfc::testing::UiDriver ui;
    SettlementCalcState& s;
};

}  // namespace adjusttest
