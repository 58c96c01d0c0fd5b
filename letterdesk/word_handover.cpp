// The Word route's scan and hand-over texts. See word_handover.h.
#include "letterdesk/word_handover.h"

#include "letterdesk/letter_paths.h"
#include "letterdesk/merge_format.h"
#include "platform/mfc/file.h"
#include "rtfproc/process_document.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace letterdesk {

namespace {

// Each name is "ASKCOMPANY_" and a role. MergeFieldAt cuts those 11 characters off, so
// ASKCOMPANY_V_SETTCOMP gives V_SETTCOMP; a new entry must keep the same start.
constexpr const char* kAskCompanyFields[] = {
    "ASKCOMPANY_FROMCOMP",   "ASKCOMPANY_FROMCODE",   "ASKCOMPANY_V_REALCOMP", "ASKCOMPANY_V_REALCODE",
    "ASKCOMPANY_V_SETTCOMP", "ASKCOMPANY_P_REALCOMP", "ASKCOMPANY_P_REALCODE", "ASKCOMPANY_P_SETTCOMP",
};

// Searched as parts of the include's text, first hit wins. The closing bracket keeps the entries
// apart: "(Vendor)" does not match "(Vendor After)" or "(Vendor Settlement Agent)".
constexpr struct {
    const char* text;
    const char* role;
} kIncludeRoles[] = {
    {"Name and Address (Vendor)", "V"},
    {"Name and Address (Vendor After)", "V"},
    {"Name and Address Only (Vendor)", "V"},
    {"Name and Address (Purchaser)", "P"},
    {"Name and Address (Purchaser After)", "P"},
    {"Name and Address Only (Purchaser)", "P"},
    {"Name and Address (Purchaser Settlement Agent)", "PA"},
    {"Name and Address (Vendor Settlement Agent)", "VA"},
};

// Takes an unsigned char because isalnum is undefined for negative values, which bytes above 127
// would be as plain char.
bool NameByte(unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; }

CString FileNameOf(const CString& path) {
    const int slash = path.ReverseFind('\\');
    return slash >= 0 ? path.Mid(slash + 1) : path;
}

// The next `count` bytes from `at` that are not NUL, in capitals; `at` ends after the last.
std::string Word(std::string_view bytes, size_t& at, size_t count) {
    // Leaving out NULs lets one comparison serve 8-bit and 16-bit text. Near the end of the bytes
    // the word comes out short and so equals no keyword.
    std::string word;
    while (at < bytes.size() && word.size() < count) {
        const unsigned char c = static_cast<unsigned char>(bytes[at++]);
        if (c) word += char(std::toupper(c));
    }
    return word;
}

// A blank in 16-bit text is followed by a NUL, so both are passed over together.
void SkipBlanks(std::string_view bytes, size_t& at) {
    while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\0')) ++at;
}

// Reads the name after the keyword and leaves `at` on the first byte that is not part of it, where
// the scan goes on.
void MergeFieldAt(std::string_view bytes, size_t& at, const CString& fileName, bool& firstField,
                  MergeCatalogue& catalogue, TemplateScan& scan) {
    SkipBlanks(bytes, at);
    CString name;
    for (; at < bytes.size(); ++at) {
        const unsigned char c = static_cast<unsigned char>(bytes[at]);
        if (c == 0) continue;
        if (!NameByte(c)) break;
        name += char(c);
    }
    if (name.IsEmpty()) return;
    // A name the catalogue does not know is kept once, in the order found, and gets an empty
    // column in the data source.
    if (!catalogue.MarkUsed(name) &&
        std::find(scan.UnknownNames.begin(), scan.UnknownNames.end(), name) == scan.UnknownNames.end())
        scan.UnknownNames.push_back(name);
    CString upper = name;
    upper.MakeUpper();
    // Compared in capitals, unlike the catalogue's names. When a template names several of these
    // fields the last one stands.
    for (const char* field : kAskCompanyFields)
        if (upper == field) scan.AskRole = upper.Mid(11);
    // Lists a file once, at its first named field, whether the catalogue knows that name or not.
    if (firstField) {
        scan.MergeList += fileName + ",";
        firstField = false;
    }
}

// Reads the quoted path after INCLUDETEXT and adds the file to the work list. An include without
// an opening quote is ignored.
void IncludeAt(std::string_view bytes, size_t& at, const CString& templateDir, const CString& scratchDir,
               TemplateScan& scan) {
    SkipBlanks(bytes, at);
    if (at >= bytes.size() || bytes[at] != '"') return;
    CString text;
    for (++at; at < bytes.size() && bytes[at] != '"'; ++at) {
        // Bytes up to 21 are dropped: the NULs of 16-bit text and Word's field marks 19, 20 and
        // 21, which can stand inside the path.
        const unsigned char c = static_cast<unsigned char>(bytes[at]);
        if (c > 21) text += char(c);
    }
    if (at < bytes.size()) ++at;

    // The first matching entry gives the role, and a later include with a role replaces an earlier
    // one.
    for (const auto& r : kIncludeRoles)
        if (text.Find(r.text) >= 0) {
            scan.IncludeRole = r.role;
            break;
        }
    // Only the file name of the include is kept and its own folder is replaced: by the template
    // folder as a rule, by the scratch folder for NORVAPLUSSCR, and by none for any other
    // variable.
    bool hasFolder = true;
    CString folder = templateDir;
    const int variable = text.Find("DOCVARIABLE");
    if (variable >= 0) {
        CString name = text.Mid(variable + 11);
        name.TrimLeft(' ');
        name.MakeUpper();
        if (name.Left(12) == "NORVAPLUSDOC") folder = templateDir;
        else if (name.Left(12) == "NORVAPLUSSCR") folder = scratchDir;
        else hasFolder = false;
    }
    // The tail keeps its backslash, so the joined path can hold two in a row; NormalisePath in
    // ScanWordTemplate settles that. Commas separate the entries of the work list.
    const int slash = text.ReverseFind('\\');
    const CString tail = slash >= 0 ? text.Mid(slash) : text;
    scan.WorkList += (hasFolder ? folder + "\\" + tail : tail) + ",";
}

CString Quoted(const CString& text) { return "\"" + text + "\""; }

}  // namespace

