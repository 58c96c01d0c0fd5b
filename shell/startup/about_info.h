// What the About dialog shows and the office statistics report sends: the version texts,
// the database version from the setup record, and the office's figures (active users with
// their workstations, files opened and settlements booked in the past year) gathered for
// the gateway client library, which is loaded by name when the report goes out.
#pragma once

#include "core/settlement_doc.h"

#include <cstdint>
#include <string>
#include <vector>

namespace shell {

// "Built on <date> <time> (DB 79)", "Build Number 412", "Norva Plus\nVersion : 3.1.4".
CString AboutBuildDateText(const CString& builtOn, int databaseVersion);
CString AboutBuildNumberText(const CString& buildNumber);
// From a file version "a,b,c,d": its first three numbers joined by points.
CString AboutVersionText(const CString& fileVersion);

// setup PAPERLENG of the first record; 0 when the table does not open.
int ReadDatabaseVersion(CSettlementDoc& doc);

struct OfficeStatistics {
    CString companyCode;
    int newFiles = -1;     // -1: not counted
    int settlements = -1;  // -1: not counted
    int currentVersion = 0;
    std::vector<CString> userNames, ipAddresses, programIds;
    std::vector<int64_t> logOnDates;  // local midnight of USERDAON, 0 when not a date
};

// Gathers the report. `withCounts` asks for the yearly counts, which firms of class "L" and
// the build's no-count firms never send.
OfficeStatistics GatherOfficeStatistics(CSettlementDoc& doc, bool withCounts, int currentVersion);

// Hands the report to the gateway client library; 1 when handed over, 0 when the library
// or its export is missing (after its message). Nothing goes out for a report without
// counts while the user's "SkipUpdate" is set.
int SendOfficeStatistics(CSettlementDoc& doc, bool withCounts, int currentVersion,
                         const char* libraryName = "smslink.dll");

// The gateway client's export `CAddCompanyStats`, as the gateway library declares it: the
// lists are passed by value as the standard library's types, which caller and library share.
using CAddCompanyStatsFn = int (*)(const char* companyCode, int newFiles, int settlements, int currentVersion,
                                   std::vector<std::string> userNames, std::vector<std::string> ipAddresses,
                                   std::vector<std::string> programIds, std::vector<int64_t> logOnDates);

// The report's character scramble of user names, IP addresses and program identifiers: one
// fixed byte-for-byte substitution, which the gateway service reverses. Control bytes
// (0x00-0x1F, 0x7F) stay as they are, printable ASCII maps onto printable ASCII and the
// upper half onto the upper half, so that a scrambled text still travels as XML text.
unsigned char ScrambleStatisticsByte(unsigned char byte);
std::string ScrambleStatisticsText(const CString& text);

}  // namespace shell
