// The steps after log-on: see logon_steps.h.
#include "shell/startup/logon_steps.h"

#include "core/date_text.h"
#include "core/document_paths.h"
#include "core/file_helpers.h"
#include "core/record_fields.h"
#include "core/record_helpers.h"
#include "core/settings.h"
#include "core/stored_secrets.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/user_message.h"
#include "platform/mail/mail.h"
#include "platform/mfc/datetime.h"
#include "platform/win/clock.h"
#include "platform/win/files.h"
#include "platform/win/paths.h"
#include "platform/win/secrets.h"
#include "platform/win/system.h"
#include "platform/xbase/xbase.h"
#include "shell/startup/diary_carry_forward.h"
#include "shell/startup/housekeeping.h"
#include "shell/startup/migrations.h"

#include <fstream>
#include <iterator>

namespace shell {

namespace {

// Catalogue numbers for OpenTable and OpenIndex. They have to stay in step with the catalogue: a
// wrong number would open another table, and the field names used below would then be looked up
// there.
constexpr int kCompanyCodeIndex = 1;
constexpr int kTaxCodesTable = 18;
constexpr int kTrustAccTable = 50;
constexpr int kLedgersRefIndex = 24;
constexpr int kAutoJOptTable = 78;

int64_t Now() { return win::nowSeconds(); }

SYSTEMTIME LocalNow() {
    SYSTEMTIME st{};
    win::localTimeFromSeconds(Now(), st);
    return st;
}

// Local midnight in seconds. RollOverDay measures LastDate against it, so the hour of the start
// plays no part; BackupReminder takes it in place of a missing backup date.
int64_t TodayMidnight() {
    SYSTEMTIME st = LocalNow();
    return win::secondsFromLocalTime(st.wYear, st.wMonth, st.wDay, 0, 0, 0);
}

// One lock attempt: another workstation holding the lock means the work is theirs.
int LockAllOnce(DATA4* t) {
    CODE4* c4 = d4code(t);
    int attempts = c4->lockAttempts;
    // The attempt count belongs to the engine object the open tables share, not to this table. It
    // is put back right after the call, or later locks elsewhere would also give up after one try.
    c4->lockAttempts = 1;
    int rc = d4lockAll(t);
    c4->lockAttempts = attempts;
    return rc;
}

// The close is only posted, so the program is still running when this returns. Callers have to
// pass the false up so that no later step runs.
bool Fail(const char* text) {
    ShowMessageBox(text);
    PostMainWindowClose();
    return false;
}

// CompanyCode goes into the settings before the table is tried, so it is written even when the
// firm's record is not found. In that case the firm's name and addresses in doc stay as they were.
void LoadFirmDetails(CSettlementDoc& doc) {
    WriteSettingString("Settings", "CompanyCode", doc.GetFirmCode(false));
    TableHandle company;
    if (OpenTable(doc, company.Slot(), kCompanyTable, 0) != 1) return;
    INDEX4* index = nullptr;
    if (OpenIndex(doc, company.get(), &index, kCompanyCodeIndex) != 1 || doc.GetFirmCode(false).IsEmpty()) return;
    DATA4* t = company.get();
    // A seek without an exact match can still leave the table on a neighbouring record, so
    // anything but r4success ends here rather than load another firm's details.
    if (d4seek(t, doc.GetFirmCode(true)) != r4success) return;
    doc.SetFirmName(FieldTextTrimmed(t, "Name"));
    doc.SetFirmAddress1(FieldTextTrimmed(t, "ADD1"));
    doc.SetFirmAddress2(FieldTextTrimmed(t, "ADD2"));
    doc.SetFirmAddress3(FieldTextTrimmed(t, "ADD3"));
    doc.SetFirmFax(FieldTextTrimmed(t, "FAX"));
    doc.SetFirmPhone(FieldTextTrimmed(t, "TEL"));
    doc.SetFirmEmail(FieldTextTrimmed(t, "EMAIL"));
}

// Appends to m_taxCodes without clearing it, so a second run on the same document would list the
// codes twice.
void LoadTaxCodes(CSettlementDoc& doc) {
    TableHandle taxes;
    if (OpenTable(doc, taxes.Slot(), kTaxCodesTable, 0) != 1) return;
    DATA4* t = taxes.get();
    d4tagSelect(t, nullptr);
    for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1))
        doc.m_taxCodes.push_back(FieldTextTrimmed(t, "Taxcode") + "   " + FieldTextTrimmed(t, "TAXNAME"));
}

