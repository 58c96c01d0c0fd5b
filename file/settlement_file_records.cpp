// The records of a settlement file: see settlement_file_records.h.
#include "file/settlement_file_records.h"

#include "core/notes_memo.h"
#include "core/office_settings.h"
#include "core/table_access.h"
#include "core/record_fields.h"
#include "core/text_helpers.h"
#include "file/reference_numbers.h"
#include "platform/win/clock.h"
#include "platform/xbase/xbase.h"

#include <sodium.h>

#include <algorithm>

// Holds the props field layout and writes the records of a new file. AppendNewFileRecords drives
// the work: it starts and blanks one record in each of the five fixed tables, fills them through
// the Fill helpers, adds search requests and notes, and appends the five last. The Fill and Write
// helpers only set fields on a record the caller has started; they neither append nor report
// errors. ReadNewFileSettings and DrawFilePasswords supply parts of the context beforehand. Engine
// codes travel back to the caller, 0 meaning success, and the transaction is the caller's to
// commit or roll back.
const std::vector<SettlementFileRecords::Field>& SettlementFileRecords::PropsFields() {
    // Built on the first call and then shared by reference. Only V_REALPERC and P_REALPERC give
    // decimals; the other rows take the default 0. Their width of 6 includes the point and both
    // decimals, so 50 is held as 50.00 with one position spare. Names stay within ten characters,
    // the limit of a dBASE field name.
    static const std::vector<Field> fields = {
        {"REFNUM", 'C', 9},      {"OLDREFNUM", 'C', 9},   {"LEDGERREF", 'C', 9},   {"STATUS", 'C', 1},
        {"INACTIVE", 'L', 1},    {"ARCHFLAG", 'L', 1},    {"FILETYPE", 'N', 1},    {"PFLAGS", 'N', 5},
        {"VERSION", 'N', 2},     {"OPENDATE", 'D', 8},    {"CONVEY", 'C', 10},     {"FILELOC", 'C', 25},
        {"DEVELOPNAM", 'C', 50}, {"COMMENTS", 'C', 300},  {"Notes", 'M', 10},      {"PROPADD", 'C', 69},
        {"POSTCODE", 'C', 4},    {"UCATEGORY", 'C', 20},  {"UNITNUM", 'C', 20},    {"STREETNUM", 'C', 10},
        {"STREETNAME", 'C', 50}, {"STREETTYPE", 'C', 20}, {"SUBURB", 'C', 40},     {"NEWPOST", 'C', 4},
        {"LOCATION", 'C', 40},   {"LOCATIONNO", 'C', 20}, {"LOTNO", 'C', 45},      {"MODE", 'C', 2},
        {"STRATA", 'L', 1},      {"NUMBER", 'C', 10},     {"VOLFOLNUM", 'C', 45},  {"HELD_BY", 'C', 69},
        {"NONISSUE", 'L', 1},    {"BUSSNAME", 'C', 128},  {"TRUSTEE", 'C', 70},    {"BCVLAND", 'L', 1},
        {"VENDOR", 'C', 69},     {"VENDC", 'C', 1},       {"PURCHASER", 'C', 69},  {"PURCHC", 'C', 1},
        {"PURCHFHB", 'L', 1},    {"VENDCODE", 'C', 6},    {"PURCHCODE", 'C', 6},   {"VENDPASS", 'C', 8},
        {"PURCHPASS", 'C', 8},   {"BPAYBUYER", 'C', 14},  {"BPAYSELLER", 'C', 14}, {"FROMNAME", 'C', 40},
        {"FROMREFN", 'C', 20},   {"FROMCODE", 'C', 6},    {"FROMCOMP", 'C', 6},    {"REFEREDBY", 'C', 5},
        {"REFEREDBY2", 'C', 5},  {"V_REALNAME", 'C', 40}, {"V_REALCOMP", 'C', 6},  {"V_REALREFN", 'C', 20},
        {"V_REALCODE", 'C', 6},  {"V_REALPERC", 'N', 6, 2},  {"P_REALNAME", 'C', 40}, {"P_REALCOMP", 'C', 6},
        {"P_REALREFN", 'C', 20}, {"P_REALCODE", 'C', 6},  {"P_REALPERC", 'N', 6, 2},  {"V_SETTNAME", 'C', 40},
        {"V_SETTCOMP", 'C', 6},  {"V_SETTREFN", 'C', 20}, {"V_EMAIL", 'C', 50},    {"P_SETTNAME", 'C', 40},
        {"P_SETTCOMP", 'C', 6},  {"P_SETTREFN", 'C', 20}, {"P_EMAIL", 'C', 50},    {"V_MOBILE", 'C', 14},
        {"P_MOBILE", 'C', 14},   {"SUB_AGENT", 'C', 8},   {"SUB_COMP", 'C', 6},    {"SUB_CONTAC", 'C', 32},
        {"STRA_AGENT", 'C', 6},  {"MAGENTCODE", 'C', 6},  {"ACTINGFOR", 'C', 1},   {"LL_NAME", 'C', 40},
        {"LL_ADDR1", 'C', 60},   {"LL_ADDR2", 'C', 60},   {"LL_ADDR3", 'C', 60},   {"BUS_REGNO", 'C', 30},
        {"BUS_BILLS1", 'C', 30}, {"BUS_BILLS2", 'C', 30}, {"BUS_MAGENT", 'C', 6},  {"ADDRESS1", 'C', 50},
        {"ADDRESS2", 'C', 50},   {"ADDRESS3", 'C', 50},   {"ADDRESS4", 'C', 50},   {"ADDCONTACT", 'M', 10},
        {"FEEWITHGST", 'L', 1},  {"REGOINCGST", 'L', 1},  {"STRATACNEW", 'L', 1},  {"NONS147", 'L', 1},
    };
    return fields;
}

