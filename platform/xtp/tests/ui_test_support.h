// Test support for the toolkit's window tests: the window layer's test driver (dialogs
// scripted, message boxes expected and recorded, posted messages run by the test), lock
// keys that are toggled on, and a registry file of the test's own.
#pragma once

#include "platform/mfc/testing/ui_driver.h"
#include "platform/win/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <unistd.h>

namespace xtp::testing {

// The driver, with Caps, Num and Scroll Lock that the test can switch on.
class Driver : public mfc::testing::UiDriver {
public:
    std::set<int> toggled;
    bool keyState(int vk, SHORT& state) override {
        UiDriver::keyState(vk, state);
        if (toggled.count(vk)) state = static_cast<SHORT>(state | 1);
        return true;
    }
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { m_env.Set("NORVA_USER_REGISTRY", m_folder.file("registry")); }
    void TearDown() override { ui.RunPostedMessages(); }

    Driver ui;

private:
    win::testing::TempDir m_folder{"xtp-test"};
    win::testing::ScopedEnv m_env;
};

}  // namespace xtp::testing