bool RollOverDay(DATA4* setup, const DayServices& services) {
    if (LockAllOnce(setup) != 0) return true;
    // LastDate is read under the lock and written before its release. Check and update thus belong
    // together, and two workstations starting at once cannot both roll the same day over.
    d4top(setup);
    CString today = TimeToText(Now());
    CString lastDate = DbfDateToText(FieldTextTrimmed(setup, "LastDate"));
    if (lastDate != today) {
        int64_t last = DbfDateToTime(FieldTextTrimmed(setup, "LastDate"));
        // 259200 seconds are three days. If LastDate converts to Monday midnight, a start on
        // Thursday finds last + 259200 equal to today's midnight and goes on without asking, while
        // a start on Friday asks. A time of 0 asks too.
        if (last == 0 || last + 259200 < TodayMidnight()) {
            CString question;
            question.Format("The Daily Agenda has not been rolled over for 3 days or more!!\n\n"
                            "Today's date according to the computer is %s. \n\n"
                            "If this is correct and you want to continue Daily Agenda rollover, please click the Yes button",
                            CTime(Now()).Format("%A, %B %d, %Y"));
            if (ShowMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) {
                d4unlock(setup);
                PostMainWindowClose();
                return false;
            }
        }
        bool agenda = services.processDailyAgenda ? services.processDailyAgenda() : true;
        // The diary is carried forward only when the agenda step succeeded, and CarryForwardDiary
        // reports success as 1. LastDate still holds the old date on this path, so the next start
        // tries both steps again.
        if (!agenda || CarryForwardDiary() != 1) {
            d4unlock(setup);
            return Fail("Unable to update the daily agenda and diary. Try starting Norva again\n"
                        "If problem persist contact Ferrowin.\n");
        }
        SetFieldText(setup, "LastDate", TimeToDbfDate(Now()));
    }
    d4unlock(setup);
    return true;
}

// letterText comes by value because an empty one is replaced by a text built from the settings,
// "FONTSIZE=12@FONTNAME=Times New Roman@..." when none of them is set.
void ApplyLetterFonts(DATA4* setup, CString letterText) {
    if (letterText.IsEmpty()) {
        auto size = [](const char* name) { return ReadSettingString("Settings", name, "12"); };
        auto font = [](const char* name) { return ReadSettingString("Settings", name, "Times New Roman"); };
        letterText.Format("FONTSIZE=%s@FONTNAME=%s@FONTDRAFTSIZE=%s@FONTDRAFTNAME=%s@FONTFAXSIZE=%s@FONTFAXNAME=%s@"
                          "FONTSTATSIZE=%s@FONTSTATNAME=%s",
                          size("FONTSIZE"), font("FONTNAME"), size("FONTDRAFTSIZE"), font("FONTDRAFTNAME"),
                          size("FONTFAXSIZE"), font("FONTFAXNAME"), size("FONTSTATSIZE"), font("FONTSTATNAME"));
        // A refused lock only means that the text is not stored now. It is still applied below,
        // and the next start finds LETTERTXT empty and tries again.
        if (d4lockAll(setup) == 0) {
            d4top(setup);
            SetFieldText(setup, "LETTERTXT", letterText);
            d4unlock(setup);
        }
    }
    ApplySettingsText(letterText);
}

