// The installed summary steps, with the title-only refresh as the default.
#include "shell/summary_seam.h"

#include "core/current_file.h"
#include "core/file_helpers.h"
#include "core/settlement_doc.h"
#include "core/table_catalog.h"
#include "platform/win/paths.h"
#include "platform/xbase/path_watch.h"

#include <atomic>

namespace shell {
namespace {
// Routes summary refreshes through two replaceable function pointers and polls the tables behind
// the display for writes. With no refresh step installed a refresh falls back to UpdateMainTitle,
// while a missing status step means nothing is done.
std::atomic<SummaryStep> g_refresh{nullptr};
std::atomic<SummaryStep> g_statusText{nullptr};
}  // namespace

void SetFileSummarySteps(SummaryStep refreshSummary, SummaryStep buildStatusText) {
    g_refresh = refreshSummary;
    g_statusText = buildStatusText;
}

void RefreshSessionSummary(CSettlementDoc& doc) {
    // A single load serves both the test and the call, so a step removed meanwhile cannot turn
    // null between them.
    if (SummaryStep step = g_refresh.load()) {
        step(doc);
        return;
    }
    UpdateMainTitle(doc);
}

void BuildSessionStatusText(CSettlementDoc& doc) {
    if (SummaryStep step = g_statusText.load()) step(doc);
}

void RereadSummaryAndRecentFiles(CSettlementDoc& doc) {
    RefreshSessionSummary(doc);
    doc.m_recentFilesChanged = 1;
}

namespace {
// What the summary reads (the unpresented cheques and receipts are tables 52 and 53); the
// recent-files pane reads props.
constexpr int kWatchedTables[] = {kCompanyTable, kPropsTable, kCondsTable, kRatesTable,      kBalanceTable,
                                  52,            53,          kNewIntBearTable, kLedgersTable};
}  // namespace

SummaryTablesWatch::SummaryTablesWatch() = default;
SummaryTablesWatch::~SummaryTablesWatch() = default;

bool SummaryTablesWatch::Changed(const CSettlementDoc& doc) {
    // The list is empty only before the first call; a different data folder drops the old watches
    // and builds one per table again.
    if (m_watches.empty() || doc.m_dataBaseDir != m_folder) {
        m_folder = doc.m_dataBaseDir;
        m_watches.clear();
        for (int table : kWatchedTables) {
            CString path;
            path.Format("%s\\%s", m_folder.GetString(), TableCatalog[table]);
            m_watches.push_back(std::make_unique<xbase::PathWatch>(win::toNativePath(CollapseBackslashes(path).str())));
        }
    }
    bool changed = false;
    // changed() stands before the || so that it is not skipped: with the operands swapped, one
    // written table would leave the later watches unread, and they would report the same writes on
    // the next call.
    for (const auto& watch : m_watches) changed = watch->changed() || changed;  // every one looks
    return changed;
}

}  // namespace shell
