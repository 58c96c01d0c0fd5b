// Module state: a module's resources are found first only while it is current, lookups fall
// back to the program's, the previous module comes back at the end of every scope, and a
// library loaded by name keeps its resources and its application object to itself, also
// when it is loaded, called and freed again.
#include "platform/mfc/afx.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/resources.h"
#include "platform/win/module.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct ModuleProbe {
    char string900[32];
    char string901[32];
    unsigned pixel15;
    int hasTemplate900;
    CWinApp* app;
    CWinApp* ownApp;
};

QImage pixel(QColor c) {
    QImage img(1, 1, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

CString loaded(UINT id) {
    CString s;
    s.LoadString(id);
    return s;
}

unsigned pixel15() { return mfc::ui::loadBitmapImage(15).pixel(0, 0) & 0xFFFFFF; }

void registerModuleResources() {
    mfc::registerString(950, "Module");
    mfc::ui::registerBitmap(951, [] { return pixel(Qt::blue); });
}

TEST(ModuleState, ScopesSearchTheirModuleFirstAndRestoreThePrevious) {
    mfc::registerString(950, "Program");
    auto module = std::make_unique<AFX_MODULE_STATE>();
    module->RegisterResources(&registerModuleResources);
    module->RegisterResources(+[] { mfc::registerString(950, "registered twice"); });
    EXPECT_EQ(loaded(950), "Program");
    EXPECT_FALSE(mfc::ui::hasBitmap(951));
    {
        AFX_MANAGE_STATE(module.get());
        EXPECT_EQ(AfxGetModuleState(), module.get());
        EXPECT_EQ(loaded(950), "Module");
        EXPECT_TRUE(mfc::ui::hasBitmap(951));
        {
            AFX_MANAGE_STATE(AfxGetAppModuleState());
            EXPECT_EQ(loaded(950), "Program");
            EXPECT_FALSE(mfc::ui::hasBitmap(951));
        }
        EXPECT_EQ(loaded(950), "Module");
    }
    EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState());
    EXPECT_EQ(loaded(950), "Program");
    // Each executable and library has its own static state, distinct from the program's.
    EXPECT_NE(AfxGetStaticModuleState(), AfxGetAppModuleState());
    EXPECT_EQ(AfxGetStaticModuleState(), AfxGetStaticModuleState());
    // Gone with its module, even if it was current.
    {
        AFX_MANAGE_STATE(module.get());
        module.reset();
        EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState());
        EXPECT_EQ(loaded(950), "Program");
    }
}

TEST(ModuleState, ALibraryLoadedByNameKeepsItsResourcesAndItsApplication) {
    CWinApp program("Program");
    mfc::registerString(900, "Program 900");
    mfc::registerString(901, "Program 901");
    mfc::ui::registerBitmap(15, [] { return pixel(QColor(0, 255, 0)); });
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        HMODULE lib = LoadLibrary("moduleprobe");
        ASSERT_NE(lib, nullptr) << win::lastLoadError();
        auto probe = reinterpret_cast<int (*)(ModuleProbe*)>(GetProcAddress(lib, "ProbeModule"));
        ASSERT_NE(probe, nullptr);
        EXPECT_EQ(AfxGetApp(), &program) << "the library's application object made while it loaded";
        ModuleProbe seen{};
        ASSERT_EQ(probe(&seen), 1);
        EXPECT_STREQ(seen.string900, "Library");
        EXPECT_STREQ(seen.string901, "Program 901") << "falls back to the program's";
        EXPECT_EQ(seen.pixel15, 0xFF0000u);
        EXPECT_TRUE(seen.hasTemplate900);
        EXPECT_EQ(seen.app, &program);
        EXPECT_NE(seen.ownApp, &program);

        EXPECT_EQ(loaded(900), "Program 900");
        EXPECT_EQ(pixel15(), 0x00FF00u);
        EXPECT_EQ(mfc::ui::findDialogTemplate(900), nullptr);
        EXPECT_EQ(loaded(902), "Registered during the call");
        EXPECT_EQ(AfxGetApp(), &program);
        EXPECT_TRUE(FreeLibrary(lib));
        EXPECT_EQ(GetModuleHandle("moduleprobe"), nullptr) << "really unloaded";
        EXPECT_EQ(AfxGetApp(), &program) << "the library's application object is gone with it";
        EXPECT_EQ(loaded(900), "Program 900");
    }
}

}  // namespace
