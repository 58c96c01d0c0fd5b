// The settlement book's test office: the file folder's new office (firm TEST, user MARY3)
// in Perth on Wednesday 14 May 2025 at 10:30:00, the window driver with the data layer's
// messages shown through it, the grid report's document services recorded, bookings added
// on the builder's connection, and the book (with a subclass) run under a script.
#pragma once

#include "agenda/ui/settlement_book_install.h"
#include "agenda/ui/settlement_book_view.h"
#include "controls/grid_report/grid_report_services.h"
#include "core/table_catalog.h"
#include "core/window_routes.h"
#include "file/tests/support/file_office.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/win/clock.h"
#include "platform/win/files.h"
#include "platform/win/paths.h"
#include "platform/win/testing/temp_dir.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace agendatest {

// The book of an installation of the reference-team variant.
class TeamBookView : public CSettlementBookView {
public:
    TeamBookView() { m_referenceTeams = true; }
};

struct PerthZone {
    PerthZone() { zone.Set("TZ", "Australia/Perth"); }
    win::testing::ScopedEnv zone;
};

class SettlementBookOffice : public ::testing::Test, private PerthZone {
protected:
    SettlementBookOffice() {
        o.office.clock.setLocal(2025, 5, 14, 10, 30, 0);
        InstallWindowRoutes();
        agenda::InstallSettlementBook();
        s_current = this;
        m_previous = SetGridReportServices(GridReportServices{
            [](CSettlementDoc&, CString) {},
            [](CSettlementDoc&, CString path, bool p) { s_current->viewed.push_back({path, p}); }});
    }
    ~SettlementBookOffice() override {
        SetGridReportServices(m_previous);
        s_current = nullptr;
        RemoveWindowRoutes();
    }
    void SetUp() override { ASSERT_TRUE(o.ready); }

    // Midnight of a day of May 2025 (another month when given).
    static int64_t Day(int day, int month = 5, int year = 2025) {
        return win::secondsFromLocalTime(year, month, day, 0, 0, 0);
    }
    long Book(const filetest::Values& values) { return o.Add(kSettbookTable, values); }
    // Marks a booking cancelled (the engine's delete mark), as Delete does.
    bool Cancel(long record) {
        DATA4* t = d4open(o.Builder(), o.TablePath(kSettbookTable));
        const bool ok = t && d4go(t, record) == 0 && d4delete(t) == 0 && d4flush(t) == 0;
        if (t) d4close(t);
        error4set(o.Builder(), 0);
        return ok;
    }
    // Takes the book's table away, so that opening it fails.
    bool RemoveBook() { return DeleteFile(o.TablePath(kSettbookTable)) != 0; }

    using Script = std::function<void(mfc::testing::Dialog& d, CSettlementBookView& book)>;
    // Runs the book (of the variant when asked) with the script; closes it when left open.
    void RunBook(const Script& script, bool teams = false) {
        ui.OnDialog<CSettlementBookView>([&](mfc::testing::Dialog& d, CSettlementBookView& book) {
            ui.RunPostedMessages();
            script(d, book);
            if (d.IsOpen()) d.Cancel();
        });
        if (teams) {
            TeamBookView book;
            book.DoModal();
        } else {
            CSettlementBookView book;
            book.DoModal();
        }
    }

    struct Viewed {
        CString path;
        bool protectedDocument;
    };
    std::vector<Viewed> viewed;
    mfc::testing::UiDriver ui;
    filetest::FileOffice o;

private:
    static inline SettlementBookOffice* s_current = nullptr;
    GridReportServices m_previous;
};

}  // namespace agendatest
