// "Print Property Report" (form 128): every record of the current files' props table with
// its reference, conveyancer, seller, buyer and property address, in reference, seller or
// buyer order, closed by the number of files. No selection and no extract: the props table
// is read in the order of an index. The seller and buyer orders read the user's own sort
// index "\vededove\x_%s.mdx" (rebuilt by each run), so two stations never rebuild one file.
#pragma once

#include "reports/report_frame.h"

class GridReport;

namespace reports {

enum PropertiesOrder { kReferenceOrder = 0, kSellerOrder = 1, kBuyerOrder = 2 };

// "\vededove\x_%s.mdx" of the user's name without its trailing digit.
CString PropertiesSortIndexFile(const CSettlementDoc& doc);
// The report of every props record in the order; Stopped when props, its index or the sort
// index did not open (the openers have said so), Nothing for an empty table.
RunOutcome FillPropertiesReport(CSettlementDoc& doc, int order, GridReport& report);

}  // namespace reports