namespace {

// Returns the date as CCYYMMDD, the form a date field of width 8 stores, for example 20240305. The
// explicit length of 8 means the result does not rely on a terminator.
CString Today() {
    char date[9] = {};
    date4today(date);
    return CString(date, 8);
}

// Local time on the 24-hour clock, padded with zeros so that it is eight characters long: five
// past nine gives 09:05:00.
CString TimeNow() {
    SYSTEMTIME st{};
    GetLocalTime(&st);
    CString time;
    time.Format("%02d:%02d:%02d", st.wHour, st.wMinute, st.wSecond);
    return time;
}

// One title-search request on a started record.
void FillSearch(DATA4* search, const NewFileEntries& e, const CString& date, const CString& time) {
    CString orderedBy;
    // The conveyancer is padded to ten characters, so the reference normally begins at the
    // twelfth: ABC and 12345 give ABC, eight spaces, then 12345. A longer conveyancer is not cut
    // and pushes the reference along.
    orderedBy.Format("%-10s %s", e.conveyancer.GetString(), e.reference.GetString());
    SetFieldText(search, "ORDERED_BY", orderedBy);
    SetFieldText(search, "CODE", e.repCompany);
    SetFieldText(search, "DATE_REQ", date);
    SetFieldText(search, "TIME_REQ", time);
    SetFieldTrue(search, "WANT_FAX", false);
    SetFieldTrue(search, "URGENT", false);
    SetFieldText(search, "ADDRESS", e.propertyAddress);
    SetFieldText(search, "OWNER", e.sellers);
}

// Writes one request for the title and, for the two strata kinds, a second one for the plan. Each
// goes through its own start, blank, fill and append, and the first failing step returns its
// engine code at once. Date and time are read once, so both requests carry the same stamp.
int AppendSearchRequests(DATA4* search, const NewFileEntries& e) {
    const CString date = Today(), time = TimeNow();
    const CString mode = PlanModeLetter(e.surveyMode);
    if (int rc = AppendStartChecked(search, 0)) return rc;
    d4blank(search);
    FillSearch(search, e, date, time);
    SetFieldText(search, "NUMBER", e.volumeFolio);
    const CString volumeFolio = CString(e.volumeFolio).Trim();
    // Blanks or a lone slash count as no volume and folio. An entry of 1234/567 sets the flag,
    // while " / " is trimmed to a slash and clears it. NUMBER above still receives the entry
    // untrimmed.
    SetFieldTrue(search, "NUMBERFLAG", !volumeFolio.IsEmpty() && volumeFolio != "/");
    SetFieldText(search, "MODE", "L");
    SetFieldText(search, "LINE1", AllotmentDescription(e.lotNumber, mode, e.surveyNumber));
    if (int rc = AppendRecordChecked(search)) return rc;
    // Survey mode 4 gives Y and goes on to the plan request; mode 2 gives D and ends here with one
    // request written. A mode outside 0 to 4 gives an empty letter and ends here too.
    if (mode != "S" && mode != "Y") return 0;
    if (int rc = AppendStartChecked(search, 0)) return rc;
    // The buffer still holds the title request. The plan request sets no LINE1, so without this
    // blank it would inherit the allotment description of the first.
    d4blank(search);
    FillSearch(search, e, date, time);
    SetFieldText(search, "NUMBER", e.surveyNumber);
    SetFieldTrue(search, "NUMBERFLAG", false);
    SetFieldText(search, "MODE", "S");
    return AppendRecordChecked(search);
}

}  // namespace

