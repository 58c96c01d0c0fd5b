// Finding settlement files: see file_search.h.
#include "file/file_search.h"

#include "core/date_text.h"
#include "core/installation.h"
#include "core/record_fields.h"
#include "core/settings.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "platform/xbase/xbase.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

const char kRecentFilesText[] = "LAST 10";
const char kBothQuotesMessage[] = "Please make sure the search string does not contain both \" or ' characters";

namespace {

constexpr int kCondsRefIndex = 10;
constexpr int kPropsRefIndex = 11;
constexpr int kRecentFiles = 10;

CString Literal(const CString& text) { return CString(xbase::quoteLiteral(text.GetString()).c_str()); }

// "(L $ UPPER(A)) .OR. (L $ UPPER(B)) ..." for the fields given.
CString AnyContains(const CString& literal, std::initializer_list<const char*> fields) {
    CString terms;
    for (const char* field : fields) {
        if (!terms.IsEmpty()) terms += " .OR. ";
        terms += "(" + literal + " $ UPPER(" + field + "))";
    }
    return terms;
}

// A field's text as FieldText reads it, for a field found once ("" for none).
CString Text(FIELD4* field) {
    if (!field) return CString();
    const int type = f4type(field);
    return CString((type == r4memo || type == r4memoBin) ? f4memoStr(field) : f4str(field));
}

// The conds fields a file's colour comes from, found once a search rather than once a row.
struct CondsFields {
    FIELD4 *reference, *cancelled, *settled;
    explicit CondsFields(DATA4* conds)
        : reference(FindField(conds, "REFNUM")),
          cancelled(FindField(conds, "DATECANC")),
          settled(FindField(conds, "DATEASET")) {}
};

// The settled or cancelled colour of a file from its conds record.
COLORREF ConditionsColour(const CondsFields& f, int64_t today) {
    if (!TrimTrailing(Text(f.cancelled)).IsEmpty()) return kFileRowCancelled;
    const int64_t settled = DbfDateToTime(Text(f.settled));
    if (settled != 0 && settled < today) return kFileRowSettled;
    return kFileRowWhite;
}

// The key a reference is sought by in conds' REFNUM tag.
std::string ReferenceKey(const CString& reference) {
    std::string key(reference.GetString());
    if (key.size() < 9) key.append(9 - key.size(), ' ');
    return key;
}

COLORREF FileColour(DATA4* conds, const CondsFields& f, const CString& reference, int64_t today) {
    if (d4seek(conds, ReferenceKey(reference).c_str()) != r4success) return kFileRowWhite;
    return ConditionsColour(f, today);
}

// The colour of every file with a conds record, from one read of conds in record order: the
// first record of a reference is the one its seek finds. For a list of many files, where a
// seek a row would read the records one by one. Kept in REFNUM order (equal ones in record
// order), as conds is mostly in it already, and looked up by halving.
class EveryFileColour {
public:
    void Read(DATA4* conds, const CondsFields& f, int64_t today) {
        TAG4* tag = d4tagSelected(conds);
        d4tagSelect(conds, nullptr);
        m_files.reserve(size_t(std::max(0L, d4recCount(conds))));
        for (int rc = d4top(conds); rc == r4success && !d4eof(conds); rc = d4skip(conds, 1))
            m_files.push_back({std::string(Text(f.reference).GetString()), ConditionsColour(f, today)});
        d4tagSelect(conds, tag);
        const auto byKey = [](const File& a, const File& b) { return a.key < b.key; };
        if (!std::is_sorted(m_files.begin(), m_files.end(), byKey))
            std::stable_sort(m_files.begin(), m_files.end(), byKey);
    }

    COLORREF of(const CString& reference) const {
        const std::string key = ReferenceKey(reference);
        const auto found = std::lower_bound(m_files.begin(), m_files.end(), key,
                                            [](const File& file, const std::string& k) { return file.key < k; });
        return found != m_files.end() && found->key == key ? found->colour : kFileRowWhite;
    }

private:
    struct File {
        std::string key;
        COLORREF colour;
    };
    std::vector<File> m_files;
};

}  // namespace

CString FileSearchExpression(int field, const CString& upperText) {
    const CString s = Literal(upperText);
    const CString live = " .AND. .NOT. DELETED()";
    switch (field) {
        case kSearchReference: return s + " $ UPPER(REFNUM)" + live;
        case kSearchBuyerSeller: return "((" + AnyContains(s, {"PURCHASER", "VENDOR"}) + "))" + live;
        case kSearchAddress: return s + " $ UPPER(PROPADD)" + live;
        case kSearchConveyancer: return s + " $ UPPER(CONVEY)" + live;
        case kSearchVolumeFolio: return "(" + AnyContains(s, {"VOLFOLNUM", "NUMBER"}) + ")" + live;
        case kSearchAll:
            return "(" + AnyContains(s, {"REFNUM", "PURCHASER", "VENDOR", "PROPADD", "CONVEY", "VOLFOLNUM", "NUMBER"}) +
                   ")" + live;
        case kSearchBusiness: return "((" + AnyContains(s, {"BUSSNAME", "PROPADD"}) + "))" + live;
        default: return CString();
    }
}

