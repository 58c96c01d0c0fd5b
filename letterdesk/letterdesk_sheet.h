// The letter browser: a sheet of four letter list pages (Templates, Saved Documents, Hidden
// Documents, All Documents) holding one call's LetterRequest. Both exports build it; only
// OpenDLLDialogBox shows it, CallLetter keeps the values in it.
#pragma once

#include "letterdesk/letter_property_bases.h"
#include "letterdesk/letter_request.h"
#include "letterdesk/letterdesk_resources.h"

class CLetterdeskSheet;

// One page of the browser, told apart by its index.
class CLetterListBox : public letterdesk::CNewPropertyPage {
    DECLARE_DYNAMIC(CLetterListBox)
public:
    enum { IDD = letterdesk::kIddLetterList };
    CLetterListBox();

    CLetterdeskSheet* m_pSheet = nullptr;
    int m_nPage = 0;
    CString m_strSearch;
    int m_nCopies = 1;  // for Generate Letter: the office's default number of copies

    // Shows the page's rows, reading its folder again when it has none or `rebuild` is set.
    void RefreshLetterList(BOOL rebuild);
};

class CLetterdeskSheet : public letterdesk::CNewPropertySheet {
    DECLARE_DYNAMIC(CLetterdeskSheet)
public:
    static constexpr int kPageCount = 4;
    static const char* const kPageCaptions[kPageCount];

    // The four pages with their captions, the list navigator and no Apply.
    explicit CLetterdeskSheet(LPCTSTR caption, CWnd* pParent = nullptr);
    ~CLetterdeskSheet() override;

    // The set-up step, after the request is stored: the derived fields, the number of
    // copies, the merge's system values and the fixed role group codes.
    void PrepareSystemValues();

    letterdesk::LetterRequest m_request;
    CLetterListBox m_pages[kPageCount];

    BOOL OnInitDialog() override;

protected:
    DECLARE_MESSAGE_MAP()
};

namespace letterdesk {

// The caption of a shown browser, for the network drive.
CString LetterBrowserCaption(const CString& networkDrive);
// The copies of settmisc's RateCopy on the engine; 1 when the table cannot be opened.
int OfficeCopies(CODE4* engine, const CString& databaseFolder);

}  // namespace letterdesk
