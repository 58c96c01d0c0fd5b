// CDailyAgendaTasks: the agenda task editor (dialog 68, "Daily Agenda Tasks") the file agenda
// and the daily agenda add a task with, or change its text (and the daily agenda its mode).
// It shows the task's file (read from props), its text, mode, date and, for a correspondence
// task, the letter it follows up; it writes nothing: the caller writes the row after IDOK.
//
//   CDailyAgendaTasks editor;
//   editor.m_addMode = TRUE; editor.m_date = "14/12/2026"; editor.m_letters = &letters;
//   if (editor.DoModal() == IDOK) write(editor.m_reference, editor.m_details, editor.m_modeItem, ...);
#pragma once

#include "agenda/task_rows.h"
#include "controls/date_time_ctrl.h"
#include "parties/ui/lookup_boxes.h"
#include "platform/mfc/ui/afxwin.h"

namespace agenda {

constexpr UINT kDialogAgendaTasks = 68;
// The item of "Agenda Mode" that shows the letter list ("Correspondance").
constexpr int kLetterModeItem = 14;
constexpr int kTaskDetailsLimit = 127;

namespace tasks {
constexpr int kReference = 2361;
constexpr int kConveyancer = 1340;
constexpr int kAddress = 2159;
constexpr int kSeller = 2915;
constexpr int kBuyer = 2249;
constexpr int kDetails = 2771;
constexpr int kMode = 1047;
constexpr int kDate = 1016;
constexpr int kLetter = 1048;
}  // namespace tasks

void RegisterTaskEditorResources();

}  // namespace agenda

class CDailyAgendaTasks : public CDialog {
public:
    enum { IDD = agenda::kDialogAgendaTasks };
    explicit CDailyAgendaTasks(CWnd* pParent = nullptr);

    CString m_reference;
    CString m_conveyancer;
    CString m_address;
    CString m_seller;
    CString m_buyer;
    CString m_details;
    int m_modeItem = 0;
    CString m_date;  // dd/mm/yyyy
    int m_letterItem = -1;
    int m_letterNumber = 0;
    BOOL m_addMode = FALSE;
    const agenda::LetterList* m_letters = nullptr;  // the caller's

    // Fills the file's details from props for that reference; one not found leaves the
    // last valid reference and details, which go back into the boxes either way.
    void FillFromReference(const CString& reference);

    CMyEditRefNumLookup m_referenceBox;
    CComboBox m_modeBox;
    CComboBox m_letterBox;
    CFPSDateTimeCtrl m_dateBox;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnReferenceEdited();
    afx_msg LRESULT OnReferencePicked(WPARAM wParam, LPARAM lParam);
    afx_msg void OnModeChanged();
    afx_msg void OnLetterChosen();
    DECLARE_MESSAGE_MAP()

private:
    CString ReferenceText() const;
    bool m_puttingBack = false;
};