void BackupReminder(CSettlementDoc& doc, DATA4* setup) {
    CString stored = FieldTextTrimmed(setup, "BACKUP_DAT");
    // A stored date that is not eight characters long, or converts to 0, is replaced by today's
    // midnight. That gives 0 days, so an office without a usable date gets no reminder.
    int64_t backup = stored.GetLength() == 8 ? DbfDateToTime(stored) : TodayMidnight();
    if (backup == 0) backup = TodayMidnight();
    // Whole days, rounded down. With a backup dated Monday midnight, Tuesday 23:00 is 47 hours or
    // 1 day and stays silent; Wednesday 09:00 is 57 hours or 2 days and brings the message.
    long days = static_cast<long>((Now() - backup) / 86400);
    if (ReadSettingString("Settings", "NoPassword", "") == "Y" || !(doc.UserRights.UserConfiguration & 0x0001) ||
        days < 2)
        return;
    CString text;
    text.Format("You have not performed a backup since %s (%d days ago).\n\nIt is important that you do one every day.\n\n",
                TimeToText(backup), static_cast<int>(days));
    text += doc.GetServerAddress() == "LOCALHOST"
                ? "Please do a backup.\n"
                : "Please advise the licensee or system administrator that a backup is required.\n";
    ShowMessageBox(text);
}

// Works in one of two directions per field. A filled memo is written out to the scratch folder; an
// empty one is filled from the file in the program folder, which is also copied to the scratch
// folder. For firm code ABC the letter header is named ABC-letterheader.pdf in both folders.
void WriteHeaderPdfs(CSettlementDoc& doc, DATA4* setup) {
    static const std::pair<const char*, const char*> kHeaders[] = {
        {"LETTERPDF", "%s\\%s-letterheader.pdf"}, {"FAXPDF", "%s\\%s-faxheader.pdf"},
        {"STATEPDF", "%s\\%s-statementheader.pdf"}};
    for (const auto& [field, pattern] : kHeaders) {
        FIELD4* memo = FindField(setup, field);
        if (!memo) continue;
        CString target, source;
        target.Format(pattern, doc.GetScratchFolder(), doc.GetFirmCode(false));
        source.Format(pattern, doc.GetProgramFolder(), doc.GetFirmCode(false));
        target = CollapseBackslashes(target);
        source = CollapseBackslashes(source);
        unsigned length = f4memoLen(memo);
        if (length > 0) {
            std::ofstream out(win::toNativePath(target.str()), std::ios::binary | std::ios::trunc);
            // The length is passed along because a PDF can contain zero bytes, at which a plain
            // text write would stop.
            out.write(f4memoPtr(memo), length);
        } else if (FileExists(source) && CopyFileA(source, target, FALSE)) {
            std::ifstream in(win::toNativePath(source.str()), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The scratch copy exists by now, so a refused lock costs only the import into the
            // memo, which a later start can make up.
            if (!bytes.empty() && d4lockAll(setup) == 0) {
                d4top(setup);
                f4memoAssignN(FindField(setup, field), bytes.data(), unsigned(bytes.size()));
                d4unlock(setup);
            }
        }
    }
}

// AUTOLAST holds the month of the last run, so the ledger part runs when the month has changed,
// while the automatic journal options at the end are gone through on each call. The caller has to
// place trust on its record first.
void CreateSystemLedgers(CSettlementDoc& doc, DATA4* trust) {
    SYSTEMTIME now = LocalNow();
    int last = FieldInt(trust, "AUTOLAST");
    if (last != now.wMonth) {
        // With AUTOLAST 12 in January 2025 the old ledgers belong to 2024, so "2412nn" is followed
        // by "2501nn". With AUTOLAST 3 in April 2025 both references take 2025.
        int previousYear = last <= now.wMonth ? now.wYear : now.wYear - 1;
        if (LockAllOnce(trust) == 0) {
            SetFieldInt(trust, "AUTOLAST", now.wMonth);
            d4unlock(trust);
        }
        TableHandle ledgers;
        INDEX4* index = nullptr;
        if (OpenTable(doc, ledgers.Slot(), kLedgersTable, 0) == 1 &&
            OpenIndex(doc, ledgers.get(), &index, kLedgersRefIndex) == 1) {
            DATA4* t = ledgers.get();
            CString month = CTime(now.wYear, now.wMonth, 1, 0, 0, 0).Format("%b.%y");
            for (int n = 1; n <= 31; ++n) {
                // The 31 turns cover the ledger numbers 1 to 30 and, on the last turn, 99.
                int ledger = n == 31 ? 99 : n;
                CString previous = SystemLedgerReference(previousYear, last, ledger);
                CString next = SystemLedgerReference(now.wYear, now.wMonth, ledger);
                CString key;
                key.Format("%-9s", previous);
                // Only a ledger that exists for the AUTOLAST month and has SYSTEMFLAG set is
                // carried on. An AUTOLAST outside 1 to 12, such as 0, names no month, so no ledger
                // is made from it.
                if (last < 1 || last > 12 || d4seek(t, key) != r4success || !FieldTrue(t, "SYSTEMFLAG")) continue;
                // Taken before the next seek, which moves the table off the old ledger.
                CString address = FieldTextTrimmed(t, "PROPADD");
                key.Format("%-9s", next);
                // A ledger that already has the new reference is left alone, so a second
                // workstation or a repeated run adds no duplicate.
                if (d4seek(t, key) == r4success) continue;
                if (d4lockAll(t) != 0) continue;
                // The old address ends in a blank and a six-character month, seven characters in
                // all: "Sundries Mar.25" becomes "Sundries Apr.25". An address of seven characters
                // or fewer leaves just the new month.
                address = address.Left(address.GetLength() > 7 ? address.GetLength() - 7 : 0) + " " + month;
                if (AppendStartChecked(t, 0) == 0) {
                    // A started append keeps the previous record's contents in the buffer, so
                    // without the blanking the old ledger's other fields would be carried into the
                    // new one.
                    d4blank(t);
                    SetFieldText(t, "REFNUM", next);
                    for (const char* name : {"PROPADD", "VENDOR", "PURCHASER"}) SetFieldText(t, name, address);
                    SetFieldText(t, "OPENDATE", TimeToDbfDate(Now()));
                    SetFieldText(t, "LASTDATE", TimeToDbfDate(Now()));
                    SetFieldDouble(t, "TRANSTOT", 0);
                    SetFieldDouble(t, "CLOSINGBAL", 0);
                    SetFieldText(t, "SYSTEMFLAG", "T");
                    AppendRecordChecked(t);
                }
                d4unlock(t);
            }
        }
    }
    TableHandle options;
    if (OpenTable(doc, options.Slot(), kAutoJOptTable, 0) != 1 || d4lockAll(options.get()) != 0) return;
    DATA4* t = options.get();
    for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1))
        for (const char* name : {"EVENMONTH", "ODDMONTH", "DISBLEDGER"})
            if (TableHasField(t, name)) SetFieldText(t, name, AutoJournalValue(FieldTextTrimmed(t, name)));
    d4unlock(t);
}

}  // namespace

