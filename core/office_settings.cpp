// The office settings record: see office_settings.h.
#include "core/office_settings.h"

#include "core/record_fields.h"
#include "core/table_access.h"
#include "platform/xbase/xbase.h"

#include <iterator>
#include <strings.h>

namespace {
using K = SettingKind;
using P = SettingsPage;
}  // namespace

// Widths the installed tables leave open follow the added fields: amounts N 10.2, rates
// typed with three decimals N 10.3, days N 3, codes C 1, flags L 1, list indexes N 2.
const OfficeSettingField OfficeSettingsFields[] = {
    // Page "Business Info".
    {"RATEMANA", K::kTrimmedText, P::kBusinessInfo, "Manager's Name", 'C', 40, 0},
    {"RATELEGAL1", K::kTrimmedText, P::kBusinessInfo, "Legal Entity Desc.", 'C', 60, 0},
    {"RATELEGAL2", K::kTrimmedText, P::kBusinessInfo, "Legal Entity Desc.", 'C', 60, 0},
    {"RATELEGAL3", K::kTrimmedText, P::kBusinessInfo, "Legal Entity Desc.", 'C', 60, 0},
    {"RateLTOB", K::kTrimmedText, P::kBusinessInfo, "L.T.O. Box Number", 'C', 20, 0},
    {"RateLTOA", K::kTrimmedText, P::kBusinessInfo, "L.T.O. Search Account #", 'C', 20, 0},
    {"RateSTDB", K::kTrimmedText, P::kBusinessInfo, "S.R.D. Box Number", 'C', 20, 0},
    {"RateEnqN", K::kTrimmedText, P::kBusinessInfo, "Agents ID Code", 'C', 20, 0},
    {"RateGSTC", K::kCode, P::kBusinessInfo, "Standard GST", 'C', 1, 0},
    {"RateABN", K::kTrimmedText, P::kBusinessInfo, "ABN", 'C', 20, 0},
    {"RateGSTAF", K::kFlag, P::kBusinessInfo, "Apportion GST on Sett. Fees based on Open Date and Adjustment Date", 'L', 1, 0},
    {"RateDaAg", K::kFlag, P::kBusinessInfo, "Daily Agenda Settings - Display all user's files", 'L', 1, 0},
    {"RateDaMo", K::kFlag, P::kBusinessInfo, "Move Entries", 'L', 1, 0},
    {"RateBalaF", K::kFlag, P::kBusinessInfo, "Separate Settlement Fees && Disbursements on Balance Sheet", 'L', 1, 0},
    {"RateBalaG", K::kFlag, P::kBusinessInfo, "Separate GST on Fees && Disbursements on Balance Sheet", 'L', 1, 0},
    {"SEPGSTONFE", K::kFlag, P::kBusinessInfo, "Show GSTof Settlement Fees Seperate on Balance Sheet", 'L', 1, 0},
    {"SPLITDISB", K::kFlag, P::kBusinessInfo, "Seperate All Disbursements on Balance Sheet", 'L', 1, 0},
    {"SEPPETTIES", K::kFlag, P::kBusinessInfo, "Seperate Postage && Pettties on Balance Sheet", 'L', 1, 0},
    {"RateRete", K::kFlag, P::kBusinessInfo, "Ask for Retention for Cost && Disbursements (Default)", 'L', 1, 0},
    {"RateCred", K::kFlag, P::kBusinessInfo, "Buyer's Agent to pay Rates when not acting for both", 'L', 1, 0},
    {"RateSDDy", K::kDays, P::kBusinessInfo, "Number of Days before Stamp Duty Assessment is Due", 'N', 3, 0},
    {"RateVFDy", K::kDays, P::kBusinessInfo, "Number of Days before Buyer's Title to be searched", 'N', 3, 0},
    {"RateTCDy", K::kDays, P::kBusinessInfo, "Number of Days before Settlement to check Termite Cert.", 'N', 3, 0},
    {"RateLDAY", K::kDays, P::kBusinessInfo, "Number of Days Before Final Assessment Date", 'N', 3, 0},
    // Page "Defaults".
    {"RateDisc", K::kPercent, P::kDefaults, "Default Discount", 'N', 10, 2},
    {"RatePena", K::kPercent, P::kDefaults, "Penalties Rate", 'N', 10, 2},
    {"RateSEnq", K::kAmount, P::kDefaults, "Default LA Enq.", 'N', 10, 2},
    {"RateSEnqC", K::kCode, P::kDefaults, "Default LA Enq.", 'C', 1, 0},
    {"RateRFees", K::kAmount, P::kDefaults, "Related Parties $", 'N', 10, 2},
    {"RateRFeesC", K::kCode, P::kDefaults, "Related Parties $", 'C', 1, 0},
    {"RateRPett", K::kAmount, P::kDefaults, "R.P. Searches $", 'N', 10, 2},
    {"RateRPettC", K::kCode, P::kDefaults, "R.P. Searches $", 'C', 1, 0},
    {"RateVSFee", K::kAmount, P::kDefaults, "Seller Strata +$", 'N', 10, 2},
    {"RatePSFee", K::kAmount, P::kDefaults, "Purch. Strata +$", 'N', 10, 2},
    {"RateVSFe2", K::kAmount, P::kDefaults, "Seller Str GST+$", 'N', 10, 2},
    {"RatePSFe2", K::kAmount, P::kDefaults, "Purch. Str GST +$", 'N', 10, 2},
    {"RateVPett", K::kAmount, P::kDefaults, "Seller Searches", 'N', 10, 2},
    {"RateVPettC", K::kCode, P::kDefaults, "Seller Searches", 'C', 1, 0},
    {"RateVBCFee", K::kAmount, P::kDefaults, "Seller Bank Chq", 'N', 10, 2},
    {"RateVBCFeC", K::kCode, P::kDefaults, "Seller Bank Chq", 'C', 1, 0},
    {"RateVPost", K::kAmount, P::kDefaults, "Seller Postage", 'N', 10, 2},
    {"RateVPostC", K::kCode, P::kDefaults, "Seller Postage", 'C', 1, 0},
    {"RateVPhon", K::kAmount, P::kDefaults, "Seller Phone", 'N', 10, 2},
    {"RateVPhonC", K::kCode, P::kDefaults, "Seller Phone", 'C', 1, 0},
    {"RateVPhot", K::kAmount, P::kDefaults, "Seller Photocpy", 'N', 10, 2},
    {"RateVPhotC", K::kCode, P::kDefaults, "Seller Photocpy", 'C', 1, 0},
    {"RateVBAD", K::kAmount, P::kDefaults, "Seller BAD Tax", 'N', 10, 2},
    {"Ratevcou", K::kAmount, P::kDefaults, "Seller Courier", 'N', 10, 2},
    {"Ratevcouc", K::kCode, P::kDefaults, "Seller Courier", 'C', 1, 0},
    {"RatePPett", K::kAmount, P::kDefaults, "Buyer Searches", 'N', 10, 2},
    {"RatePPettC", K::kCode, P::kDefaults, "Buyer Searches", 'C', 1, 0},
    {"RatePBCFee", K::kAmount, P::kDefaults, "Buyer Bank Chq", 'N', 10, 2},
    {"RatePBCFeC", K::kCode, P::kDefaults, "Buyer Bank Chq", 'C', 1, 0},
    {"RatePPost", K::kAmount, P::kDefaults, "Buyer Postage", 'N', 10, 2},
    {"RatePPostC", K::kCode, P::kDefaults, "Buyer Postage", 'C', 1, 0},
    {"RatePPhon", K::kAmount, P::kDefaults, "Buyer Phone", 'N', 10, 2},
    {"RatePPhonC", K::kCode, P::kDefaults, "Buyer Phone", 'C', 1, 0},
    {"RatePPhot", K::kAmount, P::kDefaults, "Buyer Photocpy", 'N', 10, 2},
    {"RatePPhotC", K::kCode, P::kDefaults, "Buyer Photocpy", 'C', 1, 0},
    {"RatePBAD", K::kAmount, P::kDefaults, "Buyer BAD Tax", 'N', 10, 2},
    {"Ratepcou", K::kAmount, P::kDefaults, "Buyer Courier", 'N', 10, 2},
    {"Ratepcouc", K::kCode, P::kDefaults, "Buyer Courier", 'C', 1, 0},
    {"RateVEnq", K::kFlag, P::kDefaults, "Seller Enquiry Fee", 'L', 1, 0},
    {"RatePEnq", K::kFlag, P::kDefaults, "Buyer Enquiry Fee", 'L', 1, 0},
    {"RateDisbF", K::kFlag, P::kDefaults, "Auto fill in Actual Disbursements with default values", 'L', 1, 0},
    {"RateFID", K::kPercent, P::kDefaults, "F.I.D. Tax Rate %", 'N', 10, 3},
    {"RateFIDVP", K::kLetter, P::kDefaults, "Acting for both charge", 'C', 1, 0},
    // Page "Tax && Fees".
    {"RateStPr0", K::kAmount, P::kTaxAndFees, "Residence Con 1 $", 'N', 10, 2},
    {"RateStRa0", K::kPercent, P::kTaxAndFees, "Residence Rate 1 %", 'N', 10, 3},
    {"RateStPr", K::kAmount, P::kTaxAndFees, "Residence Con 2 $", 'N', 10, 2},
    {"RateStRa", K::kPercent, P::kTaxAndFees, "Residence Rate 2 %", 'N', 10, 3},
    {"RateStPV", K::kAmount, P::kTaxAndFees, "Vacant Lot Price $", 'N', 10, 2},
    {"RateStP26", K::kAmount, P::kTaxAndFees, "+26th Para Price $", 'N', 10, 2},
    {"RateFHOS", K::kAmount, P::kTaxAndFees, "FHOS Discount $", 'N', 10, 2},
    {"RateStPc", K::kPercent, P::kTaxAndFees, "Chattels Rate %", 'N', 10, 3},
    {"RateMRIT", K::kPercent, P::kTaxAndFees, "M.R.I. Tax Rate %", 'N', 10, 3},
    {"RateLTax", K::kAmount, P::kTaxAndFees, "Minimum Taxable $", 'N', 10, 2},
    {"RateTaxE", K::kAmount, P::kTaxAndFees, "Enquiry Fee $", 'N', 10, 2},
    {"RateTaxC", K::kCode, P::kTaxAndFees, "Enquiry Fee $", 'C', 1, 0},
    {"RateLTaxAd", K::kFlag, P::kTaxAndFees, "Paid by Seller only (Default)", 'L', 1, 0},
    {"RateWAWA", K::kAmount, P::kTaxAndFees, "Enquiry Fee", 'N', 10, 2},
    {"RateWAWAC", K::kCode, P::kTaxAndFees, "Enquiry Fee", 'C', 1, 0},
    {"RateWAWAM", K::kAmount, P::kTaxAndFees, "BWB Meter Reading", 'N', 10, 2},
    {"RateWAWAMC", K::kCode, P::kTaxAndFees, "BWB Meter Reading", 'C', 1, 0},
    {"RateWAWAS", K::kAmount, P::kTaxAndFees, "BWB Enquiry Fee", 'N', 10, 2},
    {"RateWAWASC", K::kCode, P::kTaxAndFees, "BWB Enquiry Fee", 'C', 1, 0},
    {"RATEAQWM", K::kAmount, P::kTaxAndFees, "Aqwest Meter Reading", 'N', 10, 2},
    {"RATEAQWMC", K::kCode, P::kTaxAndFees, "Aqwest Meter Reading", 'C', 1, 0},
    {"RATEAQW", K::kAmount, P::kTaxAndFees, "Aqwest Enquiry Fee", 'N', 10, 2},
    {"RATEAQWC", K::kCode, P::kTaxAndFees, "Aqwest Enquiry Fee", 'C', 1, 0},
    {"RateSeaN", K::kAmount, P::kTaxAndFees, "Title/Plan/Diag", 'N', 10, 2},
    {"RateSeaNC", K::kCode, P::kTaxAndFees, "Title/Plan/Diag", 'C', 1, 0},
    {"RateSeaE", K::kAmount, P::kTaxAndFees, "Find Vol/Fol #", 'N', 10, 2},
    {"RateSeaEC", K::kCode, P::kTaxAndFees, "Find Vol/Fol #", 'C', 1, 0},
    {"RateSeaP", K::kAmount, P::kTaxAndFees, "Document Search", 'N', 10, 2},
    {"RateSeaPC", K::kCode, P::kTaxAndFees, "Document Search", 'C', 1, 0},
    {"RateSeaF", K::kAmount, P::kTaxAndFees, "Extra Fax/Urg", 'N', 10, 2},
    {"RateSeaFC", K::kCode, P::kTaxAndFees, "Extra Fax/Urg", 'C', 1, 0},
    {"RateSeaC", K::kAmount, P::kTaxAndFees, "Check Search", 'N', 10, 2},
    {"RateSeaCC", K::kCode, P::kTaxAndFees, "Check Search", 'C', 1, 0},
    {"RateDolaE", K::kAmount, P::kTaxAndFees, "DOLA Enq Fee", 'N', 10, 2},
    {"RateDolaC", K::kCode, P::kTaxAndFees, "DOLA Enq Fee", 'C', 1, 0},
    {"RateNom", K::kAmount, P::kTaxAndFees, "Nom/Sub Purchaser Charge", 'N', 10, 2},
    {"RateCl42", K::kAmount, P::kTaxAndFees, "WAPC Clause 42 Fee", 'N', 10, 2},
    {"RateCl42C", K::kCode, P::kTaxAndFees, "WAPC Clause 42 Fee", 'C', 1, 0},
    {"RateDlC42", K::kAmount, P::kTaxAndFees, "DLI Clause 42 Fee", 'N', 10, 2},
    {"RateDLC42C", K::kCode, P::kTaxAndFees, "DLI Clause 42 Fee", 'C', 1, 0},
    {"Ratecomps", K::kAmount, P::kTaxAndFees, "Company Search", 'N', 10, 2},
    {"Ratecompc", K::kCode, P::kTaxAndFees, "Company Search", 'C', 1, 0},
    {"RATESTRAD", K::kAmount, P::kTaxAndFees, "Strata Enquiry Fee", 'N', 10, 2},
    {"Ratestradc", K::kCode, P::kTaxAndFees, "Strata Enquiry Fee", 'C', 1, 0},
    {"RateChgC42", K::kFlag, P::kTaxAndFees, "Always Charge Clause 42", 'C', 1, 0},
    // Page "Settings".
    {"RateCopy", K::kText, P::kSettings, "Number of Copies", 'C', 3, 0},
    {"RateView", K::kFlag, P::kSettings, "Close Documents After Printing", 'L', 1, 0},
    {"RateEdit", K::kFlag, P::kSettings, "Edit Before Printing", 'L', 1, 0},
    {"RateChBa", K::kDays, P::kSettings, "Days prior to Settlement that Cheque is required - Bank", 'N', 3, 0},
    {"RateChPe", K::kDays, P::kSettings, "Personal", 'N', 3, 0},
    {"RateEnve", K::kFlag, P::kSettings, "When Sending Certificate of Title, is Special Envelope Used", 'L', 1, 0},
    {"RateEnvP", K::kFlag, P::kSettings, "When Sending documents to a client, is Prepaid Envelope Used", 'L', 1, 0},
    {"RateOrdM", K::kFlag, P::kSettings, "When Printing from the Order Book, mark Orders as ordered (Default)", 'L', 1, 0},
    {"RateOrdD", K::kFlag, P::kSettings, "When Printing from the Order Book, delete marked orders (Default)", 'L', 1, 0},
    {"RateLQuo", K::kTrimmedText, P::kSettings, "Quote Letter", 'C', 128, 0},
    {"RateRankAL", K::kChoice, P::kSettings, "Auto Fill Postal Name", 'N', 2, 0},
    {"RateRankBL", K::kChoice, P::kSettings, "Auto Fill Greeting", 'N', 2, 0},
    {"RateRankCL", K::kText, P::kSettings, "Days", 'C', 3, 0},
    {"AGENDAREM", K::kDays, P::kSettings, "Default Agenda Reminder", 'N', 2, 0},
    {"RateRankAT", K::kDays, P::kSettings, "Default Agenda Reminder", 'N', 3, 0},
    {"RateRankBT", K::kText, P::kSettings, "Days", 'C', 3, 0},
    {"RateRankCT", K::kText, P::kSettings, "Days", 'C', 3, 0},
    {"RateCMSDCV", K::kText, P::kSettings, "Default Class - Seller", 'C', 2, 0},
    {"RateCMSDCP", K::kText, P::kSettings, "Default Class - Purchaser", 'C', 2, 0},
    {"RateCMSArc", K::kFlag, P::kSettings, "Automatic Linking of Client to Company File", 'L', 1, 0},
    // On no page: the GST date, then the fields only start-up adds that no page shows.
    {"RATEGSTD", K::kDate, P::kNone, "", 'D', 8, 0},
    {"RATESPARE1", K::kAmount, P::kNone, "", 'N', 10, 2},
    {"RATESPARE2", K::kAmount, P::kNone, "", 'N', 10, 2},
    {"ADDCLIENT", K::kFlag, P::kNone, "", 'L', 1, 0},
    {"SAVEDOCS", K::kFlag, P::kNone, "", 'L', 1, 0},
    {"RATECH1", K::kDays, P::kNone, "", 'N', 3, 0},
    {"RATECH2", K::kDays, P::kNone, "", 'N', 3, 0},
    {"RATECH3", K::kDays, P::kNone, "", 'N', 3, 0},
    {"RATECH4", K::kDays, P::kNone, "", 'N', 3, 0},
    {"RATECH5", K::kDays, P::kNone, "", 'N', 3, 0},
    {"RATECH6", K::kDays, P::kNone, "", 'N', 3, 0},
    {"RATECH7", K::kDays, P::kNone, "", 'N', 3, 0},
    {"RATECH8", K::kDays, P::kNone, "", 'N', 3, 0},
    {"RATECH9", K::kDays, P::kNone, "", 'N', 3, 0},
    {"RATECH10", K::kDays, P::kNone, "", 'N', 3, 0},
    {"AGENDA1", K::kDays, P::kNone, "", 'N', 3, 0},
    {"AGENDA2", K::kDays, P::kNone, "", 'N', 3, 0},
    {"AGENDA3", K::kDays, P::kNone, "", 'N', 3, 0},
    {"AGENDA4", K::kDays, P::kNone, "", 'N', 3, 0},
    {"PHELDTOT", K::kAmount, P::kNone, "", 'N', 11, 2},
    {"VHELDTOT", K::kAmount, P::kNone, "", 'N', 11, 2},
};
// The count is derived from the table, so a row can be added or removed above without touching a
// number here, and the search in FindOfficeSettingField follows along.
const int kOfficeSettingsFieldCount = int(std::size(OfficeSettingsFields));

