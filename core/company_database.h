// The choice of company database at start: an office that keeps several company
// databases lists them in ".\database\cmpset.dbf" beside the program, one record per
// company with its name and four folders; the user picks one and its folders become the
// session's.
#pragma once

#include "core/settlement_doc.h"

#include <functional>
#include <vector>

// The company list table, relative to the program's working folder.
extern const char kCompanyListTable[];

// Shows the company names (the dialog offers the first five) and returns true on OK with
// the chosen position in `selected` (0-based). Installed by the dialog layer; without one
// the choice counts as cancelled.
using CompanyDatabaseChooser = std::function<bool(const std::vector<CString>& names, int& selected)>;
CompanyDatabaseChooser SetCompanyDatabaseChooser(CompanyDatabaseChooser chooser);

// The choice on the session's (connected) engine. A list that does not open is skipped
// silently and the folders stay. OK takes the chosen record's DATADIR, NETDIR, NETDBFDIR
// and FILEDIR as the data folder, network drive, network database drive and database
// folder, and keeps the record number in m_companyNumber; a record the engine refuses is
// reported and changes no folder. Cancel marks the session disconnected and asks the main
// window to close, so the program ends before the log-on. False after a cancel.
bool ChooseCompanyDatabase(CSettlementDoc& doc);
