// The archive's tables in a new office: the archive index, one summary record per archived
// file, each text as wide as the field of the new office it is filled from.
#include "core/starting_tables.h"

namespace {
constexpr int kArchiveIndexTable = 30;
}  // namespace

const StartingTables& ArchiveStartingTables() {
    static const StartingTables tables = {
        {kArchiveIndexTable,
         {{"REFNUM", 'C', 9},       {"CONVEY", 'C', 10},      {"PROPADD", 'C', 69},     {"VENDOR", 'C', 69},
          {"PURCHASER", 'C', 69},   {"OPENDATE", 'D', 8},     {"FROMNAME", 'C', 40},    {"FROMCOMP", 'C', 6},
          {"V_REALNAME", 'C', 40},  {"V_REALCOMP", 'C', 6},   {"V_SETTNAME", 'C', 40},  {"V_SETTCOMP", 'C', 6},
          {"P_REALNAME", 'C', 40},  {"P_REALCOMP", 'C', 6},   {"P_SETTNAME", 'C', 40},  {"P_SETTCOMP", 'C', 6},
          {"DATESETT", 'D', 8},     {"DATECANC", 'D', 8},     {"REASCANC", 'C', 2},     {"SALEPRICE", 'N', 14, 2},
          {"SETTFEES", 'N', 14, 2}, {"SETTFEESB", 'N', 14, 2}, {"SETTGST", 'N', 14, 2}, {"AGENTSFEE", 'N', 14, 2},
          {"AGENTSFEEB", 'N', 14, 2}, {"AGENTSGST", 'N', 14, 2}, {"DISBURSE", 'N', 14, 2}, {"DISBGST", 'N', 14, 2},
          {"DATEARCH", 'D', 8},     {"DISKNUM", 'N', 3}}},
    };
    return tables;
}

const std::vector<std::pair<int, int>>& ArchiveTwinTables() {
    static const std::vector<std::pair<int, int>> pairs = {{28, 54}, {29, 55}, {31, 56}, {32, 57}, {34, 58},
                                                           {39, 59}, {43, 60}, {48, 61}, {88, 92}, {108, 109}};
    return pairs;
}
