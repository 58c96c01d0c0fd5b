// The exports' work. See letterdesk_calls.h.
#include "letterdesk/letterdesk_calls.h"

#include "letterdesk/letter_checks.h"
#include "letterdesk/letter_generation.h"
#include "letterdesk/letter_paths.h"
#include "letterdesk/letterdesk_sheet.h"
#include "letterdesk/merge_table_access.h"
#include "platform/mfc/file.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/win/paths.h"

namespace letterdesk {

// Carries one call of the library from the received request to its dialog or letter. Both entry
// points trim their own copy of the request, hand it to a sheet and call PrepareSystemValues
// before they use the sheet further. The browser then shows the sheet, while the single letter
// checks its template and goes straight to GenerateLetter. After either step CloseMergeTables is
// called.
const char kNoTemplateNamedMessage[] =
    "No letter template is named for this letter.\nName one in Statement and Cheque Splits.";
const char kNotATemplateFormat[] = "%s is not a letter template: its name must end in .dot or .txt.";
const char kTemplateMissingFormat[] = "The letter template %s cannot be found in %s.";
const char kTemplateNotLockedFormat[] = "The letter template %s cannot be made read-only, so it is not merged.";

namespace {

// Templates are kept read-only while they are merged. False when the file cannot be read or
// changed.
bool MakeReadOnly(const CString& path) {
    CFileStatus status;
    if (!CFile::GetStatus(path, status)) return false;
    // A file that is already read-only is not written to, so it passes even where the user may not
    // change attributes.
    if (status.m_attribute & CFile::readOnly) return true;
    status.m_attribute |= CFile::readOnly;
    try {
        CFile::SetStatus(path, status);
    } catch (CFileException* e) {
        // The class library's exceptions are caught by pointer, and the handler has to release
        // them.
        e->Delete();
        return false;
    }
    return true;
}

}  // namespace

INT_PTR OpenLetterBrowser(LetterRequest request) {
    TrimRequestBlanks(request);
    // At this point TemplateFolder still holds the network drive as received.
    WarnLowDiskSpace(request.TemplateFolder);
    CLetterdeskSheet sheet(LetterBrowserCaption(request.TemplateFolder));
    sheet.m_request = request;
    sheet.PrepareSystemValues();
    const INT_PTR result = sheet.DoModal();
    CloseMergeTables();
    return result;
}

bool CallLetterFor(LetterRequest request, const CString& templateName) {
    TrimRequestBlanks(request);
    WarnLowDiskSpace(request.TemplateFolder);
    CLetterdeskSheet sheet("letterdesk");
    sheet.m_request = request;
    sheet.PrepareSystemValues();

    // Each refusal is said: the commands that call this show nothing of their own.
    CString upper = templateName;
    upper.MakeUpper();
    CString text;
    // The folder comes from the sheet's request, since the local one still holds the network
    // drive. The path names a file only when a name was given, which the first test below settles.
    const CString path = NormalisePath(sheet.m_request.TemplateFolder + "\\" + templateName);
    if (templateName.IsEmpty()) {
        text = kNoTemplateNamedMessage;
    } else if (upper.Find(".DOT") < 0 && upper.Find(".TXT") < 0) {
        text.Format(kNotATemplateFormat, templateName.GetString());
    } else if (CFileStatus status; !CFile::GetStatus(path, status) || (status.m_attribute & CFile::directory)) {
        // A folder with the template's name counts as missing too.
        text.Format(kTemplateMissingFormat, templateName.GetString(),
                    win::displayPath(sheet.m_request.TemplateFolder.str()).c_str());
    } else if (!MakeReadOnly(path)) {
        text.Format(kTemplateNotLockedFormat, templateName.GetString());
    }
    // The tests stop at the first refusal, so at most one message is shown; an empty text means
    // that none refused.
    if (!text.IsEmpty()) {
        AfxMessageBox(text, MB_ICONWARNING | MB_OK);
        return false;
    }

    GenerateLetter(sheet, 0, templateName, 1);
    CloseMergeTables();
    return true;
}

}  // namespace letterdesk
