// A settlement file's tables in a new office: the property, the conditions, the rates and the
// balance.
#include "core/starting_tables.h"
#include "core/table_catalog.h"

namespace {
constexpr unsigned kMoney = 12;
}

const StartingTables& FileStartingTables() {
    static const StartingTables tables = {
        {kPropsTable,
         {{"REFNUM", 'C', 9}, {"MODE", 'C', 2}, {"OPENDATE", 'D', 8}, {"CONVEY", 'C', 10}, {"NUMBER", 'C', 10},
          {"VENDOR", 'C', 60}, {"PURCHASER", 'C', 60}, {"PROPADD", 'C', 60}, {"POSTCODE", 'C', 4},
          {"FILELOC", 'C', 10}, {"P_SETTCOMP", 'C', 6}, {"V_SETTCOMP", 'C', 6}, {"COMMENTS", 'M', 10}}},
        {kCondsTable,
         {{"REFNUM", 'C', 9},     {"DATECANC", 'D', 8},  {"REASCANC", 'N', 2},   {"SUBSALE", 'L', 1},
          {"SUBFINANCE", 'L', 1}, {"SUBSPECIAL", 'L', 1}, {"SUBSPEC2", 'L', 1},  {"SUBSPEC3", 'L', 1},
          {"SUBSPEC4", 'L', 1},   {"SUBSPEC5", 'L', 1},  {"SUBSPEC6", 'L', 1},   {"SUBSPEC7", 'L', 1},
          {"SUBSPEC8", 'L', 1},   {"SUBSPEC9", 'L', 1},  {"SUBSPEC10", 'L', 1},  {"SALEREFNUM", 'C', 9},
          {"LOCALAUTH", 'C', 6},  {"WATERAUTH", 'C', 6}, {"WATERCALC", 'N', 2},  {"FINNAME", 'C', 40},
          {"SALEADDR", 'C', 60},  {"DATEASET", 'D', 8},  {"DATESETT", 'D', 8}}},
        {kRatesTable,
         {{"REFNUM", 'C', 9},           {"WAWACUR", 'N', kMoney, 2},  {"WAWAPTRU", 'N', kMoney, 2},
          {"WAWAVTRU", 'N', kMoney, 2}, {"WAEXDAT1", 'D', 8},         {"WAEXTRU", 'N', kMoney, 2},
          {"SHIRCUR", 'N', kMoney, 2},  {"SHIRPTRU", 'N', kMoney, 2}, {"SHIRVTRU", 'N', kMoney, 2},
          {"TAXABLEVAL", 'N', kMoney, 2}, {"LTAXPTRU", 'N', kMoney, 2}, {"LTAXVTRU", 'N', kMoney, 2},
          {"STRACUR", 'N', kMoney, 2},  {"STRAPTRU", 'N', kMoney, 2}, {"STRAVTRU", 'N', kMoney, 2},
          {"EXTRCUR", 'N', kMoney, 2},  {"EXTRPTRU", 'N', kMoney, 2}, {"EXTRVTRU", 'N', kMoney, 2}}},
        {kBalanceTable,
         {{"REFNUM", 'C', 9}, {"CHEQTOTAL", 'N', kMoney, 2}, {"RECETOTAL", 'N', kMoney, 2},
          {"GIVTOTAL", 'N', kMoney, 2}, {"PARTY1", 'C', 40}}},
    };
    return tables;
}
