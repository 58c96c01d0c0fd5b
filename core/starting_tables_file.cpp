// A settlement file's tables in a new office: the property, the conditions, the rates (every
// field of the record that the upgrade does not add) and the balance, what a new file writes
// to its ledger and its title-search requests, the keys its passwords are drawn from, and the
// street types and suburbs of the property page.
#include "core/rates_record_fields.h"
#include "core/starting_tables.h"
#include "core/table_catalog.h"

#include <deque>
#include <string>

namespace {
constexpr unsigned kMoney = 12;

// The balance record: the sheet's 10 receipt and 30 cheque lines with their totals and flags,
// then the settlement instructions. Details reach 26 characters ("DLI Clause 42 Enquiry Fee.").
std::vector<StartingField> MakeBalanceFields() {
    static std::deque<std::string> names;  // the fields keep pointers into it
    std::vector<StartingField> f;
    auto add = [&](const std::string& name, char type, unsigned width, unsigned decimals = 0) {
        names.push_back(name);
        f.push_back({names.back().c_str(), type, width, decimals});
    };
    auto line = [](const char* stem, int n) { return std::string(stem) + std::to_string(n); };
    add("REFNUM", 'C', 9);
    for (int n = 1; n <= 10; ++n) {
        add(line("RECEFROM", n), 'C', 50);
        add(line("RECEFOR", n), 'C', 30);
        add(line("RECETA", n), 'L', 1);
        add(line("RECE", n), 'N', 11, 2);
    }
    add("RECETOTAL", 'N', kMoney, 2);
    add("RECETATOT", 'N', kMoney, 2);
    for (int n = 1; n <= 30; ++n) {
        add(line("CHEQTO", n), 'C', 50);
        add(line("CHEQFOR", n), 'C', n <= 25 ? 30 : 10);
        add(line("CHEQTA", n), 'L', 1);
        add(line("CHEQ", n), 'N', 11, 2);
        add(line("CHEQREF", n), 'C', 9);
        add(line("CHEQTYP", n), 'L', 1);
        add(line("BANKCHQ", n), 'L', 1);
    }
    add("CHEQTOTAL", 'N', kMoney, 2);
    add("CHEQTATOT", 'N', kMoney, 2);
    for (const char* flag : {"CHEQFIN", "CHEQAJOU", "CHEQAPAY"}) add(flag, 'L', 1);
    add("BALDATE", 'D', 8);
    add("BALCHEQ", 'L', 1);
    add("BALAUTO", 'L', 1);
    // The settlement instructions.
    for (int n = 1; n <= 6; ++n) add(line("PARTY", n), 'C', 50);
    add("DATEASET", 'D', 8);
    add("SEARCHFLAG", 'C', 1);
    add("PAYOUTFLAG", 'C', 1);
    for (const char* side : {"PAYOUT", "COLLEC"}) {
        add(std::string(side) + "PLAC", 'C', 50);
        add(std::string(side) + "DATE", 'D', 8);
        add(std::string(side) + "TIME", 'C', 8);
        add(std::string(side) + "NUM", 'N', kMoney, 2);
    }
    for (int n = 1; n <= 4; ++n) {
        add(line("RECNAME", n), 'C', 50);
        add(line("RECPAY", n), 'C', 50);
        add(line("RECAMOUNT", n), 'N', kMoney, 2);
        add(line("RECCHEQ", n), 'L', 1);
    }
    add("RECTOTAL", 'N', kMoney, 2);
    add("RECTTOTAL", 'N', kMoney, 2);
    // The title documents received and given; the registration fee is the typed text when
    // received and an amount when given.
    auto documents = [&](const std::string& side, char feeType, unsigned feeWidth, unsigned feeDecimals) {
        for (const char* document : {"CT", "DI1", "DI2", "WI"}) {
            add(side + document + "NAME", 'C', 50);
            add(side + document + "NUM", 'C', 40);
        }
        add(side + "RTNAME", 'C', 50);
        add(side + "RTNUM", feeType, feeWidth, feeDecimals);
        add(side + "TRNAME", 'C', 50);
        add(side + "TRFLAG", 'L', 1);
        add(side + "LINE1", 'C', 50);
        add(side + "LINE2", 'C', 50);
    };
    documents("REC", 'C', 12, 0);
    add("LINE1", 'C', 50);
    add("LINE2", 'C', 50);
    for (int n = 1; n <= 6; ++n) {
        add(line("GIVNAME", n), 'C', 50);
        add(line("GIVAMOUNT", n), 'N', kMoney, 2);
        add(line("GIVCHEQ", n), 'L', 1);
    }
    add("GIVTOTAL", 'N', kMoney, 2);
    add("GIVBTOTAL", 'N', kMoney, 2);
    documents("GIV", 'N', kMoney, 2);
    add("LODGEFLAG", 'L', 1);
    return f;
}

const std::vector<StartingField>& BalanceFields() {
    static const std::vector<StartingField> fields = MakeBalanceFields();
    return fields;
}
}  // namespace

