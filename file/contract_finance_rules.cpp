// The rules of the finance, mortgage and encumbrance pages: see contract_finance_rules.h.
#include "file/contract_finance_rules.h"

#include "core/money.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"

namespace contract {

namespace {

constexpr int kCompanyCodeIndex = 1;

CString Literal(const CString& text) { return CString(xbase::quoteLiteral(text.GetString()).c_str()); }

CString Plain(double value) {
    CString text;
    text.Format("%f", value);
    return text;
}

}  // namespace

CString CompanyCodeQuery(const CString& classLetters, const CString& code) {
    CString classes;
    for (int i = 0; i < classLetters.GetLength(); ++i) {
        if (!classes.IsEmpty()) classes += " .OR. ";
        classes += "CLASS = " + Literal(classLetters.Mid(i, 1));
    }
    // .AND. binds tighter than .OR., so without the brackets the code and DELETED() tests would
    // hold for the last class alone.
    if (classLetters.GetLength() > 1) classes = "(" + classes + ")";
    CString key;
    key.Format("%-6s", code.GetString());
    return classes + " .AND. CODE = " + Literal(key) + " .AND. .NOT. DELETED()";
}

CompanyNameLookup::CompanyNameLookup(CSettlementDoc& doc) : m_doc(doc) {
    if (OpenTable(doc, m_table.Slot(), kCompanyTable, 0) != 1) {
        m_table.Close();
        return;
    }
    // A table whose index did not open is closed as well: an empty handle is the one sign of
    // failure that operator bool and Find test.
    INDEX4* index = nullptr;
    if (OpenIndex(doc, m_table.get(), &index, kCompanyCodeIndex) != 1) m_table.Close();
}

bool CompanyNameLookup::Find(const CString& classLetters, const CString& code, CString& name) {
    if (!m_table) return false;
    bool found = false;
    if (RELATE4* relation = relate4init(m_table.get())) {
        if (relate4querySet(relation, CompanyCodeQuery(classLetters, code)) == 0 &&
            relate4top(relation) == r4success) {
            name = FieldTextTrimmed(m_table.get(), "NAME");
            found = true;
        }
        relate4free(relation, 0);
    }
    // Clears the engine's error code after a failed query too, so that it does not carry over into
    // the next call on the shared engine.
    error4set(m_doc.m_engine, 0);
    return found;
}

// When a fee of 110 splits into 100 net and 10 GST, the texts become 100.000000, 10.000000 and
// 110.000000.
double SplitDischargeFee(DischargeFee& f, const CString& officeGstCode) {
    const char letter = f.taxCode.IsEmpty() ? ' ' : f.taxCode[0];
    const double fee = ParseAmount(f.fee);
    double gst = 0;
    const double net = SplitGst(fee, letter, gst);
    // The fee kept below no longer contains GST. An inclusive code left beside it would make the
    // next split take GST out a second time.
    if (!AmountsEqual(net, fee)) f.taxCode = officeGstCode;
    f.fee = Plain(net);
    f.gst = Plain(gst);
    f.feeWithGst = Plain(gst + net);
    return net;
}

}  // namespace contract
