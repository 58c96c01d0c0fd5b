// The document/view frame: a single-document template makes the document, the main frame
// and its views (here in a static splitter), commands route from the view to the document
// and the frame, idle time updates the panes, and closing the main frame takes the
// document with it and ends the message loop.
#include "platform/mfc/testing/ui_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum : UINT { IDR_TESTFRAME = 9401, ID_TEST_DOCCMD = 32900, ID_TEST_FRAMECMD };

std::vector<std::string>& events() {
    static std::vector<std::string> e;
    return e;
}

class CTestDoc : public CDocument {
    DECLARE_DYNCREATE(CTestDoc)
public:
    ~CTestDoc() override { events().push_back("doc deleted"); }
    BOOL OnNewDocument() override {
        if (!CDocument::OnNewDocument()) return FALSE;
        events().push_back("new document");
        return TRUE;
    }

protected:
    afx_msg void OnDocCommand() { events().push_back("doc command"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
    ON_COMMAND(ID_TEST_DOCCMD, OnDocCommand)
END_MESSAGE_MAP()

class CPaneView : public CView {
    DECLARE_DYNCREATE(CPaneView)
public:
    int updates = 0;
    bool idleSeen = false;
    void OnInitialUpdate() override {
        CView::OnInitialUpdate();
        ++updates;
    }

protected:
    afx_msg LRESULT OnIdleUpdate(WPARAM, LPARAM) {
        idleSeen = true;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CPaneView, CView)
BEGIN_MESSAGE_MAP(CPaneView, CView)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
END_MESSAGE_MAP()

class CMainView : public CPaneView {
    DECLARE_DYNCREATE(CMainView)
};
IMPLEMENT_DYNCREATE(CMainView, CPaneView)

// A form view on a template of its own, with data exchange as a dialog has.
enum : UINT { IDD_TESTFORM = 9402 };
enum : int { IDC_FORM_STATUS = 1700 };
const mfc::ui::DialogTemplateRegistrar kForm(mfc::ui::DialogBuilder(IDD_TESTFORM, "", 0, 0, 182, 209)
                                                 .Style(WS_CHILD | DS_SETFONT)
                                                 .LText("Current File Details", 2695, 28, 4, 70, 8)
                                                 .EditText(IDC_FORM_STATUS, 1, 15, 174, 193, ES_MULTILINE | ES_READONLY));

class CStatusForm : public CFormView {
    DECLARE_DYNCREATE(CStatusForm)
public:
    CStatusForm() : CFormView(IDD_TESTFORM) {}
    CString m_status = "No file open";
    int updates = 0;
    void OnInitialUpdate() override {
        CFormView::OnInitialUpdate();
        ++updates;
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_FORM_STATUS, m_status); }
};
IMPLEMENT_DYNCREATE(CStatusForm, CFormView)

// One row of two columns; the left column split again into two rows.
class CTestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CTestFrame)
public:
    CSplitterWnd outer, inner;
    ~CTestFrame() override { events().push_back("frame deleted"); }

protected:
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* ctx) override {
        if (!outer.CreateStatic(this, 1, 2)) return FALSE;
        if (!outer.CreateView(0, 1, RUNTIME_CLASS(CMainView), CSize(0, 0), ctx)) return FALSE;
        if (!inner.CreateStatic(&outer, 2, 1, WS_CHILD | WS_VISIBLE, outer.IdFromRowCol(0, 0))) return FALSE;
        if (!inner.CreateView(0, 0, RUNTIME_CLASS(CStatusForm), CSize(300, 340), ctx)) return FALSE;
        if (!inner.CreateView(1, 0, RUNTIME_CLASS(CPaneView), CSize(0, 0), ctx)) return FALSE;
        outer.SetColumnInfo(0, 300, 0);
        SetActiveView(static_cast<CView*>(outer.GetPane(0, 1)), FALSE);
        return TRUE;
    }
    afx_msg void OnFrameCommand() { events().push_back("frame command"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
    ON_COMMAND(ID_TEST_FRAMECMD, OnFrameCommand)
END_MESSAGE_MAP()

const mfc::StringTableRegistrar kStrings({{IDR_TESTFRAME, "Frame Test\n\nFrame Test"}});

class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp("Frame Test") {}
};

TEST(FrameTest, TheTemplateMakesTheFrameViewsAndDocumentAndClosingEndsThemAll) {
    mfc::testing::UiDriver ui;
    events().clear();
    CTestApp app;
    auto* tmpl = new CSingleDocTemplate(IDR_TESTFRAME, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame),
                                        RUNTIME_CLASS(CMainView));
    app.AddDocTemplate(tmpl);
    app.OnFileNew();

    auto* frame = dynamic_cast<CTestFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(AfxGetMainWnd(), frame);
    auto* doc = dynamic_cast<CTestDoc*>(frame->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(events(), (std::vector<std::string>{"new document"}));
    CString title;
    frame->GetWindowText(title);
    EXPECT_EQ(title, "Untitled - Frame Test");

    // Three views on the one document, each initialised once.
    auto* mainView = dynamic_cast<CMainView*>(frame->outer.GetPane(0, 1));
    auto* top = dynamic_cast<CStatusForm*>(frame->inner.GetPane(0, 0));
    auto* bottom = dynamic_cast<CPaneView*>(frame->inner.GetPane(1, 0));
    ASSERT_TRUE(mainView && top && bottom);
    int views = 0;
    for (POSITION p = doc->GetFirstViewPosition(); p;) {
        CView* v = doc->GetNextView(p);
        EXPECT_EQ(v->GetDocument(), doc);
        ++views;
    }
    EXPECT_EQ(views, 3);
    EXPECT_EQ(mainView->updates, 1);
    EXPECT_EQ(top->updates, 1);
    EXPECT_EQ(frame->GetActiveView(), mainView);
    // The form's controls came from its template and show its members.
    CString status;
    top->GetDlgItemText(IDC_FORM_STATUS, status);
    EXPECT_EQ(status, "No file open");
    // Position and size convert on their own, as the dialog manager converts them.
    CRect at(1, 15, 0, 0), size(0, 0, 174, 193);
    ::MapDialogRect(top->m_hWnd, &at);
    ::MapDialogRect(top->m_hWnd, &size);
    CRect placed;
    ::GetWindowRect(::GetDlgItem(top->m_hWnd, IDC_FORM_STATUS), &placed);
    top->ScreenToClient(&placed);
    EXPECT_EQ(placed.TopLeft(), at.TopLeft());
    EXPECT_EQ(placed.Size(), size.Size());

    // The splitter's sizes: the left column 300 wide, the top pane 340 high, the rest
    // to the others.
    frame->MoveWindow(0, 0, 900, 700);
    CRect client, left, right, upper;
    frame->GetClientRect(&client);
    frame->outer.GetWindowRect(&left);
    EXPECT_EQ(left.Size(), client.Size());
    frame->inner.GetWindowRect(&left);
    mainView->GetWindowRect(&right);
    top->GetWindowRect(&upper);
    EXPECT_EQ(left.Width(), 300);
    EXPECT_EQ(upper.Height(), 340);
    EXPECT_EQ(right.left - left.right, frame->outer.m_cxSplitter);
    EXPECT_EQ(left.Width() + frame->outer.m_cxSplitter + right.Width(), client.Width());

    // Commands: the active view's document, then the frame.
    frame->SendMessage(WM_COMMAND, ID_TEST_DOCCMD);
    frame->SendMessage(WM_COMMAND, ID_TEST_FRAMECMD);
    EXPECT_EQ(events().back(), "frame command");
    EXPECT_EQ(events()[events().size() - 2], "doc command");

    // Idle time reaches the panes.
    frame->ShowWindow(SW_SHOW);
    ui.RunIdle();
    EXPECT_TRUE(bottom->idleSeen);

    // Closing the main window: the frame, its views and the document go, the loop ends.
    events().clear();
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(events(), (std::vector<std::string>{"frame deleted", "doc deleted"}));
    ui.RunPostedMessages();
    EXPECT_TRUE(ui.QuitRequested());
}

}  // namespace
