// The quotes table in a new office: the fields the version lists leave out, each as wide as
// what its box on the quote pages takes. Texts copied from a user or a party keep their
// source's width (CONVEY as USERNAME); every amount holds the price of a property sale.
#include "core/starting_tables.h"
#include "core/table_catalog.h"

const StartingTables& QuotesStartingTables() {
    static const StartingTables tables = {
        {kQuotesTable,
         {// The client and the quote's header.
          {"QUOTENUM", 'C', 9},      {"QUOTEDATE", 'D', 8},     {"CONVEY", 'C', 10},       {"NAME", 'C', 60},
          {"COMPFLAG", 'L', 1},      {"VPCLASS", 'C', 1},       {"MODE", 'C', 1},          {"GREETING", 'C', 40},
          {"SENDNAME", 'C', 60},     {"ADD1", 'C', 40},         {"ADD2", 'C', 40},         {"ADD3", 'C', 40},
          {"TELHOME", 'C', 20},      {"TELFAX", 'C', 20},       {"TELBUSI", 'C', 20},      {"TELMOBI", 'C', 20},
          {"GSTFLAG", 'C', 1},
          // The seller's statement.
          {"VPROPADD", 'C', 60},     {"SALEEXCL", 'N', 12, 2},  {"SALEGST", 'N', 12, 2},   {"SALEPRICE", 'N', 12, 2},
          {"VVACANT", 'L', 1},       {"VSTRATA", 'L', 1},       {"VDISCOUNT", 'C', 10},    {"VSETTFEEB", 'N', 12, 2},
          {"VSETTFEE", 'N', 12, 2},  {"VSETTGST", 'N', 12, 2},  {"AGENTSFEE", 'N', 12, 2}, {"AGENTSGST", 'N', 12, 2},
          {"VPETTIES", 'N', 12, 2},  {"VPETTGST", 'N', 12, 2},  {"VTOTAL", 'N', 12, 2},    {"VBALANCE", 'N', 12, 2},
          {"VTOTALDB", 'N', 12, 2},  {"VTOTALCR", 'N', 12, 2},  {"VFIDTAX", 'N', 12, 2},
          // The buyer's statement.
          {"PPROPADD", 'C', 60},     {"PURCEXCL", 'N', 12, 2},  {"PURCGST", 'N', 12, 2},   {"PURCPRICE", 'N', 12, 2},
          {"PVACANT", 'L', 1},       {"PSTRATA", 'L', 1},       {"PURCHOCCUP", 'L', 1},    {"PURCHFHB", 'L', 1},
          {"PDISCOUNT", 'N', 12, 2}, {"PSETTFEEB", 'N', 12, 2}, {"PSETTFEE", 'N', 12, 2},  {"PSETTGST", 'N', 12, 2},
          {"STAMPDUTY", 'N', 12, 2}, {"TRANSFER", 'N', 12, 2},  {"STAMPFORMS", 'N', 1},    {"STAMPNORM", 'N', 12, 2},
          {"STAMPOCCU", 'N', 12, 2}, {"STAMPFHOS", 'N', 12, 2}, {"PFIDTAX", 'N', 12, 2},   {"PPETTIES", 'N', 12, 2},
          {"PPETTGST", 'N', 12, 2},  {"PTOTAL", 'N', 12, 2},    {"PBALANCE", 'N', 12, 2},  {"PTOTALDB", 'N', 12, 2},
          {"PTOTALCR", 'N', 12, 2}}},
    };
    return tables;
}