void ScanWordBytes(std::string_view bytes, const CString& fileName, const CString& templateDir,
                   const CString& scratchDir, MergeCatalogue& catalogue, TemplateScan& scan) {
    bool firstField = true;
    // `after` is a copy, so a failed match moves on by one byte and a keyword that starts inside
    // the bytes just tried is still found. After a match the scan goes on behind what was read.
    for (size_t p = 0; p < bytes.size();) {
        const char c = bytes[p];
        size_t after = p;
        if ((c == 'M' || c == 'm') && Word(bytes, after, 10) == "MERGEFIELD") {
            MergeFieldAt(bytes, after, fileName, firstField, catalogue, scan);
            p = after;
        } else if ((c == 'I' || c == 'i') && Word(bytes, after, 11) == "INCLUDETEXT") {
            IncludeAt(bytes, after, templateDir, scratchDir, scan);
            p = after;
        } else {
            ++p;
        }
    }
}

// Works through a list that starts with the template and grows as includes are found, so nested
// includes are followed too. On false, scan.Unopened names the file that could not be read.
bool ScanWordTemplate(const CString& templatePath, const CString& templateDir, const CString& scratchDir,
                      MergeCatalogue& catalogue, TemplateScan& scan) {
    scan.WorkList = templatePath + ",";
    while (!scan.WorkList.IsEmpty()) {
        const int comma = scan.WorkList.Find(',');
        CString item = comma >= 0 ? scan.WorkList.Left(comma) : scan.WorkList;
        scan.WorkList = comma >= 0 ? scan.WorkList.Mid(comma + 1) : CString();
        // Tested before the plain "Sealing Clause", which this name also contains. Both kinds are
        // counted and left unopened, so their files need not exist.
        if (item.Find("Dola Sealing Clause") >= 0) {
            if (item.Find("Vendor") >= 0) ++scan.DolaSellers;
            if (item.Find("Purchaser") >= 0) ++scan.DolaBuyers;
            continue;
        }
        if (item.Find("Sealing Clause") >= 0) {
            if (item.Find("Vendor") >= 0) ++scan.SealingSellers;
            if (item.Find("Purchaser") >= 0) ++scan.SealingBuyers;
            continue;
        }
        // Normalised before the test, so an include of the template itself is known.
        item = NormalisePath(item);
        // The list of files already scanned is what ends the loop when two files include each
        // other.
        if (item.IsEmpty() || scan.ScannedList.Find(item + " ") >= 0) continue;
        std::string bytes;
        const int dot = item.ReverseFind('.');
        // The ".fld" is tried first and the file itself is read only when that fails. The name
        // reported on failure is the file's own.
        const bool read = (dot > 0 && ReadFileBytes(item.Left(dot) + ".fld", bytes)) || ReadFileBytes(item, bytes);
        if (!read) {
            // An include in a path holding "SCRATCH", in capitals, may be absent and is passed
            // over.
            if (item.Find("SCRATCH") >= 0) continue;
            scan.Unopened = item;
            return false;
        }
        scan.ScannedList += item + " ";
        ScanWordBytes(bytes, FileNameOf(item), templateDir, scratchDir, catalogue, scan);
    }
    // A sealing clause for a side needs that side's company flag, which no MERGEFIELD in the
    // scanned text may ask for. Its State is replaced, not added to, so the field goes out under
    // its key alone.
    const char* keys[2] = {"VENDOR__COMPFLAG", "PURCH__COMPFLAG"};
    const bool sides[2] = {scan.DolaSellers + scan.SealingSellers > 0, scan.DolaBuyers + scan.SealingBuyers > 0};
    for (int s = 0; s < 2; ++s) {
        const int at = catalogue.FindField(MergeArray::Party, keys[s]);
        if (sides[s] && at >= 0) catalogue.PartyMergeFields[size_t(at)].State = MERGE_BY_KEY;
    }
    return true;
}

