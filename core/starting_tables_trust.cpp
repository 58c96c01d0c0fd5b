// The trust account's tables in a new office: every field the trust code reads or writes, in
// the widths trust/DECISIONS.md records, and the records a new trust account starts with.
#include "core/starting_tables.h"
#include "core/table_catalog.h"

namespace {

// Describes the trust tables and their first contents through three functions, each building its
// data on the first call and then returning the same object. Table numbers tie them together:
// kTotals keys both a layout and a list of records, and a record may name only fields of its
// layout. A table with one starting record goes through TrustStartingRecords, one with several
// through TrustStartingRecordLists, where the place in the list is the record number. The width of
// 14 counts the point and both decimals, leaving 11 places before them.
constexpr unsigned kMoney = 14;   // N 14.2: up to 99,999,999,999.99
// Ten places hold any unsigned 32-bit number, the largest being 4,294,967,295. TRANSNUM does not
// take this width in kNewIntBearTable and kIbatrans, where it has 4 places and ends at 9999.
constexpr unsigned kNumber = 10;  // transaction, receipt, cheque and deposit numbers

// Unscoped, so that a name converts to the int key of the maps below without a cast. The values
// are table numbers, not a running count.
enum : int {
    kLcheque = 42,
    kLjournal = 44,
    kLreceipt = 45,
    kTotals = 47,
    kTrusprnt = 49,
    kTrustacc = 50,
    kUcheque = 52,
    kUreceipt = 53,
    kAutoJOpt = 78,
    kIbatrans = 88,
    kCleardays = 89,
};

}  // namespace

