// Per-user settings in the registry store of a temporary home, and the debug trace.
#include "core/settings.h"

#include "platform/win/clock.h"
#include "platform/win/registry.h"
#include "platform/win/system.h"
#include "platform/win/testing/temp_dir.h"
#include "platform/win/win_error.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

// Exercises the settings functions and DebugTrace in replaceable surroundings: a temporary home
// holds the registry, a fake clock is moved by hand, and a sink gathers the debugger output in
// lines. The tests store a value and read it back, or store DebugLevel and look at what the trace
// then lets through. The debug level is kept between calls, so it is reset before and after each
// test.
class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        zone.Set("TZ", "Australia/Perth");
        ResetDebugLevel();
        win::setDebugOutputSink([this](const std::string& line) { lines.push_back(CString(line)); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to go before lines is destroyed.
        win::setDebugOutputSink(nullptr);
        ResetDebugLevel();
    }

    bool KeyExists(const char* section) {
        HKEY key = nullptr;
        // RegOpenKeyExA opens but never creates a key, so asking leaves the store as it was.
        if (RegOpenKeyExA(HKEY_CURRENT_USER, SettingsKey(section), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }

    win::testing::ScopedEnv zone;
    win::testing::TempHome home;
    win::FakeClock clock;
    // Declared after clock and so destroyed before it: the fake is out of use by the time it goes.
    win::ScopedClock scoped{clock};
    std::vector<CString> lines;  // what reached the debugger output
};

TEST_F(Settings, RoundTripUnderTheProgramsKey) {
    EXPECT_EQ(SettingsKey("Settings"), "Software\\Ferrowin\\Norva +Plus for Windows\\Settings");
    EXPECT_FALSE(KeyExists("PrinterConfig"));
    EXPECT_EQ(ReadSettingString("PrinterConfig", "ReportPrinter", "none"), "none");
    EXPECT_EQ(ReadSettingInt("PrinterConfig", "ClearedFlag", 7), 7);

    EXPECT_EQ(WriteSettingString("PrinterConfig", "ReportPrinter", "\\\\srv\\laser"), 0);
    EXPECT_TRUE(KeyExists("PrinterConfig"));
    EXPECT_EQ(WriteSettingInt("PrinterConfig", "ClearedFlag", -2), 0);
    // Section and value names are found whatever their case.
    EXPECT_EQ(ReadSettingString("printerconfig", "REPORTPRINTER", ""), "\\\\srv\\laser");
    EXPECT_EQ(ReadSettingInt("PrinterConfig", "ClearedFlag", 0), -2);
    EXPECT_EQ(WriteSettingString("PrinterConfig", "ReportPrinter", ""), 0);
    // A stored empty text counts as a value, so the default is not used.
    EXPECT_EQ(ReadSettingString("PrinterConfig", "ReportPrinter", "default"), "");

    // A value of the other kind reads as missing.
    EXPECT_EQ(ReadSettingInt("PrinterConfig", "ReportPrinter", 5), 5);
    EXPECT_EQ(ReadSettingString("PrinterConfig", "ClearedFlag", "d"), "d");
}

TEST_F(Settings, DeleteAlwaysAnswersOne) {
    EXPECT_EQ(DeleteSetting("NeverWritten", "Anything"), 1);
    // Deleting from a section that does not exist must not create it.
    EXPECT_FALSE(KeyExists("NeverWritten"));
    WriteSettingInt("Settings", "ForceUpdateSave", 1);
    EXPECT_EQ(DeleteSetting("Settings", "ForceUpdateSave"), 1);
    EXPECT_EQ(ReadSettingInt("Settings", "ForceUpdateSave", 0), 0);
    EXPECT_EQ(DeleteSetting("Settings", "ForceUpdateSave"), 1);
}

TEST_F(Settings, TextsLongerThanTheBuffersAreNotStoredOrRead) {
    // 255 characters is the longest text accepted; being all spaces, it also shows that nothing is
    // trimmed.
    CString longest(' ', 255);
    EXPECT_EQ(WriteSettingString("Settings", "NetworkDrive", longest), 0);
    EXPECT_EQ(ReadSettingString("Settings", "NetworkDrive", "x"), longest);
    // One more character is refused, and the stored value stays.
    EXPECT_EQ(WriteSettingString("Settings", "NetworkDrive", CString('a', 256)),
              static_cast<int>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(ReadSettingString("Settings", "NetworkDrive", "x"), longest);

    // A text another program stored that does not fit 260 bytes reads as absent.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, SettingsKey("Settings"), 0, KEY_WRITE, &key), ERROR_SUCCESS);
    CString big('b', 300);
    // Written directly because WriteSettingString refuses this length; 301 counts the 300
    // characters and the closing null.
    RegSetValueExA(key, "Big", 0, REG_SZ, reinterpret_cast<const BYTE*>(big.GetString()), 301);
    RegCloseKey(key);
    EXPECT_EQ(ReadSettingString("Settings", "Big", "absent"), "absent");
}

TEST_F(Settings, DebugLevelIsReadAgainAfterThirtySeconds) {
    EXPECT_EQ(GetDebugLevel(), 0);  // nothing stored
    WriteSettingInt("Settings", "DebugLevel", 3);
    EXPECT_EQ(GetDebugLevel(), 0);  // still the kept level
    clock.advanceMillis(30000);
    EXPECT_EQ(GetDebugLevel(), 3);
    WriteSettingInt("Settings", "DebugLevel", 0);
    // The 30 seconds run from the reading that gave 3, not from the latest call: after 29999 ms
    // the level is still 3, and one more millisecond makes 30000 and gives 0.
    clock.advanceMillis(29999);
    EXPECT_EQ(GetDebugLevel(), 3);
    clock.advanceMillis(1);
    EXPECT_EQ(GetDebugLevel(), 0);
}

TEST_F(Settings, TraceWritesWhenEveryMaskBitIsSet) {
    WriteSettingInt("Settings", "DebugLevel", 3);
    // Level 3 holds bits 1 and 2: mask 1 passes, 4 shares no bit, 5 shares bit 1 but lacks 4, and
    // 3 passes, so four calls leave two lines.
    DebugTrace(1, 120, "Settlement", "Getting Company Class\n");
    DebugTrace(4, 121, "Settlement", "not at this level");
    DebugTrace(5, 122, "Settlement", "needs bit 4 too");
    CString who = "MARY";
    DebugTrace(3, 123, "logon.cpp", "user %s rights %04x", who, 0x1f);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "120 Settlement - Getting Company Class\n");
    EXPECT_EQ(lines[1], "123 logon.cpp - user MARY rights 001f");
}

TEST_F(Settings, TimeStampedTraceAndLongMessages) {
    clock.setLocal(2026, 5, 13, 14, 5, 9);
    // Bits 1 and 2 let the messages through; the added 0x8000 puts the time in front of each line.
    WriteSettingInt("Settings", "DebugLevel", 0x8003);
    DebugTrace(1, 7, "Backup", "Zip archive created OK\n");
    CString huge('z', 5000);
    DebugTrace(2, 8, "Backup", "%s", huge);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "14:05:09 7 Backup - Zip archive created OK\n");
    // Only the message is cut, from 5000 to 2047 characters; the time, number and name before it
    // are not counted.
    EXPECT_EQ(lines[1], "14:05:09 8 Backup - " + CString('z', 2047));
}

}  // namespace
