// The start of the separate document viewer program on a PDF: the one way the program shows
// a PDF. The viewer is told the file, the documents root, the user's PDF rights and the
// current file's folder on its command line; for a protected document "-passfd:N" names
// the descriptor on which it reads the installation's PDF password (win::readSecret).
#pragma once

#include "core/document_paths.h"  // ReferenceFolderName, the -file value's folder
#include "core/report_filing.h"
#include "platform/mfc/cstring.h"
#include "platform/win/win_types.h"

class CSettlementDoc;

// Bits 7 to 13 of the misc rights word as 0..127 (1 e-mail, 2 print, 4 save a copy).
int ViewerAccessLevel(WORD miscRights);

// The viewer's command line for `path` (empty: an empty line, nothing to open). The program
// path is collapsed on its own, so a program folder on a share keeps its "\\"; every run of
// backslashes in the rest becomes one. No value can end its argument: a value ending in a
// backslash has it doubled inside its quotes, a -docpath or -file value with a blank is
// quoted, and a value holding a double quote gives an empty line (nothing is started).
// `background` adds "-background:1": the viewer shows the document without taking the
// keyboard from the program.
CString DocumentViewerCommandLine(CSettlementDoc& doc, CString path, bool protectedDocument, bool background = false);

// Starts the viewer and returns at once; a viewer that cannot start is not reported.
void StartDocumentViewer(CSettlementDoc& doc, CString path, bool protectedDocument);
// The same with "-background:1".
void StartDocumentViewerInBackground(CSettlementDoc& doc, CString path, bool protectedDocument);
// StartDocumentViewer for the session, as a report filing's viewer.
ReportViewer DocumentViewer(CSettlementDoc& doc);