// Finds the definition by a linear search that ignores case, because the names above mix styles
// such as "RATELEGAL1" and "RateLTOB". A null or unknown name gives null, which callers must test
// for. The first match wins, so a second row with the same name in other letters would never be
// reached.
const OfficeSettingField* FindOfficeSettingField(const char* name) {
    if (!name) return nullptr;
    for (int i = 0; i < kOfficeSettingsFieldCount; ++i)
        if (strcasecmp(OfficeSettingsFields[i].name, name) == 0) return &OfficeSettingsFields[i];
    return nullptr;
}

namespace {

// Builds the map key used both when storing and when looking up, so "RateABN", "RATEABN" and
// "rateabn" meet at one entry. The two sides must keep using this same function, or lookups would
// quietly read as missing fields. A null name turns into an empty key instead of being
// dereferenced.
std::string Key(const char* name) {
    CString upper = name ? name : "";
    upper.MakeUpper();
    return upper.str();
}

// The number by which OpenTable is told to open the settings table.
constexpr int kSettmiscTable = 10;

}  // namespace

// Loads the settings through a table handle of its own. The old values are dropped before the
// open, so after a failure the getters answer with their defaults and not with settings from an
// earlier read. False covers both a table that did not open and one without a usable record; the
// caller cannot tell the two apart from the result.
bool OfficeSettingsRecord::Read(CSettlementDoc& doc) {
    m_values.clear();
    TableHandle table;
    if (OpenTable(doc, table.Slot(), kSettmiscTable, 0) != 1) return false;
    // The program assumes its one record; without it every setting reads blank.
    const bool hasRecord = d4recCount(table.get()) > 0 && !d4eof(table.get());
    // ReadFrom takes whatever record the table stands on and does not move it, so the check for a
    // current record has to come first.
    if (hasRecord) ReadFrom(table.get());
    return hasRecord;
}

