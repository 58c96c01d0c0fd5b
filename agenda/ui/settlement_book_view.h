// CSettlementBookView: the settlement book (dialog 114, "Settlement Book"), the bookings of
// one day as lines of a report grid (CSettlementBookRecord), with the day moved back and
// forward, chosen, filtered by team in the reference-team variant, printed and saved as
// CSV. Add, Edit (and a double-click), Delete/Recall and Settled/UnSettled are the booking
// commands (settlement_booking_view.cpp); Delete and Settled relabel with the focused line.
//
//   CSettlementBookView book;   // on the application's session
//   book.DoModal();             // the command rebuilds the file summary afterwards
#pragma once

#include "agenda/settlement_book_entry.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/report_control.h"
#include "platform/xtp/xtp_button.h"

#include <cstdint>

class CSettlementBookView : public CDialog {
public:
    enum { IDD = 114 };
    explicit CSettlementBookView(CWnd* pParent = nullptr);

    // Fills the grid with the shown day's bookings; a table that does not open leaves the
    // grid as it was. Every command that changes the book calls it afterwards.
    void LoadDay();
    // The rows a reader of the shown day lists: the team filter while it applies.
    agenda::SettlementTeamFilter TeamFilter() const;

    int64_t m_shownDay = 0;      // seconds; moves in whole days, so it keeps its time of day
    int m_displayAllTeams = 0;   // the "Display All Teams" box
    CXTPReportControl m_grid;
    CXTPButton m_btnAllTeams, m_btnPrevious, m_btnNext, m_btnSaveCsv, m_btnDate, m_btnPrint, m_btnDelete, m_btnAdd,
        m_btnEdit, m_btnSettled, m_btnClose;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnPrevious();
    afx_msg void OnNext();
    afx_msg void OnDate();
    afx_msg void OnAllTeams();
    afx_msg void OnSelChanged(NMHDR* notify, LRESULT* result);
    afx_msg void OnGridDblClk(NMHDR* notify, LRESULT* result);
    afx_msg void OnAdd();
    afx_msg void OnEdit();
    afx_msg void OnDelete();
    afx_msg void OnSettled();
    afx_msg void OnPrint();
    afx_msg void OnSaveCsv();
    DECLARE_MESSAGE_MAP()

    // The installation is of the reference-team variant (the firm's code is listed in the
    // build's NORVA_REFERENCE_TEAM_FIRMS); set when the dialog is made.
    bool m_referenceTeams = false;
    CSettlementDoc* m_doc = nullptr;
};

namespace shell {
class CommandContext;
}

namespace agenda {

constexpr unsigned kSettlementBookCommand = 32847;

// The Settlement Book command (also the main frame's WM_APP + 7): the dialog, then the
// current-file summary rebuilt.
void RunSettlementBookCommand(shell::CommandContext& ctx);

}  // namespace agenda