// Works on the current record's buffer only, so the caller must have positioned or started it and
// must write it afterwards. REFNUM is left alone, which lets an edit use this without touching the
// file's key.
void WritePropsTitleEntries(DATA4* props, const NewFileEntries& e) {
    SetFieldText(props, "OLDREFNUM", e.altRef);
    CString postcode;
    postcode.Format("%d", e.postcode);
    SetFieldText(props, "POSTCODE", postcode);
    SetFieldText(props, "CONVEY", e.conveyancer);
    SetFieldText(props, "PROPADD", e.propertyAddress);
    SetFieldText(props, "VENDOR", e.sellers);
    SetFieldText(props, "VENDC", "N");
    SetFieldText(props, "PURCHASER", e.buyers);
    SetFieldText(props, "PURCHC", "N");
    SetFieldTrue(props, "PURCHFHB", e.firstHomeBuyer);
    SetFieldText(props, "LOCATION", e.locationName);
    SetFieldText(props, "LOCATIONNO", e.locationNumber);
    SetFieldText(props, "LOTNO", e.lotNumber);
    SetFieldText(props, "MODE", PlanModeLetter(e.surveyMode));
    // Positions 0 and 4 are the ones PlanModeLetter turns into S and Y, so STRATA and MODE agree.
    // Position 1 stores P with false, and -1 an empty mode with false.
    SetFieldTrue(props, "STRATA", e.surveyMode == 0 || e.surveyMode == 4);
    SetFieldText(props, "NUMBER", e.surveyNumber);
    SetFieldText(props, "VOLFOLNUM", e.volumeFolio);
    SetFieldText(props, "HELD_BY", e.titleHeldBy);
    SetFieldText(props, "FROMNAME", e.repName);
    // The stored flag means "keep out of the archive": true when the sheet marks the file as not
    // archivable.
    SetFieldTrue(props, "ARCHFLAG", e.notArchivable);
    SetFieldText(props, "FROMREFN", e.repReference);
    SetFieldText(props, "FROMCODE", e.repCode);
    SetFieldText(props, "FROMCOMP", e.repCompany);
}

void WritePropsDetailEntries(DATA4* props, const NewFileEntries& e) {
    SetFieldText(props, "DEVELOPNAM", e.developmentName);
    SetFieldText(props, "REFEREDBY", e.referredBy1);
    SetFieldText(props, "REFEREDBY2", e.referredBy2);
    SetFieldText(props, "COMMENTS", e.comments);
    SetFieldText(props, "LL_NAME", e.landlordName);
    // Adding i to the character 1 gives the field's digit, so entries 0 to 2 land in LL_ADDR1 to
    // LL_ADDR3. The bound has to match both the array and the fields in PropsFields; the ADDRESS
    // loop below does the same with four.
    for (int i = 0; i < 3; ++i) SetFieldText(props, "LL_ADDR" + CString(char('1' + i)), e.landlordAddress[i]);
    SetFieldText(props, "BUS_REGNO", e.businessRegNo);
    SetFieldText(props, "BUS_BILLS1", e.billsOfSale[0]);
    SetFieldText(props, "BUS_BILLS2", e.billsOfSale[1]);
    SetFieldText(props, "BUS_MAGENT", e.managingAgent);
    for (int i = 0; i < 4; ++i) SetFieldText(props, "ADDRESS" + CString(char('1' + i)), e.managerAddress[i]);
}

