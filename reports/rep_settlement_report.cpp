// The reps' settlements report: see rep_settlement_report.h.
#include "reports/rep_settlement_report.h"

#include "controls/grid_report/print_grid_report.h"
#include "core/db_connection.h"
#include "core/date_text.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/xbase/xbase.h"

#include <array>

namespace reports {

namespace {

// The categories in their column order: Seller, Buyer, Both Parties, Leakage.
constexpr std::array<char, 4> kCategories{'V', 'P', 'B', 'L'};

// Slots 0 to 3 follow kCategories and slot 4 is derived from them, so code that changes a category
// directly must call Total before slot 4 is read.
struct Sums {
    // Per category (kCategories order) then the total: count, fees and commission in cents.
    std::array<int64_t, 5> count{}, fees{}, commission{};
    // Only the four categories are added and the total is then rebuilt, so the other side's slot 4
    // is never read and may be stale.
    void Add(const Sums& other) {
        for (size_t i = 0; i < 4; ++i) {
            count[i] += other.count[i];
            fees[i] += other.fees[i];
            commission[i] += other.commission[i];
        }
        Total();
    }
    void Total() {
        count[4] = count[0] + count[1] + count[2] + count[3];
        fees[4] = fees[0] + fees[1] + fees[2] + fees[3];
        commission[4] = commission[0] + commission[1] + commission[2] + commission[3];
    }
};

// Turns the extract's current record back into sums. The counts sit in fields with two decimals,
// so a stored 1.00 reads as 100 and the division by 100 gives 1 again. The total comes from the
// categories.
Sums ReadRow(const FieldMap& fields) {
    Sums s;
    for (size_t i = 0; i < 4; ++i) {
        const std::string c(1, kCategories[i]);
        s.count[i] = fields.Cents((c + "NUM").c_str()) / 100;
        s.fees[i] = fields.Cents((c + "SETT").c_str());
        s.commission[i] = fields.Cents((c + "AGENT").c_str());
    }
    s.Total();
    return s;
}

// KEY is 26 wide to match RepKey: 6 for the agency and 20 for the name. A change to either width
// must be made in both places and in the Left(6) and Mid(6) calls that split the key.
const std::vector<ExtractField> kFields{
    {"KEY", 'C', 26},          {"BNUM", 'N', 10, 2},  {"BSETT", 'N', 10, 2}, {"BAGENT", 'N', 10, 2},
    {"TNUM", 'N', 10, 2},      {"TSETT", 'N', 10, 2}, {"TAGENT", 'N', 10, 2}, {"VNUM", 'N', 10, 2},
    {"VSETT", 'N', 10, 2},     {"VAGENT", 'N', 10, 2}, {"LNUM", 'N', 10, 2},  {"LSETT", 'N', 10, 2},
    {"LAGENT", 'N', 10, 2},    {"PNUM", 'N', 10, 2},  {"PSETT", 'N', 10, 2}, {"PAGENT", 'N', 10, 2}};

// One extract row: the rep's key and the category values given (count, fees, commission).
struct Dealing {
    CString key;
    Sums sums;
    // The count accumulates while fees and commission are replaced. Two calls for 'L' with a count
    // of 1 each therefore leave 2 dealings, which is how a rep whose two sides both went to other
    // agents is counted.
    void Set(char category, int64_t count, int64_t fees, int64_t commission) {
        for (size_t i = 0; i < 4; ++i)
            if (kCategories[i] == category) {
                sums.count[i] += count;
                sums.fees[i] = fees;
                sums.commission[i] = commission;
            }
    }
};

// Pads the code with blanks to six characters for the company table's seek; "ABC" becomes "ABC"
// and three blanks. A longer code is not cut.
CString CompanyKey(const CString& code) {
    CString key;
    key.Format("%-6s", (LPCTSTR)code);
    return key;
}

// Both parts are padded and cut to fixed widths, so the agency is always the first six characters.
// Upper case makes differently typed spellings of one name meet in one group, and names of one
// agency that agree in their first 20 characters share a block.
CString RepKey(const CString& company, const CString& name) {
    CString key;
    key.Format("%-6.6s%-20.20s", (LPCTSTR)company, (LPCTSTR)name);
    return key.MakeUpper();
}

// The commission share of a percentage, unrounded until it is stored to the cent.
int64_t Share(int64_t commissionCents, double percent) {
    // Works in dollars and goes back to cents through ToCents: 110000 cents at 60 percent is
    // 1100.00 * 0.6 = 660.00, stored as 66000.
    return ToCents(double(commissionCents) / 100.0 * percent / 100.0);
}

// The file's rows by the case table: different reps, one rep with different settlement
// agents, one rep settled by the firm for both sides, one rep settled elsewhere for both.
std::vector<Dealing> Dealings(DATA4* p, DATA4* r, const CString& firm) {
    const CString vComp = FieldText(p, "V_REALCOMP"), pComp = FieldText(p, "P_REALCOMP");
    const CString vName = FieldText(p, "V_REALNAME"), pName = FieldText(p, "P_REALNAME");
    // The settlement agents are compared as padded field text, which is why the caller pads the
    // firm's code to six characters before passing it in.
    const bool sellerOurs = FieldText(p, "V_SETTCOMP") == firm, buyerOurs = FieldText(p, "P_SETTCOMP") == firm;
    const int64_t vFee = ToCents(FieldDouble(r, "VSETTFEE")), pFee = ToCents(FieldDouble(r, "PSETTFEE"));
    const int64_t c = ToCents(FieldDouble(r, "AGENTSFEE")) + ToCents(FieldDouble(r, "AGENTSGST"));
    // A rep is the pair of agency and name, so the same name at two agencies makes two reps. Only
    // this branch uses the percentages; a rep on both sides is given the whole commission.
    if (vComp != pComp || vName != pName) {
        Dealing seller{RepKey(vComp, vName), {}}, buyer{RepKey(pComp, pName), {}};
        if (sellerOurs) seller.Set('V', 1, vFee, Share(c, FieldDouble(p, "V_REALPERC")));
        else seller.Set('L', 1, 0, 0);
        if (buyerOurs) buyer.Set('P', 1, pFee, Share(c, FieldDouble(p, "P_REALPERC")));
        else buyer.Set('L', 1, 0, 0);
        return {seller, buyer};
    }
    Dealing one{RepKey(vComp, vName), {}};
    // The two settlement agents differ, so at most one side can be the firm's and the whole
    // commission is entered at most once. With neither side ours, both calls go to 'L' and the
    // count becomes 2.
    if (FieldText(p, "V_SETTCOMP") != FieldText(p, "P_SETTCOMP")) {
        if (sellerOurs) one.Set('V', 1, vFee, c);
        else one.Set('L', 1, 0, 0);
        if (buyerOurs) one.Set('P', 1, pFee, c);
        else one.Set('L', 1, 0, 0);
    } else if (sellerOurs) {
        // Both sides settled by the firm are one dealing carrying both fees: 50000 and 60000 cents
        // give a count of 1 and fees of 110000.
        one.Set('B', 1, vFee + pFee, c);
    } else {
        one.Set('L', 2, 0, 0);
    }
    return {one};
}

CString Whole(int64_t n) {
    CString text;
    text.Format("%d", int(n));
    return text;
}

CString Percent(int share) {
    CString text;
    text.Format("%2d%%", share);
    return text;
}

// A category's share of the block's total: "0%" for a zero total, else rounded up.
CString CategoryShare(int64_t part, int64_t total) {
    if (total == 0) return "0%";
    // As each share is rounded up on its own, the four shares of a row can add up to more than
    // 100: three equal parts print 34% each.
    return Percent(CentsSharePercentUp(part, total));
}

void Dashes(GridReport& report) {
    report.AddRow();
    for (int column = 4; column <= 13; ++column) report.SetCell(column, "---------------", 1);
}

// The three rows of a block; `reference` is what column 13 compares the block's totals with.
void Block(GridReport& report, const CString& label, bool labelRight, const Sums& s, const Sums& reference) {
    const std::array<const std::array<int64_t, 5>*, 3> lines{&s.count, &s.fees, &s.commission};
    const std::array<const std::array<int64_t, 5>*, 3> refs{&reference.count, &reference.fees, &reference.commission};
    const char* captions[] = {"Number of Dealings :", "Settlement Fees :", "Agents Commissions :"};
    for (size_t row = 0; row < 3; ++row) {
        const auto& v = *lines[row];
        report.AddRow();
        if (row == 0) report.SetCell(2, label, labelRight ? 1 : 0);
        report.SetCell(3, captions[row]);
        for (size_t i = 0; i < 5; ++i) {
            // Values go to columns 4, 6, 8, 10 and 12 and their shares to 5, 7, 9 and 11. The
            // total in column 12 has no share of its own, as column 13 holds its comparison with
            // the reference.
            report.SetCell(4 + int(i) * 2, row == 0 ? Whole(v[i]) : FormatCents(v[i]), 1);
            if (i < 4) report.SetCell(5 + int(i) * 2, CategoryShare(v[i], v[4]), 1);
        }
        const int64_t total = v[4], against = (*refs[row])[4];
        report.SetCell(13, Percent(against == 0 ? 0 : CentsSharePercentUp(total, against)), 1);
    }
}

}  // namespace

// Works in two stages: the settled files in range become extract rows, then the sorted extract is
// read back in groups. The grand total and each agency's sums are gathered before the blocks that
// print shares of them.
RunOutcome FillRepSettlementReport(CSettlementDoc& doc, const FrameValues& f, GridReport& report) {
    ConnectDatabaseServer(doc);
    TableHandle props, rates, conds, company;
    if (!OpenIndexedTable(doc, props, kPropsTable, 11) || !OpenIndexedTable(doc, rates, kRatesTable, 15) ||
        !OpenIndexedTable(doc, conds, kCondsTable, 10) || !OpenIndexedTable(doc, company, kCompanyTable, 1))
        return RunOutcome::Stopped;
    CString title = "Reps. Settlements Report";
    title += RangeTitlePiece(f);
    title += CompanyTitlePiece(doc, f.company);
    const CString rep = TrimTrailing(f.repCode);
    if (!rep.IsEmpty()) title += " for RepCode: " + rep;
    report.Title = title;

    UserExtractTable extract(doc);
    if (!extract.Create(kFields)) return RunOutcome::Stopped;
    const CString agency = TrimBoth(f.company).MakeUpper();
    CString firm;
    // Dealings compares this with untrimmed field text, so the padding must stay.
    firm.Format("%-6s", (LPCTSTR)doc.GetFirmCode(false));
    DATA4* c = conds.get();
    DATA4* p = props.get();
    DATA4* r = rates.get();
    const long range = d4recCount(p);
    {
        ReportProgress progress("Extracting records...");
        progress.Start(range, "Please wait while records are extracted.......");
        for (int rc = d4top(c); rc == r4success && !d4eof(c); rc = d4skip(c, 1)) {
            progress.Step();
            // A file counts only once it has a settled date and no cancelled date.
            if (DbfDateToTime(FieldText(c, "DATESETT")) == 0 || DbfDateToTime(FieldText(c, "DATECANC")) != 0)
                continue;
            const int64_t actual = DbfDateToTime(FieldText(c, "DATEASET"));
            // A bound of zero leaves that end open, and a date equal to either bound is taken. A
            // file without an actual settlement date is left out even when both bounds are open.
            if (actual == 0 || (f.start != 0 && actual < f.start) || (f.end != 0 && actual > f.end)) continue;
            const CString key = RefKey(FieldText(c, "REFNUM"));
            // Besides testing that both records exist, the seeks position the two tables on this
            // file, and Dealings reads its fields from there.
            if (!SeekLive(p, key) || !SeekLive(r, key)) continue;
            // The filter tests the file's FROMCOMP, while the rows are keyed by the agencies of
            // the two sides. A report for one agency can therefore show blocks for others.
            if (!agency.IsEmpty() && TrimTrailing(FieldText(p, "FROMCOMP")) != agency) continue;
            if (!f.repCode.IsEmpty() && TrimTrailing(FieldText(p, "FROMCODE")) != f.repCode) continue;
            for (const Dealing& d : Dealings(p, r, firm)) {
                std::vector<std::pair<const char*, CString>> row{{"KEY", d.key}};
                for (size_t i = 0; i < 4; ++i) {
                    // The rows of this table must stay in kCategories order, because the index i
                    // also picks the sums.
                    static const char* const names[4][3] = {
                        {"VNUM", "VSETT", "VAGENT"}, {"PNUM", "PSETT", "PAGENT"},
                        {"BNUM", "BSETT", "BAGENT"}, {"LNUM", "LSETT", "LAGENT"}};
                    row.push_back({names[i][0], Whole(d.sums.count[i])});
                    row.push_back({names[i][1], CentsFieldText(d.sums.fees[i])});
                    row.push_back({names[i][2], CentsFieldText(d.sums.commission[i])});
                }
                row.push_back({"TNUM", Whole(d.sums.count[4])});
                row.push_back({"TSETT", CentsFieldText(d.sums.fees[4])});
                row.push_back({"TAGENT", CentsFieldText(d.sums.commission[4])});
                if (!extract.Append(row)) return RunOutcome::Stopped;
            }
        }
    }
    if (!extract.Sort("KEY")) return RunOutcome::Nothing;
    // Sort closes and reopens the table, so the table pointer and the field map can only be taken
    // after it.
    DATA4* t = extract.get();
    const FieldMap fields(t);

    AddReportColumns(report,
                     {{"Code", 60}, {"Rep's Name", 80}, {"", 80}, {"Seller", 60}, {"", 50}, {"Buyer", 60},
                      {"", 50}, {"Both Parties", 60}, {"", 50}, {"Leakage", 60}, {"", 50}, {"Totals", 70},
                      {"", 60}},
                     {10, 12});
    Sums grand;
    ReportProgress progress;
    if (d4recCount(t) > 0) {
        progress.Open("Generating Report...");
        progress.Start(range, "Please wait while report is being generating.......");
        // A full pass of its own, since every agency's subtotal block already needs the grand
        // total for column 13.
        for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) grand.Add(ReadRow(fields));
    }
    int rc = d4top(t);
    while (rc == r4success && !d4eof(t)) {
        const CString agencyKey = FieldText(t, "KEY").Left(6);
        // The agency's sums come first: each rep block shows its share of them.
        Sums agencySums;
        // Remembers where the agency's group begins, because the group is read twice: once for its
        // sums and once for its rep blocks.
        const long first = d4recNo(t);
        for (; rc == r4success && !d4eof(t) && FieldText(t, "KEY").Left(6) == agencyKey; rc = d4skip(t, 1))
            agencySums.Add(ReadRow(fields));
        const CString code = TrimBoth(agencyKey);
        // Only the heading depends on the company record. An agency with a blank or unknown code
        // still gets its rep blocks and subtotal.
        if (!code.IsEmpty() && SeekLive(company.get(), CompanyKey(code))) {
            report.AddRow();
            report.SetCell(1, code);
            report.SetCell(2, ProperCaseName(FieldTextTrimmed(company.get(), "NAME"), false));
        }
        progress.Step();
        // For the last agency the first pass ends at end of file, so rc has to be set again here
        // or the rep loop would not run.
        rc = d4go(t, first);
        while (rc == r4success && !d4eof(t) && FieldText(t, "KEY").Left(6) == agencyKey) {
            const CString repKey = FieldText(t, "KEY");
            Sums repSums;
            // Rows of one rep from several files are adjacent in key order, so a run of equal keys
            // is the whole rep.
            for (; rc == r4success && !d4eof(t) && FieldText(t, "KEY") == repKey; rc = d4skip(t, 1)) {
                repSums.Add(ReadRow(fields));
                progress.Step();
            }
            report.AddRow();
            Block(report, ProperCaseName(TrimBoth(repKey.Mid(6)), false), false, repSums, agencySums);
        }
        Dashes(report);
        Block(report, "Subtotals - ", true, agencySums, grand);
        report.AddRow();
    }
    progress.Close();
    extract.Close();
    // Dealings gives every row a count of at least one, so zero here means that no row was
    // extracted.
    if (grand.count[4] == 0) return RunOutcome::Nothing;
    Dashes(report);
    // Compared with itself, the grand total shows 100% in column 13, or 0% on a line whose total
    // is zero.
    Block(report, "Totals - ", true, grand, grand);
    return RunOutcome::Listed;
}

}  // namespace reports