// Equal widths let values pass between tables uncut: REFNUM is 9 wide throughout, and NAME at 65
// and DETAILS at 60 agree between kLreceipt, kLcheque and kTransactTable, so widen such a field in
// all of them together. A shared name alone promises nothing: DRAWER is 65 wide in kLreceipt but
// 10 in kUreceipt.
const StartingTables& TrustStartingTables() {
    static const StartingTables tables = [] {
        StartingTables t = {
        {kLedgersTable,
         {{"REFNUM", 'C', 9}, {"PROPADD", 'C', 69}, {"CLOSINGBAL", 'N', kMoney, 2}, {"TRANSTOT", 'N', kNumber},
          {"OPENDATE", 'D', 8}, {"LASTDATE", 'D', 8}}},
        {kTransactTable,
         {{"REFNUM", 'C', 9}, {"TRANSNUM", 'N', kNumber}, {"TRANSDATE", 'D', 8}, {"TRANSTIME", 'C', 8},
          {"TRANSNAME", 'C', 10}, {"NUMBER", 'C', 9}, {"NAME", 'C', 65}, {"DETAILS", 'C', 60},
          {"AMOUNT", 'N', kMoney, 2}, {"BALANCE", 'N', kMoney, 2}}},
        {kLreceipt,
         {{"NUMBER", 'N', kNumber}, {"REFNUM", 'C', 9}, {"TRANSDATE", 'D', 8}, {"NAME", 'C', 65},
          {"DETAILS", 'C', 60}, {"AMOUNT", 'N', kMoney, 2}, {"ADDRESS", 'C', 100}, {"DRAWER", 'C', 65},
          {"MODEFLAG", 'C', 1}, {"CHEQNUM", 'C', 10}, {"BANKCODE", 'C', 6}, {"BANKBRANCH", 'C', 15},
          {"FIRSTFLAG", 'L', 1}, {"PRINTFLAG", 'L', 1}, {"RESETFLAG", 'L', 1}}},
        {kLcheque,
         {{"NUMBER", 'N', kNumber}, {"REFNUM", 'C', 9}, {"TRANSDATE", 'D', 8}, {"NAME", 'C', 65},
          {"DETAILS", 'C', 60}, {"AMOUNT", 'N', kMoney, 2}, {"FIRSTFLAG", 'L', 1}, {"PRINTFLAG", 'L', 1},
          {"RESETFLAG", 'L', 1}, {"BANKCHFLAG", 'L', 1}, {"EFTCHQ", 'L', 1}, {"CHQBOOK", 'L', 1},
          {"CFLAG", 'C', 1}}},
        {kLjournal,
         {{"NUMBER", 'N', kNumber}, {"REFNUM_DB", 'C', 9}, {"REFNUM_CR", 'C', 9}, {"TRANSDATE", 'D', 8},
          {"DETAILS", 'C', 60}, {"AMOUNT", 'N', kMoney, 2}}},
        {kUreceipt,
         {{"NUMBER", 'N', kNumber}, {"REFNUM", 'C', 9}, {"TRANSNUM", 'N', kNumber}, {"TRANSDATE", 'D', 8},
          {"NAME", 'C', 65}, {"AMOUNT", 'N', kMoney, 2}, {"CONVEY", 'C', 10}, {"DRAWER", 'C', 10},
          {"TYPE", 'C', 1}, {"PRESENTED", 'L', 1}, {"PRESNTDATE", 'D', 8}, {"DEPOSITNUM", 'N', kNumber},
          {"ADD1", 'C', 50}, {"ADD2", 'C', 50}, {"ADD3", 'C', 50}, {"EOD_DONE", 'L', 1}}},
        {kUcheque,
         {{"NUMBER", 'N', kNumber}, {"REFNUM", 'C', 9}, {"TRANSNUM", 'N', kNumber}, {"TRANSDATE", 'D', 8},
          {"NAME", 'C', 65}, {"AMOUNT", 'N', kMoney, 2}, {"CONVEY", 'C', 10}, {"DRAWER", 'C', 10},
          {"EFTCHQ", 'L', 1}, {"PRESENTED", 'L', 1}, {"PRESNTDATE", 'D', 8}, {"ADD1", 'C', 50},
          {"ADD2", 'C', 50}, {"ADD3", 'C', 50}, {"EOD_DONE", 'L', 1}}},
        {kTotals, {{"NAME", 'C', 20}, {"DATE", 'D', 8}, {"TIME", 'C', 8}, {"AMOUNT", 'N', kMoney, 2}}},
        {kTrustacc,
         {{"BANKNAME", 'C', 40},   {"BANKCODE", 'C', 6},    {"BANKBRANCH", 'C', 30}, {"BANKTELN", 'C', 20},
          {"BANKFAXN", 'C', 20},   {"BANKACCOUN", 'C', 40}, {"BANKNUMBER", 'C', 15}, {"BANKABN", 'C', 30},
          {"BANKACN", 'C', 30},    {"BANKCNOTE", 'C', 63},  {"BANKRNOTE", 'C', 63},  {"CFREETEXT", 'C', 63},
          {"RFREETEXT", 'C', 63},  {"BANKLINE1", 'C', 63},  {"BANKLINE2", 'C', 63},  {"BANKTIME", 'C', 5},
          {"BANKATTN", 'C', 20},   {"BANKASBP", 'N', 5, 1}, {"BANKSASB", 'C', 9},    {"BANKCOVER", 'L', 1},
          {"BANKOVER", 'L', 1},    {"AUTOAMTPR", 'L', 1},   {"EOMSUMMARY", 'L', 1},  {"BANKMLOG", 'L', 1},
          {"FLAGS1", 'N', 5},      {"BANKSETUP", 'L', 1},   {"BANKARCH", 'L', 1},    {"PNOTEPAD", 'L', 1},
          {"INCTAXINV", 'L', 1},   {"REGOONSTAT", 'L', 1},  {"GROUP_DISB", 'L', 1},  {"ONLINESTAM", 'L', 1},
          {"SETTFEEACT", 'C', 9},  {"AUTOCREATE", 'L', 1},  {"AUTOLAST", 'N', 2},    {"DAYSCLEAR", 'N', 2},
          {"SPLITDISB", 'L', 1},   {"AUTOJOURN", 'L', 1},   {"BALCHEQUE", 'L', 1}}},
        {kTrusprnt,
         {{"MODE", 'C', 1}, {"NAME", 'C', 20}, {"ROW", 'N', 5}, {"COL", 'N', 5}, {"LEN", 'N', 5},
          {"TEXTSIZE", 'N', 5}, {"TEXT", 'C', 120}}},
        {kCleardays, {{"CLEARNAME", 'C', 30}, {"NUMDAYS", 'N', 3}, {"TYPE", 'N', 2}, {"BANK", 'L', 1}}},
        {kAutoJOpt,
         {{"DISPLAY", 'L', 1}, {"NAME", 'C', 40}, {"ODDMONTH", 'C', 9}, {"EVENMONTH", 'C', 9}, {"DISBLEDGER", 'C', 9}}},
        {kNewIntBearTable,
         {{"REFNUM", 'C', 9},     {"OPENDATE", 'D', 8},   {"BANKCODE", 'C', 5},   {"BANKBRANCH", 'C', 15},
          {"BANKACCOUN", 'C', 15}, {"TRANSDATE", 'D', 8}, {"TRANSTIME", 'C', 8},  {"TRANSNAME", 'C', 10},
          {"AMOUNT", 'N', 11, 2},  {"TRANSNUM", 'N', 4},  {"BEHALF_OF", 'C', 50}, {"UNIT_NUM", 'C', 30},
          {"STREETNUM", 'C', 20},  {"STRETNAME", 'C', 50}, {"STRETTYPE", 'C', 30}, {"SUBURB", 'C', 20},
          {"STATE", 'C', 20},      {"POSTCODE", 'C', 6},  {"UCATEGORY", 'C', 20}}},
        {kIbatrans,
         {{"REFNUM", 'C', 9}, {"TRANSNUM", 'N', 4}, {"TRANSDATE", 'D', 8}, {"TRANSTIME", 'C', 8},
          {"TRANSNAME", 'C', 10}, {"NUMBER", 'C', 15}, {"NAME", 'C', 65}, {"DETAILS", 'C', 60},
          {"AMOUNT", 'N', kMoney, 2}, {"BALANCE", 'N', kMoney, 2}, {"REC_NUM", 'N', 6}, {"BEHALF_OF", 'C', 50}}},
        };
        return t;
    }();
    return tables;
}

