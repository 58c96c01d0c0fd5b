// The demo office's settlement file: see demo_file.h.
#include "file/demo_file.h"

#include "core/date_text.h"
#include "core/record_fields.h"
#include "core/reference_settings.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "file/calc_services.h"
#include "file/party_records.h"
#include "file/property_details.h"
#include "file/reference_numbers.h"
#include "platform/win/clock.h"
#include "platform/xbase/xbase.h"

namespace {

// Each index number goes with its own table, props or ledgers, and the two cannot be swapped.
constexpr int kPropsRefIndex = 11;
constexpr int kLedgersRefIndex = 24;

// The reference the New File sheet proposes when it opens.
CString ProposedReference(CSettlementDoc& doc, const ReferenceSettings& settings) {
    // A placeholder needs no look at the tables, so it is returned before one is opened. Elsewhere
    // an empty result means that a table or index could not be opened, or that no number was
    // found.
    if (settings.opening == ReferenceOpening::Placeholder) return settings.placeholder;
    TableHandle props, ledgers, setup;
    if (!OpenIndexedTable(doc, props, kPropsTable, kPropsRefIndex) ||
        !OpenIndexedTable(doc, ledgers, kLedgersTable, kLedgersRefIndex) ||
        OpenTable(doc, setup.Slot(), kSetupTable, 0) != 1)
        return CString();
    // The call needs somewhere to put its counter; only the reference it returns is used.
    int counter = 0;
    return NextReferenceNumber(settings, props.get(), ledgers.get(), setup.get(), "", counter);
}

// One field of the file's record in `table`, as the file's sheets write it.
bool WriteFileFields(CSettlementDoc& doc, int table, const CString& reference,
                     std::initializer_list<std::pair<const char*, CString>> values) {
    // Changes an existing record and never adds one, so the file must have been saved first. It
    // walks the table from the top and writes to the first undeleted record whose REFNUM matches;
    // an empty table or no match gives false.
    TableHandle t;
    if (OpenTable(doc, t.Slot(), table, 0) != 1) return false;
    DATA4* d = t.get();
    const CString key = TrimTrailing(reference);
    for (int rc = d4top(d); rc == r4success && !d4eof(d); rc = d4skip(d, 1)) {
        // Deleted records stay in the table until it is packed and still turn up in the walk.
        // Trailing blanks are trimmed from both sides, since the stored field is padded to its
        // width.
        if (d4deleted(d) || FieldTextTrimmed(d, "REFNUM") != key) continue;
        // Without the lock nothing is written and false is returned.
        if (d4lock(d, d4recNo(d)) != 0) return false;
        for (const auto& [name, value] : values) SetFieldText(d, name, value);
        const bool ok = FlushRecordChecked(d) == 0;
        // The unlock is the left side of the &&, so it runs even when the flush failed, and true
        // needs both to succeed.
        return UnlockAfterWrite(d, !ok) == 0 && ok;
    }
    return false;
}

// Saves one party as the main and first of its side, using the same name for the record and for
// post. There must be no more lines than prior.lines can hold; both calls below pass three.
bool AddDemoParty(CSettlementDoc& doc, file::PartySide side, const CString& name, const CString& greeting,
                  std::initializer_list<const char*> lines) {
    file::PartyRecord party;
    party.name = name;
    party.postalName = name;
    party.greeting = greeting;
    party.main = true;
    party.order = 1;
    int i = 0;
    for (const char* line : lines) party.prior.lines[i++] = line;
    long record = -2;
    return file::SaveParty(doc, side, record, party, file::PartyLayout{}) == file::PartyWrite::Written;
}

}  // namespace

CString WriteDemoFile(CSettlementDoc& doc) {
    const ReferenceSettings settings = ReferenceSettingsFor(doc);
    PropertyDetailsMembers details;
    PropertyRepsMembers reps;
    PropertyBusinessMembers business;
    details.m_bNewFile = reps.m_bNewFile = true;
    details.m_ReferenceNumber = ProposedReference(doc, settings);
    // An empty reference is accepted only when the settings allocate the number during the save.
    if (details.m_ReferenceNumber.IsEmpty() && !settings.AllocatesOnSave()) return CString();
    details.m_Conveyancer = doc.GetUserName(false);
    // The three conveyancer lists run in parallel, so each gets one entry, even where it is blank.
    details.m_ConveyancerNames = {details.m_Conveyancer};
    details.m_ConveyancerFullNames = {""};
    details.m_ConveyancerEmails = {""};
    details.m_StreetNumber = "12";
    details.m_StreetName = "Hay";
    details.m_StreetType = "Street";
    details.m_Suburb = "PERTH";
    details.m_NewPostcode = "6000";
    // The postcode is held as text and as a number, and the two must agree.
    details.m_Postcode = 6000;
    details.m_PropertyAddress = "12 Hay Street, PERTH";
    details.m_SellerName = "J & M Seller";
    details.m_BuyerName = "K Buyer";
    details.m_FileLocation = "Shelf 1";
    if (!RunPropertyDetailsOk(doc, {details, reps, business}, false).closed) return CString();
    // Read only after the save, because the save may have been what allocated the number.
    const CString reference = details.m_ReferenceNumber;

    // 28 days of 86400 seconds is 2,419,200 seconds, which puts settlement four weeks ahead
    // whenever the demo is run.
    const int64_t due = win::nowSeconds() + 28 * 86400;
    // Both records were created by the save above. If the first write fails, the second is not
    // tried.
    if (!WriteFileFields(doc, kPropsTable, reference, {{"P_SETTCOMP", "DEMO"}, {"V_SETTCOMP", "OTHERS"}}) ||
        !WriteFileFields(doc, kCondsTable, reference,
                         {{"SUBFINANCE", "T"}, {"DATESETT", TimeToDbfDate(due)}, {"SALEEXCL", "650000.00"},
                          {"SALEPRICE", "650000.00"}}))
        return CString();
    // The seller and the buyer as the Seller's - Buyer's sheet enters them: letters and
    // statements are addressed from these records, not from the names on the file.
    if (!AddDemoParty(doc, file::PartySide::Sellers, "J & M Seller", "John and Mary", {"7 Kings Park Rd", "WEST PERTH WA 6005", ""}) ||
        !AddDemoParty(doc, file::PartySide::Buyers, "K Buyer", "Kim", {"3 Beach St", "COTTESLOE WA 6011", ""}))
        return CString();
    // The figures follow the contract, as after its sheet's OK.
    RecalculateSettlement(doc, 2, nullptr, nullptr, nullptr, 0);
    // Reached once every write has succeeded; the recalculation's outcome does not alter what is
    // returned.
    return reference;
}
