// The exports' work. See letterdesk_calls.h.
#include "letterdesk/letterdesk_calls.h"

#include "letterdesk/letter_checks.h"
#include "letterdesk/letter_generation.h"
#include "letterdesk/letter_paths.h"
#include "letterdesk/letterdesk_sheet.h"
#include "letterdesk/merge_table_access.h"
#include "platform/mfc/file.h"

namespace letterdesk {

namespace {

// Templates are kept read-only while they are merged. False when the file cannot be read or
// changed.
bool MakeReadOnly(const CString& path) {
    CFileStatus status;
    if (!CFile::GetStatus(path, status)) return false;
    if (status.m_attribute & CFile::readOnly) return true;
    status.m_attribute |= CFile::readOnly;
    try {
        CFile::SetStatus(path, status);
    } catch (CFileException* e) {
        e->Delete();
        return false;
    }
    return true;
}

}  // namespace

INT_PTR OpenLetterBrowser(LetterRequest request) {
    TrimRequestBlanks(request);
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

    CString upper = templateName;
    upper.MakeUpper();
    if (templateName.IsEmpty() || (upper.Find(".DOT") < 0 && upper.Find(".TXT") < 0)) return false;
    if (!MakeReadOnly(NormalisePath(sheet.m_request.TemplateFolder + "\\" + templateName))) return false;

    GenerateLetter(sheet, 0, templateName, 1);
    CloseMergeTables();
    return true;
}

}  // namespace letterdesk
