// The log-on: see logon.h.
#include "shell/startup/logon.h"

#include "core/date_text.h"
#include "core/db_connection.h"
#include "core/file_helpers.h"
#include "core/logon_password.h"
#include "core/record_fields.h"
#include "core/settings.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "platform/win/clock.h"
#include "platform/win/system.h"
#include "platform/xbase/xbase.h"
#include "shell/startup/housekeeping.h"
#include "shell/startup/startup_checks.h"
#include "shell/startup/user_rights.h"

#include <cctype>
#include <cstdlib>

#ifndef NORVA_FIRM_WALLPAPERS
// Takes a user from the log-on dialog to a running session. LogOnUser makes the start-of-day
// check, proves the users table readable, then repeats the dialog until a user is accepted,
// refused or cancels. The accepted record fills the session document and the "Settings" values.
// The outcome travels in doc.LoggedOnFlag: the loop clears it, TakeUserDetails sets it and the
// code after the loop reads it. When LogOnUser returns false, the main window has already been
// asked to close.
#define NORVA_FIRM_WALLPAPERS ""
#endif
#ifndef NORVA_NO_REQUISITION_FEE_FIRMS
#define NORVA_NO_REQUISITION_FEE_FIRMS ""
#endif

namespace shell {

namespace {

// The address must be exactly LOCALHOST, in capitals. The start-of-day duty and the right to ask
// for a reindex both hang on this test.
bool IsServer(const CSettlementDoc& doc) { return doc.GetServerAddress() == "LOCALHOST"; }

// The services are optional, and calling an empty std::function throws.
void Call(const std::function<void()>& f) {
    if (f) f();
}

// "CODE=file.bmp,CODE2=other.bmp": the wallpaper file of a firm, or "".
CString FirmWallpaperFile(const CString& firm) {
    CToken token(NORVA_FIRM_WALLPAPERS, ",");
    while (token.HasMoreTokens()) {
        CString entry = TrimBoth(token.GetNextToken());
        int equals = entry.Find('=');
        // The first entry with the firm's code wins, whatever its case: for firm abc, "ABC=
        // blue.bmp" gives "blue.bmp". An entry with nothing before the equals sign is passed over.
        if (equals > 0 && entry.Left(equals).CompareNoCase(firm) == 0) return TrimBoth(entry.Mid(equals + 1));
    }
    return CString();
}

bool FirmWithoutRequisitionFees(const CString& firm) {
    CToken token(NORVA_NO_REQUISITION_FEE_FIRMS, ",");
    while (token.HasMoreTokens())
        if (TrimBoth(token.GetNextToken()).CompareNoCase(firm) == 0) return true;
    return false;
}

void ApplyFirmWallpaper(CSettlementDoc& doc, const LogOnServices& services) {
    CString file = FirmWallpaperFile(doc.GetFirmCode(false));
    if (file.IsEmpty()) return;
    char folder[260] = {};
    GetEnvironmentVariableA("PROGRAMFILES", folder, sizeof folder);
    CString path;
    path.Format("%s\\Settlement\\%s", folder, file);
    // The setting is written even when the file is not there; only the setWallpaper call depends
    // on the file.
    WriteSettingString("Settings", "BackgroundWallpaper", path);
    if (FileExists(path) && services.setWallpaper) services.setWallpaper(path);
}

CString Padded(const CString& name) {
    CString key;
    // SMITH gets five blanks; a name over ten characters is not cut. Without the blanks d4seek
    // could stop at a longer name that merely begins with SMITH.
    key.Format("%-10s", name);
    return key;
}

CString NowText() {
    SYSTEMTIME st{};
    win::localTimeFromSeconds(win::nowSeconds(), st);
    CString text;
    text.Format("%02d:%02d:%02d", st.wHour, st.wMinute, st.wSecond);
    return text;
}

CString Stored(DATA4* t, const char* name, bool left, bool right) {
    CString text = FieldText(t, name);
    if (left) text.TrimLeft();
    if (right) text.TrimRight();
    return text;
}

// A users file the start-up cannot read ends it: told "not a registered user", an office
// would recreate its users over a table that needs repair.
bool ReportDamagedUsers(const CSettlementDoc& doc, bool index, int code, const char* operation) {
    // The result is false in every case, so callers can return the call itself. They pass code 0
    // when an open failed and left them no engine code to show; for the table, the advice then
    // covers the index too.
    const CString path =
        DataFilePath(doc, index ? IndexCatalog[kUsersIndex].indexFile : TableCatalog[kUsersTable]);
    ShowMessageBox(DamagedFileText(index ? "users index" : "users file", path, code, operation,
                                   index ? kReindexAdvice : code == 0 ? kRepairTableOrIndexAdvice : kRepairTableAdvice));
    PostMainWindowClose();
    return false;
}

// The error the engine has pending on the table's connection, cleared; or `rc` when that is
// an error itself.
int TakeEngineError(DATA4* t, int rc) {
    CODE4* c4 = d4code(t);
    // Engine errors are negative, while results such as end of file are positive and come back as
    // 0. The pending error is cleared because CodeBase calls refuse to work while one is set.
    int code = rc < 0 ? rc : c4->errorCode;
    error4set(c4, 0);
    return code < 0 ? code : 0;
}

// Before the dialog: the users table and its index open, its key is a character field, and
// every record its header counts can be read.
bool UsersTableReadable(CSettlementDoc& doc) {
    TableHandle users;
    if (OpenTable(doc, users.Slot(), kUsersTable, 0) != 1) return ReportDamagedUsers(doc, false, 0, "open");
    DATA4* t = users.get();
    FIELD4* key = FindField(t, "USERNAME");
    if (!key || f4type(key) != r4str) return ReportDamagedUsers(doc, false, e4fieldType, "check of USERNAME");
    INDEX4* index = nullptr;
    if (OpenIndex(doc, t, &index, kUsersIndex) != 1) return ReportDamagedUsers(doc, true, 0, "open");
    // Without a selected tag, d4seek would have no key order to search.
    if (!d4tagSelected(t)) return ReportDamagedUsers(doc, true, e4index, "open");
    // With no tag the walk follows the file's own order, so it also meets records that the index
    // lacks.
    d4tagSelect(t, nullptr);
    int rc = d4top(t);
    while (rc == r4success) rc = d4skip(t, 1);
    // The walk stops at the first result other than success: end of file passes as 0, a failed
    // read is reported.
    if (int code = TakeEngineError(t, rc)) return ReportDamagedUsers(doc, false, code, "read");
    return true;
}

// The record the index found must be the one typed: a name longer than the field is
// compared as far as the field holds it.
bool FoundRecordIsTyped(DATA4* t, const CString& name) {
    FIELD4* key = FindField(t, "USERNAME");
    CString typed = name;
    // In a field of ten, CHRISTOPHER is compared as CHRISTOPHE. A mismatch means that the index
    // led to the wrong record, and the caller reports the index as damaged.
    if (key && typed.GetLength() > static_cast<int>(f4len(key))) typed = typed.Left(static_cast<int>(f4len(key)));
    return TrimBoth(Stored(t, "USERNAME", true, true)).CompareNoCase(TrimBoth(typed)) == 0;
}

// Step 12: the log-on record and the user's details.
CString TakeUserDetails(CSettlementDoc& doc, DATA4* t, const CString& name, bool master, int64_t startTime) {
    // The caller must have accepted the password and must hold the record's lock, since the fields
    // below are written to the table.
    doc.LoggedOnFlag = 1;
    doc.SetUserName(name);
    CString jobNumber = Stored(t, "USERJOBNO", false, true);
    CString greeting = Stored(t, "USERGREET", false, true);
    CString fullName = Stored(t, "USERFULL", true, true);
    doc.SetUserFullName(fullName);
    // Both start as the user's own record; the base changes only in the numbered-name case at the
    // end.
    doc.m_logonUserRecord = doc.m_baseUserRecord = d4recNo(t);
    CString lastUser;
    lastUser.Format("%s-LastUser", doc.GetFirmCode(false));
    // Kept per firm; LogOnUser offers this name first the next time the dialog opens.
    WriteSettingString("Settings", lastUser, name);
    WriteSettingString("Settings", "LastUserGreetings", greeting);
    WriteSettingString("Settings", "LastUserName", fullName);

    // Each detail goes to the user's settings, which the letters library reads, and the session.
    struct Detail {
        const char* field;
        const char* setting;
        bool trimLeft, trimRight;
        // A pointer to the setter lets one loop serve all details, so a further detail needs only
        // a row in the table.
        void (CSettlementDoc::*set)(CString);
    };
    static const Detail kDetails[] = {
        {"USERTITLE", "ConveyancerTitle", true, false, &CSettlementDoc::SetUserTitle},
        {"USEREMAIL", "ConveyancerEmail", false, true, &CSettlementDoc::SetUserEmail},
        {"USERINIT", "ConveyancerInitial", true, false, &CSettlementDoc::SetUserInitials},
        {"USERPHONE", "ConveyancerPhone", true, false, &CSettlementDoc::SetUserPhone},
        {"USERTEAM", "ConveyancerTeam", true, true, &CSettlementDoc::SetUserTeam},
    };
    for (const Detail& d : kDetails) {
        CString value = Stored(t, d.field, d.trimLeft, d.trimRight);
        WriteSettingString("Settings", d.setting, value);
        (doc.*d.set)(value);
    }

    SetFieldText(t, "USERDAON", TimeToDbfDate(startTime));
    SetFieldText(t, "USERTION", NowText());
    // USERLOG is what a later log-on tests before it asks whether to force its way in.
    SetFieldText(t, "USERLOG", "T");
    SetFieldText(t, "USEREXFLAG", "F");
    doc.SetUserStatus(master ? CString("X") : Stored(t, "USERSTATUS", false, true));

    LoadUserRights(doc, t, master);

    CString stored = Stored(t, "USERNAME", true, true);
    if (!stored.IsEmpty()) {
        char last = stored[stored.GetLength() - 1];
        // SMITH2 looks for SMITH and, if found, takes that record as its base. A closing 0 does
        // not count, and when there is no such record the user's own stays the base.
        if (last >= '1' && last <= '9') {
            // The seek replaces the current record, so the fields set above are written out first;
            // d4go then returns to the user's own record.
            d4flush(t);
            long own = d4recNo(t);
            if (d4seek(t, Padded(stored.Left(stored.GetLength() - 1))) == r4success) doc.m_baseUserRecord = d4recNo(t);
            d4go(t, own);
        }
    }
    return jobNumber;
}

}  // namespace

TypedLogOn ParseTypedLogOn(const CString& typed, bool server) {
    TypedLogOn out;
    out.name = typed;
    out.name.MakeUpper();
    // Both suffixes have eight characters, so a length of ten leaves a name of at least two:
    // JS/REINDEX gives JS, but J/REINDEX stays whole and is looked up as typed. Only one suffix is
    // taken off.
    if (out.name.GetLength() >= 10 && out.name.Right(8) == "/REINDEX") {
        // On a workstation the suffix is still removed, so the name is found, but the request is
        // dropped.
        out.reindex = server;
        out.name = out.name.Left(out.name.GetLength() - 8);
        out.name.TrimRight();
    } else if (out.name.GetLength() >= 10 && out.name.Right(8) == "/CONSOLE") {
        out.console = true;
        out.name = out.name.Left(out.name.GetLength() - 8);
        out.name.TrimRight();
    }
    return out;
}

bool StartOfDayCheck(CSettlementDoc& doc, int count, const LogOnServices& services) {
    if (count == 0) return true;
    if (IsServer(doc)) {
        Call(services.reindexAll);
        Call(services.protectTemplates);
        WriteSettingInt("Settings", "Restored", 0);
        // SERVERSBS tells the workstations that the server's start of day has been done.
        TableHandle setup;
        // Set only after the reindex and template calls have returned, so a workstation that sees
        // the flag does not start ahead of them.
        if (OpenTable(doc, setup.Slot(), kSetupTable, 1) == 1 && d4lockAll(setup.get()) == 0) {
            d4top(setup.get());
            SetFieldText(setup.get(), "SERVERSBS", "T");
            d4unlock(setup.get());
        }
        return true;
    }
    TableHandle setup;
    bool done = OpenTable(doc, setup.Slot(), kSetupTable, 0) == 1 && FieldTrue(setup.get(), "SERVERSBS");
    // Closed before the message box, so the table is not held open while the message waits for an
    // answer.
    setup.Close();
    if (done) return true;
    ShowMessageBox("You must first run Norva from the Server\nto commence the start of day procedure", MB_OK);
    PostMainWindowClose();
    return false;
}

bool LogOnUser(CSettlementDoc& doc, LogOnPrompt& prompt, int startOfDayCount, int64_t startTime,
               const LogOnServices& services) {
    if (!StartOfDayCheck(doc, startOfDayCount, services)) return false;
    if (!UsersTableReadable(doc)) return false;

    CString lastUser;
    lastUser.Format("%s-LastUser", doc.GetFirmCode(false));
    LogOnEntry entry;
    entry.userName = ReadSettingString("Settings", lastUser, "");
    // Falls back to the name stored without a firm code when this firm has none yet.
    if (entry.userName.IsEmpty()) entry.userName = ReadSettingString("Settings", "LastUser", "");
    CString greeting = ReadSettingString("Settings", "LastUserGreetings", "");
    CString fullName = ReadSettingString("Settings", "LastUserName", "");
    entry.serverAddress = doc.GetServerAddress();
    // Has to run before the loop, which writes the session's IP address into the user's record.
    ReadMachineInformation(doc, services.machineLibrary);
    ApplyFirmWallpaper(doc, services);

    const bool server = IsServer(doc);
    bool foundRecord = false;
    bool master = false;
    bool reindexAsked = false;
    CString jobNumber;
    TableHandle users;
    // In this loop continue shows the dialog again, break leaves with the outcome in LoggedOnFlag
    // and foundRecord, and return ends the log-on at once. The table is closed at the top of each
    // round, so it is not open while the dialog waits.
    for (;;) {
        entry.greeting = greeting;
        entry.fullName = fullName;
        doc.LoggedOnFlag = 0;
        users.Close();
        if (prompt.Show(entry) != IDOK) {
            PostMainWindowClose();
            return false;
        }
        // Yes stores the new address for the next start and closes the program. No puts the old
        // address back, and the log-on goes on with the name and password already entered.
        if (entry.serverAddress != doc.GetServerAddress()) {
            if (ShowMessageBox("The server address is changing.  Norva Plus will now close down.\n"
                               "Please restart Norva Plus to connect to the new server address.\n\n"
                               "Are you sure you want to change the server address?",
                               MB_YESNO) == IDYES) {
                WriteSettingString("Settings", "ServerAddress", entry.serverAddress);
                PostMainWindowClose();
                return false;
            }
            entry.serverAddress = doc.GetServerAddress();
        }
        TypedLogOn typed = ParseTypedLogOn(entry.userName, server);
        // A reindex waits until the user has logged on and is known to hold the right.
        reindexAsked = typed.reindex || (server && entry.reindex);
        if (typed.console || entry.console) doc.SetSessionName("CONSOLE");
        ConnectDatabaseServer(doc);
        CString name = typed.name;
        name.TrimRight();
        if (name.IsEmpty()) continue;

        if (OpenTable(doc, users.Slot(), kUsersTable, 0) != 1) return ReportDamagedUsers(doc, false, 0, "open");
        INDEX4* index = nullptr;
        if (OpenIndex(doc, users.get(), &index, kUsersIndex) != 1) return ReportDamagedUsers(doc, true, 0, "open");
        DATA4* t = users.get();
        foundRecord = false;
        int seek = d4seek(t, Padded(name));
        // Engine errors are sorted out before the seek result is used; otherwise a damaged index
        // would pass for an unknown user.
        if (int code = TakeEngineError(t, seek)) return ReportDamagedUsers(doc, true, code, "seek");
        if (seek != r4success) break;
        if (!FoundRecordIsTyped(t, name)) return ReportDamagedUsers(doc, true, e4index, "seek");
        if (FieldTrue(t, "INACTIVE")) {
            ShowMessageBox(CString("This user account is Inactive\n") + "Please log in with a different User Name\n");
            continue;
        }
        // From here on a refusal is about the password, not the name; the message after the loop
        // is chosen by this flag.
        foundRecord = true;
        CODE4* c4 = d4code(t);
        int attempts = c4->lockAttempts;
        // A small limit makes a record locked elsewhere come back as a refusal without a long
        // wait. The count belongs to the whole connection, so the old value is restored straight
        // after the lock.
        c4->lockAttempts = 2;
        int locked = d4lock(t, d4recNo(t));
        c4->lockAttempts = attempts;
        if (locked != 0) {
            ShowMessageBox(CString("The user record for this login name is already in use\n") +
                           "Please log in with a different User Name\n");
            continue;
        }
        // Kept outside the loop, so a dialog shown again greets the user whose record was just
        // read.
        greeting = Stored(t, "USERGREET", false, true);
        fullName = Stored(t, "USERFULL", false, true);

        bool own = LogOnPasswordMatches(Stored(t, "USERPASS", false, false), entry.password);
        // Set only when the user's own password did not match; TakeUserDetails then stores status
        // X and loads the rights as master.
        master = !own && MasterPasswordMatches(entry.password);
        if (!own && !master) {
            // A wrong password leaves the loop, and the code below closes the program; the dialog
            // does not come back for a second try.
            doc.LoggedOnFlag = 0;
            d4unlock(t);
            break;
        }
        // Only a user who knows the password marks the record with this workstation.
        SetFieldText(t, "USERIP", doc.GetIpAddress());
        CString program = doc.GetSessionName();
        // Keeps the end of a long name: WORKSTATION3 is stored as STATION3.
        if (program.GetLength() > 8) program = program.Right(8);
        SetFieldText(t, "USERPROGID", program);
        if (FieldTrue(t, "USERLOG") &&
            // No is the default: Enter alone must not throw the other workstation's session out.
            ShowMessageBox("This user is already logged on.\n\nForce logon by this user?", MB_YESNO | MB_DEFBUTTON2) !=
                IDYES) {
            // The lock is released before the dialog returns, so the record is free while this
            // user decides on another name.
            d4unlock(t);
            continue;
        }
        jobNumber = TakeUserDetails(doc, t, name, master, startTime);
        d4unlock(t);
        break;
    }

    if (users) {
        // This runs after a refused log-on too. When the users table has no record under ten
        // asterisks, both values stay as they were; when it has one, a listed firm gets 0 and
        // true, any other firm 1 and false.
        if (d4seek(users.get(), "**********") == r4success) {
            const bool withoutFees = FirmWithoutRequisitionFees(doc.GetFirmCode(false));
            doc.RequisitionFeeSwitch = withoutFees ? 0 : 1;
            doc.DutyApartVariant = withoutFees;
        }
    }
    // Must be closed before reindexAll can run below, so that this function does not hold the
    // users table open during the reindex.
    users.Close();

    if (!doc.LoggedOnFlag) {
        ShowMessageBox(foundRecord ? "You have not entered the correct password for this user\n\n"
                                     "Please contact your system administrator for more information."
                                   : "You are not a registered user of Norva+ for Windows\n\n"
                                     "Please contact your system administrator for more information.");
        PostMainWindowClose();
        return false;
    }
    doc.m_recentFilesChanged = 1;
    // The file number from the user's record becomes current first, because the summary is built
    // from the current file's records.
    doc.SetCurrentFile(jobNumber);
    Call(services.refreshSummary);
    // The rights were loaded by TakeUserDetails, so this bit belongs to the user just accepted.
    // Without it the request is dropped and the log-on still succeeds.
    if (reindexAsked && (doc.UserRights.SETUP_FLAG & kReindexRight)) {
        Call(services.reindexAll);
        Call(services.protectTemplates);
    }
    return true;
}

}  // namespace shell
