// The file's notepad: the "Notepad" sheet of eight pages (dialog 109), one per kind of entry,
// over the current file's Notes memo, and the Edit NotePad command (32859). Each page lists
// its entries, adds a manual note, opens or changes an entry by its type, renames an e-mail,
// deletes entries, prints its rows and switches the current file; e-mails and files dropped on
// its list are filed with the file (file/notepad_mail.h). The memo work is window-less
// (file/notepad.h).
#pragma once

#include "controls/grid_report/report_for_dialog.h"
#include "controls/property_bases.h"
#include "core/report_filing.h"
#include "file/notepad.h"
#include "parties/ui/lookup_boxes.h"
#include "platform/xtp/xtp_button.h"

#include <functional>
#include <vector>

class CSettlementDoc;
class CNotepadSheet;
struct DATA4;

namespace shell {
class CommandContext;
}

namespace file::notepad {

constexpr UINT kDialogPage = 109;
constexpr UINT kMenuRow = 246;
constexpr int kGrid = 2000;
constexpr int kDelete = 1408;
constexpr int kEdit = 1496;
constexpr int kAdd = 1020;
constexpr int kReferenceLabel = 2671;
constexpr int kReference = 2361;
constexpr int kPrint = 2142;
constexpr UINT kMenuDisplay = 32784;
constexpr UINT kMenuRename = 32785;
constexpr unsigned kEditNotepadCommand = 32859;

extern const char kNoPermission[];
extern const char kCannotOpen[];          // "Cannot open\n%s"
extern const char kShellFailed[];         // "Shell Execute Failed with error %d"
extern const char kNoGeneratedPdf[];
extern const char kDeleteQuestion[];
extern const char kDeleteMailQuestion[];
extern const char kInvalidReference[];
extern const char kChangedMessage[];      // the memo changed since the list was filled
extern const char kInUseMessage[];        // the props record's lock was refused

void RegisterResources();

}  // namespace file::notepad

// One row: the row number (its item data the entry's position) and six texts.
class CNotePadBoxRecord : public CXTPReportRecord {
public:
    explicit CNotePadBoxRecord(const NotepadRow& row);
    const NotepadRow& Row() const { return m_row; }

private:
    NotepadRow m_row;
};

class CNotePadBox : public CNewPropertyPage {
    DECLARE_DYNAMIC(CNotePadBox)
public:
    enum { IDD = file::notepad::kDialogPage };
    // `letter` 0 for "All".
    CNotePadBox(CSettlementDoc& doc, char letter, LPCTSTR caption);
    ~CNotePadBox() override;

    char Letter() const { return m_letter; }

    void FillList();
    void OnAdd();
    void OnEdit();
    void OnRename();
    void OnDelete();
    void OnPrint();
    void OnRefNumChange();
    void OnMailDrop();

    CReportForDialog m_grid;
    CMyEditRefNumLookup m_reference;
    CXTPButton m_btnDelete, m_btnEdit, m_btnAdd, m_btnPrint;
    CString m_storedReference;  // the reference box's text when the page was last left

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    afx_msg void OnRowDoubleClick(NMHDR* notify, LRESULT* result);
    afx_msg void OnRowRightClick(NMHDR* notify, LRESULT* result);
    afx_msg void OnDropNotify(NMHDR* notify, LRESULT* result);
    afx_msg void OnReferenceKillFocus();
    afx_msg LRESULT OnReferencePicked(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    CNotePadBoxRecord* FocusedRecord() const;
    std::vector<NotepadRow> SelectedRows() const;
    bool MayEdit() const;
    // A change's outcome told to the user; the list is filled again either way.
    void Report(NotepadChange change);
    void RewriteFocused(const CString& text);
    void OpenGeneratedDocuments();
    CSettlementDoc& m_doc;
    char m_letter;
};

class CNotepadSheet : public CNewPropertySheet {
    DECLARE_DYNAMIC(CNotepadSheet)
public:
    explicit CNotepadSheet(CSettlementDoc& doc, CWnd* pParent = nullptr);
    ~CNotepadSheet() override;
    BOOL OnInitDialog() override;

    CNotePadBox* Page(int index) { return m_pages[size_t(index)].get(); }

private:
    std::vector<std::unique_ptr<CNotePadBox>> m_pages;
};

namespace file {

// The page's captions and letters, in the sheet's order.
struct NotepadPageKind {
    const char* caption;
    char letter;
};
extern const NotepadPageKind kNotepadPages[8];

// Edit NotePad: the sheet when a file is current, then the connection back.
void RunEditNotepadCommand(shell::CommandContext& ctx);
void InstallNotepadServices();

}  // namespace file

// An archived file's notes to the filing's PDF path and bookmark: props on the REFNUM index,
// lines measured by `width` (the caller's device context; tests give a fixed measure).
void PrintArchiveNotepad(CSettlementDoc& doc, const ReportFiling& filing, const CString& reference, DATA4* props,
                         const std::function<int(const CString&)>& width);