// A single entry with an empty value list: kTrustacc gets its record, but no field is given a
// starting value here.
const StartingRecords& TrustStartingRecords() {
    static const StartingRecords records = {{kTrustacc, {}}};
    return records;
}

// The lists are filled by appending, so the order of the statements fixes the record numbers: 22
// totals, 3 clearing kinds, 40 records for kAutoJOpt and 62 print positions. Anything inserted in
// the middle renumbers what follows it in that table.
const StartingRecordLists& TrustStartingRecordLists() {
    static const StartingRecordLists records = [] {
        StartingRecordLists r;
        // Records 1 to 22 of the totals; the upgrade appends record 23, "IBA_Rec".
        static const char* const labels[22] = {
            "Trust Balance",      "Brought Forward",    "Month Cheques",   "Month Receipts",   "Unpresented Chqs",
            "Unpresented Recs",   "Bank Balance",       "Cheque Log",      "Receipt Log",      "Journal Log",
            "Day Figure",         "Next Cheque",        "Next Receipt",    "Next Journal",     "Last EOD Bank",
            "Next Deposit",       "IBA Balance",        "Next Manual Chq", "Spare",            "Spare",
            "Last EOM",           "Next EFT"};
        // Counts from 1 to match the record numbers, hence the - 1 into labels. The two "Spare"
        // entries hold places 19 and 20, which keeps "Last EOM" at record 21 and "Next EFT" at 22.
        for (int record = 1; record <= 22; ++record) {
            // Chosen by record number, not by label, so a label that moves needs a change here
            // too. Records 12, 13, 14, 16 and 22 start at 1 and the rest at 0.
            const bool counter = record == 12 || record == 13 || record == 14 || record == 16 || record == 22;
            r[kTotals].push_back({{"NAME", labels[record - 1]}, {"AMOUNT", counter ? "1" : "0"}});
        }
        r[kCleardays] = {{{"CLEARNAME", "Cash"}, {"NUMDAYS", "0"}, {"TYPE", "0"}, {"BANK", "F"}},
                         {{"CLEARNAME", "Cheque"}, {"NUMDAYS", "3"}, {"TYPE", "1"}, {"BANK", "T"}},
                         {{"CLEARNAME", "Electronic Transfer"}, {"NUMDAYS", "0"}, {"TYPE", "2"}, {"BANK", "F"}}};
        // Forty records that name no field; only their number matters here.
        r[kAutoJOpt].assign(40, std::vector<StartingValue>{});
        // The print positions in layout order: the cheque rows, the receipt rows, the rows of
        // the second cheque printer; none is placed until the office measures its forms.
        static const char* const cheque[17] = {"Date",   "Payee",      "Digits",     "Words",       "Amount",
                                               "Dollars", "Cents",     "RefNum",     "Number",      "A.C.N.",
                                               "A.B.N.", "Details",    "End",        "Duplicate",   "Truplicate",
                                               "Free Text 1", "Convey"};
        // The size must equal the count of names. With one name fewer, the last pointer would be
        // null and still become a record's NAME; one too many does not compile. The same holds for
        // cheque and labels.
        static const char* const receipt[28] = {
            "Date",        "From",        "Address",     "Amount",      "Type",        "RefNum",      "Number",
            "Details",     "A.B.N.",      "Comment",     "End",         "Duplicate",   "Triplicate",  "Free Text 1",
            "Free Text 2", "Free Text 3", "Free Text 4", "Free Text 5", "Free Text 6", "Free Text 7", "Free Text 8",
            "Free Text 9", "Free Text 10", "Words",      "Buyer Name",  "Seller Name", "Parties",     "Convey"};
        // The records point to their texts, so pass only texts that last as long as the program,
        // as these literals do. The -1 in ROW, COL and LEN marks a position not yet placed, and
        // TEXT gets no value.
        auto position = [&](const char* mode, const char* name) {
            r[kTrusprnt].push_back({{"MODE", mode}, {"NAME", name}, {"ROW", "-1"}, {"COL", "-1"}, {"LEN", "-1"},
                                    {"TEXTSIZE", "0"}});
        };
        for (const char* name : cheque) position("C", name);
        for (const char* name : receipt) position("R", name);
        // The same 17 names again, now as records 46 to 62 after the 17 cheque and 28 receipt
        // rows, told apart from the first set by MODE. "Number", ninth in the list, is record 9
        // under "C" and record 54 under "H".
        for (const char* name : cheque) position("H", name);
        return r;
    }();
    return records;
}