// Copies the current record into m_values, replacing what was there. A caller with the table
// already open can use this directly, provided it is positioned on the record. Fields are taken
// from the table itself and not from OfficeSettingsFields, so one that the list does not name can
// still be read by its name, and one that the table lacks has no entry. The getters work on the
// copies and need no open table.
void OfficeSettingsRecord::ReadFrom(DATA4* table) {
    m_values.clear();
    const int count = d4numFields(table);
    // The engine numbers fields from 1, so the loop includes `count`; starting at 0 would ask for
    // a field that does not exist and stopping below `count` would lose the last one.
    for (int j = 1; j <= count; ++j) {
        FIELD4* field = d4fieldJ(table, short(j));
        if (!field) continue;
        Value value;
        const int type = f4type(field);
        // A memo field still gets its entry, but with empty text: Has answers true for it, while
        // Text gives an empty string and Flag false.
        if (type != r4memo && type != r4memoBin) {
            // f4str returns a pointer into the library's own buffer, which a later call
            // overwrites, so the text is copied at once. It comes at full field width, with the
            // padding blanks that Text may remove later.
            const char* text = f4str(field);
            value.text = text ? text : "";
        }
        // Character fields get a number as well, so a setting kept as text, such as RateCopy with
        // "2", can be read through Number or Integer. Dates and logical fields keep the number a
        // fresh Value starts with.
        if (type == r4num || type == r4float || type == r4str) value.number = f4double(field);
        m_values[Key(f4name(field))] = value;
    }
}

