// The library's three exports and its application object. Each working export switches to
// the library's module state first, so the templates, strings and bitmaps it asks for are its
// own.
#include "letterdesk/letterdesk.h"

#include "letterdesk/letterdesk_calls.h"
#include "letterdesk/letterdesk_resources.h"
#include "platform/mfc/ui/afxwin.h"

namespace {

// Forms the library's outer edge, which the program finds by name. Each of the two working exports
// switches the module state, registers the resources, packs its loose values into a LetterRequest
// through Request and returns what the matching function of letterdesk_calls gives back. The
// version export does none of this, so a caller can ask it before anything is set up.
class CLetterdeskApp : public CWinApp {
public:
    CLetterdeskApp() : CWinApp(_T("letterdesk")) {}
};

// The class library expects one application object in a module. As a global it is constructed
// while the library is being loaded, before an export can be called.
CLetterdeskApp theApp;

// Twelve of the fifteen parameters are strings, so two in exchanged places would still compile;
// the order has to match both exports and the function types in letterdesk.h. The derived fields
// are left unset here.
letterdesk::LetterRequest Request(int mode, CString templateFolder, CString fileReference, CString databaseFolder,
                                  CODE4* engine, CString userFullName, CString firmName, CString programFolder,
                                  CString firmAddress1, CString firmAddress2, CString firmAddress3, CString firmCode,
                                  CString userName, CString fileYear, int userConfiguration) {
    letterdesk::LetterRequest r;
    r.Mode = mode;
    r.TemplateFolder = templateFolder;
    r.FileReference = fileReference;
    r.DatabaseFolder = databaseFolder;
    r.Engine = engine;
    r.UserFullName = userFullName;
    r.FirmName = firmName;
    r.ProgramFolder = programFolder;
    r.FirmAddress1 = firmAddress1;
    r.FirmAddress2 = firmAddress2;
    r.FirmAddress3 = firmAddress3;
    r.FirmCode = firmCode;
    r.UserName = userName;
    r.FileYear = fileYear;
    r.UserConfiguration = userConfiguration;
    return r;
}

}  // namespace

// With C linkage the exported name carries no parameter types, so looking it up cannot reveal a
// changed signature. The version number is what the caller has to go by.
extern "C" __attribute__((visibility("default"))) int GetVersionNum() { return letterdesk::kLetterdeskVersion; }

extern "C" __attribute__((visibility("default"))) int OpenDLLDialogBox(
    int mode, CString templateFolder, CString fileReference, CString databaseFolder, CODE4* engine,
    CString userFullName, CString firmName, CString programFolder, CString firmAddress1, CString firmAddress2,
    CString firmAddress3, CString firmCode, CString userName, CString fileYear, int userConfiguration) {
    // Has to come first: the guard makes the library's state current and puts the caller's back
    // when the function returns, after the dialog has closed.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    letterdesk::RegisterResources();
    return int(letterdesk::OpenLetterBrowser(Request(mode, templateFolder, fileReference, databaseFolder, engine,
                                                     userFullName, firmName, programFolder, firmAddress1,
                                                     firmAddress2, firmAddress3, firmCode, userName, fileYear,
                                                     userConfiguration)));
}

extern "C" __attribute__((visibility("default"))) bool CallLetter(
    int mode, CString templateFolder, CString fileReference, CString databaseFolder, CODE4* engine,
    CString userFullName, CString firmName, CString programFolder, CString firmAddress1, CString firmAddress2,
    CString firmAddress3, CString firmCode, CString userName, CString fileYear, int userConfiguration,
    CString templateName) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    letterdesk::RegisterResources();
    // The call finishes before the guard is destroyed, so the whole generation runs in the
    // library's state. The template name travels beside the request, not in it.
    return letterdesk::CallLetterFor(Request(mode, templateFolder, fileReference, databaseFolder, engine, userFullName,
                                             firmName, programFolder, firmAddress1, firmAddress2, firmAddress3,
                                             firmCode, userName, fileYear, userConfiguration),
                                     templateName);
}
