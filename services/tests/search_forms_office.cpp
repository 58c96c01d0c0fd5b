// The shared part of the request form's and the view's tests: see search_forms_office.h.
#include "services/tests/search_forms_office.h"

#include "services/search_requests.h"

namespace servicestest {

// Lets a test play a second user who holds the search table while the first works in a dialog.
// HoldTable and HoldRecord lock through a table handle of their own, and that lock stays until
// Release. The driver gets the answer to a message box first, then counts an in-use box and runs
// onInUse before handing the answer back, so a hook that calls Release frees the table before the
// code under test acts on a Retry.
int InUseDriver::messageBox(const mfc::ui::MessageBoxRequest& request) {
    const int answer = UiDriver::messageBox(request);
    if (CString(request.text) == services::kSearchInUseMessage) {
        ++inUseShown;
        if (onInUse) onInUse();
    }
    return answer;
}

SearchFormsOffice::SearchFormsOffice(const Values& props) : ServicesOffice(props) {
    doc->SetUserName("CLERK");
    Add(0, {{"CODE", "DEMO"}, {"NAME", "Demo Settlements"}, {"ADD1", "1 Hay Street"}, {"ADD2", "Perth"}, {"ADD3", "WA 6000"}});
    Add(0, {{"CODE", "ACME"}, {"NAME", "Acme Conveyancing"}, {"ADD1", "9 Bay Road"}});
}

SearchFormsOffice::~SearchFormsOffice() { Release(); }

long SearchFormsOffice::Search(const Values& values) { return Add(kSearchTable, values); }

void SearchFormsOffice::HoldTable() {
    // The handle is kept in m_other, so later holds reuse it until Release closes it.
    if (!m_other) m_other = d4open(Builder(), TablePath(kSearchTable));
    if (m_other) d4lockAll(m_other);
}

void SearchFormsOffice::HoldRecord(long record) {
    if (!m_other) m_other = d4open(Builder(), TablePath(kSearchTable));
    if (m_other) d4lock(m_other, record);
}

void SearchFormsOffice::Release() {
    // Makes a second call harmless, such as the destructor's after a test has released the table
    // itself.
    if (!m_other) return;
    d4unlock(m_other);
    d4close(m_other);
    m_other = nullptr;
}

bool SearchFormsOffice::Deleted(long record) {
    DATA4* t = d4open(Builder(), TablePath(kSearchTable));
    // A table that does not open reads as "not deleted".
    if (!t) return false;
    d4go(t, record);
    const bool deleted = d4deleted(t) != 0;
    d4close(t);
    return deleted;
}

std::vector<long> RunSearchList(InUseDriver& ui, SearchFormsOffice& o,
                                std::function<void(mfc::testing::Dialog&, CSearchListBox&)> script) {
    std::vector<long> shown;
    ui.OnDialog<CSearchListBox>([&](mfc::testing::Dialog& d, CSearchListBox& box) {
        script(d, box);
        shown = box.ShownRecords();
        // The script may have closed the dialog itself, so Cancel is sent only while it is still
        // open.
        if (d.IsOpen()) d.Cancel();
    });
    CSearchListBox box(*o.doc);
    box.DoModal();
    return shown;
}

void FocusRow(CSearchListBox& box, int row) {
    CXTPReportControl& grid = box.Grid();
    grid.SetFocusedRow(grid.GetRows()->GetAt(row));
    grid.GetRows()->GetAt(row)->SetSelected(TRUE);
}

}  // namespace servicestest