// Position 0 is a real settlement type, so "none selected" cannot be stored as 0. Empty text
// leaves the numeric field blank instead. One digit holds positions up to 9.
void SetFileType(DATA4* props, int settlementType) {
    if (settlementType < 0) SetFieldText(props, "FILETYPE", "");
    else SetFieldInt(props, "FILETYPE", settlementType);
}

namespace {

// Expects a started, blanked record: fields with no starting value, such as FILELOC and VERSION,
// are not set here and stay blank. The two Write calls cover what an edit also takes from the
// sheet; the rest are starting values.
void FillProps(DATA4* props, const NewFileEntries& e, const NewFileContext& c) {
    const CString today = Today();
    SetFieldText(props, "REFNUM", e.reference);
    WritePropsTitleEntries(props, e);
    SetFieldText(props, "OPENDATE", today);
    // A representative of another firm is the agent of both sides until the agents are set.
    if (e.repCompany != c.firmCode) {
        // The prefix completes names such as V_REALNAME and P_REALCODE. When the representative's
        // company is the firm's own code, these fields stay blank on both sides.
        for (const char* side : {"V_", "P_"}) {
            SetFieldText(props, CString(side) + "REALNAME", e.repName);
            SetFieldText(props, CString(side) + "REALCOMP", e.repCompany);
            SetFieldText(props, CString(side) + "REALREFN", e.repReference);
            SetFieldText(props, CString(side) + "REALCODE", e.repCode);
        }
    }
    // Runs whoever the representative is. Each side gets 50, so the two percentages total 100, and
    // both sides start with this firm's code, conveyancer and reference.
    for (const char* side : {"V_", "P_"}) {
        SetFieldInt(props, CString(side) + "REALPERC", 50);
        SetFieldText(props, CString(side) + "SETTREFN", e.reference);
        SetFieldText(props, CString(side) + "SETTNAME", e.conveyancerFullName);
        SetFieldText(props, CString(side) + "SETTCOMP", c.firmCode);
    }
    WritePropsDetailEntries(props, e);
    // Either password may be empty, because DrawFilePasswords returns empty text when it has
    // nothing to draw from; the file is created all the same.
    SetFieldText(props, "PURCHPASS", c.buyerPassword);
    SetFieldText(props, "VENDPASS", c.sellerPassword);
    SetFieldTrue(props, "FEEWITHGST", true);
    SetFieldTrue(props, "REGOINCGST", c.regoOnStatement);
    SetFieldTrue(props, "STRATACNEW", true);
    SetFieldTrue(props, "NONS147", false);
    // In binary 6 is 110 and 2 is 010: the value 2 is present either way, and the names setting
    // adds 4.
    SetFieldInt(props, "PFLAGS", c.namesGivenFirst ? 6 : 2);
    SetFieldText(props, "STATUS", "U");
    if (c.clientAccessFields) {
        CString first, second;
        // Both references derive from the new file's number. The first belongs to the buyer and
        // the second to the seller, the same order the subdivision copies use. Without client
        // access fields both stay blank.
        MakeBpayReferences(e.reference, first, second);
        SetFieldText(props, "BPAYBUYER", first);
        SetFieldText(props, "BPAYSELLER", second);
    }
    SetFieldText(props, "BUSSNAME", e.businessName);
    SetFileType(props, e.settlementType);
    SetFieldTrue(props, "NONISSUE", e.nonIssueOfTitle);
    SetFieldText(props, "UCATEGORY", e.unitType);
    SetFieldText(props, "UNITNUM", e.unitNumber);
    SetFieldText(props, "STREETNUM", e.streetNumber);
    SetFieldText(props, "STREETNAME", e.streetName);
    SetFieldText(props, "STREETTYPE", e.streetType);
    SetFieldText(props, "SUBURB", e.suburb);
    SetFieldText(props, "NEWPOST", e.newPostcode);
    SetFieldTrue(props, "INACTIVE", e.setInactive);
    // ADDCONTACT is a memo field: its width of 10 in PropsFields is that of the reference to the
    // memo entry and does not limit the text.
    SetFieldText(props, "ADDCONTACT", e.additionalContacts);
}

// COSTSDISB and LTAXADJUST follow the office settings gathered by ReadNewFileSettings, so both
// start false when that found no office record. The sellers' names are copied as entered; later
// changes to props do not reach this record from here.
void FillConds(DATA4* conds, const NewFileEntries& e, const NewFileContext& c) {
    SetFieldText(conds, "REFNUM", e.reference);
    SetFieldText(conds, "OWNER30JUN", e.sellers);
    SetFieldTrue(conds, "OWNER30JUO", true);
    SetFieldTrue(conds, "PURCHOCCUP", c.buyerOccupiesDefault);
    SetFieldText(conds, "PROPUSAGE", "S");
    SetFieldTrue(conds, "COSTSDISB", c.retentionWording);
    SetFieldTrue(conds, "LTAXADJUST", c.landTaxAdjust);
    SetFieldInt(conds, "WATERCALC", 1);
}

// Only the reference differs between new files; the other values are fixed starting values, and
// fields not set here keep the blank from d4blank.
void FillRates(DATA4* rates, const CString& reference) {
    SetFieldText(rates, "REFNUM", reference);
    SetFieldInt(rates, "B_TAXAREA", 1);
    SetFieldInt(rates, "A_TAXAREA", 1);
    SetFieldText(rates, "WAEXCALC", "D");
    SetFieldText(rates, "STRAENQVP", "P");
    SetFieldInt(rates, "STRALOTENT", 1);
    SetFieldInt(rates, "STRATOTENT", 1);
    SetFieldTrue(rates, "AGENTSFLAG", true);
}

}  // namespace