// Braces are escaped after the Word rules, since a backslash added earlier would be doubled by
// them.
CString DataSourceValue(const CString& value, int flags) {
    CString text = FormatWordValue(value, flags);
    CString escaped;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] == '{' || text[i] == '}') escaped += '\\';
        escaped += text[i];
    }
    return escaped;
}

CString DataSourceText(MergeCatalogue& catalogue, const std::vector<CString>& unknownNames) {
    CString names, values;
    // Adds to both rows at once, so a name and its value share the same position. The comma in
    // front of the first column is cut off at the end.
    auto column = [&](const CString& name, const CString& value) {
        names += "," + Quoted(name);
        values += "," + Quoted(value);
    };
    for (MergeField& f : catalogue.DatabaseMergeFields) {
        // The change is made in the catalogue itself, so the "Y" stays there after this text is
        // built.
        if ((f.Key == "PROPS__VENDC" || f.Key == "PROPS__PURCHC") && f.Value == "C") f.Value = "Y";
        const CString value = DataSourceValue(f.Value, f.FormatFlags);
        // One record can give up to three columns with the same value, one for each name the
        // template used. The order is key, Word name, third name here, and Word name, third name,
        // key for the other records.
        if (f.State & MERGE_BY_KEY) column(f.Key, value);
        if (f.State & MERGE_BY_WORD) column(f.WordName, value);
        if (f.State & MERGE_BY_ALT) column(f.AltName, value);
    }
    auto others = [&](const std::vector<MergeField>& records, int count, bool party) {
        for (int i = 0; i < count && i < int(records.size()); ++i) {
            const MergeField& f = records[size_t(i)];
            if (!(f.State & (MERGE_BY_KEY | MERGE_BY_WORD | MERGE_BY_ALT))) continue;
            // Word gets a parties text as it always has: the marks and the names' own letters.
            const CString raw = party && catalogue.HoldsPartiesText(i) ? CString(rtfproc::PartiesTextPlain(f.Value.str()))
                                                                        : f.Value;
            const CString value = DataSourceValue(raw, f.FormatFlags);
            if (f.State & MERGE_BY_WORD) column(f.WordName, value);
            if (f.State & MERGE_BY_ALT) column(f.AltName, value);
            if (f.State & MERGE_BY_KEY) column(f.Key, value);
        }
    };
    others(catalogue.GeneralMergeFields, catalogue.GeneralFieldCount, false);
    others(catalogue.PartyMergeFields, catalogue.PartyFieldCount, true);
    for (const CString& name : unknownNames) column(name, "");
    names = names.Mid(1);
    values = values.Mid(1);
    // Names and values each stand on one line, with "\par" between them and the MISC_MAX column
    // closing both rows.
    return "{\\rtf1\\ansi\\deff0\\deflang1033{\\fonttbl{\\f0\\froman\\fcharset0 Arial;}}\n" + names +
           ",\"MISC_MAX\"\n\\par\n" + values + ",\"18\"\n\\par}}\n";
}

CString WordSettingsText(const WordSettings& s, const CTime& today) {
    CString folder = s.TemplatePath;
    // The first cut takes off the file name, the second its folder: T:\Letters\Templates\x.dot
    // leaves T:\Letters. A path without a backslash is left as it is.
    for (int cut = 0; cut < 2; ++cut) {
        const int slash = folder.ReverseFind('\\');
        if (slash >= 0) folder = folder.Left(slash);
    }
    CString reference = s.FileReference;
    // Blanks are not trimmed: "AB/12    " becomes "AB_12    ".
    for (const char c : {'\\', '/', ':', '*', '?', '"', '<', '>', '|'}) reference.Replace(c, '_');
    CString text;
    text.Format("TEMPLATEPATH=%s\\\nDATASOURCE=%s\nPATH=%s\nFILE=%s\nOUTFILE=%s\nOUTFILEPATH=%s\nMERGELIST=%s\n"
                "COPIES= %d\nOPENDATE=%s\nFILEPREFIX=%s\n",
                NormalisePath(folder).GetString(), s.DataSourcePath.GetString(), s.ProgramFolder.GetString(),
                s.TemplateName.GetString(), today.Format("%d-%b").GetString(), reference.GetString(),
                s.MergeList.GetString(), s.Copies, s.FileYear.GetString(), s.GeneratedCode.GetString());
    return text;
}

}  // namespace letterdesk
