// Tools that work on PDF files already on disk. OptimisePdf is the last step of every
// report rendering: the file is protected with the installation's PDF password (which the
// document viewer is given) and rewritten in place.
#pragma once

#include "platform/mfc/cstring.h"

#include <vector>

class CSettlementDoc;

// Opens the PDF (with the installation's password when it is protected), protects it with
// that password, drops its named destinations and writes it back under the same path. A file
// that cannot be opened is left as it is; nothing is reported.
void OptimisePdf(CSettlementDoc& doc, CString path);

// In the tools below, true means nothing usable was written: a PDF could not be read, or
// copying its pages, the outline, the header or the write failed. A target that is not
// written stays as it was (the output may be one of the inputs).

// The added PDF's pages appended to the base, written to `output` (which may be the base)
// under the installation's password, with one outline entry at the first added page: the
// title of the added PDF's first outline entry, "" when it has no outline. Without a base
// file, `writeAddedAlone` writes the added PDF alone, protected; otherwise nothing (false).
// An added PDF without pages writes nothing either (false).
bool MergePdfFiles(CSettlementDoc& doc, const CString& base, const CString& added, const CString& output,
                   bool writeAddedAlone);
// The PDFs joined in order into `output` under the installation's
// password, each read once and the result written once. The first keeps its own outline;
// each further one whose first outline entry has a title adds an entry opening its first
// page. Files that cannot be read, after the first, are left out. True when nothing was
// written (an empty list, an unreadable first file, a failure).
bool MergePdfList(const std::vector<CString>& paths, CSettlementDoc& doc, const CString& output);
// The first page of the header PDF (none when `header` is empty) laid over the PDF's first
// page, written to `output` without protection of its own.
bool OverlayPdfHeader(CSettlementDoc& doc, const CString& pdf, const CString& header, const CString& output);