// Sets three members and leaves the rest of the context alone. Each table is moved to its first
// record, so the caller's position in it is lost. The pointer is tested before d4top, and d4top
// before the read, so an empty table counts the same as a null one.
void ReadNewFileSettings(DATA4* trustacc, DATA4* settmisc, NewFileContext& context) {
    context.regoOnStatement = trustacc && d4top(trustacc) == r4success && FieldTrue(trustacc, "REGOONSTAT");
    if (!settmisc || d4top(settmisc) != r4success) {
        // Assigned explicitly so that values already in the context do not survive when there is
        // no office record to read. regoOnStatement is already settled by then.
        context.retentionWording = context.landTaxAdjust = false;
        return;
    }
    OfficeSettingsRecord office;
    office.ReadFrom(settmisc);
    context.retentionWording = office.Flag("RATERETE");
    context.landTaxAdjust = office.Flag("RATELTAXAD");
}

// Both outputs are cleared first, so an early return or an unreadable record leaves empty text,
// not an old password. A table of 120 records is drawn from in full; one of 20,000 only from
// records 1 to 5,000.
void DrawFilePasswords(DATA4* passwords, CString& buyer, CString& seller) {
    buyer = seller = "";
    const long count = passwords ? std::min(d4recCount(passwords), 5000L) : 0;
    // The count is tested before it is cast to unsigned below. sodium_init returns a negative
    // value only on failure and 1 when it has already run, so repeated calls pass.
    if (count <= 0 || sodium_init() < 0) return;
    auto draw = [&] {
        // randombytes_uniform gives 0 to count minus 1 and record numbers start at 1, hence the
        // added 1: a count of 120 yields 1 to 120.
        if (d4go(passwords, long(randombytes_uniform(uint32_t(count))) + 1) != r4success) return CString();
        return FieldText(passwords, "KEY");
    };
    buyer = draw();
    seller = draw();
}

