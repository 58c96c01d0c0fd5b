// The dialogs of later folders: see party_services.h.
#include "parties/party_services.h"

#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/xbase/xbase.h"

#include <utility>

namespace parties {

namespace {

// Keeps the program's single set of party services, created on first use and reached by both the
// setter and the getter through this one function. Separately, it proposes a postal address for
// the current file, from its property record if that has both postcode and suburb, otherwise by
// splitting the document's property summary.
PartyServices& Installed() {
    static PartyServices services;
    return services;
}

}  // namespace

// After the swap the parameter holds the previous set, so a caller can keep it and put it back
// later.
PartyServices SetPartyServices(PartyServices services) {
    std::swap(Installed(), services);
    return services;
}

const PartyServices& GetPartyServices() { return Installed(); }

AustPostAddress ProposeAustPostAddress(CSettlementDoc& doc) {
    constexpr int kPropsRefRow = 11;
    AustPostAddress address;
    bool fromProps = false;
    TableHandle props;
    const CString key = doc.GetCurrentRefNumKey();
    // Trim works on a copy because the seek needs the key with its blanks.
    if (!CString(key).Trim().IsEmpty() && OpenIndexedTable(doc, props, kPropsTable, {kPropsRefRow}) &&
        d4seek(props.get(), key) == r4success) {
        DATA4* p = props.get();
        const CString postcode = FieldTextTrimmed(p, "NEWPOST"), suburb = FieldTextTrimmed(p, "SUBURB");
        if (!postcode.IsEmpty() && !suburb.IsEmpty()) {
            const CString category = FieldTextTrimmed(p, "UCATEGORY"), unit = FieldTextTrimmed(p, "UNITNUM");
            if (!category.IsEmpty()) address.address += category + " ";
            if (!unit.IsEmpty()) address.address += unit + ", ";
            address.address += FieldTextTrimmed(p, "STREETNUM") + " " + FieldTextTrimmed(p, "STREETNAME") + " " +
                               FieldTextTrimmed(p, "STREETTYPE");
            address.suburb = suburb;
            address.postcode = postcode;
            fromProps = true;
        }
    }
    // Clears any error code the open or seek left, so it does not carry into later engine calls.
    error4set(doc.m_engine, 0);
    props.Close();
    if (!fromProps) {
        CString summary = TrimTrailing(doc.GetPropertyAddress());
        // "Prop : 12 Hay Street PERTH" splits at its last blank into suburb "PERTH" and address
        // "12 Hay Street"; without a blank, the whole text becomes the suburb.
        const int blank = summary.ReverseFind(' ');
        address.suburb = blank >= 0 ? summary.Mid(blank + 1) : summary;
        // The text before the suburb, less the blank before it.
        address.address = blank > 0 ? summary.Left(blank) : CString();
        address.address.Replace("Prop : ", "");
        address.postcode = doc.GetPropertyPostcode();
    }
    return address;
}

}  // namespace parties
