// RTF in and out of a text document (the rich edit control's EM_STREAMIN and EM_STREAMOUT).
#pragma once

#include "platform/mfc/cstring.h"

#include <QFont>

#include <string>

class QTextCursor;
class QTextDocument;

namespace mfc::ui {

// The characters from..to of the document (to excluded) as RTF; base is the control's font.
CString writeRtf(const QTextDocument& doc, const QFont& base, int from, int to);
// Inserts RTF bytes at the cursor, in base's size where the bytes set none; false, with
// nothing inserted, when the bytes are not RTF.
bool readRtf(const std::string& bytes, QTextCursor& cursor, const QFont& base);

}  // namespace mfc::ui
