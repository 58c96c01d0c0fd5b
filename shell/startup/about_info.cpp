// About texts and the office statistics report: see about_info.h.
#include "shell/startup/about_info.h"

#include "core/date_text.h"
#include "core/record_fields.h"
#include "core/settings.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "platform/win/clock.h"
#include "platform/win/module.h"
#include "platform/xbase/xbase.h"

#ifndef NORVA_IN_HOUSE_FIRM
// A definition given by the build wins over this one; the same holds for the two names below.
#define NORVA_IN_HOUSE_FIRM ""
#endif
#ifndef NORVA_IN_HOUSE_SUBSTITUTE
#define NORVA_IN_HOUSE_SUBSTITUTE ""
#endif
#ifndef NORVA_NO_FILE_COUNT_FIRMS
// A comma-separated list of firm codes, read by InList; a firm named in it is reported without
// file counts.
#define NORVA_NO_FILE_COUNT_FIRMS ""
#endif

namespace shell {

namespace {

constexpr int kCompanyCodeIndex = 1;

// Compares whole entries without regard to case or to blanks around them: "AB, cd" contains "CD"
// but not "C". Empty entries are skipped, so an empty code is never found.
bool InList(const char* list, const CString& code) {
    CToken token(list, ",");
    while (token.HasMoreTokens()) {
        CString entry = TrimBoth(token.GetNextToken());
        if (!entry.IsEmpty() && entry.CompareNoCase(code) == 0) return true;
    }
    return false;
}

// __LINE__ is the line of this helper for each caller, so the text alone tells the steps apart in
// the trace.
void Trace(const char* text) { DebugTrace(5, __LINE__, "Settlement", "%s", text); }

// Records of a table matching the query; 0 when the table does not open.
int CountMatching(CSettlementDoc& doc, int table, const CString& query) {
    TableHandle t;
    if (OpenTable(doc, t.Slot(), table, 0) != 1) return 0;
    RELATE4* relation = relate4init(t.get());
    if (!relation) return 0;
    int count = 0;
    // A query the library refuses leaves the count at 0.
    if (relate4querySet(relation, query) == 0) count = static_cast<int>(relate4count(relation));
    // The 0 tells the library not to close the table along with the relation, since the table
    // belongs to t.
    relate4free(relation, 0);
    // The library reports errors as negative numbers; they become 0, so a caller never gets a
    // negative count.
    return count < 0 ? 0 : count;
}

std::vector<std::string> Scrambled(const std::vector<CString>& texts) {
    std::vector<std::string> out;
    out.reserve(texts.size());
    for (const CString& text : texts) out.push_back(ScrambleStatisticsText(text));
    return out;
}

}  // namespace

unsigned char ScrambleStatisticsByte(unsigned char byte) {
    // Maps the 95 printable characters onto themselves in another order. As 37 and 95 share no
    // factor, no two characters give the same result. For 'A' (65): 33 * 37 + 11 = 1232, 1232 % 95
    // = 92, and 32 + 92 = 124, which is '|'.
    if (byte >= 0x20 && byte <= 0x7E) return static_cast<unsigned char>(0x20 + ((byte - 0x20) * 37 + 11) % 95);
    // The upper 128 values are reordered among themselves in the same way, 77 being odd: 0x80
    // becomes 0xAD. Control characters and 0x7F match neither range and pass unchanged.
    if (byte >= 0x80) return static_cast<unsigned char>(0x80 + ((byte - 0x80) * 77 + 45) % 128);
    return byte;
}

std::string ScrambleStatisticsText(const CString& text) {
    std::string out = text.str();
    // char may be signed, so the byte is made unsigned first; otherwise values from 0x80 up would
    // reach the range tests as negative numbers.
    for (char& c : out) c = static_cast<char>(ScrambleStatisticsByte(static_cast<unsigned char>(c)));
    return out;
}

CString AboutBuildDateText(const CString& builtOn, int databaseVersion) {
    CString text;
    text.Format("%s (DB %d)", CString("Built on ") + builtOn, databaseVersion);
    return text;
}

CString AboutBuildNumberText(const CString& buildNumber) {
    CString text;
    text.Format("Build Number %s", buildNumber);
    return text;
}

CString AboutVersionText(const CString& fileVersion) {
    CToken token(fileVersion, ",");
    CString version;
    // Keeps at most three parts: "5, 2, 1, 0" gives "5.2.1", and "5, 2" gives "5.2".
    for (int i = 0; i < 3 && token.HasMoreTokens(); ++i) {
        if (i) version += ".";
        version += TrimBoth(token.GetNextToken());
    }
    CString text;
    text.Format("Norva Plus\nVersion : %s", version);
    return text;
}

int ReadDatabaseVersion(CSettlementDoc& doc) {
    TableHandle setup;
    if (OpenTable(doc, setup.Slot(), kSetupTable, 0) != 1) return 0;
    d4top(setup.get());
    // The database version is kept in the PAPERLENG field of the setup table's first record, so
    // that field can't be treated as a paper size here.
    return FieldInt(setup.get(), "PAPERLENG");
}

// withCounts is only a request: a company of class L or a firm in the no-count list turns it off,
// and then newFiles and settlements keep the values the report was created with.
OfficeStatistics GatherOfficeStatistics(CSettlementDoc& doc, bool withCounts, int currentVersion) {
    OfficeStatistics report;
    const CString firm = doc.GetFirmCode(false);
    Trace("Getting Company Class\n");
    {
        TableHandle company;
        INDEX4* index = nullptr;
        if (OpenTable(doc, company.Slot(), kCompanyTable, 0) == 1 &&
            OpenIndex(doc, company.get(), &index, kCompanyCodeIndex) == 1 &&
            d4seek(company.get(), doc.GetFirmCode(true)) == r4success) {
            CString cls = FieldTextTrimmed(company.get(), "CLASS");
            cls.MakeUpper();
            if (cls == "L") withCounts = false;
        }
    }
    if (InList(NORVA_NO_FILE_COUNT_FIRMS, firm)) withCounts = false;
    CString inHouse = NORVA_IN_HOUSE_FIRM;
    report.companyCode = (!inHouse.IsEmpty() && firm.CompareNoCase(inHouse) == 0) ? CString(NORVA_IN_HOUSE_SUBSTITUTE) : firm;
    report.currentVersion = currentVersion;

    Trace("Creating Lists - user\n");
    TableHandle users;
    if (OpenTable(doc, users.Slot(), kUsersTable, 0) == 1) {
        DATA4* t = users.get();
        // No tag means the records are read in their physical order, independent of any index.
        d4tagSelect(t, nullptr);
        for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
            CString name = FieldTextTrimmed(t, "USERNAME");
            // Skipped before anything is added, so the four lists stay in step: the same index
            // means the same user in each.
            if (name.IsEmpty() || FieldTrue(t, "INACTIVE")) continue;
            report.userNames.push_back(name);
            report.ipAddresses.push_back(FieldTextTrimmed(t, "USERIP"));
            report.programIds.push_back(FieldTextTrimmed(t, "USERPROGID"));
            report.logOnDates.push_back(DbfDateToTime(FieldTextTrimmed(t, "USERDAON")));
        }
    }
    users.Close();

