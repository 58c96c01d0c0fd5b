// The third parties' tables in a new office: companies, authorities and clients with one
// layout (equal widths, so a record moved between them keeps every value), the referrers and
// the sales reps, the party fields of a file's buyers and sellers that a client's new
// details are copied into, and the one-column lookup lists.
#include "core/starting_tables.h"
#include "core/table_catalog.h"

namespace {

constexpr int kLocalAuthorityTable = 103;
constexpr int kClientsTable = 104;
constexpr int kRepTable = 35;
constexpr int kReferrerTable = 36;

const std::vector<StartingField>& ThirdPartyFields() {
    static const std::vector<StartingField> fields = {
        {"CODE", 'C', 6},         {"NAME", 'C', 100},       {"CLASS", 'C', 1},        {"ABN", 'C', 20},
        {"ACN", 'C', 20},         {"GREETING", 'C', 60},    {"SENDNAME", 'C', 100},   {"ADD1", 'C', 100},
        {"ADD2", 'C', 100},       {"ADD3", 'C', 100},       {"O_ADD1", 'C', 100},     {"O_ADD2", 'C', 100},
        {"O_ADD3", 'C', 100},     {"TELCODE", 'C', 4},      {"TEL", 'C', 20},         {"FAXCODE", 'C', 4},
        {"FAX", 'C', 20},         {"EMAIL", 'C', 50},       {"TELMOBI", 'C', 12},     {"TELBUSI", 'C', 15},
        {"TELFAX", 'C', 15},      {"TELPAGE", 'C', 24},     {"NUMBER", 'N', 12, 2},   {"TAXCODE", 'C', 1},
        {"FEES_REQ", 'N', 12, 2}, {"FEES_REQC", 'C', 1},    {"FEES_REQYN", 'L', 1},   {"NOMAILFLAG", 'L', 1},
        {"CLIENTFLAG", 'L', 1},   {"INDIVIFLAG", 'L', 1},   {"NOTES", 'M', 10},       {"LASTUSER", 'C', 10},
        {"LASTDATE", 'D', 8},     {"COMPTYPE", 'N', 1},     {"ALPHACODE", 'C', 20},   {"LINE1", 'C', 50},
        {"LINE2", 'C', 50},       {"TITLE", 'C', 16},       {"DOBDate", 'D', 8},      {"UCATEGORY", 'C', 20},
        {"UNITNUM", 'C', 20},     {"STREETNUM", 'C', 10},   {"STREETNAME", 'C', 50},  {"STREETTYPE", 'C', 20},
        {"SUBURB", 'C', 40},      {"STATE", 'C', 10},       {"COUNTRY", 'C', 20},     {"PCODE", 'C', 4},
        {"RATESFLAG", 'N', 1},    {"TELHOMEAFT", 'C', 15},
    };
    return fields;
}

std::vector<StartingField> With(std::vector<StartingField> fields, std::initializer_list<StartingField> more) {
    fields.insert(fields.end(), more);
    return fields;
}

// The fields of a buyer or seller row that a client's details are copied into.
const std::vector<StartingField>& PartyRowFields() {
    static const std::vector<StartingField> fields = {
        {"CLIENTCODE", 'C', 6}, {"FLAG", 'L', 1},       {"NAME", 'C', 100},    {"GREETING", 'C', 60},
        {"SENDNAME", 'C', 100}, {"B_ADD1", 'C', 100},   {"B_ADD2", 'C', 100},  {"B_ADD3", 'C', 100},
        {"B_TELHOME", 'C', 20}, {"TELFAX", 'C', 15},    {"TELBUSI", 'C', 15},  {"TELMOBI", 'C', 12},
        {"EMAIL", 'C', 50},     {"ABN", 'C', 20},       {"COMPFLAG", 'L', 1},  {"COMPACN", 'C', 20},
        {"COMPTYPE", 'N', 1},
        // What the sellers and buyers page writes besides.
        {"A_ADD1", 'C', 100},   {"A_ADD2", 'C', 100},   {"A_ADD3", 'C', 100},  {"A_TELHOME", 'C', 20},
        {"TELPAGE", 'C', 20},   {"LINE1", 'C', 50},     {"LINE2", 'C', 50},
    };
    return fields;
}

}  // namespace

const StartingTables& PartiesStartingTables() {
    static const StartingTables tables = {
        {kCompanyTable, With(ThirdPartyFields(), {{"SYSTEMFLAG", 'L', 1}})},
        {kLocalAuthorityTable, ThirdPartyFields()},
        {kClientsTable, With(ThirdPartyFields(), {{"CIVDATE", 'D', 8}})},
        // The code first and the name second: the referrer export splits the second field.
        {kReferrerTable,
         {{"NAMECODE", 'C', 5},   {"NAME", 'C', 40},       {"COMPNAME", 'C', 40},   {"CONVEY", 'C', 10},
          {"INACTIVE", 'L', 1},   {"EMAIL", 'C', 40},      {"ADD1", 'C', 40},       {"ADD2", 'C', 40},
          {"ADD3", 'C', 40},      {"PHYS_ADD1", 'C', 40},  {"PHYS_ADD2", 'C', 40},  {"PHYS_ADD3", 'C', 40},
          {"TELHOME", 'C', 16},   {"TELFAX", 'C', 16},     {"TELMOBI", 'C', 16},    {"CONTACT", 'C', 40},
          {"SALUTATION", 'C', 40}, {"COMMENT", 'C', 40},   {"Notes", 'M', 10}}},
        {kRepTable,
         {{"NAMECODE", 'C', 8}, {"NAME", 'C', 67},    {"TELHOME", 'C', 16},  {"TELMOBI", 'C', 12},
          {"TELPAGE", 'C', 24}, {"COMPCODE", 'C', 6}, {"LINE1", 'C', 60},    {"LINE2", 'C', 60},
          {"EMAIL", 'C', 50},   {"LEDGERNUM", 'C', 9}, {"INACTIVE", 'L', 1}}},
        {kPurchTable, PartyRowFields()},
        {kVendorTable, PartyRowFields()},
        // The one-column lookup lists that the version lists leave without a width.
        {17, {{"TEXTLINE", 'C', 100}}},  // systpost
        {20, {{"TEXTLINE", 'C', 100}}},  // trusbank
        {21, {{"TEXTLINE", 'C', 100}}},  // truschna
        {22, {{"TEXTLINE", 'C', 100}}},  // trusdeta
        {23, {{"TEXTLINE", 'C', 100}}},  // trusrena
        {24, {{"TEXTLINE", 'C', 100}}},  // trussubu
        {81, {{"TEXTLINE", 'C', 100}}},  // DevelopName
        {82, {{"TEXTLINE", 'C', 100}}},  // FileLocation
        {90, {{"TEXTLINE", 'C', 100}}},  // scanfile
    };
    return tables;
}
