// Letter generation. See letter_generation.h.
#include "letterdesk/letter_generation.h"

#include "letterdesk/document_stamp.h"
#include "letterdesk/letter_checks.h"
#include "letterdesk/letter_log.h"
#include "letterdesk/letter_paths.h"
#include "letterdesk/letter_settings.h"
#include "letterdesk/letterdesk_sheet.h"
#include "letterdesk/merge_table_access.h"
#include "letterdesk/text_template.h"
#include "letterdesk/word_merge.h"
#include "platform/win/process.h"

namespace letterdesk {

namespace {

// Produces one letter by one of three routes and hands it to the shell. Templates ending in ".txt"
// go to the text route, saved documents are stamped in place, and other templates go through the
// Word merge. On the last two routes the order is the same: prepare the document, log it, write
// the firm and generation codes to the settings, close the merge tables, then open it. A step that
// fails returns at once, so a letter that could not be logged is not opened.
void HandOver(const CString& firmCode, const CString& generatedCode) {
    WriteSettingString("Settings", "CompanyCode", firmCode);
    WriteSettingString("Settings", "GeneratedCode", generatedCode);
}

void BlankSettings(int copies) { WriteWordSettings("", "", "", "", "", copies, "", "", ""); }

}  // namespace

CString DateStampText(const CTime& time) {
    // Time 0 stands for no date; without this test it would be formatted as a day around the start
    // of 1970.
    if (time.GetTime() == 0) return "";
    return time.Format("%Y%m%d");
}

void GenerateLetter(CLetterdeskSheet& sheet, int page, const CString& documentName, int copies) {
    GenerateLetter(sheet, page, documentName, copies, GenerationLibraries());
}

void GenerateLetter(CLetterdeskSheet& sheet, int page, const CString& documentName, int copies,
                    const GenerationLibraries& libraries) {
    if (documentName.IsEmpty()) return;
    const LetterRequest& r = sheet.m_request;
    // The date first, then the time: two readings of the clock.
    const CString date = DateStampText(CTime::GetCurrentTime());
    const CString stamp = date + CTime::GetCurrentTime().Format("%H:%M:%S");
    // The same moment in two forms: the stamp "2014062109:05:07" goes to the log, and without its
    // colons it becomes the generation code "20140621090507".
    CString generated = stamp;
    generated.Remove(':');

    CString lower = documentName;
    lower.MakeLower();
    // The lowered copy lets ".TXT" match as well. It is also the name given to the text route,
    // while the paths built further down keep the caller's case.
    const bool text = lower.Right(4) == ".txt";
    if (text && page == 0) {
        const TextRouteResult result =
            RunTextTemplate(lower, r.TemplateFolder, r.Engine, r.DatabaseFolder, r.FileReference, r.Mode, r.FirmCode,
                            copies, r.UserName, stamp, generated, r.DocumentStorage, r.FileYear,
                            libraries.TextProcessor);
        if (result == TextRouteResult::Done) BlankSettings(copies);
        // Only NoProcessor goes on: the ".txt" template is then treated like any other template by
        // the Word route below. Every other result ends the call here.
        if (result != TextRouteResult::NoProcessor) return;
    }

    CString path;
    if (page != 0)
        path.Format("%s\\Settlement\\%s\\%s\\doc\\%s", r.DocumentStorage.GetString(), r.FileYear.GetString(),
                    r.FileFolderName.GetString(), documentName.GetString());
    else
        path.Format("%s\\%s", r.TemplateFolder.GetString(), documentName.GetString());
    path = NormalisePath(path);

    // The program check runs only when the user's configuration has this bit set, and it comes
    // before the document is stamped, merged or logged, so a No from the user leaves all of that
    // undone.
    if ((r.UserConfiguration & kWaitForWordProcessor) && EnsureProcessRunning("winword", libraries.RunCheck) != 1)
        return;

    if (page != 0) {
        // The stamp comes before the log entry, so if logging fails the saved document already
        // carries the new code although it is not opened.
        if (!StampDocumentFile(path, documentName, generated)) return;
        if (!LogGeneratedLetter(path, r.FileReference, r.DatabaseFolder, r.Engine, copies, r.UserName, stamp)) return;
        HandOver(r.FirmCode, generated);
        CloseMergeTables();
        BlankSettings(copies);
        ShellExecute(nullptr, "open", path, nullptr, nullptr, SW_SHOWMAXIMIZED);
        return;
    }
    if (!RunWordMerge(r.Mode, path, r.FileReference, r.DatabaseFolder, r.Engine, r.UserFullName, r.FirmName,
                      r.ProgramFolder, documentName, r.FirmAddress1, r.FirmAddress2, r.FirmAddress3, r.FirmCode,
                      copies, r.FileYear, generated))
        return;
    if (!LogGeneratedLetter(path, r.FileReference, r.DatabaseFolder, r.Engine, copies, r.UserName, stamp)) return;
    HandOver(r.FirmCode, generated);
    CloseMergeTables();
    // The "new" verb asks the shell for a fresh document based on the template, where "open" above
    // works on the saved file itself. This route does not call BlankSettings.
    ShellExecute(nullptr, "new", path, nullptr, nullptr, SW_SHOWMAXIMIZED);
}

}  // namespace letterdesk
