// The test office of the agenda's dialogs: the file folder's new office on Monday 14/12/2026
// at 10:30 in Perth, user SMITH2, the window driver with the data layer's messages shown
// through it, the grid report's viewer recorded, a file with its records and tasks added on
// the builder's connection (another user).
#pragma once

#include "agenda/agenda_entry.h"
#include "agenda/ui/file_agenda.h"
#include "agenda/ui/task_editor.h"
#include "agenda/tests/agenda_office.h"
#include "controls/grid_report/grid_report_services.h"
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/win/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace agendatest {

// Tests pass this number to o.Add to name the table that Letter fills.
constexpr int kLettersTable = 79;
inline const CString kAgendaFile = "2026/0042";

// A base class rather than a member, so TZ is set before o, ui and the other members are
// constructed and stays set until they are destroyed.
struct PerthTime {
    PerthTime() { zone.Set("TZ", "Australia/Perth"); }
    win::testing::ScopedEnv zone;
};

class FileAgendaOffice : public ::testing::Test, private PerthTime {
protected:
    // The clock is set before any test body runs, so every date expected in the tests counts from
    // 14/12/2026 10:30. s_current is set before the grid report services are swapped, because the
    // viewer callback reaches the fixture through it.
    FileAgendaOffice() {
        o.office.clock.setLocal(2026, 12, 14, 10, 30, 0);
        o.doc->SetUserName("SMITH2");
        InstallWindowRoutes();
        agenda::InstallFileAgenda();
        s_current = this;
        m_previous = SetGridReportServices(GridReportServices{
            [](CSettlementDoc&, CString) {},
            [](CSettlementDoc&, CString path, bool p) { s_current->viewed.push_back({path, p}); }});
    }
    // The earlier services go back before s_current is cleared; otherwise a viewer call in between
    // would go through a null pointer.
    ~FileAgendaOffice() override {
        SetGridReportServices(m_previous);
        s_current = nullptr;
        RemoveWindowRoutes();
    }
    void SetUp() override {
        ASSERT_TRUE(o.ready);
        // The two condition lines carry a space at their joining ends; the grid test expects them
        // joined as "Subject tofinance approval", so those spaces matter.
        ASSERT_TRUE(o.AddFile(kAgendaFile, {{"CONVEY", "SMITH"}, {"PROPADD", "12 Hay Street Perth"},
                                            {"VENDOR", "Ann Seller"}, {"PURCHASER", "Bob Buyer"},
                                            {"C:LINE1", "Subject to "}, {"C:LINE2", " finance approval"}}));
    }
    // Returns the record number, which the tests use to find the row again. Pairs in more are
    // appended after the four standard ones.
    long Task(const char* mode, const char* date = "20261220", const char* note = "note", filetest::Values more = {}) {
        filetest::Values values{{"REFNUM", kAgendaFile}, {"MODE", mode}, {"DATE", date}, {"MODENOTE", note}};
        values.insert(values.end(), more.begin(), more.end());
        return o.AddRow(values);
    }
    long Letter(const char* name, const char* type, const char* days) {
        return o.Add(kLettersTable, {{"NAME", name}, {"TYPE", type}, {"DAYS", days}});
    }
    // Opens a second handle on the builder's connection, so the lock counts as another user's. The
    // caller owns the handle and must d4close it; until then the record stays locked.
    DATA4* HoldRecord(long record) {
        DATA4* other = d4open(o.Builder(), o.TablePath(kAgendaTable));
        EXPECT_NE(other, nullptr);
        EXPECT_EQ(d4lock(other, record), 0);
        return other;
    }

    struct Viewed {
        CString path;
        bool protectedDocument;
    };
    std::vector<Viewed> viewed;
    mfc::testing::UiDriver ui;
    AgendaOffice o;

private:
    // Static because the viewer callback has no other way to the fixture; it points to the one
    // fixture alive.
    static inline FileAgendaOffice* s_current = nullptr;
    GridReportServices m_previous;
};

}  // namespace agendatest
