// The text-template route. See text_template.h.
#include "letterdesk/text_template.h"

#include "letterdesk/letter_log.h"
#include "letterdesk/letter_numbers.h"
#include "letterdesk/letter_paths.h"
#include "letterdesk/letter_questions.h"
#include "letterdesk/letter_settings.h"
#include "letterdesk/letter_variants.h"
#include "letterdesk/merge_format.h"
#include "letterdesk/merge_gather.h"
#include "letterdesk/merge_table_access.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/win/files.h"
#include "platform/win/module.h"
#include "platform/win/paths.h"
#include "platform/win/win_error.h"
#include "rtfproc/process_document.h"

#include <charconv>
#include <cstdlib>
#include <string>
#include <vector>

namespace letterdesk {

namespace {

// The list the processor reads: names and values by pair, never past its room.
class PairList {
public:
    // Both lists get their full room of empty strings at once. Only the first m_count entries are
    // real, so the processor must be given Count() with the two pointers.
    PairList() : m_names(kTextPairRoom), m_values(kTextPairRoom) {}
    // A pair that comes when the room is full is dropped without notice. An amount takes three
    // places.
    void Add(const CString& name, const CString& value) {
        if (m_count >= kTextPairRoom) return;
        m_names[size_t(m_count)] = name.GetString();
        m_values[size_t(m_count)] = value.GetString();
        ++m_count;
    }
    // The code, "M" and the code, "N" and the code.
    void AddMoney(const CString& code, double value) {
        // For 1234.5 under code X this gives X with "1234.50" padded by six blanks to 13
        // characters, MX with the bare "1234.50", and NX with that text as FormatLocaleNumber
        // writes it.
        Add(code, Fixed(value, 13));
        const CString plain = Fixed(value, 0);
        Add("M" + code, plain);
        Add("N" + code, FormatLocaleNumber(plain));
    }
    const std::string* Names() const { return m_names.data(); }
    const std::string* Values() const { return m_values.data(); }
    int Count() const { return m_count; }

