// What the dialogs that show a list share: the height they grow to when they open (three
// quarters of the main window's client area, which the shell records once the main window
// shows) and the Save CSV button's handler.
//
//   BOOL CMyListDialog::OnInitDialog() {
//       ...
//       GrowListDialog(*this, m_grid, {&m_ok, &m_cancel, &m_saveCsv});
//   }
//   void CMyListDialog::OnSaveCsv() { SaveGridCsv(this, m_grid); }
#pragma once

#include "platform/mfc/ui/wnd.h"

#include <initializer_list>

class CXTPReportControl;

// Recorded by the shell once the main window is shown maximised; 0 or less forgets it.
void SetMainWindowClientHeight(int height);
// The recorded height, or GridReportReferenceHeight() while none is recorded.
int MainWindowClientHeight();

// Makes the dialog three quarters of MainWindowClientHeight() tall when it is shorter: the
// controls of `below` (null entries skipped) move down by the difference and the grid grows
// by it. Returns the growth (0 when the dialog was tall enough or has no window).
int GrowListDialog(CWnd& dialog, CWnd* grid, std::initializer_list<CWnd*> below);

// The Save CSV button of a list: a save dialog owned by `owner` (default extension "csv",
// the CSV filter, no read-only box, a question before a file is replaced); after OK the grid
// goes to the file through ExportGridToCsv, every record in record order with the hidden
// columns, and "Saved Grid to CSV File" is shown when it was written. A failed write shows
// nothing.
void SaveGridCsv(CWnd* owner, CXTPReportControl& grid);