// The one lookup behind the getters; null means that the table had no such field, or that nothing
// has been read. The pointer leads into m_values and is void after the next Read or ReadFrom, so
// use it at once and do not keep it.
const OfficeSettingsRecord::Value* OfficeSettingsRecord::Find(const char* name) const {
    auto it = m_values.find(Key(name));
    return it == m_values.end() ? nullptr : &it->second;
}

// Tells a missing field from a blank one, which the other getters do not: they answer both with
// the same default.
bool OfficeSettingsRecord::Has(const char* name) const { return Find(name) != nullptr; }

// Gives the stored text, empty for a missing field. Whether the padding goes depends on the kind
// in OfficeSettingsFields: trimmed texts and codes lose it, while other kinds, and fields the list
// does not name, keep their full width. A "2" in a three-wide RateCopy therefore comes back as "2"
// and two blanks, so compare such values with the padding in mind.
CString OfficeSettingsRecord::Text(const char* name) const {
    const Value* v = Find(name);
    if (!v) return CString();
    CString text = v->text;
    const OfficeSettingField* def = FindOfficeSettingField(name);
    // A blank code ends up as an empty string here, whereas Code returns a blank character for the
    // same field.
    if (def && (def->kind == SettingKind::kTrimmedText || def->kind == SettingKind::kCode)) text.TrimRight();
    return text;
}

