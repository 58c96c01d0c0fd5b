// What the trust dialog tests share: the window routes for the test's life, a trust office
// with its session and the test driver, the ledger 2024/0001 of 12 Smith Street with its
// balance records, a log-on of TESTER2, a dialog run modally under a script, the access
// code of a key and where a test's pictures go.
#pragma once

#include "core/settlement_doc.h"
#include "core/stored_secrets.h"
#include "core/table_catalog.h"
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"
#include "trust/tests/support/trust_office.h"
#include "trust/trust_totals.h"
#include "platform/win/testing/build_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace trustuitest {

// The path of a picture named name in folder (a folder of the build), the folder made when
// missing.
inline std::string ScreenshotPath(const char* folder, const char* name) {
    const std::filesystem::path dir = win::testing::BuildPath(folder);
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

class TrustDialogTest : public ::testing::Test {
protected:
    using Dialog = mfc::testing::Dialog;

    TrustDialogTest() { InstallWindowRoutes(); }
    ~TrustDialogTest() override { RemoveWindowRoutes(); }

    // The ledger 2024/0001 at 12 Smith Street, PERTH, sold by Ann Seller, with balance as its
    // opening and closing balance and no transactions.
    void AddSmithStreetLedger(const CString& balance, const CString& purchaser = "Bob Buyer") {
        trust.AddRow(kLedgersTable, {{"REFNUM", "2024/0001"}, {"PROPADD", "12 Smith Street, PERTH"},
                                     {"VENDOR", "Ann Seller"}, {"PURCHASER", purchaser}, {"CLOSINGBAL", balance},
                                     {"OPENINGBAL", balance}, {"TRANSTOT", "0"}});
    }
    // The trust balance, the balance brought forward and the bank balance, all at amount.
    void SetBalances(double amount) {
        for (int record : {trust::kTrustBalance, trust::kBroughtForward, trust::kBankBalance})
            trust.SetTotal(record, amount);
    }
    // Opens the session as TESTER2 logged on, with the user's own row (where making a file
    // current records it) and currentFile as the current file when one is given.
    void LogOn(const CString& currentFile = "") {
        trust.AddRow(kUsersTable, {{"USERNAME", "TESTER2"}});
        doc = trust.NewSession();
        doc->m_logonUserRecord = long(trust.Rows(kUsersTable).size());
        if (!currentFile.IsEmpty()) doc->m_currentRefNum = currentFile;
    }
    // Shows dlg modally: the posted messages run, then the script; the script's end cancels
    // the dialog when it is still open.
    template <class T>
    void RunDialog(T& dlg, const std::function<void(Dialog&, std::type_identity_t<T>&)>& script) {
        ui.OnDialog<T>([&](Dialog& d, T& self) {
            ui.RunPostedMessages();
            script(d, self);
            if (d.IsOpen()) d.Cancel();
        });
        dlg.DoModal();
    }
    // The same on a dialog of type T made on the session.
    template <class T>
    void RunDialog(const std::function<void(Dialog&, std::type_identity_t<T>&)>& script) {
        T dlg(*doc);
        RunDialog(dlg, script);
    }
    // The access code of key, as typed into the code's box.
    CString CodeOf(unsigned key) {
        CString text;
        text.Format("%u", *TrustAccessCode(*doc, key));
        return text;
    }

    trusttest::TrustOffice trust;
    mfc::testing::UiDriver ui;
    std::unique_ptr<CSettlementDoc> doc;
};

}  // namespace trustuitest