CString RecentFilesExpression(const std::vector<CString>& numbers) {
    CString terms;
    for (const CString& number : numbers) terms += Literal(number) + " = UPPER(REFNUM) .AND. .NOT. DELETED() .OR.";
    if (terms.IsEmpty()) terms = "\"??????\" <> UPPER(REFNUM) .AND. .NOT. DELETED() .OR.";
    return "(" + terms.Left(terms.GetLength() - 5) + ")";
}

std::vector<CString> RecentFileNumbers(const CString& firmCode) {
    std::vector<CString> numbers;
    for (int n = 1; n <= kRecentFiles; ++n) {
        CString name;
        name.Format("%s%d", firmCode.GetString(), n);
        const CString value = TrimTrailing(ReadSettingString("FileNumbers", name, ""));
        if (!value.IsEmpty()) numbers.push_back(value);
    }
    return numbers;
}

CString ActingForText(const CString& buyerAgent, const CString& sellerAgent, const CString& firmCode) {
    const bool buyer = buyerAgent == firmCode;
    const bool seller = sellerAgent == firmCode;
    if (buyer && seller) return "Both";
    if (seller) return "Seller";
    if (buyer) return "Buyer";
    return "None";
}

namespace {

// The texts of a listed file, read from the table's current record.
struct FileFields {
    FIELD4 *reference = nullptr, *vendor = nullptr, *purchaser = nullptr, *address = nullptr;
    FIELD4 *inactive = nullptr, *buyerAgent = nullptr, *sellerAgent = nullptr, *conveyancer = nullptr;

    FileFields(DATA4* t, bool ledgers) {
        reference = FindField(t, "REFNUM");
        vendor = FindField(t, "VENDOR");
        purchaser = FindField(t, "PURCHASER");
        address = FindField(t, "PROPADD");
        if (ledgers) return;
        inactive = FindField(t, "INACTIVE");
        buyerAgent = FindField(t, "P_SETTCOMP");
        sellerAgent = FindField(t, "V_SETTCOMP");
        conveyancer = FindField(t, "CONVEY");
    }
};

// FieldTextTrimmed's text of a field found once, where the engine keeps the field's copy (so
// until the field is read again): up to a NUL, less the trailing blanks.
std::string_view TrimmedView(FIELD4* field) {
    if (!field) return {};
    const int type = f4type(field);
    const char* text = (type == r4memo || type == r4memoBin) ? f4memoStr(field) : f4str(field);
    size_t length = std::strlen(text);
    // Wide fields hold mostly padding: eight blanks at a time first.
    static constexpr char kBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    while (length >= 8 && std::memcmp(text + length - 8, kBlanks, 8) == 0) length -= 8;
    while (length > 0 && mfc::isSpaceAscii(text[length - 1])) --length;
    return {text, length};
}

CString Trimmed(FIELD4* field) { return CString(TrimmedView(field)); }

FileListRow ReadRow(const FileFields& f, bool ledgers, const CString& firmCode) {
    FileListRow row;
    row.reference = Trimmed(f.reference);
    const std::string_view vendor = TrimmedView(f.vendor), purchaser = TrimmedView(f.purchaser);
    std::string& names = row.names.str();
    names.reserve(vendor.size() + 3 + purchaser.size());
    names.append(vendor).append(" - ").append(purchaser);
    row.address = Trimmed(f.address);
    if (!ledgers) {
        row.active = !(f.inactive && f4true(f.inactive));
        row.party = ActingForText(Trimmed(f.buyerAgent), Trimmed(f.sellerAgent), firmCode);
        row.conveyancer = Trimmed(f.conveyancer);
    }
    return row;
}

// The rows a relation over the whole table with this query, sorted on REFNUM, gives, from one
// read of the table in record order: the relation decides the matches in one read and reads
// each again as it steps to it. False, with nothing listed, when the table is read in a tag's
// order or the query or the read failed: the relation then answers as it always did.
bool ListByOneRead(DATA4* t, const CString& expression, bool ledgers, const CString& firmCode,
                   std::vector<FileListRow>& rows) {
    if (d4tagSelected(t) || error4code(d4code(t)) < 0) return false;
    const FileFields fields(t, ledgers);
    if (!fields.reference) return false;
    EXPR4* query = expr4parse(t, expression);
    if (!query) {
        error4set(d4code(t), 0);
        return false;
    }
    std::vector<std::string> keys;  // REFNUM's bytes, as the relation's sort compares them
    std::vector<FileListRow> found;
    const unsigned keyLength = f4len(fields.reference);
    int rc = d4top(t);
    for (; rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
        const int match = expr4true(query);
        if (match < 0) {
            rc = match;
            break;
        }
        if (!match) continue;
        keys.emplace_back(f4str(fields.reference), keyLength);
        found.push_back(ReadRow(fields, ledgers, firmCode));
    }
    expr4free(query);
    if (rc < 0) {
        error4set(d4code(t), 0);
        return false;
    }
    // Files are mostly entered in their numbers' order: then the record order is the sorted one.
    if (std::is_sorted(keys.begin(), keys.end())) {
        rows = std::move(found);
        return true;
    }
    std::vector<size_t> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    rows.reserve(order.size());
    for (size_t i : order) rows.push_back(std::move(found[i]));
    return true;
}

}  // namespace

