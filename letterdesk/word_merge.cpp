// The Word route. See word_merge.h.
#include "letterdesk/word_merge.h"

#include "letterdesk/letter_paths.h"
#include "letterdesk/letter_settings.h"
#include "letterdesk/letter_variants.h"
#include "letterdesk/merge_format.h"
#include "letterdesk/merge_gather.h"
#include "letterdesk/merge_table_access.h"
#include "letterdesk/party_keys.h"
#include "letterdesk/party_pickers.h"
#include "letterdesk/word_handover.h"
#include "platform/mfc/file.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/win/paths.h"

namespace letterdesk {

namespace {

// Upper bound of the numbered data source files, datasrc1.rtf to datasrc9.rtf; when none of the
// nine can be taken, the merge is refused.
constexpr int kDataSourceNumbers = 9;

// Reads one value from the "Settings" section. Only blanks are trimmed, and a value that is
// missing or all blanks gives the fallback.
CString SettingTrimmed(const char* name, const char* fallback) {
    CString value = ReadSettingString("Settings", name, "");
    value.Trim(' ');
    return value.IsEmpty() ? CString(fallback) : value;
}

// An office suite keeps this file beside a document while it has it open.
bool LockedByOfficeSuite(const CString& folder, const CString& name) {
    CFileStatus status;
    // GetStatus succeeds only when the file exists, so its presence alone counts as the lock; for
    // datasrc1.rtf the name looked for is ".~lock.datasrc1.rtf#".
    return CFile::GetStatus(folder + "\\.~lock." + name + "#", status) != FALSE;
}

// The first data source number whose file can be made for this merge alone: a number whose
// file is open elsewhere is in use and is passed over, not overwritten.
bool CreateDataSource(const CString& scratchDir, CStdioFile& file, CString& path) {
    for (int n = 1; n <= kDataSourceNumbers; ++n) {
        CString name;
        name.Format("datasrc%d.rtf", n);
        // The folder is joined with its own backslash: the fallback "c:" gives "c:\datasrc1.rtf"
        // for the first number.
        path = NormalisePath(scratchDir + "\\" + name);
        // Has to come before Open, because modeCreate empties an existing file as soon as it opens
        // it.
        if (LockedByOfficeSuite(scratchDir, name)) continue;
        // On success the file stays open with exclusive sharing, which keeps the number reserved
        // for this merge until the caller closes it; a failed open just moves on to the next
        // number.
        if (file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeText)) return true;
    }
    AfxMessageBox("     I am unable to create the Data Source File for this Mail Merge.\n\n\rIt maybe because you have "
                  "Active WORD Documents that you must\n\r\t PRINT or CLOSE before you can select a new letter.",
                  MB_ICONEXCLAMATION | MB_OK);
    return false;
}

// The company group of an ask-for-a-company field, by the role after "ASKCOMPANY_".
int AskRoleGroup(const CString& role) {
    static const char* const kRoles[] = {"FROMCOMP",   "FROMCODE",   "V_REALCOMP", "V_REALCODE",
                                         "V_SETTCOMP", "P_REALCOMP", "P_REALCODE", "P_SETTCOMP"};
    // The order of kRoles is the order of the role groups from 6 on: "V_SETTCOMP" is entry 4 and
    // gives group 10, "P_SETTCOMP" is entry 7 and gives 13. These are the two groups AgentWarning
    // compares, so a new role cannot be put in the middle.
    for (int i = 0; i < int(std::size(kRoles)); ++i)
        if (role == kRoles[i]) return 6 + i;
    // An empty or unlisted role has no group, and the picker then opens without a preset code.
    return -1;
}

// Copies the chosen company into the general records by position: value p goes to the record p
// places after ASKCOMPANY_CODE. The array below must therefore keep the order of those records;
// the class description, for instance, is value 13 and lands in the fourteenth record.
void FillAskCompanyGroup(const CGetCompanyCode& picker, MergeCatalogue& catalogue) {
    const int first = catalogue.FindField(MergeArray::General, "ASKCOMPANY_CODE");
    if (first < 0) return;
    const CString values[20] = {
        picker.m_code,       picker.m_name,      picker.m_sendName,  picker.m_greeting,
        picker.m_postal[0],  picker.m_postal[1], picker.m_postal[2], picker.m_office[0],
        picker.m_office[1],  picker.m_office[2], picker.m_phone,     picker.m_fax,
        picker.m_class,      ClassDescription(picker.m_class),       picker.m_clientFlag,
        picker.m_email,      picker.m_individualFlag,                picker.m_acn,
        picker.m_mobile,     CString(),
    };
    // The second test stops the copy at the end of the table. The twentieth value is empty, so
    // that record is blanked rather than left with an earlier text.
    for (int p = 0; p < 20 && first + p < int(catalogue.GeneralMergeFields.size()); ++p)
        catalogue.GeneralMergeFields[size_t(first + p)].Value = values[p];
}

// The warning of a name-and-address letter for a party whose settlement agent the firm is
// not (or is, for the agents' own letters); null when none applies.
const char* AgentWarning(const CString& includeRole, const CString& firmCode, const RoleGroupTexts& groups) {
    // Groups 10 and 13 are the seller's and buyer's settlement companies, numbered as in
    // AskRoleGroup.
    const CString& seller = groups.RoleGroupCodes[10];
    const CString& buyer = groups.RoleGroupCodes[13];
    if (includeRole == "V" && seller != firmCode) return "*** Your are not the Sellers's Agent ***";
    if (includeRole == "P" && buyer != firmCode) return "*** Your are not the Buyer's Agent ***";
    if (includeRole == "VA" && seller == firmCode) return "*** Your are the Sellers's Agent ***";
    if (includeRole == "PA" && buyer == firmCode) return "*** You are the Buyer's Agent ***";
    return nullptr;
}

// Lets each way out after the gather close the merge tables and return false in one statement.
bool Fail(MergeCatalogue& catalogue) {
    CloseMergeTables(catalogue);
    return false;
}

}  // namespace

