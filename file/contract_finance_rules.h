// The rules the finance, mortgage and encumbrance pages of the Contract Details sheet share,
// without windows: a company's name for a typed code, and the split of a discharge fee into
// the fee without GST, its GST and the fee with GST.
#pragma once

#include "core/record_fields.h"
#include "platform/mfc/cstring.h"

class CSettlementDoc;

namespace contract {

// The company query of a code among class letters: one letter gives
//   CLASS = "B" .AND. CODE = "ABC   " .AND. .NOT. DELETED()
// several give (CLASS = "B" .OR. CLASS = "E") in its place. The code is left-justified to
// six characters ("%-6s", a longer one is not cut) and made a literal, so a typed quote
// cannot change what the query selects.
CString CompanyCodeQuery(const CString& classLetters, const CString& code);

// The company table (0) on its code index (1) for the time the lookup lives; the opener
// reports a table or index it cannot open, and the lookup then finds nothing.
class CompanyNameLookup {
public:
    explicit CompanyNameLookup(CSettlementDoc& doc);
    explicit operator bool() const { return static_cast<bool>(m_table); }
    // True, with the NAME (trailing blanks removed) of the first live company of one of the
    // classes with the code; false when there is none or the table is not open.
    bool Find(const CString& classLetters, const CString& code, CString& name);

private:
    CSettlementDoc& m_doc;
    TableHandle m_table;
};

// A discharge fee and its GST as a page holds them: money texts ("%f" once split).
struct DischargeFee {
    CString fee;
    CString gst;
    CString feeWithGst;
    CString taxCode;  // one letter, " " for none
};

// Splits the fee under its tax code (a blank or empty code: no GST): the fee becomes the
// amount without GST, the GST and the fee with GST follow, each "%f". A fee typed with its
// GST in it (an inclusive code) takes the office's GST code. Returns the fee without GST.
double SplitDischargeFee(DischargeFee& fee, const CString& officeGstCode);

}  // namespace contract