// Year 2025, month 4 and ledger 7 give "250407". The ledger number has to stay below 100 to keep
// the six characters by which AutoJournalValue knows a full reference.
CString SystemLedgerReference(int year, int month, int ledger) {
    CString text;
    text.Format("%02d%02d%02d", year % 100, month, ledger);
    return text;
}

CString AutoJournalValue(const CString& stored) {
    CString value = stored;
    // "1401 99" and "1401/99" are the reference 140199 written with a separator.
    value.Replace('_', ' ');
    value.Replace('/', ' ');
    value.Replace(" ", "");
    // "140199" becomes "99", and a "99" stored earlier passes unchanged, so the conversion can be
    // repeated at each start.
    if (value.GetLength() == 6) value = value.Right(2);
    return value;
}

mail::OutgoingServer OfficeMailServer(const CSettlementDoc& doc, DATA4* setup) {
    auto text = [&](const char* name) {
        CString value = TableHasField(setup, name) == 1 ? FieldTextTrimmed(setup, name) : CString();
        value.Trim();
        // An older setup's printer name is no server, user or password.
        return value.Left(15) == "HP LaserJet 4MP" || IsRetiredPrinterName(value) ? CString() : value;
    };
    mail::OutgoingServer server;
    server.host = text("SEC1DRAFT").str();
    // SEC1DRAFT once named the draft printer; a name with a blank is no host.
    if (server.host.find(' ') != std::string::npos) server.host.clear();
    // atoi gives 0 for an empty or non-numeric SEC2BIN, so a missing port reaches the mail layer
    // as 0.
    server.port = atoi(text("SEC2BIN"));
    server.user = text("SEC2DRAFT").str();
    // Only the protected form counts: a value that does not reveal is no password.
    CString password;
    if (RevealStoredSecret(doc, text("SEC3DRAFT"), password)) server.password = password.str();
    server.sender = server.user.find('@') != std::string::npos ? server.user : doc.GetFirmEmail().str();
    return server;
}

