// The notepad part of the archiving report, apart from the run: the notepad's headers and
// the note writer's declare the same entry type, so no source includes both.
#pragma once

#include "core/report_filing.h"
#include "core/settlement_doc.h"

#include <functional>

struct DATA4;

namespace archive {
void PrintNotepadPart(CSettlementDoc& doc, const ReportFiling& filing, const CString& reference, DATA4* props,
                      const std::function<int(const CString&)>& width);
}  // namespace archive