const StartingTables& FileStartingTables() {
    static const StartingTables tables = [] {
        StartingTables t = {
        {kPropsTable,
         {{"REFNUM", 'C', 9}, {"MODE", 'C', 2}, {"OPENDATE", 'D', 8}, {"CONVEY", 'C', 10}, {"NUMBER", 'C', 10},
          {"VENDOR", 'C', 60}, {"PURCHASER", 'C', 60}, {"PROPADD", 'C', 60}, {"POSTCODE", 'C', 4},
          {"FILELOC", 'C', 10}, {"P_SETTCOMP", 'C', 6}, {"V_SETTCOMP", 'C', 6}, {"ARCHFLAG", 'L', 1},
          {"Notes", 'M', 10}, {"LOCATION", 'C', 40}, {"LOCATIONNO", 'C', 20}, {"VENDC", 'C', 1}, {"PURCHC", 'C', 1},
          {"PURCHFHB", 'L', 1}, {"FROMREFN", 'C', 20}, {"V_REALREFN", 'C', 20}, {"V_REALPERC", 'N', 6, 2},
          {"P_REALREFN", 'C', 20}, {"P_REALPERC", 'N', 6, 2}, {"V_SETTREFN", 'C', 20}, {"P_SETTREFN", 'C', 20},
          {"VOLFOLNUM", 'C', 45}}},
        {kCondsTable,
         {{"REFNUM", 'C', 9},     {"DATECANC", 'D', 8},  {"REASCANC", 'N', 2},   {"SUBSALE", 'L', 1},
          {"SUBFINANCE", 'L', 1}, {"SUBSPECIAL", 'L', 1}, {"SUBSPEC2", 'L', 1},  {"SUBSPEC3", 'L', 1},
          {"SUBSPEC4", 'L', 1},   {"SUBSPEC5", 'L', 1},  {"SUBSPEC6", 'L', 1},   {"SUBSPEC7", 'L', 1},
          {"SUBSPEC8", 'L', 1},   {"SUBSPEC9", 'L', 1},  {"SUBSPEC10", 'L', 1},  {"SALEREFNUM", 'C', 9},
          {"LOCALAUTH", 'C', 6},  {"WATERAUTH", 'C', 6}, {"WATERCALC", 'N', 2},  {"FINNAME", 'C', 40},
          {"SALEADDR", 'C', 60},  {"DATEASET", 'D', 8},  {"DATESETT", 'D', 8},  {"OWNER30JUN", 'C', 69},
          {"OWNER30JUO", 'L', 1}, {"PURCHOCCUP", 'L', 1}, {"PROPUSAGE", 'C', 1}, {"COSTSDISB", 'L', 1},
          // The contract details (file/DECISIONS.md gives the widths chosen).
          {"DATECONT", 'D', 8},   {"DATEPOSS", 'D', 8},   {"DATEADJU", 'D', 8},   {"SPECDATE", 'D', 8},
          {"SALEGST", 'N', kMoney, 2}, {"SALEC", 'C', 1}, {"CHATTELS", 'N', kMoney, 2}, {"SALECLAUSE", 'L', 1},
          {"INIT_DEPOS", 'N', kMoney, 2}, {"FULL_DEPOS", 'N', kMoney, 2}, {"METROFLAG", 'L', 1},
          {"PARA26FLAG", 'L', 1}, {"ACCENQNUM", 'C', 20}, {"STIMEASET", 'C', 8}, {"ETIMEASET", 'C', 8},
          {"PLACEASET", 'C', 60}, {"FINANCE", 'N', kMoney, 2}, {"FINBRANCH", 'C', 40}, {"FINFUNDS", 'L', 1},
          {"FINNAMED", 'C', 40},  {"FINDATE", 'D', 8},    {"FINADATE", 'D', 8},   {"SALEFUNDS", 'N', kMoney, 2},
          {"SALEFUNDPF", 'C', 1}, {"SALEDATE", 'D', 8},   {"PROCFUNDS", 'N', kMoney, 2}, {"PROCFUNDPF", 'C', 1},
          {"PROCEEDM", 'C', 1},   {"PROCADDR", 'C', 60},  {"PROCREFNUM", 'C', 9}, {"WHITEANT", 'C', 1},
          {"MORT1NAME", 'C', 40}, {"MORT1NUMB", 'C', 20}, {"MORT1", 'N', kMoney, 2}, {"MORT1NAMED", 'C', 40},
          {"MORT1DIS", 'N', kMoney, 2}, {"MORT1DISC", 'C', 1}, {"MORT1GST", 'N', kMoney, 2},
          {"MORT2NAME", 'C', 40}, {"MORT2NUMB", 'C', 20}, {"MORT2", 'N', kMoney, 2}, {"MORT2NAMED", 'C', 40},
          {"MORT2DIS", 'N', kMoney, 2}, {"MORT2DISC", 'C', 1}, {"MORT2GST", 'N', kMoney, 2},
          {"MORT3NAME", 'C', 40}, {"MORT3NUMB", 'C', 20}, {"MORT3", 'N', kMoney, 2}, {"MORT3NAMED", 'C', 40},
          {"MORT3DIS", 'N', kMoney, 2}, {"MORT3DISC", 'C', 1}, {"MORT3GST", 'N', kMoney, 2},
          {"MORT4NAME", 'C', 40}, {"MORT4NUMB", 'C', 20}, {"MORT4", 'N', kMoney, 2}, {"MORT4NAMED", 'C', 40},
          {"MORT4DIS", 'N', kMoney, 2}, {"MORT4DISC", 'C', 1}, {"MORT4GST", 'N', kMoney, 2},
          {"ENCUM1NAME", 'C', 60}, {"ENCUM1NUMB", 'C', 20}, {"ENCUM1MODE", 'C', 1}, {"ENCUM1", 'N', kMoney, 2},
          {"ENCUM1NAMD", 'C', 40}, {"ENCUM1DIS", 'N', kMoney, 2}, {"ENCUM1DISC", 'C', 1}, {"ENCUM1GST", 'N', kMoney, 2},
          {"ENCUM2NAME", 'C', 60}, {"ENCUM2NUMB", 'C', 20}, {"ENCUM2MODE", 'C', 1}, {"ENCUM2", 'N', kMoney, 2},
          {"ENCUM2NAMD", 'C', 40}, {"ENCUM2DIS", 'N', kMoney, 2}, {"ENCUM2DISC", 'C', 1}, {"ENCUM2GST", 'N', kMoney, 2},
          {"ENCUM3NAME", 'C', 60}, {"ENCUM3NUMB", 'C', 20}, {"ENCUM3MODE", 'C', 1}, {"ENCUM3", 'N', kMoney, 2},
          {"ENCUM3NAMD", 'C', 40}, {"ENCUM3DIS", 'N', kMoney, 2}, {"ENCUM3DISC", 'C', 1}, {"ENCUM3GST", 'N', kMoney, 2},
          {"ENCUM4NAME", 'C', 60}, {"ENCUM4NUMB", 'C', 20}, {"ENCUM4MODE", 'C', 1}, {"ENCUM4", 'N', kMoney, 2},
          {"ENCUM4NAMD", 'C', 40}, {"ENCUM4DIS", 'N', kMoney, 2}, {"ENCUM4DISC", 'C', 1}, {"ENCUM4GST", 'N', kMoney, 2},
          {"LTAXADJUST", 'L', 1}}},
        {kLedgersTable,
         {{"VENDOR", 'C', 69}, {"PURCHASER", 'C', 69}, {"OPENINGBAL", 'N', kMoney, 2}, {"SYSTEMFLAG", 'L', 1}}},
        // NUMBER holds a volume and folio (props VOLFOLNUM, C 45) or a plan number.
        {kSearchTable,
         {{"ORDERED_BY", 'C', 20}, {"DATE_REQ", 'D', 8}, {"TIME_REQ", 'C', 8}, {"WANT_FAX", 'L', 1},
          {"URGENT", 'L', 1}, {"NUMBER", 'C', 45}, {"NUMBERFLAG", 'L', 1}, {"ADDRESS", 'C', 69},
          {"OWNER", 'C', 69}, {"MODE", 'C', 1}, {"LINE1", 'C', 100}}},
        // The title register's lines (REFNUM comes with the index key).
        {kTitlesTable,
         {{"PROGID", 'C', 10}, {"PROPADD", 'C', 69}, {"VENDOR", 'C', 69}, {"PURCHASER", 'C', 69},
          {"NAME", 'C', 60}, {"ADD1", 'C', 60}, {"ADD2", 'C', 60}, {"ADD3", 'C', 60}, {"LOCATION", 'C', 40},
          {"LOCATIONNO", 'C', 20}, {"LOTNO", 'C', 45}, {"MODE", 'C', 1}, {"NUMBER", 'C', 20},
          {"VOLFOLNUM", 'C', 45}, {"MODE_DATE", 'L', 1}, {"DATE_REC", 'D', 8}, {"DATE_SEN", 'D', 8},
          {"LINE1", 'C', 80}, {"LINE2", 'C', 80}, {"DATE_LOD", 'D', 8}, {"DEALNUM1", 'C', 20},
          {"DEALNUM2", 'C', 20}}},
        {kPasswordsTable, {{"KEY", 'C', 8}}},
        // The property page's street types and suburbs; the suburb seeks pad to 50.
        {111, {{"STREET", 'C', 100}, {"ABBR", 'C', 10}}},
        {112,
         {{"POSTCODE", 'C', 4}, {"SUBURB", 'C', 50}, {"STATE", 'C', 3}, {"LATITUDE", 'C', 10},
          {"LONGITUDE", 'C', 10}}},
        };
        // The balance record whole (the listed fields keep their listed form: CheqFor26 to
        // CheqFor30 stay C 10); its archive twin takes the same (starting_tables.cpp).
        t[kBalanceTable] = BalanceFields();
        // The rates record's fields that the upgrade leaves alone; it adds the others.
        std::vector<StartingField>& rates = t[kRatesTable];
        for (const RatesRecordField& f : kRatesRecordFields)
            if (f.v79 == 0) rates.push_back({f.name, f.type, unsigned(f.width), unsigned(f.decimals)});
        return t;
    }();
    return tables;
}
