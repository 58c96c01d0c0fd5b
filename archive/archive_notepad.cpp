// The notepad part of the archiving report: see archive_notepad.h.
#include "archive/archive_notepad.h"

#include "file/ui/notepad_ui.h"

namespace archive {

void PrintNotepadPart(CSettlementDoc& doc, const ReportFiling& filing, const CString& reference, DATA4* props,
                      const std::function<int(const CString&)>& width) {
    // A caller without a device context measures a line by its characters.
    const auto measure = width ? width : [](const CString& s) { return s.GetLength() * 7; };
    PrintArchiveNotepad(doc, filing, reference, props, measure);
}

}  // namespace archive
