// The letters call's values and file names. See letter_request.h.
#include "letterdesk/letter_request.h"

#include "letterdesk/letter_paths.h"
#include "letterdesk/letter_settings.h"

namespace letterdesk {

// Prepares one request and builds the paths used with it. Trimming changes the request in place;
// DeriveRequestFields then moves the received network drive out of TemplateFolder and fills the
// folder fields, two of which SavedDocumentFolder reads, so it has to run before that function.
// The path functions put their text together from the values given and end in NormalisePath.
void TrimRequestBlanks(LetterRequest& request) {
    request.UserFullName.TrimRight(' ');
    request.FirmAddress1.TrimRight(' ');
    request.FirmAddress2.TrimLeft(' ');
    request.FirmAddress3.TrimRight(' ');
}

CString FileFolderNameOf(const CString& fileReference) {
    CString name = fileReference;
    name.Trim(' ');
    // The trimming comes first, so the padding of a short reference is not part of the name, while
    // blanks inside it stay: "12/345   " becomes "12_345".
    for (char c : {'\\', '/', ':', '*', '?', '"', '<', '>', '|'}) name.Replace(c, '_');
    return name;
}

CString TemplateFolderOf(const CString& documentLocation, const CString& networkDrive) {
    CString folder = documentLocation;
    folder.TrimRight(' ');
    if (folder.IsEmpty()) folder = networkDrive + "\\Letters\\Templates";
    return NormalisePath(folder);
}

void DeriveRequestFields(LetterRequest& request) {
    // The drive has to be saved before the next statement overwrites TemplateFolder and uses the
    // drive as its fallback. A second run on the same request would take the template folder for
    // the drive.
    request.NetworkDrive = request.TemplateFolder;
    request.TemplateFolder =
        TemplateFolderOf(ReadSettingString("Settings", "DocumentLocation", ""), request.NetworkDrive);
    request.DocumentStorage = ReadSettingString("Settings", "DocumentStorage", "");
    request.FileFolderName = FileFolderNameOf(request.FileReference);
}

CString TemplatePath(const CString& folder, const CString& abbreviation, const CString& name, TemplateKind kind) {
    CString path;
    path.Format(kind == TemplateKind::Word ? "%s\\(%s) %s.dot" : "%s\\(%s) %s.txt", folder.GetString(),
                abbreviation.GetString(), name.GetString());
    return NormalisePath(path);
}

CString BlankTemplatePath(const CString& folder) {
    CString path;
    path.Format("%s\\(BLANK) Blank Letter.dot", folder.GetString());
    return NormalisePath(path);
}

CString SavedDocumentFolder(const LetterRequest& request) {
    CString path;
    path.Format("%s\\Settlement\\%s\\%s\\doc", request.DocumentStorage.GetString(), request.FileYear.GetString(),
                request.FileFolderName.GetString());
    return NormalisePath(path);
}

CString BackupPath(const CString& networkDrive, const CTime& moment, const CString& fileName) {
    CString path;
    path.Format("%s\\backup\\letters\\%s_%s", networkDrive.GetString(),
                moment.Format("%Y%m%d%H%M").GetString(), fileName.GetString());
    return NormalisePath(path);
}

}  // namespace letterdesk