// The file name is fixed and modeCreate empties it, so each call replaces the settings of the call
// before.
bool WriteWordSettings(const CString& fileReference, const CString& programFolder, const CString& templateName,
                       const CString& templatePath, const CString& mergeList, int copies,
                       const CString& dataSourcePath, const CString& fileYear, const CString& generatedCode) {
    CStdioFile file;
    if (!file.Open(LetterScratchFolder() + "\\wordsettings.dat", CFile::modeCreate | CFile::modeWrite | CFile::typeText)) {
        AfxMessageBox("Unable to create word settings file. Exit WORD and try again", MB_OK);
        return false;
    }
    WordSettings s;
    s.FileReference = fileReference;
    s.ProgramFolder = programFolder;
    s.TemplateName = templateName;
    s.TemplatePath = templatePath;
    s.MergeList = mergeList;
    s.Copies = copies;
    s.DataSourcePath = dataSourcePath;
    s.FileYear = fileYear;
    s.GeneratedCode = generatedCode;
    try {
        file.WriteString(WordSettingsText(s, CTime::GetCurrentTime()));
        // Closed inside the try because buffered text may only reach the disk here, and a full
        // disk can then throw from Close as well as from WriteString.
        file.Close();
    } catch (CFileException* e) {
        e->Delete();
        // Abort closes the file without throwing, so the failure ends in the message and a false
        // return.
        file.Abort();
        AfxMessageBox("Unable to create word settings file. Exit WORD and try again", MB_OK);
        return false;
    }
    return true;
}

bool RunWordMerge(int mode, const CString& templatePath, const CString& fileReference, const CString& dataFolder,
                  CODE4* engine, const CString&, const CString&, const CString& programFolder,
                  const CString& templateName, const CString&, const CString&, const CString&,
                  const CString& firmCode, int copies, const CString& fileYear, const CString& generatedCode,
                  MergeCatalogue& catalogue, RoleGroupTexts& groups) {
    // Only this copy is trimmed and given slashes, for the REFNUM record; the gather and the
    // settings file receive fileReference as it was passed.
    CString reference = fileReference;
    reference.TrimLeft(' ');
    if (ReferenceSlashVariant(firmCode)) reference = SlashReferenceText(reference.Trim(' '));
    const int refnum = catalogue.FindField(MergeArray::General, "REFNUM");
    if (refnum >= 0) catalogue.GeneralMergeFields[size_t(refnum)].Value = reference;
    catalogue.BeginMerge();

    const CString scratchDir = SettingTrimmed("scratch", "c:");
    const CString templateDir = SettingTrimmed("DocumentLocation", "s:\\letters\\templates");
    TemplateScan scan;
    // The scan comes first because it marks the records the template names, and the data source is
    // built from the records in use.
    if (!ScanWordTemplate(templatePath, templateDir, scratchDir, catalogue, scan)) {
        CString text;
        text.Format("Unable to open merge file %s", win::displayPath(scan.Unopened.str()).c_str());
        AfxMessageBox(text, MB_ICONEXCLAMATION | MB_OK);
        return false;
    }

    CStdioFile dataSource;
    CString dataSourcePath;
    // Taken before the gather, so a merge with no free number ends before any values are
    // collected.
    if (!CreateDataSource(scratchDir, dataSource, dataSourcePath)) return false;
    if (!GatherMergeValues(engine, dataFolder, fileReference, mode, firmCode, catalogue, groups)) return false;

    if (AskCompanyInUse(catalogue)) {
        CGetCompanyCode picker;
        picker.m_engine = engine;
        picker.m_dataFolder = dataFolder;
        const int group = AskRoleGroup(scan.AskRole);
        // Presets the picker with the code of the role the template asked for, read after the
        // gather has been given the groups.
        if (group >= 0) picker.m_code = groups.RoleGroupCodes[group];
        const INT_PTR answer = picker.DoModal();
        picker.CloseTables();
        if (answer != IDOK) {
            // Nothing has been written yet, so cancelling the question leaves an empty data source
            // file behind.
            dataSource.Close();
            return Fail(catalogue);
        }
        // Must precede DataSourceText, which takes the company's values from the catalogue.
        FillAskCompanyGroup(picker, catalogue);
    }

    try {
        dataSource.WriteString(DataSourceText(catalogue, scan.UnknownNames));
        // Closing also ends the exclusive hold on the file, which would otherwise keep the macro
        // from opening it.
        dataSource.Close();
    } catch (CFileException* e) {
        e->Delete();
        dataSource.Abort();
    }

    // Asked before the settings file is written, so a declined letter leaves none for the macro.
    if (const char* warning = AgentWarning(scan.IncludeRole, firmCode, groups)) {
        if (AfxMessageBox(CString(warning) + "\n Are your sure that you want to print", MB_YESNO) != IDYES)
            return Fail(catalogue);
    }
    if (!WriteWordSettings(fileReference, programFolder, templateName, templatePath, scan.MergeList, copies,
                           dataSourcePath, fileYear, generatedCode))
        return Fail(catalogue);
    CloseMergeTables(catalogue);
    return true;
}

}  // namespace letterdesk
