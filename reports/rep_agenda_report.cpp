// The reps' agenda report: see rep_agenda_report.h.
#include "reports/rep_agenda_report.h"

#include "controls/grid_report/documents_store.h"
#include "controls/grid_report/grid_report_services.h"
#include "controls/grid_report/print_grid_report.h"
#include "core/date_text.h"
#include "core/db_connection.h"
#include "core/file_helpers.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "documents/pdf_tools.h"
#include "platform/mfc/file_find.h"
#include "platform/win/files.h"
#include "platform/win/paths.h"
#include "platform/win/win_error.h"
#include "platform/xbase/xbase.h"
#include "trust/reports/report_output.h"

#include <cstdlib>

namespace reports {

namespace {

// Turns open agenda tasks into one PDF per agency and then stores them as a single document.
// MakeRepAgendaReports matches each task to its conditions and props records, works out the
// responsible agent, and puts the task in an extract sorted by agency, agent, file and date. One
// pass over that extract starts a new PDF whenever the agency changes. The scratch folder and the
// list of PDFs written are left in RepAgendaRun, which StoreRepAgendaReport needs to join, copy
// and show the result, so it must run second.
const std::vector<ExtractField> kFields{{"KEY", 'C', 63},      {"DATE", 'D', 8},       {"REFNUM", 'C', 9},
                                        {"RESPONSIBL", 'C', 100}, {"DETAILS", 'C', 250}, {"DETAILS1", 'C', 250},
                                        {"VENDOR", 'C', 70},   {"PURCHASER", 'C', 70}, {"PROPADD", 'C', 70},
                                        {"CONVEY", 'C', 10}};

constexpr int kAgendaRefIndex = 22;

// The company and code are kept as stored, padding included, so users of them trim before
// comparing; the name has its trailing spaces removed already.
struct Agent {
    CString name, company, code;
};

// The agent the responsible text resolves to; false when the task is left out (no match, a
// side the firm does not act for, or no agency).
bool ResolveAgent(DATA4* p, const CString& responsible, char acting, Agent& agent) {
    const CString buyerName = TrimTrailing(FieldText(p, "P_REALNAME"));
    const CString sellerName = TrimTrailing(FieldText(p, "V_REALNAME"));
    const Agent buyer{buyerName, FieldText(p, "P_REALCOMP"), FieldText(p, "P_REALCODE")};
    const Agent seller{sellerName, FieldText(p, "V_REALCOMP"), FieldText(p, "V_REALCODE")};
    // A firm acting for both parties opens both sides; with no mark, neither is open and the task
    // is dropped.
    const bool buyerSide = acting == 'B' || acting == 'P';
    const bool sellerSide = acting == 'B' || acting == 'V';
    bool taken = false;
    // The fixed words are tried before the names, and the seller's name before the buyer's, so two
    // equal names resolve to the seller. The match is exact, case included. The empty text that
    // modes 1 and 9 yield can match only a blank name.
    if (responsible == "Buyer") agent = buyer, taken = buyerSide;
    else if (responsible == "Seller") agent = seller, taken = sellerSide;
    else if (responsible == sellerName) agent = seller, taken = sellerSide;
    else if (responsible == buyerName) agent = buyer, taken = buyerSide;
    return taken && !TrimTrailing(agent.company).IsEmpty();
}

// The responsible text and details line of a task by its mode; false for a mode not taken
// or a special condition that is not valid and set.
bool TaskTexts(const CString& mode, const CString& specNumber, DATA4* conds, bool hasConds, CString& responsible,
               CString& details) {
    // Both texts start empty because several modes return true while setting one of them or
    // neither.
    responsible.Empty();
    details.Empty();
    if (mode == "2" || mode == "3" || mode == "5" || mode == "A") {
        responsible = "Buyer";
        return true;
    }
    if (mode == "1" || mode == "9") return true;
    // Mode 8 takes its texts from the conditions record, so it cannot go on without one.
    if (mode != "8" || !hasConds) return false;
    // Text that is not a number converts to 0 and falls to the range test with the other bad
    // values.
    const int n = std::atoi(TrimBoth(specNumber).GetString());
    if (n < 1 || n > 10) return false;
    CString flag, rep, line;
    // The first condition has field names of its own. Number 4 reads SUBSPEC4, SUBREP4 and
    // SPECLINE4; number 1 reads SUBSPECIAL, SUBREP1 and then LINE1 and LINE2 joined by a space.
    flag.Format(n == 1 ? "SUBSPECIAL" : "SUBSPEC%d", n);
    if (!FieldTrue(conds, flag)) return false;
    rep.Format("SUBREP%d", n);
    responsible = TrimBoth(FieldText(conds, rep));
    if (n == 1) {
        details = TrimBoth(FieldText(conds, "LINE1")) + " " + FieldText(conds, "LINE2");
    } else {
        line.Format("SPECLINE%d", n);
        details = TrimBoth(FieldText(conds, line));
    }
    return true;
}

// The scratch folder with the earlier run's company reports gone; false after the message
// when it could not be made.
bool PrepareFolder(const CString& folder) {
    // An existing folder only needs emptying of PDFs whose names begin with RepAgenda. Joined
    // reports begin with a time stamp, so they do not match and stay.
    if (GetFileAttributes(folder) != INVALID_FILE_ATTRIBUTES) {
        CFileFind find;
        for (BOOL more = find.FindFile(folder + "\\RepAgenda*.pdf"); more;) {
            // The finder has to step onto a file before its path can be read, and the result of
            // that step says whether another follows. Hence the step comes first and the delete
            // after it.
            more = find.FindNextFile();
            if (!find.IsDirectory()) DeleteFile(find.GetFilePath());
        }
        return true;
    }
    // The folder helper is given the path of a file inside the folder, here a made-up name, just
    // as the store step gives it the full target.
    if (CreateFolderPath(folder + "\\x.pdf")) return true;
    CString message;
    // The error code is saved before the message is put together, since later calls could change
    // it.
    const int code = int(GetLastError());
    message.Format("%s could not be created %d. Report not created", win::displayPath(folder.str()).c_str(), code);
    ShowMessageBox(message, MB_OK);
    return false;
}

CString ContactText(DATA4* company) {
    CString email = FieldTextTrimmed(company, "EMAIL"), fax = FieldTextTrimmed(company, "FAX");
    CString text;
    text.Format("(email: %s, fax: %s)", (LPCTSTR)(email.IsEmpty() ? CString("None") : email),
                (LPCTSTR)(fax.IsEmpty() ? CString("None") : fax));
    return text;
}

}  // namespace

RunOutcome MakeRepAgendaReports(CSettlementDoc& doc, const RepAgendaValues& values, GridReport& report,
                                RepAgendaRun& run) {
    // Clearing the result first keeps PDFs of an earlier run from being stored again after an
    // early return.
    run = RepAgendaRun{};
    const CString firm = doc.GetFirmCode(false);
    ConnectDatabaseServer(doc);
    run.folder = trust::reports::ReportWorkFolder();
    TableHandle props, conds, agenda, company;
    if (!OpenIndexedTable(doc, props, kPropsTable, 11) || !OpenIndexedTable(doc, conds, kCondsTable, 10) ||
        !OpenIndexedTable(doc, agenda, kAgendaTable, kAgendaRefIndex) ||
        !OpenIndexedTable(doc, company, kCompanyTable, 1))
        return RunOutcome::Stopped;
    CString titleBase = "Reps Agenda Report ";
    if (!values.startText.IsEmpty()) titleBase += " from " + values.startText;

    UserExtractTable extract(doc);
    if (!extract.Create(kFields)) return RunOutcome::Stopped;
    DATA4* a = agenda.get();
    DATA4* c = conds.get();
    DATA4* p = props.get();
    {
        ReportProgress progress("Extracting records...");
        progress.Start(d4recCount(a), "Please wait while records are extracted.......");
        for (int rc = d4top(a); rc == r4success && !d4eof(a); rc = d4skip(a, 1)) {
            progress.Step();
            // Skipping through a table also lands on records marked as deleted, so they are passed
            // over here.
            if (d4deleted(a)) continue;
            const CString date = TrimBoth(FieldText(a, "DATE")), refNum = TrimBoth(FieldText(a, "REFNUM"));
            const CString mode = TrimBoth(FieldText(a, "MODE"));
            // The date and reference both go into the row key, so a task lacking either is left
            // out.
            if (date.IsEmpty() || refNum.IsEmpty() || mode == "C") continue;
            const int64_t day = DbfDateToTime(date);
            if (values.start != 0 && day < values.start) continue;
            const CString key = RefKey(refNum);
            // The conditions record is optional and its absence is just noted, as only mode 8
            // needs it. Without a props record there is no agent to find, so the task is dropped.
            const bool hasConds = SeekLive(c, key);
            if (!SeekLive(p, key)) continue;
            CString responsible, details;
            if (!TaskTexts(mode, FieldText(a, "SPECNUMBER"), c, hasConds, responsible, details)) continue;
            const char acting = ActingMark(firm, FieldText(p, "P_SETTCOMP"), FieldText(p, "V_SETTCOMP"));
            Agent agent;
            if (!ResolveAgent(p, responsible, acting, agent)) continue;
            // The rep and agency filters look at the resolved agent, so they have to follow
            // ResolveAgent.
            if (!values.repCode.IsEmpty() && values.repCode != TrimTrailing(agent.code)) continue;
            if (!values.companyCode.IsEmpty() && values.companyCode != TrimTrailing(agent.company)) continue;
            CString rowKey;
            // Each part is both padded and cut to its width, so the agency starts at 0, the agent
            // at 6, the file at 46 and the date at 55, 63 characters in all. The reading pass cuts
            // the key at these places, so the widths must change together.
            rowKey.Format("%-6.6s%-40.40s%-9.9s%s", (LPCTSTR)agent.company, (LPCTSTR)agent.name,
                          (LPCTSTR)FieldText(a, "REFNUM"), (LPCTSTR)date);
            if (!extract.Append({{"KEY", rowKey},
                                 {"DATE", date},
                                 {"REFNUM", FieldText(a, "REFNUM")},
                                 {"RESPONSIBL", responsible},
                                 {"DETAILS", FieldText(a, "MODENOTE")},
                                 {"DETAILS1", details},
                                 {"VENDOR", FieldText(p, "VENDOR")},
                                 {"PURCHASER", FieldText(p, "PURCHASER")},
                                 {"PROPADD", FieldText(p, "PROPADD")},
                                 {"CONVEY", TrimBoth(FieldText(p, "CONVEY"))}}))
                return RunOutcome::Stopped;
        }
    }
    // The folder is cleared even if no task was extracted, so old PDFs do not outlast an empty
    // run.
    if (!PrepareFolder(run.folder)) return RunOutcome::Stopped;
    if (!extract.Sort("KEY")) return RunOutcome::Nothing;
    DATA4* t = extract.get();
    const long count = d4recCount(t);
    if (count == 0) return RunOutcome::Nothing;

    AddReportColumns(report, {{"Rep Details", 80}, {"Address", 450}});
    CString header;
    header.Format("From %s (email: %s, phone: %s fax: %s)\n\n", (LPCTSTR)doc.GetFirmName(),
                  (LPCTSTR)doc.GetFirmEmail(), (LPCTSTR)doc.GetFirmPhone(), (LPCTSTR)doc.GetFirmFax());
    header += "Please find enclosed a report for your information indicating a function which may require your "
              "attention for this settlement.\n"
              "Please contact us if you need any clarification or if this has now been satisfied. Thank You.\n";
    bool open = false;
    CString agency, agentName, file, path, companyText;
    // Writes the PDF of the agency now in the grid. It reads path and companyText by reference, so
    // it must be called before these are set for the next agency. A PDF that fails is not added to
    // the list.
    const auto finish = [&] {
        report.AddRow();
        report.FileTo({path, companyText});  // the bookmark: the agency's entry in the joined report
        if (report.PrintToPdf(false)) run.reports.push_back(path);
    };
    ReportProgress progress("Extracting records...");
    progress.Start(count, "Please wait while records are extracted.......");
    for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
        progress.Step();
        const CString key = FieldText(t, "KEY");
        // The open flag marks the first row, when there is no earlier agency to finish.
        if (!open || key.Left(6) != agency) {
            if (open) finish();
            open = true;
            agency = key.Left(6);
            // Agent and file are forgotten with the old agency, so the new PDF begins with its own
            // headings even if the same agent or file comes next.
            agentName.Empty();
            file.Empty();
            report.ClearRows();
            const CString code = TrimBoth(agency);
            CString lookup, contact;
            // These are the values for an agency with no company record; a hit in the table
            // replaces the name and fills in the contact text.
            companyText = "Not in Company File";
            lookup.Format("%-6s", (LPCTSTR)code);
            if (!code.IsEmpty() && SeekLive(company.get(), lookup)) {
                companyText = FieldTextTrimmed(company.get(), "NAME");
                contact = ContactText(company.get());
            }
            path.Format("%s\\RepAgendaReport-%s.pdf", (LPCTSTR)run.folder, (LPCTSTR)SafeFileName(code));
            report.Title = titleBase + " for " + companyText;
            CString to;
            to.Format("To the Principal or Sales Manager of the Nominated Representative %s\n", (LPCTSTR)contact);
            report.HeaderText = to + header;
        }
        const CString agent = key.Mid(6, 40);
        if (agent != agentName) {
            // No gap is needed before the first agent of an agency.
            if (!agentName.IsEmpty()) report.AddRow();
            agentName = agent;
            // A file shared by two agents gets its heading again under the second.
            file.Empty();
            report.AddRow();
            report.SetCell(1, ProperCaseName(TrimBoth(agent), true));
        }
        const CString refNum = FieldTextTrimmed(t, "REFNUM");
        // The buyer is printed beside the first task of a file. Later tasks of the same file leave
        // that cell blank, as they leave out the seller and address row.
        CString buyer = FieldTextTrimmed(t, "PURCHASER");
        if (refNum != file) {
            file = refNum;
            CString address;
            address.Format("%s          Ref: %s Convey: %s", (LPCTSTR)FieldTextTrimmed(t, "PROPADD"), (LPCTSTR)refNum,
                           (LPCTSTR)FieldTextTrimmed(t, "CONVEY"));
            report.AddRow();
            report.SetCell(1, FieldTextTrimmed(t, "VENDOR"));
            report.SetCell(2, address);
        } else {
            buyer.Empty();
        }
        CString line;
        line.Format("Agenda Date: %s %s", (LPCTSTR)DbfDateToText(FieldText(t, "DATE")),
                    (LPCTSTR)FieldTextTrimmed(t, "DETAILS"));
        report.AddRow();
        report.SetCell(1, buyer);
        report.SetCell(2, line);
        line.Format("Responsible: %s %s", (LPCTSTR)FieldTextTrimmed(t, "RESPONSIBL"),
                    (LPCTSTR)FieldTextTrimmed(t, "DETAILS1"));
        report.AddRow();
        report.SetCell(2, line);
        report.AddRow();
    }
    // The last agency has no following change of key to finish it, so it is written here.
    if (open) finish();
    progress.Close();
    extract.Close();
    // Listed means at least one PDF was written, even if others failed.
    return run.reports.empty() ? RunOutcome::Nothing : RunOutcome::Listed;
}

