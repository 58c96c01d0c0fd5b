// The multiple-document frame: each document opened gets a document window of its own, the
// newest active; commands go to the active one's document; closing the active window shows
// its right-hand neighbour, else the one before; closing the main frame takes every document.
#include "platform/mfc/testing/ui_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum : UINT { IDR_MDIFRAME = 9411, IDR_MDIDOC = 9412, ID_TEST_WHICH = 32910 };

std::vector<std::string>& said() {
    static std::vector<std::string> s;
    return s;
}

class CNamedDoc : public CDocument {
    DECLARE_DYNCREATE(CNamedDoc)
public:
    ~CNamedDoc() override { said().push_back("deleted " + GetTitle().str()); }

protected:
    afx_msg void OnWhich() { said().push_back("command " + GetTitle().str()); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CNamedDoc, CDocument)
BEGIN_MESSAGE_MAP(CNamedDoc, CDocument)
    ON_COMMAND(ID_TEST_WHICH, OnWhich)
END_MESSAGE_MAP()

class CPlainView : public CView {
    DECLARE_DYNCREATE(CPlainView)
};
IMPLEMENT_DYNCREATE(CPlainView, CView)

class CCountingFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CCountingFrame)
public:
    int changes = 0;
    void OnMDIChildrenChanged() override { ++changes; }
};
IMPLEMENT_DYNCREATE(CCountingFrame, CMDIFrameWnd)

const mfc::StringTableRegistrar kStrings({{IDR_MDIFRAME, "Tabs Test"}, {IDR_MDIDOC, "\nDoc\nDoc"}});

class CTabsApp : public CWinApp {
public:
    CTabsApp() : CWinApp("Tabs Test") {}
};

TEST(MdiFrame, EachDocumentHasAWindowAndClosingOneShowsItsNeighbour) {
    mfc::testing::UiDriver ui;
    said().clear();
    CTabsApp app;
    auto* tmpl = new CMultiDocTemplate(IDR_MDIDOC, RUNTIME_CLASS(CNamedDoc), RUNTIME_CLASS(CMDIChildWnd),
                                       RUNTIME_CLASS(CPlainView));
    app.AddDocTemplate(tmpl);
    auto* frame = new CCountingFrame;
    ASSERT_TRUE(frame->LoadFrame(IDR_MDIFRAME));
    app.m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOW);
    frame->MoveWindow(0, 0, 800, 600);

    std::vector<CMDIChildWnd*> windows;
    for (const char* name : {"A.pdf", "B.pdf", "C.pdf"}) {
        CDocument* doc = tmpl->OpenDocumentFile(name);
        ASSERT_NE(doc, nullptr);
        windows.push_back(frame->MDIGetActive());
        EXPECT_EQ(frame->GetActiveDocument(), doc);
    }
    ASSERT_EQ(frame->MDIChildren(), windows);
    EXPECT_GE(frame->changes, 3);
    CString title;
    frame->GetWindowText(title);
    EXPECT_EQ(title, "C.pdf - Tabs Test");
    // Only the active window shows, over the whole client area.
    CRect client, shown;
    ::GetClientRect(frame->m_hWndMDIClient, &client);
    windows[2]->GetWindowRect(&shown);
    EXPECT_EQ(shown.Size(), client.Size());
    EXPECT_TRUE(windows[2]->IsWindowVisible());
    EXPECT_FALSE(windows[0]->IsWindowVisible());

    frame->MDIActivate(windows[1]);
    frame->SendMessage(WM_COMMAND, ID_TEST_WHICH);
    EXPECT_EQ(said().back(), "command B.pdf");
    frame->MDINext();
    EXPECT_EQ(frame->MDIGetActive(), windows[2]);
    frame->MDINext();
    EXPECT_EQ(frame->MDIGetActive(), windows[0]);
    frame->MDIPrev();
    EXPECT_EQ(frame->MDIGetActive(), windows[2]);

    // B closed while active: C, on its right, comes; then C closed: A, the one before.
    frame->MDIActivate(windows[1]);
    windows[1]->SendMessage(WM_CLOSE);
    EXPECT_EQ(said().back(), "deleted B.pdf");
    EXPECT_EQ(frame->MDIGetActive(), windows[2]);
    windows[2]->SendMessage(WM_CLOSE);
    EXPECT_EQ(frame->MDIGetActive(), windows[0]);
    EXPECT_TRUE(windows[0]->IsWindowVisible());
    frame->SendMessage(WM_COMMAND, ID_TEST_WHICH);
    EXPECT_EQ(said().back(), "command A.pdf");
    POSITION p = tmpl->GetFirstDocPosition();
    EXPECT_EQ(tmpl->GetNextDoc(p)->GetTitle(), "A.pdf");
    EXPECT_EQ(p, nullptr);

    // The main frame closed: every document goes with it.
    frame->SendMessage(WM_CLOSE);
    ui.RunPostedMessages();
    EXPECT_EQ(said().back(), "deleted A.pdf");
    EXPECT_EQ(tmpl->GetFirstDocPosition(), nullptr);
}

}  // namespace
