// CSessionDocument: the document of the program's single-document template. Making it
// makes the session (CSettlementDoc): the full construction (settings, printers, folders,
// first connection, company database) for the running program, or a bare session where
// the program only shows its window (the screenshot mode). The frame's caption follows the
// session's title.
#pragma once

#include "core/settlement_doc.h"
#include "platform/mfc/ui/afxwin.h"

#include <functional>
#include <memory>

class CSessionDocument : public CDocument {
    DECLARE_DYNCREATE(CSessionDocument)
public:
    CSessionDocument();
    ~CSessionDocument() override;

    CSettlementDoc& Session() { return *m_session; }
    // Copies the session's title to the document (and so to the frame's caption) when it
    // changed.
    void SyncTitle();

    // How the next document makes its session; the default is the full construction with
    // the program's arguments.
    using SessionMaker = std::function<std::unique_ptr<CSettlementDoc>()>;
    static void SetSessionMaker(SessionMaker maker);

    BOOL OnNewDocument() override;
    // The session logs off and stops when the document goes; nothing to save.
    BOOL SaveModified() override { return TRUE; }

private:
    std::unique_ptr<CSettlementDoc> m_session;
};

// The document of the view or frame's active document, or nullptr.
CSessionDocument* SessionDocumentOf(CDocument* doc);
