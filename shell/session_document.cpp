// The template's document and the session it owns.
#include "shell/session_document.h"

#include "core/session_lifecycle.h"

namespace {

// A local static is built on first use, so it is ready however early a maker is set or a document
// is made.
CSessionDocument::SessionMaker& Maker() {
    static CSessionDocument::SessionMaker maker;
    return maker;
}

// Runs while the document is being constructed, so a maker must be set before that. Without an
// application object the start-up data keeps its default argument count.
std::unique_ptr<CSettlementDoc> MakeSession() {
    if (Maker()) return Maker()();
    SessionStartup startup;
    if (CWinApp* app = AfxGetApp()) startup.argumentCount = static_cast<int>(app->m_args.size());
    return std::make_unique<CSettlementDoc>(startup);
}

}  // namespace

IMPLEMENT_DYNCREATE(CSessionDocument, CDocument)

CSessionDocument::CSessionDocument() : m_session(MakeSession()) {}

CSessionDocument::~CSessionDocument() = default;

// Affects only documents made afterwards; an empty function brings back the default construction.
void CSessionDocument::SetSessionMaker(SessionMaker maker) { Maker() = std::move(maker); }

BOOL CSessionDocument::OnNewDocument() {
    if (!CDocument::OnNewDocument()) return FALSE;
    SyncTitle();
    return TRUE;
}

void CSessionDocument::SyncTitle() {
    const CString title = m_session->GetTitle();
    if (title != GetTitle()) SetTitle(title);
}

CSessionDocument* SessionDocumentOf(CDocument* doc) { return DYNAMIC_DOWNCAST(CSessionDocument, doc); }