    // "%*.2f", written by hand: the program's C locale may not use a point.
    static CString Fixed(double value, int width) {
        // The largest double has 309 digits before the point, so 400 bytes hold any finite value
        // with its sign and two decimals. A text longer than the width is kept whole.
        char buffer[400];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
        CString text = ec == std::errc() ? CString(buffer, int(end - buffer)) : CString("0.00");
        while (text.GetLength() < width) text = " " + text;
        return text;
    }

private:
    std::vector<std::string> m_names, m_values;
    int m_count = 0;
};

// A text read as a number as the C run-time's atof does, whatever the locale.
double NumberOf(const CString& text) {
    // from_chars takes neither leading blanks nor a plus sign, so both are removed first. Reading
    // stops at the first character that does not fit: "12.5 cm" gives 12.5 and "1,234" gives 1. A
    // text with no number leaves 0.
    CString trimmed = text;
    trimmed.Trim();
    const char* begin = trimmed.GetString();
    if (*begin == '+') ++begin;
    double value = 0;
    std::from_chars(begin, trimmed.GetString() + trimmed.GetLength(), value);
    return value;
}

// The names variant puts the full names and the surnames in capitals, the surnames variant the
// surnames alone. The flags are added to those already set and take effect when FormatTextValue is
// called for the pair.
void ApplyNameVariants(const CString& firmCode, MergeCatalogue& catalogue) {
    const bool names = UpperCaseNamesVariant(firmCode), surnames = UpperCaseSurnamesVariant(firmCode);
    constexpr int kCapitals = STYLE_UPPER | STYLE_SINGLE_SPACE;
    if (names)
        for (MergeField& f : catalogue.PartyMergeFields)
            if (f.TextCode == "VNAME" || f.TextCode == "PNAME") f.FormatFlags |= kCapitals;
    if (names || surnames)
        for (MergeField& f : catalogue.DatabaseMergeFields)
            if (f.TextCode == "VSURNAME" || f.TextCode == "PSURNAME") f.FormatFlags |= kCapitals;
}

// Records without a text code are passed over. So is a code the wizard has a question for, because
// its answer is already in the pairs and must not be joined by a second value from the file.
// `count` can be less than the list's length, and both limits are kept.
void AddCatalogueRecords(const std::vector<MergeField>& records, int count, const CQuillonLetterSheet& wizard,
                         PairList& pairs) {
    for (int i = 0; i < count && i < int(records.size()); ++i) {
        const MergeField& f = records[size_t(i)];
        if (f.TextCode.IsEmpty()) continue;
        bool answered = false;
        for (const auto& q : wizard.m_questions)
            if (q->m_variable == f.TextCode) answered = true;
        if (answered) continue;
        if (f.IsAmount == 1) pairs.AddMoney(f.TextCode, NumberOf(f.Value));
        else pairs.Add(f.TextCode, FormatTextValue(f.Value, f.FormatFlags));
    }
}

// Makes the reference usable as a folder name by replacing the characters Windows forbids: "AB/12
// " becomes "AB_12".
CString FilePart(const CString& fileReference) {
    CString part = fileReference;
    part.Trim(' ');
    for (const char c : {'\\', '/', ':', '*', '?', '"', '<', '>', '|'}) part.Replace(c, '_');
    return part;
}

// Cuts the folder and the last extension alone: "(abc) letter.v2.txt" gives "(abc) letter.v2".
CString DocumentName(const CString& templateName) {
    CString name = templateName;
    const int slash = name.ReverseFind('\\');
    if (slash >= 0) name = name.Mid(slash + 1);
    const int dot = name.ReverseFind('.');
    return dot >= 0 ? name.Left(dot) : name;
}

// The folders of the document's path, made when missing: the processor only makes the file.
void MakeFolders(const CString& path) {
    // Starts at index 3 to pass over the root "C:\" and makes one level at a time, since
    // CreateDirectoryA does not make parents. The file name has no backslash after it, so it is
    // not made a folder. A folder that exists makes the call fail, which does no harm.
    for (int at = path.Find('\\', 3); at > 0; at = path.Find('\\', at + 1))
        CreateDirectoryA(path.Left(at), nullptr);
}

void UnableToLoad(const CString& library, DWORD code, const CString& reason) {
    CString text;
    text.Format("Unable to load %s\n Error: %d: %s", win::displayPath(library.str()).c_str(), int(code), reason.GetString());
    ::MessageBox(nullptr, text, "Error", MB_ICONWARNING | MB_OK);
}

}  // namespace

// 567 twips are one centimetre, so a letter's defaults are 3 cm, with 3.5 cm at the top, and a
// draft's are 1 cm. A full printer setting replaces either set.
PageMargins LetterPageMargins(bool letter) {
    PageMargins m = letter ? PageMargins{1701, 1701, 1985, 1701} : PageMargins{567, 567, 567, 567};
    const CString printer = ReadSettingString("PrinterConfig", "LetterPrinter", "");
    const CString bin = ReadSettingString("PrinterConfig", "LetterPrinterBin", "");
    if (printer.IsEmpty() || bin.IsEmpty()) return m;
    // The bin setting may carry a number after its last comma, which is not part of the key:
    // printer "Front" with bin "Tray 1,7" looks up "Front(Tray 1)".
    const int comma = bin.ReverseFind(',');
    CString key;
    key.Format("%s(%s)", printer.GetString(), (comma >= 0 ? bin.Left(comma) : bin).GetString());
    CString value = ReadSettingString("PrinterConfig", key, "");
    if (value.IsEmpty()) return m;
    // The setting needs a comma after each number, the fourth too: "2.5,2.5,3,2," gives 1417,
    // 1417, 1701 and 1134 twips, the fraction being cut. Without the last comma the bottom margin
    // would be 0.
    int fields[4] = {};
    for (int& field : fields) {
        const int end = value.Find(',');
        // A field no comma ends reads as 0.
        field = end < 0 ? 0 : int(NumberOf(value.Left(end)) * 567);
        value = end < 0 ? CString() : value.Mid(end + 1);
    }
    return PageMargins{fields[0], fields[1], fields[2], fields[3]};
}

// Works in a fixed order: ask the questions, gather the file's values, load the processor, log the
// letter, then build the RTF pieces and call the processor. After the gather has succeeded, each
// way out closes the merge tables, and once the library is loaded each way out frees it.
TextRouteResult RunTextTemplate(const CString& templateName, const CString& templateFolder, CODE4* engine,
                                const CString& databaseFolder, const CString& fileReference, int mode,
                                const CString& firmCode, int copies, const CString& userName,
                                const CString& stampText, const CString&, const CString& documentStorage,
                                const CString& fileYear, const CString& library, MergeCatalogue& catalogue,
                                RoleGroupTexts& groups) {
    // Must live until the processor has run: the questions are read from it several times, and its
    // work file is the processor's input.
    CQuillonLetterSheet wizard(templateName, templateFolder);

    CString reference = fileReference;
    reference.TrimLeft(' ');
    // Only the reference printed in the letter takes the slash form. Records, the log and the
    // document's folder go on using fileReference as it was given.
    if (ReferenceSlashVariant(firmCode)) reference = SlashReferenceText(reference.Trim(' '));
    const int refnum = catalogue.FindField(MergeArray::General, "REFNUM");
    if (refnum >= 0) catalogue.GeneralMergeFields[size_t(refnum)].Value = reference;
    catalogue.BeginMerge();
    ApplyNameVariants(firmCode, catalogue);

    // A template without questions asks nothing.
    if (wizard.QuestionCount() > 0) {
        wizard.SetWizardMode();
        wizard.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        const INT_PTR result = wizard.DoModal();
        // Anything but Finish or 0 is taken as a cancel. No value has been gathered at this point,
        // so there is nothing to close.
        if (result != ID_WIZFINISH && result != 0) return TextRouteResult::Done;
    }
    for (int i = 0; i < wizard.QuestionCount(); ++i) {
        CAskData& q = *wizard.m_questions[size_t(i)];
        // Answers are brought into the form the template expects before any pair is made: kind 1
        // becomes a number of two decimals in 13 places, and a lone "y" or "n" becomes a capital.
        q.m_answer = wizard.Answer(i);
        if (q.m_kind == 1) q.m_answer = PairList::Fixed(NumberOf(q.m_answer), 13);
        else if (q.m_answer == "y" || q.m_answer == "n") q.m_answer.MakeUpper();
    }
    // This route has no scan that marks the names a template uses, so each database record is set
    // for the gather.
    for (MergeField& f : catalogue.DatabaseMergeFields) f.State = MERGE_TEXT;

    // The answers go in first, then the database, general and party records. If the room ran out,
    // the later groups would be the ones to lose pairs.
    PairList pairs;
    for (const auto& q : wizard.m_questions) {
        if (q->m_kind == 1) pairs.AddMoney(q->m_variable, NumberOf(q->m_answer));
        // An answer standing for a parties text holds no marks: its "æ" and "Æ" are letters.
        else if (rtfproc::IsPartiesTextName(q->m_variable.str()))
            pairs.Add(q->m_variable, CString(rtfproc::PartiesTextLiteral(q->m_answer.str())));
        else pairs.Add(q->m_variable, q->m_answer);
    }
    if (!GatherMergeValues(engine, databaseFolder, fileReference, mode, firmCode, catalogue, groups))
        return TextRouteResult::Stopped;
    AddCatalogueRecords(catalogue.DatabaseMergeFields, kDatabaseMergeSlots, wizard, pairs);
    AddCatalogueRecords(catalogue.GeneralMergeFields, catalogue.GeneralFieldCount, wizard, pairs);
    AddCatalogueRecords(catalogue.PartyMergeFields, catalogue.PartyFieldCount, wizard, pairs);

    HMODULE processor = LoadLibrary(library);
    if (!processor) {
        // Taken at once, because later Windows calls, the message box among them, can replace the
        // last error.
        const DWORD code = GetLastError();
        UnableToLoad(library, code, win::lastLoadError().c_str());
        // The tables are closed before the return because the result sends the caller to the Word
        // route, which does its own gather.
        CloseMergeTables(catalogue);
        return TextRouteResult::NoProcessor;
    }
    auto process = reinterpret_cast<ProcessDocumentFunction>(GetProcAddress(processor, "ProcessDocument"));
    if (!process) {
        const DWORD code = GetLastError();
        UnableToLoad(library, code, "the library has no ProcessDocument");
        FreeLibrary(processor);
        CloseMergeTables(catalogue);
        return TextRouteResult::NoProcessor;
    }

    const int flags = wizard.IncludeFlags();
    // The letter is logged before it is made. If the log fails no letter is written, and the
    // result is still Done.
    if (!LogGeneratedLetter(templateName, fileReference, databaseFolder, engine, copies, userName, stampText)) {
        CloseMergeTables(catalogue);
        FreeLibrary(processor);
        return TextRouteResult::Done;
    }
    WriteSettingString("Settings", "CompanyCode", firmCode);
    WriteSettingString("Settings", "GeneratedCode", "");

    const CString filePart = FilePart(fileReference);
    const CString name = DocumentName(templateName);
    // With storage P:\Docs, year 2014, reference AB/12 and template "(abc) letter.txt" the path is
    // P:\Docs\Settlement\2014\AB_12\doc\(abc) letter.rtf.
    CString rtfPath;
    rtfPath.Format("%s\\Settlement\\%s\\%s\\doc\\%s.rtf", documentStorage.GetString(), fileYear.GetString(),
                   filePart.GetString(), name.GetString());
    rtfPath = NormalisePath(rtfPath);
    CString code = name;
    code.MakeUpper();
    // "2014081510:30:00" becomes the 14 digits "20140815103000".
    CString stamp = stampText;
    stamp.Remove(':');

    // Any include flag makes this a letter and none a draft. The choice sets the font settings,
    // the default margins and the L or D in the document information.
    const bool letter = flags != 0;
    const CString font = ReadSettingString("Settings", letter ? "FONTNAME" : "FONTDRAFTNAME", "Times New Roman");
    const int size = std::atoi(ReadSettingString("Settings", letter ? "FONTSIZE" : "FONTDRAFTSIZE", "12"));

    // The company field carries the letter's identity joined by hyphens, such as
    // 20140815103000-AB_12-2014-L-(ABC) LETTER, so the order of the five parts matters to anything
    // that takes it apart.
    CString info;
    info.Format("{\\info{\\title %s}{\\company %s-%s-%s-%s-%s}{\\category %s,MERGE,FONTSIZE=0,LEFTMARGIN=0,"
                "RIGHTMARGIN=0,TOPMARGIN=0,BOTTOMMARGIN=0}",
                name.GetString(), stamp.GetString(), filePart.GetString(), fileYear.GetString(), letter ? "L" : "D",
                code.GetString(), letter ? "LETTER" : "DRAFT");
    // These texts are pieces and not whole RTF groups: the header leaves its \rtf1 group open, the
    // information leaves \info open, and the page text closes one brace more than it opens. Adding
    // or dropping a brace here shifts the nesting of the whole letter.
    const PageMargins m = LetterPageMargins(letter);
    CString page, pageRest;
    page.Format("{\\pgdsc0\\pgdscuse195\\pgwsxn11905\\pghsxn16837\\marglsxn%d\\margrsxn%d\\margtsxn%d\\margbsxn%d"
                "\\pgdscnxt0 Standard;}}\n",
                m.Left, m.Right, m.Top, m.Bottom);
    // The same four margins are written twice, for the document and for its section, and must stay
    // equal.
    pageRest.Format("\\paperh16837\\paperw11905\\margl%d\\margr%d\\margt%d\\margb%d\\sectd\\sbknone\\pgwsxn11905"
                    "\\pghsxn16837\\marglsxn%d\\margrsxn%d\\margtsxn%d\\margbsxn%d\\ftnbj\\ftnstart1\\ftnrstcont"
                    "\\ftnnar\\aenddoc\\aftnrstcont\\aftnstart1\\aftnnrlc\n",
                    m.Left, m.Right, m.Top, m.Bottom, m.Left, m.Right, m.Top, m.Bottom);
    CString fonts;
    // All four font numbers name the same font, so text that switches between \f0 and \f3 keeps
    // the chosen face.
    fonts.Format("{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 %s;}{\\f1\\fnil\\fprq0\\fcharset0 %s;}"
                 "{\\f2\\fnil\\fprq0\\fcharset0 %s;}{\\f3\\fmodern\\fprq1\\fcharset0 %s;}}\n",
                 font.GetString(), font.GetString(), font.GetString(), font.GetString());
    const CString header = "{\\rtf1\\ansi\\deff1\n" + fonts +
                           "{\\colortbl\\red0\\green0\\blue0;\\red255\\green255\\blue255;\\red128\\green128\\blue128;}\n"
                           "{\\stylesheet{\\s1\\snext1 Standard;}\n"
                           "{\\s2\\sa120\\sbasedon1\\snext2 Text body;}\n"
                           "{\\s3\\sa120\\sbasedon2\\snext3 List;}\n"
                           "{\\s4\\sb120\\sa120\\fs20\\i\\sbasedon1\\snext4 Caption;}\n"
                           "{\\s5\\sbasedon1\\snext5 Index;}\n"
                           "}\n";
    CString paragraph;
    // \fs counts in half points, so a size of 12 is written as 24.
    paragraph.Format("{\\fonttbl{\\f0\\fcharset0 %s;}}\n\\pard\\plain \\fs%d\\qj \\s1\n", font.GetString(), size * 2);

    MakeFolders(rtfPath);
    // The call must finish with these pointers before it returns: the joined page text is a
    // temporary that lives to the end of this statement, and the library is freed just below.
    process(wizard.m_workFile.GetString(), rtfPath.GetString(), pairs.Names(), pairs.Values(), pairs.Count(), flags,
            header.GetString(), info.GetString(), paragraph.GetString(), (page + pageRest).GetString());
    CloseMergeTables(catalogue);
    FreeLibrary(processor);
    return TextRouteResult::Done;
}

}  // namespace letterdesk