FileSearchResult SearchFiles(CSettlementDoc& doc, const FileSearchRequest& request, FileSearchProgress* progress) {
    FileSearchResult result;
    const bool ledgers = request.ledgerMode;
    TableHandle files, conds;
    if (OpenTable(doc, files.Slot(), ledgers ? kLedgersTable : kPropsTable, 0) != 1) return result;
    if (!ledgers) {
        INDEX4* index = nullptr;
        if (OpenTable(doc, conds.Slot(), kCondsTable, 0) != 1 ||
            OpenIndex(doc, conds.get(), &index, kCondsRefIndex) != 1)
            return result;
    }
    CString text = EngineUpper(request.text);
    CString expression;
    if (text == kRecentFilesText) {
        result.recentList = true;
        expression = RecentFilesExpression(RecentFileNumbers(doc.GetFirmCode(false)));
    } else if (text.Find('"') >= 0 && text.Find('\'') >= 0) {
        ShowMessageBox(kBothQuotesMessage);
        result.outcome = FileSearchOutcome::BothQuotes;
        return result;
    } else {
        expression = FileSearchExpression(request.field, text);
        // No field chosen (ledger mode offers no "All"): nothing matches.
        if (expression.IsEmpty()) expression = ".F.";
    }
    if (result.recentList && !ledgers) {
        // The numbers are found through the reference tag, not by reading every file; no tag
        // stays selected, so the rows come in the order a full read gives them.
        INDEX4* index = nullptr;
        if (OpenIndex(doc, files.get(), &index, kPropsRefIndex) == 1) d4tagSelect(files.get(), nullptr);
        else error4set(doc.m_engine, 0);
    }
    if (ledgers) expression += " .OR. (SYSTEMFLAG .AND. .NOT. DELETED())";
    else if (request.activeOnly) expression += " .AND. .NOT. INACTIVE";

    const CString firmCode = doc.GetFirmCode(false);
    DATA4* t = files.get();
    // The recent list keeps the relation: it answers the numbers by seeks on the tag.
    std::vector<FileListRow>& rows = result.rows;
    bool listed = !result.recentList && ListByOneRead(t, expression, ledgers, firmCode, rows);
    long count = long(rows.size());
    RELATE4* relation = nullptr;
    if (!listed) {
        rows.clear();
        relation = relate4init(t);
        if (!relation) {
            error4set(doc.m_engine, 0);
            return result;
        }
        relate4readBuffer(relation, 10);
        relate4querySet(relation, expression);
        relate4sortSet(relation, "REFNUM");
        // The top first: the count of a built relation is its matches, not a second build.
        const int top = relate4top(relation);
        count = relate4count(relation);
        if (count > 0) rows.reserve(size_t(count));
        const FileFields fields(t, ledgers);
        for (int rc = top; rc == r4success; rc = relate4skip(relation, 1))
            rows.push_back(ReadRow(fields, ledgers, firmCode));
        relate4free(relation, 0);
    }
    const bool stepping = progress && !result.recentList;
    if (stepping) progress->SetCount(count);

    const bool plain = InstallationOptionsFor(firmCode).PlainFileList;
    char today8[9] = {};
    date4today(today8);
    const int64_t today = DbfDateToTime(today8);
    // Above a quarter of the files listed, one read of conds costs less than a seek a row.
    const bool readEvery = !ledgers && !plain && count > 0 && count * 4L > d4recCount(conds.get());
    const std::optional<CondsFields> condsFields =
        ledgers || plain ? std::nullopt : std::optional<CondsFields>(CondsFields(conds.get()));
    EveryFileColour colours;
    if (readEvery) colours.Read(conds.get(), *condsFields, today);
    for (FileListRow& row : rows) {
        if (stepping) progress->Step();
        if (ledgers) continue;
        if (readEvery) row.colour = colours.of(row.reference);
        else if (!plain) row.colour = FileColour(conds.get(), *condsFields, row.reference, today);
    }
    // A query the engine refused lists nothing; the session's next command must not inherit it.
    error4set(doc.m_engine, 0);
    result.outcome = FileSearchOutcome::Listed;
    return result;
}