bool PrepareWorkingDay(CSettlementDoc& doc, const DayServices& services) {
    LoadFirmDetails(doc);
    LoadTaxCodes(doc);

    TableHandle setup;
    if (OpenTable(doc, setup.Slot(), kSetupTable, 0) != 1)
        return Fail("Unable to open setup file to process daily agenda and diary. Try starting Norva again\n"
                    "If problem persist contact Ferrowin.\n");
    DATA4* s = setup.get();
    d4top(s);
    // Both texts are taken before the roll-over, so the settings and the letter fonts get what the
    // record held when the program started.
    CString letterText = FieldTextTrimmed(s, "LETTERTXT");
    CString dola = FieldTextTrimmed(s, "DOLA");
    if (!RollOverDay(s, services)) return false;

    CString dolaName;
    dolaName.Format("%s-DOLA", doc.GetFirmCode(false));
    WriteSettingString("Settings", dolaName, dola);
    ApplyLetterFonts(s, letterText);

    const CString sessionName = doc.GetSessionName();
    d4top(s);
    CString austPost = FieldTextTrimmed(s, "AUSTPOST");
    austPost.Trim();
    doc.SetAustPostSetting(austPost);
    // The PDF password is stored protected; a value from before that is taken as it stands.
    CString stored = FieldTextTrimmed(s, "ENCRYPT1"), plain;
    if (!win::isProtectedSecret(stored.str()) || !RevealStoredSecret(doc, stored, plain)) plain = stored;
    doc.SetEncryptKey(plain);
    WriteSettingString("Settings", "PdfEnabled", FieldTrue(s, "PDFENABLED") ? "Y" : "N");
    WriteSettingString("Settings", "SaveDocs", FieldTrue(s, "SAVEDOCS") ? "Y" : "N");
    BackupReminder(doc, s);
    WriteHeaderPdfs(doc, s);
    mail::setOutgoingServer(OfficeMailServer(doc, s));
    // The record pointer s ends with the table, so whatever needs the setup record has to come
    // before this line.
    setup.Close();

    TableHandle trust;
    // A trust account table that does not open is no reason to stop: m_bankSetup keeps its value
    // and the ledgers wait for a later start.
    if (OpenTable(doc, trust.Slot(), kTrustAccTable, 0) == 1) {
        d4top(trust.get());
        doc.m_bankSetup = FieldTrue(trust.get(), "BankSetup") ? 1 : 0;
        if (FieldTrue(trust.get(), "AUTOCREATE")) CreateSystemLedgers(doc, trust.get());
    }
    trust.Close();

    FindHeaderPdfs(doc);
    doc.SetDocumentsFolder(DocumentsRootFolder(DocumentsOnNetworkDatabaseDrive(doc)));
    if (services.refreshSummary) services.refreshSummary();
    // A missing setting counts as 1, so the notes appear once and the 0 written afterwards keeps
    // them away from later starts.
    if (ReadSettingInt("Settings", "DisplayReleaseNotes", 1) != 0) {
        if (services.showReleaseNotes) services.showReleaseNotes();
        WriteSettingInt("Settings", "DisplayReleaseNotes", 0);
    }
    if (services.openAgendaAndDiary) services.openAgendaAndDiary();

    // The print process belongs to the console session of the print server machine. A failed start
    // there is reported but does not end the log-on, and m_workstationMode is not set in that
    // case.
    if (doc.GetMachineName() == doc.GetPrintServer() && sessionName == "CONSOLE") {
        bool started = services.startPrintServer ? services.startPrintServer() : true;
        if (!started) {
            CString text("Cannot start the Cheque/Receipt Print Process.\n");
            if (services.printServerStartFailure) text += services.printServerStartFailure();
            ShowMessageBox(text);
        }
    } else {
        doc.m_workstationMode = 1;
    }
    return true;
}

}  // namespace shell
