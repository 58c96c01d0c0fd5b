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