    if (withCounts) {
        // 31536000 seconds are 365 days of 86400 seconds. The result is a date text for STOD in
        // the queries below.
        CString since = TimeToDbfDate(win::nowSeconds() - 31536000);
        CString query;
        Trace("Creating Lists - Props\n");
        // DELETED() is true for records marked as deleted but still in the table, which must not
        // be counted.
        query.Format("OPENDATE >= STOD(\"%s\") .AND. .NOT. DELETED()", since);
        report.newFiles = CountMatching(doc, kPropsTable, query);
        Trace("Creating Lists - Conds\n");
        query.Format("DATEASET >= STOD(\"%s\") .AND. .NOT. DELETED()", since);
        report.settlements = CountMatching(doc, kCondsTable, query);
    }
    return report;
}

// Returns 0 when the library or its function can't be had, otherwise 1, even if the sending was
// skipped or send reported a failure; its result goes only to the trace.
int SendOfficeStatistics(CSettlementDoc& doc, bool withCounts, int currentVersion, const char* libraryName) {
    OfficeStatistics report = GatherOfficeStatistics(doc, withCounts, currentVersion);
    HMODULE library = LoadLibraryA(libraryName);
    if (!library) {
        CString text;
        text.Format("Unable To Load %s", libraryName);
        ShowMessageBox(text, MB_OK | MB_ICONWARNING);
        return 0;
    }
    auto send = reinterpret_cast<CAddCompanyStatsFn>(GetProcAddress(library, "CAddCompanyStats"));
    if (!send) {
        ShowMessageBox("Unable to Create DLL Functions");
        FreeLibrary(library);
        return 0;
    }
    // CountMatching gives 0 or more, so a count that was taken passes this test even when it found
    // no files.
    bool counted = report.newFiles >= 0;
    // A report with counts is sent regardless of the setting; one without them only while
    // SkipUpdate is 0.
    if (counted || ReadSettingInt("Settings", "SkipUpdate", 0) == 0) {
        Trace("Creating Webservice\n");
        int result = send(report.companyCode.GetString(), report.newFiles, report.settlements, report.currentVersion,
                          Scrambled(report.userNames), Scrambled(report.ipAddresses), Scrambled(report.programIds),
                          report.logOnDates);
        DebugTrace(5, __LINE__, "Settlement", counted ? "Returned Webservice - %d\n" : "Returned Webservice\n", result);
    }
    // send points into the library, so it may be released only after the call has returned.
    FreeLibrary(library);
    return 1;
}

}  // namespace shell