// The array order is the plan kind list's order. Moving an entry would also break the STRATA test
// on positions 0 and 4. The range is checked before indexing, so -1 and 5 both give empty text.
CString PlanModeLetter(int surveyMode) {
    static const char* const letters[] = {"S", "P", "D", "E", "Y"};
    return surveyMode >= 0 && surveyMode < 5 ? CString(letters[surveyMode]) : CString();
}

// Lot 12 with mode S and plan 4567 gives "on Lot 12 Strata Plan 4567". Modes P, D and E leave the
// plan number out and end in a space, as in "on Lot 12 Plan ". Without a known mode the result is
// just "Lot 12", or empty when there is no lot either.
CString AllotmentDescription(const CString& lotNumber, const CString& mode, const CString& planNumber) {
    CString d;
    if (!lotNumber.IsEmpty()) d.Format("Lot %s", lotNumber.GetString());
    CString line;
    if (mode == "S") line.Format("on %s Strata Plan %s", d.GetString(), planNumber.GetString());
    else if (mode == "Y") line.Format("on %s Survey-Strata Plan %s", d.GetString(), planNumber.GetString());
    else if (mode == "P") line.Format("on %s Plan ", d.GetString());
    else if (mode == "D") line.Format("on %s Diagram ", d.GetString());
    else if (mode == "E") line.Format("on %s Deposited Plan ", d.GetString());
    else line = d;
    return line;
}

void FillNewLedger(DATA4* ledgers, const CString& reference, const CString& propertyAddress, const CString& sellers,
                   const CString& buyers) {
    // One reading of the date serves OPENDATE and LASTDATE, so they are equal even if midnight
    // passes during the call.
    const CString today = Today();
    SetFieldText(ledgers, "REFNUM", reference);
    SetFieldText(ledgers, "PROPADD", TrimTrailing(propertyAddress));
    SetFieldText(ledgers, "VENDOR", TrimTrailing(sellers));
    SetFieldText(ledgers, "PURCHASER", TrimTrailing(buyers));
    SetFieldText(ledgers, "OPENDATE", today);
    SetFieldInt(ledgers, "OPENINGBAL", 0);
    SetFieldInt(ledgers, "TRANSTOT", 0);
    SetFieldText(ledgers, "LASTDATE", today);
    SetFieldInt(ledgers, "CLOSINGBAL", 0);
    SetFieldTrue(ledgers, "SYSTEMFLAG", false);
}

int AppendNewFileRecords(const NewFileTables& t, const NewFileEntries& e, const NewFileContext& c) {
    // A failed start returns before any field is filled. The search table is left out because it
    // may be null and AppendSearchRequests starts its own records.
    for (DATA4* table : {t.props, t.conds, t.balance, t.ledgers, t.rates}) {
        if (int rc = AppendStartChecked(table, 0)) return rc;
        d4blank(table);
    }
    FillProps(t.props, e, c);
    FillConds(t.conds, e, c);
    FillRates(t.rates, e.reference);
    // The requests are appended before the five main records, so a failure further down leaves
    // them for the caller's rollback to remove.
    if (e.orderSearches)
        if (int rc = AppendSearchRequests(t.search, e)) return rc;
    SetFieldText(t.balance, "REFNUM", e.reference);
    FillNewLedger(t.ledgers, e.reference, e.propertyAddress, e.sellers, e.buyers);
    // props still holds the started record here, so the notes go to the new file and are written
    // by the append below. They have to come before it.
    AppendNote("File Opened", t.props, e.reference, "O", "", false, c.userName, "", 0, "");
    if (e.orderSearches) AppendNote("Title Searches Ordered", t.props, e.reference, "T", "", false, c.userName, "", 0, "");
    for (DATA4* table : {t.props, t.conds, t.rates, t.balance, t.ledgers})
        if (int rc = AppendRecordChecked(table)) return rc;
    return 0;
}
