// How a rendered report files itself: where its PDF goes, its bookmark, which documents
// folder a stored copy joins, and the viewer that shows it. The command that runs a report
// makes one and hands it down; nothing of it is kept in the session.
#pragma once

#include "platform/mfc/cstring.h"

#include <functional>
#include <utility>

class CSettlementDoc;

// Shows a PDF; returns at once. `protectedDocument`: the file carries the installation's
// PDF password.
using ReportViewer = std::function<void(const CString& path, bool protectedDocument)>;
// The viewer for a session, as the program's composition root hands it to a command.
using ReportViewerFor = std::function<ReportViewer(CSettlementDoc& doc)>;

struct ReportFiling {
    ReportFiling() = default;
    ReportFiling(CString path, CString outline = CString(), bool trustReport = false, ReportViewer shownIn = {})
        : pdfPath(std::move(path)), outlineTitle(std::move(outline)), trust(trustReport), viewer(std::move(shownIn)) {}

    // Empty: a scratch-folder name stamped with the local time (EnsureReportPdfPath).
    CString pdfPath;
    // The PDF's root bookmark; empty: none.
    CString outlineTitle;
    // A copy stored in the documents tree goes under the trust reports, not the settlement
    // reports.
    bool trust = false;
    // Empty: nothing is shown.
    ReportViewer viewer;

    // Hands `path` to the viewer, when there is one.
    void Show(const CString& path, bool protectedDocument = true) const {
        if (viewer) viewer(path, protectedDocument);
    }
};
