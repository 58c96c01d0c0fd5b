// Test support for the toolkit's window tests: the Qt application, posted messages run by
// hand, message boxes answered and recorded instead of shown, the keyboard state set by
// the test, and a registry file of the test's own.
#pragma once

#include "platform/mfc/ui/ui_hooks.h"
#include "platform/mfc/ui/window_core.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace xtp::testing {

class Hooks : public mfc::ui::UiHooks {
public:
    std::vector<CString> messages;  // texts of the message boxes shown
    std::map<int, SHORT> keys;      // virtual key -> GetKeyState value

    bool runModal(CWnd*, DWORD) override {
        ADD_FAILURE() << "unexpected modal loop";
        return false;
    }
    int messageBox(const mfc::ui::MessageBoxRequest& request) override {
        messages.push_back(request.text);
        return IDOK;
    }
    bool chooseFile(mfc::ui::FileDialogRequest&) override { return false; }
    bool keyState(int vk, SHORT& state) override {
        auto it = keys.find(vk);
        state = it == keys.end() ? 0 : it->second;
        return true;
    }
    void press(int vk) { keys[vk] = static_cast<SHORT>(0x8000); }
    void release(int vk) { keys.erase(vk); }
};

// A window test: hooks installed, posted messages and timers waiting for the test, and a
// registry of its own in a temporary folder.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        mfc::ui::ensureApplication();
        mfc::ui::setManualMode(true);
        mfc::ui::setHooks(&hooks);
        std::string tmpl = (std::filesystem::temp_directory_path() / "xtp-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_folder = tmpl;
        setenv("NORVA_USER_REGISTRY", (m_folder + "/registry").c_str(), 1);
    }
    void TearDown() override {
        mfc::ui::runPostedMessages();
        mfc::ui::setHooks(nullptr);
        mfc::ui::setManualMode(false);
        unsetenv("NORVA_USER_REGISTRY");
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    const std::string& folder() const { return m_folder; }

    Hooks hooks;

private:
    std::string m_folder;
};

}  // namespace xtp::testing
