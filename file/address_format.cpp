// Old addresses read into parts, their display and the suburb lookup: see address_format.h.
#include "file/address_format.h"

#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/text_helpers.h"
#include "platform/xbase/xbase.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace file {

namespace {

constexpr int kPostcodeTable = 112;
constexpr int kSuburbIndex = 55;

CString TrimmedRight(CString text) {
    text.TrimRight();
    return text;
}

// The ending counts only after a blank or as the whole text.
bool EndsWithWord(const CString& text, const char* ending) {
    const int n = int(strlen(ending));
    // The length test also protects the index below, which would be negative for a text shorter
    // than the ending. "PERTH WA" and "WA" end with the word "WA", "OTTAWA" does not.
    if (text.GetLength() < n || text.Right(n) != ending) return false;
    return text.GetLength() == n || text[text.GetLength() - n - 1] == ' ';
}

}  // namespace

// The three readings are independent, so a PO box address still gets its postcode and state.
// "NORTH PERTH WA 6006" gives 6006, then WA, and leaves NORTH PERTH as the suburb.
OldAddressReading ReadOldAddress(const CString lines[3], const std::vector<CString>& streetTypes) {
    OldAddressReading r;
    CString first = lines[0];
    first.TrimLeft();
    first.MakeUpper();
    if (first.Left(6) == "PO BOX" || first.Left(7) == "P O BOX") {
        r.poBox = true;
        r.poBoxLine = first;
    }

    const bool line3Empty = lines[2].IsEmpty();
    const CString line = line3Empty ? lines[1] : lines[2];
    // Atoi skips leading blanks, so " 600" counts as well and is trimmed to "600" below. The
    // postcode stays text, which keeps the leading zero of "0800".
    if (line.GetLength() >= 4 && std::atoi(line.Right(4)) > 0) {
        r.postcode = line.Right(4);
        r.postcode.Trim();
        CString rest = TrimmedRight(line.Left(line.GetLength() - 4));
        struct Ending {
            const char* text;
            const char* state;
        };
        const Ending endings[] = {{"WA", "WA"},   {"W A", "WA"}, {"SA", "SA"},   {"S A", "SA"}, {"NSW", "NSW"},
                                  {"N S W", "NSW"}, {"VIC", "VIC"}, {"TAS", "TAS"}, {"QLD", "QLD"}};
        // The loop has no break: each later ending is tried on the shortened rest. "PERTH WA VIC"
        // fails for WA, matches VIC and leaves "PERTH WA" as the suburb, since WA is not tried
        // again.
        for (const Ending& e : endings)
            if (EndsWithWord(rest, e.text)) {
                r.state = e.state;
                rest = TrimmedRight(rest.Left(rest.GetLength() - int(strlen(e.text))));
            }
        if (!r.state.IsEmpty()) {
            r.suburb = rest;
            r.country = "AUSTRALIA";
        }
    }

    const CString line2 = TrimmedRight(lines[1]);
    // The emptiness test guards the index, and the cast is needed because isdigit is undefined for
    // negative characters.
    if (line3Empty && !line2.IsEmpty() && !std::isdigit(static_cast<unsigned char>(line2[line2.GetLength() - 1]))) {
        // Without a blank ReverseFind gives -1, so Mid(0) takes the whole line. "12 Smith Street,"
        // ends as "Street".
        CString word = line2.Mid(line2.ReverseFind(' ') + 1);
        word.Remove(',');
        word.TrimLeft();
        for (const CString& type : streetTypes)
            if (!word.IsEmpty() && TrimmedRight(type).CompareNoCase(word) == 0) {
                r.streetType = word;
                break;
            }
    }
    return r;
}

CString DisplayAddress(const parties::AddressParts& p) {
    CString text;
    // The blank follows each part that is present, so missing parts leave no double blanks. Only
    // the postcode is added without one.
    auto add = [&](const CString& part) {
        if (!part.IsEmpty()) text += part + " ";
    };
    if (p.poBox) {
        text = p.poBoxLine + " ";
    } else {
        if (!p.unitNumber.IsEmpty()) {
            const CString number = ProperCaseName(p.unitNumber, false);
            text = p.unitType.IsEmpty() ? number + ", " : p.unitType + " " + number + ", ";
        }
        add(p.streetNumber);
        add(ProperCaseName(p.streetName, false));
        add(p.streetType);
    }
    add(p.suburb);
    add(p.state);
    if (p.country != "AUSTRALIA") add(p.country);
    return text + p.postcode;
}

SuburbEntry LookUpSuburb(CSettlementDoc& doc, const CString& suburb) {
    SuburbEntry entry;
    TableHandle table;
    INDEX4* index = nullptr;
    if (OpenTable(doc, table.Slot(), kPostcodeTable, 0) != 1 || OpenIndex(doc, table.get(), &index, kSuburbIndex) != 1) {
        // Clears the engine's error, so that a failed open does not disturb later table calls.
        if (doc.m_engine) error4set(doc.m_engine, 0);
        return entry;
    }
    DATA4* t = table.get();
    CString key;
    // The key is padded to the full index width, because d4seek would accept a shorter key as a
    // match for any suburb beginning with it.
    key.Format("%-50s", static_cast<const char*>(suburb));
    if (d4seek(t, key) != 0) return entry;
    const CString wanted = TrimmedRight(suburb);
    for (int rc = 0; rc == 0 && !d4eof(t); rc = d4skip(t, 1)) {
        // Records of one suburb lie together in index order, so the first other name ends the
        // search.
        if (FieldTextTrimmed(t, "SUBURB") != wanted) break;
        const CString state = FieldTextTrimmed(t, "STATE");
        if (!entry.found || state == "WA") {
            entry.found = true;
            entry.postcode = FieldTextTrimmed(t, "POSTCODE");
            entry.state = state;
        }
        if (state == "WA") break;
    }
    return entry;
}

CString FormatClientCode(const CString& text) {
    CString code = text;
    bool keep = false;
    if (!text.IsEmpty() && text[0] >= 'a' && text[0] <= 'z') {
        CString formed;
        formed.Format("%c%03d", text[0], std::atoi(text.Mid(1)));
        // "a007" is formed again as "a007" and kept. "a7" also forms "a007", which differs from
        // the input, so it becomes "A7" and is then padded.
        keep = formed == text;
    }
    if (!keep) code.MakeUpper();
    CString padded;
    padded.Format("%-6s", static_cast<const char*>(code));
    return padded;
}

}  // namespace file