// A missing field reads as 0, just like a stored 0; ask Has first where the difference matters.
double OfficeSettingsRecord::Number(const char* name) const {
    const Value* v = Find(name);
    return v ? v->number : 0;
}

// The conversion cuts the fraction toward zero and does not round, so a stored 2.9 gives 2.
int OfficeSettingsRecord::Integer(const char* name) const { return int(Number(name)); }

// Looks at the first character only, which serves logical fields and flags kept as text alike:
// RateChgC42 is a flag in a character field of width 1. T and Y count as yes in either case; a
// blank, a question mark or a missing field counts as no.
bool OfficeSettingsRecord::Flag(const char* name) const {
    const Value* v = Find(name);
    // The emptiness test has to precede the index, since a memo field has an entry without any
    // text.
    if (!v || v->text.IsEmpty()) return false;
    const char c = v->text[0];
    return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

// Returns the first character as stored, without changing its case. A missing field, an empty text
// or a leading zero byte becomes a blank, so the caller gets a printable stand-by in place of a
// terminator. A blank is also the one unknown code that SplitGst accepts without a message, giving
// no GST.
char OfficeSettingsRecord::Code(const char* name) const {
    const Value* v = Find(name);
    return v && !v->text.IsEmpty() && v->text[0] ? v->text[0] : ' ';
}

// A stored value above 2 falls back to style 0, which is also the result when the field is
// missing: 2 stays 2, 3 becomes 0. A new style needs this limit raised, or choosing it would act
// like the first one.
int OfficeSettingsRecord::PostalNameStyle() const {
    const int style = Integer("RateRankAL");
    return style > 2 ? 0 : style;
}

// Works like PostalNameStyle but with one more style, so 3 is kept here and 4 becomes 0. The two
// limits are separate and must not be merged.
int OfficeSettingsRecord::GreetingStyle() const {
    const int style = Integer("RateRankBL");
    return style > 3 ? 0 : style;
}

// Only the capitals V and P are kept. Anything else ends as B, including a lower-case letter and
// the blank that Code returns for a missing or empty field, so callers have just three values to
// handle.
char OfficeSettingsRecord::ActingForBothCharge() const {
    const char c = Code("RateFIDVP");
    return c == 'V' || c == 'P' ? c : 'B';
}
