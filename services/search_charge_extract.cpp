// The search-charge extract's reading: see search_charge_extract.h.
#include "services/search_charge_extract.h"

#include "core/money.h"
#include "core/text_helpers.h"
#include "platform/win/csv_reader.h"

#include <algorithm>
#include <set>
#include <string>
#include <unordered_map>

namespace services {

namespace {

// Columns of the extract, counted from 0.
constexpr int kDateColumn = 0;
constexpr int kReferenceColumn = 5;
constexpr int kAmountColumn = 8;
constexpr int kGstColumn = 9;
constexpr int kExtractColumns = 14;

// Every "$" dropped, then an amount another program wrote: "12,50" or "1e3" is no amount.
bool ExtractAmount(const std::string& text, double& amount) {
    CString written = text.c_str();
    written.Remove('$');
    return TryParseWrittenAmount(written, amount);
}

// The values of the line as written, without empty ones after the last value.
int WrittenValues(const COXCsvFile& csv) {
    int n = csv.ValueCount();
    while (n > 0 && csv.Column(n - 1).find_first_not_of(" \t") == std::string::npos) --n;
    return n;
}

// A value as a message quotes it: at most 40 characters, control characters as blanks.
CString Quoted(const std::string& value) {
    std::string text = value.substr(0, 40);
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    if (value.size() > 40) text += "...";
    return text.c_str();
}

CString Said(int line, const char* why) {
    CString text;
    text.Format("line %d: %s", line, why);
    return text;
}

}  // namespace

CString ExtractKey(const CString& reference) {
    CString key;
    key.Format("%9s", TrimBoth(reference).GetString());
    return key;
}

bool ReadSearchChargeExtract(const CString& path, std::vector<CImportExtracts>& charges, std::vector<CString>* unread) {
    charges.clear();
    if (unread) unread->clear();
    COXCsvFile csv(',', '"');
    if (!csv.Open(path)) return false;
    std::vector<CString> said;
    std::set<std::string> refused;  // keys with a line not read
    if (csv.ReadHeadings(kExtractColumns)) {
        // A value more than the headings name is a comma that split one: an amount of
        // "1,234.50" outside quotes reads 1 as the amount and 234.50 as the GST.
        const int columns = std::max(int(csv.Headings().size()), kExtractColumns);
        std::unordered_map<std::string, size_t> byKey;
        bool empty = false;
        while (csv.ReadLine(&empty) && !empty) {
            const int line = csv.LineNumber();
            const CString reference = TrimBoth(CString(csv.Column(kReferenceColumn).c_str()));
            const CString key = ExtractKey(reference);
            if (const int values = WrittenValues(csv); values > columns) {
                CString why;
                why.Format("%d values where the headings name %d (a comma outside quotes, as in an amount of "
                           "1,234.50, moves the columns after it); not read",
                           values, columns);
                said.push_back(Said(line, why));
                if (!reference.IsEmpty()) refused.insert(key.str());
                continue;
            }
            if (reference.IsEmpty()) continue;
            double amount = 0, gst = 0;
            const bool amountRead = ExtractAmount(csv.Column(kAmountColumn), amount);
            const bool gstRead = ExtractAmount(csv.Column(kGstColumn), gst);
            if (!amountRead || !gstRead) {
                CString why;
                why.Format("the %s \"%s\" is not an amount; not read", amountRead ? "GST" : "amount",
                           Quoted(csv.Column(amountRead ? kGstColumn : kAmountColumn)).GetString());
                said.push_back(Said(line, why));
                refused.insert(key.str());
                continue;
            }
            auto [at, added] = byKey.try_emplace(key.str(), charges.size());
            if (added) {
                charges.push_back({key, CString(csv.Column(kDateColumn).c_str()), amount, gst});
            } else {
                charges[at->second].amount += amount;
                charges[at->second].gst += gst;
            }
        }
        // The charges end at the first empty line; lines of data after it are named.
        if (empty) {
            const int blank = csv.LineNumber();
            int first = 0, last = 0, count = 0;
            bool blankLine = false;
            while (csv.ReadLine(&blankLine))
                if (!blankLine && WrittenValues(csv) > 0) {
                    if (!first) first = csv.LineNumber();
                    last = csv.LineNumber();
                    ++count;
                }
            if (count > 0) {
                CString text;
                if (count == 1) text.Format("line %d: after the empty line %d, where the charges end; not read", first, blank);
                else text.Format("lines %d to %d (%d lines): after the empty line %d, where the charges end; not read",
                                 first, last, count, blank);
                said.push_back(text);
            }
        }
    }
    csv.Close();
    // A part of a reference's charge set beside the recorded charges would show a false
    // mismatch, or a false match: the whole reference stays out.
    if (!refused.empty()) {
        std::vector<CImportExtracts> kept;
        for (CImportExtracts& c : charges) {
            if (!refused.count(c.key.str())) kept.push_back(std::move(c));
        }
        charges = std::move(kept);
        for (const std::string& key : refused) {
            CString text;
            text.Format("reference %s: left out, as a line of it was not read", TrimBoth(CString(key.c_str())).GetString());
            said.push_back(text);
        }
    }
    if (unread) *unread = std::move(said);
    return true;
}

}  // namespace services
