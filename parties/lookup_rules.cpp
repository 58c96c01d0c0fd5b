// The window-less rules of the lookups: see lookup_rules.h.
#include "parties/lookup_rules.h"

#include "core/installation.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/xbase/xbase.h"

#include <string>

namespace parties {

namespace {

// Turns list numbers, class letters, search text, picked rows, typed characters and firm codes
// into file names, queries, codes and masks, without touching a window or an open table. For a
// company lookup, the class letters first choose the table, then go with the search text into a
// filter expression, and the picked row is finally cut back to its code. A code cut with the tilde
// can be fed in again as search text, where the tilde forces a match on CODE. Nothing is
// remembered between calls; the only shared data is the constant list table.
constexpr int kLocalAuthorityTable = 103;
constexpr int kClientsTable = 104;

// OneColumnListOf indexes this array by list number, so each row must stand at the position its
// first value names. A row inserted in the middle would shift the lists after it.
const OneColumnList kLists[kOneColumnListCount] = {
    {0, "systpost.dbf", 17, "Post Code List"},
    {1, "Truschna.dbf", 21, "Cheque Names List"},
    {2, "Trusdeta.dbf", 22, "Details List"},
    {3, "Trusrena.dbf", 23, "Receipt Names List"},
    {4, "Trussubu.dbf", 24, "Suburb Lookup List"},
    {5, "Trusbank.dbf", 20, "Bank Codes List"},
    {6, "SpecCond.dbf", 76, "Special Conditions List"},
    {7, "MiscItems.dbf", 75, "Miscellaneous Items List"},
    {8, "TitleEnc.dbf", 77, "Title Encumbrances List"},
    {9, "SmsStrings.dbf", 80, "SMS String List"},
    {10, "DevelopName.dbf", 81, "Development Name List"},
    {11, "FileLocation.dbf", 82, "File Location Name List"},
    {12, "scanfile.dbf", 90, "Scan Documents List"},
};

std::string Literal(const CString& text) { return xbase::quoteLiteral(text.GetString()); }

}  // namespace

const OneColumnList* OneColumnListOf(int listType) {
    return listType >= 0 && listType < kOneColumnListCount ? &kLists[listType] : nullptr;
}

CString OneColumnListPath(const CString& databaseDir, int listType) {
    const OneColumnList* list = OneColumnListOf(listType);
    if (!list) return "";
    CString path;
    path.Format("%s\\%s", databaseDir.GetString(), list->file);
    return path;
}

CompanyLookupSource CompanyLookupSourceOf(const CString& classLetters) {
    if (classLetters == "A") return {kLocalAuthorityTable, "Local Authority Lookup"};
    if (classLetters == "W") return {kLocalAuthorityTable, "Water Authority Lookup"};
    // One matching letter is enough here, while the two tests above need the whole string: "AC"
    // gives the clients table, "AW" falls through to the companies.
    if (classLetters.FindOneOf("CDF") >= 0) return {kClientsTable, "Client Lookup"};
    return {kCompanyTable, ""};
}

// Letters "CD" with text "smi" by code give (CLASS = C .OR. CLASS = D) .AND. .NOT. DELETED() .AND.
// UPPER(CODE) = SMI, each value as a quoted literal.
CString CompanyLookupQuery(const CString& classLetters, const CString& searchText, bool searchByCode) {
    std::string query;
    if (classLetters.IsEmpty()) {
        query = "CLASS <> \" \"";
    } else {
        // The brackets keep the .OR. chain together; without them the .AND. terms added below
        // would bind to the last letter alone, and deleted rows of the other classes would show.
        query = "(";
        for (int i = 0; i < classLetters.GetLength(); ++i) {
            if (i) query += " .OR. ";
            query += "CLASS = " + Literal(classLetters.Mid(i, 1));
        }
        query += ")";
    }
    query += " .AND. .NOT. DELETED()";
    CString text = searchText;
    text.Remove('"');
    if (!searchText.IsEmpty()) {
        // The query capitalises the field, so the text must be in capitals too or a lower-case
        // search would find nothing.
        text = EngineUpper(text);
        // The tilde is tested before searchByCode, so "~smi" looks for CODE SMI even in a search
        // by name.
        if (text.Left(1) == "~") query += " .AND. UPPER(CODE) = " + Literal(text.Mid(1));
        else if (searchByCode) query += " .AND. UPPER(CODE) = " + Literal(text);
        else query += " .AND. " + Literal(text) + " $ UPPER(NAME)";
    }
    return query.c_str();
}

// For "SMITH\t - SMI001" the last dash is at 7 and the length is 15: the plain form takes the last
// 15 - 7 - 2 = 6 characters, "SMI001", and the tilde form gives "~SMI001". Searching from the
// right lets a name contain dashes.
CString CompanyCodeOfRow(const CString& row, bool withTilde) {
    const int dash = row.ReverseFind('-');
    if (dash < 0) return row;
    if (withTilde) {
        CString code = row.Mid(dash + 1);
        code.TrimLeft();
        return "~" + code;
    }
    // The 2 covers the dash and the blank after it. A row ending in its dash gives -1, hence the
    // test before Right.
    const int count = row.GetLength() - dash - 2;
    CString code = count > 0 ? row.Right(count) : CString();
    code.TrimRight();
    return code;
}

// With a text "GST" in the list, 'g' comes back as 'G'. The texts' own first letters are not
// capitalised, so one starting in lower case admits nothing.
UINT FilterTaxCodeChar(UINT ch, const std::vector<CString>& taxCodeTexts) {
    if (ch >= 'a' && ch <= 'z') ch = ch - 'a' + 'A';
    if (ch >= 'A' && ch <= 'Z') {
        for (const CString& text : taxCodeTexts)
            if (!text.IsEmpty() && static_cast<unsigned char>(text[0]) == ch) return ch;
        return 0;
    }
    // Backspace and other control codes lie below the blank and must pass, or the box could not be
    // edited.
    return ch > ' ' ? 0 : ch;
}

bool ModeLetterSuits(const CString& actingCode, char letter) {
    if (actingCode == "P") return letter == 'P' || letter == 'A' || letter == 'B';
    if (actingCode == "V") return letter == 'V' || letter == 'A' || letter == 'B';
    if (actingCode == "B") return letter == 'V' || letter == 'P';
    return false;
}

CString ModeHelpText(const CString& actingCode) {
    CString text;
    if (actingCode == "P")
        text = "P - Buyer's Statement Only\r\n\tAmount < 0, Credit column\r\n\tAmount = 0, Details only\r\n\tAmount > 0, "
               "Debit column\r\n\r\nFor Information Purposes only:\r\nA - Buyer's Agent Statement Only\r\n\tAmount < 0, "
               "Debit column\r\n\tAmount = 0, Details only\r\n\tAmount > 0, Credit column\r\nB - Both Buyer's & Agent's "
               "Statements\r\n\tAmount < 0, Credit column (Buyer)\r\n\t\tDebit column (Agent)\r\n\tAmount = 0, Details "
               "only (Both)\r\n\tAmount > 0, Debit column (Buyer)\r\n\t\tCredit column (Agent)";
    else if (actingCode == "V")
        text = "V - Seller's Statement Only\r\n\tAmount < 0, Credit column\r\n\tAmount = 0, Details only\r\n\tAmount > 0, "
               "Debit column\r\n\r\nFor Information Purposes only:\r\nA - Buyer's Agent Statement Only\r\n\tAmount < 0, "
               "Debit column\r\n\tAmount = 0, Details only\r\n\tAmount > 0, Credit column\r\nB - Both Seller's & Agent's "
               "Statements\r\n\tAmount < 0, Credit column (Seller)\r\n\t\tDebit column (Agent)\r\n\tAmount = 0, Details "
               "only (Both)\r\n\tAmount > 0, Debit column (Seller)\r\n\t\tCredit column (Agent)";
    else if (actingCode == "B")
        text = "V- Seller's Statement Only\r\n\tAmount < 0, Credit column\r\n\tAmount = 0, Details only\r\n\tAmount > 0, "
               "Debit column\r\nP - Buyer's Statement Only\r\n\tAmount < 0, Credit column\r\n\tAmount = 0, Details "
               "only\r\n\tAmount > 0, Debit column";
    // An unknown code leaves the text empty, so the result is just this closing prompt.
    return text + "\r\n\r\nPress any key to continue";
}

ReferenceMask RefNumLookupMask(const CString& firmCode, int conversionType) {
    CString firm = firmCode;
    firm.Trim();
    firm.MakeUpper();
    // The year and team only shape entry masks, never the lookup mask.
    if (!ReferenceFirmEntry(firm).IsEmpty()) return ReferenceSettingsFor(firm, conversionType, 2000, "").lookup;
    // Tested before the maker's firm, so conversion type 2 wins for that firm as well.
    if (conversionType == 2) return {"   ######", '_'};
    if (firm == kMakerFirmCode) return {"AAAAAAAAA", ' '};
    if (conversionType == 1) return {"#########", ' '};
    return {"####\\/###A", '_'};
}

}  // namespace parties
