// The letter browser: a sheet of four letter list pages (Templates, Saved Documents, Hidden
// Documents, All Documents) holding one call's LetterRequest. Both exports build it; only
// OpenDLLDialogBox shows it, CallLetter keeps the values in it.
#pragma once

#include "letterdesk/letter_property_bases.h"
#include "letterdesk/letter_request.h"
#include "letterdesk/letterdesk_resources.h"
#include "platform/xtp/report_control.h"
#include "platform/xtp/xtp_button.h"

#include <functional>

class CLetterdeskSheet;

// One row of a letter list: abbreviation, long name, modified date, the two status letters
// and the file name as found, in the grid's column order.
class CLetterViewRecord : public CXTPReportRecord {
public:
    CLetterViewRecord();  // five empty items
    CLetterViewRecord(const CString& abbreviation, const CString& name, const CString& modified,
                      const CString& status, const CString& fileName);
    CString Text(int column) const;
    void SetText(int column, const CString& text);
};

// One page of the browser, told apart by its index: 0 Templates, 1 Saved Documents, 2 Hidden
// Documents, 3 All Documents.
class CLetterListBox : public letterdesk::CNewPropertyPage {
    DECLARE_DYNAMIC(CLetterListBox)
public:
    enum { IDD = letterdesk::kIddLetterList };
    enum Column { kColAbbr, kColName, kColModified, kColStatus, kColFile };
    CLetterListBox();

    CLetterdeskSheet* m_pSheet = nullptr;
    int m_nPage = 0;
    CString m_strSearch;
    int m_nCopies = 1;  // for Generate Letter: the office's default number of copies
    CXTPReportControl m_grid;
    CXTPButton m_btnFind, m_btnHide, m_btnAmend, m_btnGenerate, m_btnNew, m_btnDelete;
    // Stands in for GenerateLetter when set (tests).
    std::function<void(CLetterdeskSheet&, int page, const CString& name, int copies)> m_generate;

    // Shows the page's rows, reading its folder again when it has none or `rebuild` is set.
    void RefreshLetterList(BOOL rebuild);
    // Reads the page's folder into the grid.
    void BuildLetterList();
    // Enables and captions the buttons for the page and the user's rights.
    void UpdateLetterButtons();

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnFind();
    afx_msg void OnGenerate();
    afx_msg void OnHide();
    afx_msg void OnAmend();
    afx_msg void OnDelete();
    afx_msg void OnNewTemplate();
    afx_msg void OnRowDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    CLetterViewRecord* FocusedRecord() const;
    CString FocusedFileName() const;
    CLetterViewRecord* FindRecord(const CString& fileName) const;
    bool SaveDocsOn() const;
    bool m_bShownBefore = false;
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
// The template or document is special (not a plain template): no ".dot"/".DOT" or
// ".txt"/".TXT" after its first character, "BLANK" in the rest, or no "(" in front.
bool IsSpecialLetterFile(const CString& fileName);
// "S" or "N" for special, then "H" or "N" for the hidden attribute.
CString LetterStatus(const CString& fileName, bool hidden);
// Splits a file name into its abbreviation (upper case, parentheses removed) and long name.
void SplitLetterName(const CString& fileName, CString& abbreviation, CString& longName);
// Each of \ / : * ? " < > | as "_", so a typed name stays one name in its folder.
CString SafeLetterName(const CString& name);
// Makes the network drive's backup folders and copies the template (read-only cleared)
// to its backup; false when the copy fails. `makeFolders` false leaves missing folders so.
bool BackupTemplate(const CString& networkDrive, const CString& templatePath, const CString& fileName,
                    bool makeFolders);
// Create New Template's refusal to overwrite a read-only text template (short and long name).
inline constexpr const char kProtectedTemplateMessage[] =
    "The document (%s) %s.txt is read-only and cannot be overwritten.";
// The copies of settmisc's RateCopy on the engine; 1 when the table cannot be opened.
int OfficeCopies(CODE4* engine, const CString& databaseFolder);

}  // namespace letterdesk
