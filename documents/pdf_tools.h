// Tools that work on PDF files already on disk. OptimisePdf is the last step of every
// report rendering: the file is protected with the installation's PDF password (which the
// document viewer is given) and rewritten in place.
#pragma once

#include "platform/mfc/cstring.h"

class CSettlementDoc;

// Opens the PDF (with the installation's password when it is protected), protects it with
// that password, drops its named destinations and writes it back under the same path. A file
// that cannot be opened is left as it is; nothing is reported.
void OptimisePdf(CSettlementDoc& doc, CString path);

// The added PDF's pages appended to the base, written to `output` (which may be the base)
// under the installation's password, with one outline entry at the first added page when the
// added PDF's outline has a title. Without a base file, `writeAddedAlone` writes the added PDF
// alone, protected; otherwise nothing. True when a PDF cannot be read.
bool MergePdfFiles(CSettlementDoc& doc, const CString& base, const CString& added, const CString& output,
                   bool writeAddedAlone);
// The first page of the header PDF (none when `header` is empty) laid over the PDF's first
// page, written to `output` without protection of its own. True when a PDF cannot be read.
bool OverlayPdfHeader(CSettlementDoc& doc, const CString& pdf, const CString& header, const CString& output);