CString StoreRepAgendaReport(CSettlementDoc& doc, const RepAgendaRun& run, const ReportViewer& viewer) {
    if (run.reports.empty()) return CString();
    // The time is taken once, so the stamp in the file name and the year folder agree.
    const CTime now = CTime::GetCurrentTime();
    CString joined = run.reports.front();
    // A single PDF is used under its own name. Several are joined into one named by the time, such
    // as 20240305140709-RepAgendaReport.pdf for 5 March 2024 at 14:07:09.
    if (run.reports.size() > 1) {
        joined.Format("%s\\%s-RepAgendaReport.pdf", (LPCTSTR)run.folder, (LPCTSTR)now.Format("%Y%m%d%H%M%S"));
        // A failed join leaves no joined file, and the copy below reports it.
        if (GetFileAttributes(joined) != INVALID_FILE_ATTRIBUTES) DeleteFile(joined);
        MergePdfList(run.reports, doc, joined);
    }
    CString target;
    // Only the file name is taken from the scratch path; it goes into a folder for the year under
    // the settlement reports.
    target.Format("%s\\%s\\Documents\\Settlement\\Reports\\%s\\%s", (LPCTSTR)doc.GetNetworkDatabaseDrive(),
                  (LPCTSTR)doc.GetDatabaseFolder(), (LPCTSTR)now.Format("%Y"),
                  (LPCTSTR)joined.Mid(joined.ReverseFind('\\') + 1));
    target = CollapseBackslashes(target);
    CreateFolderPath(target);
    // FALSE lets the copy replace an existing file. A single agency's report has the same name on
    // each run, so a later one takes the place of the earlier copy in that year's folder.
    if (!CopyFile(joined, target, FALSE)) {
        ShowMessageBox(ReportCopyFailureText(GetLastError()), MB_OK);
        return CString();
    }
    // The viewer is given the stored copy and not the scratch file, which the next run may delete.
    // An empty result tells the caller that nothing was stored.
    viewer(target, true);
    return target;
}

}  // namespace reports

