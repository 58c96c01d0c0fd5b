// The Word route's pieces without windows: the scan of a Word template's raw bytes for its
// merge fields and include fields, and the texts of the two hand-over files the template's
// macro reads, the RTF merge data source and "wordsettings.dat".
#pragma once

#include "letterdesk/merge_field.h"
#include "platform/mfc/datetime.h"

#include <string_view>
#include <vector>

namespace letterdesk {

// What the scan of one Word template found.
struct TemplateScan {
    CString WorkList;     // paths still to scan, each followed by a comma
    CString ScannedList;  // every path scanned, each followed by a blank
    CString MergeList;    // the file names (no folder) of the scanned files with merge fields, comma after each
    std::vector<CString> UnknownNames;  // merge-field names no record knows, once each, as met
    CString AskRole;      // the role of the last ask-for-a-company field, "V_SETTCOMP" ...
    CString IncludeRole;  // "V", "P", "VA" or "PA" of the last name-and-address include
    int DolaSellers = 0, DolaBuyers = 0, SealingSellers = 0, SealingBuyers = 0;  // clause includes met
    CString Unopened;     // the file that stopped the scan
};

// Scans the template and every file it includes, each once, marking the catalogue's records
// its merge fields name (MarkUsed). A file with a ".fld" beside it is read from that. False
// when a file (neither it nor its ".fld") opens, with the path in `Unopened`, except that a
// path holding "SCRATCH" is passed over.
bool ScanWordTemplate(const CString& templatePath, const CString& templateDir, const CString& scratchDir,
                      MergeCatalogue& catalogue, TemplateScan& scan);
// The scan of one file's bytes; NUL bytes are passed over anywhere.
void ScanWordBytes(std::string_view bytes, const CString& fileName, const CString& templateDir,
                   const CString& scratchDir, MergeCatalogue& catalogue, TemplateScan& scan);

// A value as the data source holds it: FormatWordValue, then "{" and "}" escaped so that a
// brace in a value cannot end the RTF group of the file.
CString DataSourceValue(const CString& value, int flags);
// The data source's five lines, each ended by "\n" (the text-mode file makes it CR LF): the
// database, general and party records in use by the ways they were named, the unknown
// names, then MISC_MAX. A PROPS__VENDC or PROPS__PURCHC value "C" becomes "Y" first.
CString DataSourceText(MergeCatalogue& catalogue, const std::vector<CString>& unknownNames);

// The settings file's ten lines, each ended by "\n". `today` gives OUTFILE= ("%d-%b").
struct WordSettings {
    CString FileReference, ProgramFolder, TemplateName, TemplatePath, MergeList;
    int Copies = 0;
    CString DataSourcePath, FileYear, GeneratedCode;
};
CString WordSettingsText(const WordSettings& settings, const CTime& today);

}  // namespace letterdesk
