// Test support for the calculation engine: core's test office with one settlement file's
// props, conds and rates tables (REFNUM C 9 and its index; rates with the whole record as a
// new office has it, props and conds with every field the member table loads), the office
// settings table settmisc and the trust account's trustacc, and a session on it for the firm
// "ABC" with the current file "N1". Records are added and any field set or read by name.
#pragma once

#include "core/tests/support/office_fixture.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace calctest {

using Values = std::vector<std::pair<const char*, CString>>;

constexpr int kSettmisc = 10;
constexpr int kBalance = 28;
constexpr int kConds = 29;
constexpr int kProps = 31;
constexpr int kRates = 34;
constexpr int kTrustacc = 50;

// A stored text for every field of the rates record but REFNUM that fits its definition and
// reads back as itself: numbers 3, 1.25, 1.2345 or 1234.56 by their decimals and width, dates
// 15/03/2024, flags T, codes X, six-character codes ABC, YEARPERIOD 2023/2024, other texts
// "Line text".
Values FullRatesRecord();

class CalcOffice {
public:
    CalcOffice();
    // Whether every table was made.
    bool Ready() const { return m_ready; }

    // Appends a record with REFNUM `refNum` to each of props, conds and rates, with the values.
    bool AddFile(const CString& refNum, const Values& props = {}, const Values& conds = {}, const Values& rates = {});
    // Appends one record to any of the five tables.
    bool AddRecord(int table, const Values& values);
    // One field of the record whose REFNUM is `refNum` (props, conds, rates) or of the first
    // record (settmisc, trustacc: `refNum` ignored). False when there is no such record or field.
    bool SetField(int table, const CString& refNum, const char* field, const CString& text);
    CString Field(int table, const CString& refNum, const char* field);
    // The text's bytes as they are into the field, blank-padded to its width, past the engine's
    // formatting (a number left-aligned, without its decimals).
    bool SetFieldBytes(int table, const CString& refNum, const char* field, const CString& text);
    // Every field's stored text by name; empty when there is no such record.
    std::map<std::string, CString> Fields(int table, const CString& refNum);
    // The record's bytes as stored, deletion byte first; "" when there is none.
    std::string Record(int table, const CString& refNum);
    // Puts back bytes that Record returned.
    bool PutRecord(int table, const CString& refNum, const std::string& bytes);
    // Program path of a table ("T:\data\vededove\rates.dbf").
    CString Path(int table) const;

    coretest::OfficeFixture office;
    std::unique_ptr<CSettlementDoc> doc;

private:
    // Opens the table on the builder's connection and goes to the record; null when missing.
    DATA4* OpenAt(int table, const CString& refNum);
    bool m_ready = false;
};

}  // namespace calctest
