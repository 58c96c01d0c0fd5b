// What the tests of the request form and the view share: the test office with user CLERK and
// the firm DEMO in the company table, a driver that lets a test act while a message box is
// up (the other user releasing the search table), and the Search List run with a script.
#pragma once

#include "platform/mfc/testing/ui_driver.h"
#include "services/ui/search_list_box.h"
#include "services/tests/services_office.h"

#include <functional>

namespace servicestest {

// The driver, with something done whenever a box with that text has been answered.
class InUseDriver : public mfc::testing::UiDriver {
public:
    std::function<void()> onInUse;
    int inUseShown = 0;
    int messageBox(const mfc::ui::MessageBoxRequest& request) override;
};

class SearchFormsOffice : public ServicesOffice {
public:
    explicit SearchFormsOffice(const Values& props = DefaultProps());
    // A search of the builder's connection.
    long Search(const Values& values);
    // The other user's hold on the search table, whole or one record.
    void HoldTable();
    void HoldRecord(long record);
    void Release();
    bool Deleted(long record);
    ~SearchFormsOffice();

private:
    DATA4* m_other = nullptr;
};

// Runs the list on `o` with the script; the rows shown when the script ends.
std::vector<long> RunSearchList(InUseDriver& ui, SearchFormsOffice& o,
                                std::function<void(mfc::testing::Dialog&, CSearchListBox&)> script);
// Focuses (and selects) the grid's row.
void FocusRow(CSearchListBox& box, int row);

}  // namespace servicestest
