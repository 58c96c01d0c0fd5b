// The Send SMS command: see send_sms.h.
#include "documents/send_sms.h"

#include "core/file_helpers.h"
#include "core/notes_memo.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "documents/sms_message.h"
#include "messaging/smslink.h"
#include "platform/win/module.h"
#include "platform/win/paths.h"
#include "platform/win/win_error.h"
#include "platform/xbase/xbase.h"
#include "shell/command_context.h"
#include "shell/command_table.h"

#include <cstdlib>
#include <vector>

namespace documents {

// Collects the people connected with the current file, lets a dialog library tick some of them,
// and sends the typed text by SMS and then by email. RunSendSmsCommand loads the dialog library
// and passes two of its exports to SendFromDialog, which gathers, asks and runs both phases. The
// phases share a SendRun holding the request, the open property table and the progress window, and
// each loads smslink only for its own duration. What was sent is collected in an SmsSendOutcome
// and told at the end.
const char kSmsNoUserEmailText[] =
    "This user has not had an email address assigned to them.\nAn email address must be assigned to the user "
    "to use the sms feature of Norva Plus!\n\nPlease set the users email address by selecting from the Norva "
    "Plus main menu mail->edit user data.";
const char kSmsFailedText[] =
    "Failed to send the SMS message Correctly.\nThere may be a problem with the internet or SMS Webserver."
    "\n\nPlease try again if problem persists, contact Ferrowin.";
const char kGatewayReplyRefusedMessage[] =
    "The SMS gateway's answer was not understood: it was longer than 8 MB, or announced a length that is "
    "negative or too large.\nThe message may not have been sent.";

namespace {

constexpr int kReprListTable = 35;
constexpr int kReferredByListTable = 36;
constexpr int kSmsStringsTable = 80;
constexpr int kCompanyCodeIndex = 1;
constexpr int kPropsRefIndex = 11;
constexpr int kPurchRefIndex = 13;
constexpr int kReprListCodeIndex = 16;
constexpr int kReferredByCodeIndex = 17;
constexpr int kVendorRefIndex = 20;

// The seek key padded to the width of the index's key field, so that a shorter code cannot
// match a longer one that begins with it.
CString PaddedKey(DATA4* table, const char* keyField, CString code) {
    FIELD4* f = d4field(table, keyField);
    // A missing field gives width 0 and so no padding; a code longer than the field is not cut. In
    // a field of 6, "AB" is sought as "AB" and four blanks, which "ABC" does not match.
    const int width = f ? static_cast<int>(f4len(f)) : 0;
    while (code.GetLength() < width) code += ' ';
    return code;
}

// A successful seek leaves the table on the row found, and callers read their fields from there.
// The index on the key field must have been opened before.
bool SeekCode(DATA4* table, const char* keyField, const CString& code) {
    return d4seek(table, PaddedKey(table, keyField, code)) == r4success;
}

// Chooses how far AddEntry cleans the fields. A Party loses the blanks inside both mobile and
// email, an OutsideClerk those inside the email only, and an Additional contact keeps inner blanks
// and has its name left as it came.
enum class Kind { Party, OutsideClerk, Additional };

CString WithoutBlanks(CString text) {
    text.Remove(' ');
    return text;
}

// Trailing blanks of mobile and email go for each kind; the rest depends on the kind. A mobile of
// "0123 456 " becomes "0123456" for a Party but "0123 456" for the other two.
void AddEntry(SmsSendRequest& request, const char* type, Kind kind, CString name, CString mobile, CString email) {
    CSmsEntry entry;
    entry.m_strType = type;
    mobile.TrimRight();
    email.TrimRight();
    if (kind != Kind::Additional) {
        name.TrimRight();
        email = WithoutBlanks(email);
    }
    if (kind == Kind::Party) mobile = WithoutBlanks(mobile);
    entry.m_strName = name;
    entry.m_strMobile = mobile;
    entry.m_strEmail = email;
    request.Recipients.AddTail(entry);
}

// NAME, TELMOBI and EMAIL of the row a seek found.
void AddListRow(SmsSendRequest& request, const char* type, DATA4* row) {
    AddEntry(request, type, Kind::Party, FieldText(row, "NAME"), FieldText(row, "TELMOBI"), FieldText(row, "EMAIL"));
}

// Adds one entry for each live row of the table that carries the current file's reference. A table
// or index that does not open adds nobody, and the gathering goes on without it.
void AddParties(CSettlementDoc& doc, SmsSendRequest& request, int tableNumber, int indexNumber, const char* type) {
    TableHandle table;
    INDEX4* index = nullptr;
    if (OpenTable(doc, table.Slot(), tableNumber, 0) != 1 || OpenIndex(doc, table.get(), &index, indexNumber) != 1)
        return;
    const CString key = PaddedKey(table.get(), "REFNUM", doc.GetCurrentRefNumKey());
    // d4seekNext moves to the next row with the same key and returns something other than
    // r4success when there is none, so a file with two buyers gives two entries.
    for (int rc = d4seek(table.get(), key); rc == r4success; rc = d4seekNext(table.get(), key)) {
        // A row marked deleted stays in an xBase table until it is packed, so the seek can still
        // land on it.
        if (d4deleted(table.get())) continue;
        // Trimmed before the mark is added, because AddEntry trims the right end only: the padding
        // of the field would otherwise remain between the name and "(M)".
        CString name = FieldText(table.get(), "NAME").TrimRight();
        FIELD4* flag = d4field(table.get(), "FLAG");
        if (flag && f4true(flag)) name += " (M)";
        AddEntry(request, type, Kind::Party, name, FieldText(table.get(), "TELMOBI"), FieldText(table.get(), "EMAIL"));
    }
}

// A representative (P_REALCODE) wins; only without one does the agent company count.
void AddAgent(SmsSendRequest& request, DATA4* props, DATA4* reps, DATA4* companies, const char* codeField,
              const char* companyField, const char* type) {
    const CString code = FieldTextTrimmed(props, codeField);
    if (!code.IsEmpty()) {
        if (SeekCode(reps, "NAMECODE", code)) AddListRow(request, type, reps);
        // This return also covers a representative code that is not in the list: nobody is added
        // then, and the company is not tried.
        return;
    }
    const CString company = FieldTextTrimmed(props, companyField);
    if (!company.IsEmpty() && SeekCode(companies, "CODE", company)) AddListRow(request, type, companies);
}

// Adds at most one entry, for the first side whose company code is filled and differs from this
// firm's. With the firm "AB", V_SETTCOMP "AB" and P_SETTCOMP "CD", the first side is passed over
// and "CD" is added.
void AddOtherAgent(CSettlementDoc& doc, SmsSendRequest& request, DATA4* props, DATA4* companies) {
    const CString firm = doc.GetFirmCode(false);
    struct Side {
        const char* company;
        const char* mobile;
        const char* email;
    };
    for (const Side& side : {Side{"V_SETTCOMP", "V_MOBILE", "V_EMAIL"}, Side{"P_SETTCOMP", "P_MOBILE", "P_EMAIL"}}) {
        const CString code = FieldTextTrimmed(props, side.company);
        if (code.IsEmpty() || code == firm) continue;
        // Only the name comes from the company list, with a fixed text when the code is not there;
        // mobile and email are read from the property record.
        const CString name = SeekCode(companies, "CODE", code) ? FieldText(companies, "NAME") : CString("Other Agent");
        AddEntry(request, "Other Agent", Kind::Party, name, FieldText(props, side.mobile),
                 FieldText(props, side.email));
        return;
    }
}

// Outside clerks: live, active users marked "O" with a mobile number.
void AddOutsideClerks(CSettlementDoc& doc, SmsSendRequest& request) {
    TableHandle users;
    if (OpenTable(doc, users.Slot(), kUsersTable, 0) != 1) return;
    for (int rc = d4top(users.get()); rc == 0 && !d4eof(users.get()); rc = d4skip(users.get(), 1)) {
        if (d4deleted(users.get())) continue;
        FIELD4* inactive = d4field(users.get(), "INACTIVE");
        // A table without the INACTIVE field counts its users as active.
        if ((inactive && f4true(inactive)) || FieldTextTrimmed(users.get(), "USERNAME").IsEmpty()) continue;
        CString kind = FieldTextTrimmed(users.get(), "USERTOFLAG");
        // The flag is compared in upper case, so "o" counts too. An email address is not required
        // here: a clerk with only a mobile number is still offered.
        if (kind.MakeUpper() != "O" || FieldTextTrimmed(users.get(), "USERMOBILE").IsEmpty()) continue;
        AddEntry(request, "Outside Clerk", Kind::OutsideClerk, FieldText(users.get(), "USERFULL"),
                 FieldText(users.get(), "USERMOBILE"), FieldText(users.get(), "USEREMAIL"));
    }
}

// Splits the text and drops empty pieces, so "a;;b" split at ";" gives "a" and "b".
std::vector<CString> NonEmptyPieces(const CString& text, char separator) {
    std::vector<CString> pieces;
    int start = 0;
    // Runs one step past the last character, so that the end of the text closes the last piece
    // just as a separator does.
    for (int i = 0; i <= text.GetLength(); ++i) {
        if (i < text.GetLength() && text[i] != separator) continue;
        if (i > start) pieces.push_back(text.Mid(start, i - start));
        start = i + 1;
    }
    return pieces;
}

// The property editor writes each contact as name, 0xF4, e-mail, 0xF4, mobile, 0xF4, 0x83.
void AddAdditionalContacts(SmsSendRequest& request, DATA4* props) {
    FIELD4* memo = d4field(props, "ADDCONTACT");
    if (!memo) return;
    const CString text(f4memoPtr(memo), static_cast<int>(f4memoLen(memo)));
    for (const CString& record : NonEmptyPieces(text, '\x83')) {
        const std::vector<CString> fields = NonEmptyPieces(record, '\xF4');
        // Since empty pieces are dropped, a record with fewer than three does not tell which field
        // was blank, and it is left out. The stored order is name, email, mobile, while AddEntry
        // takes the mobile first, hence index 2 before 1.
        if (fields.size() == 3) AddEntry(request, "Additional", Kind::Additional, fields[0], fields[2], fields[1]);
    }
}

// Holds one loaded library for one phase and frees it on every way out.
class BoundLibrary {
public:
    BoundLibrary(const SendSmsServices& services, const CString& name)
        : m_services(services), m_module(services.loadLibrary(name)) {}
    ~BoundLibrary() {
        if (m_module) m_services.freeLibrary(m_module);
    }
    BoundLibrary(const BoundLibrary&) = delete;
    BoundLibrary& operator=(const BoundLibrary&) = delete;
    explicit operator bool() const { return m_module != nullptr; }
    template <class Fn>
    Fn Resolve(const char* name) const {
        // The cast checks nothing, so Fn must be the export's real signature. The pointer may be
        // called only while this object keeps the library loaded.
        return reinterpret_cast<Fn>(m_services.getProcAddress(m_module, name));
    }

private:
    // Kept by reference: the services must outlive this object, whose destructor still frees the
    // library through them.
    const SendSmsServices& m_services;
    HMODULE m_module;
};

// Loads smslink for a phase; null after telling the user why not.
std::unique_ptr<BoundLibrary> BindSmsLink(shell::CommandContext& ctx, const SendSmsServices& services) {
    const CString path = SmsLinkLibraryPath();
    auto library = std::make_unique<BoundLibrary>(services, path);
    if (!*library) {
        // Taken first, before the path conversion and the formatting can change the last error.
        const int code = static_cast<int>(GetLastError());
        CString text;
        text.Format("Unable To Load %s (%d)", win::displayPath(path.str()).c_str(), code);
        ctx.Tell(text, shell::MessageIcon::Exclamation);
        return nullptr;
    }
    return library;
}

void AppendSmsNote(CSettlementDoc& doc, DATA4* props, bool propsOnFile, const CString& text, int number) {
    // With no property record found there is nothing to attach a note to, so the message goes out
    // without one.
    if (!propsOnFile) return;
    AppendNote(text, props, doc.GetCurrentRefNumKey(), "S", "", true, doc.GetUserName(false), "S", number, "");
}

}  // namespace

// The library calls and the progress window of the command go through these functions, so a caller
// can pass others to RunSendSmsCommand. openProgress may be left empty, as SendFromDialog tests it
// before the call.
SendSmsServices DefaultSendSmsServices() {
    SendSmsServices s;
    s.loadLibrary = [](const CString& name) { return LoadLibrary(name); };
    s.getProcAddress = [](HMODULE module, const char* name) { return GetProcAddress(module, name); };
    s.freeLibrary = [](HMODULE module) { FreeLibrary(module); };
    s.openProgress = [](const CString& title) { return OpenProgress(title); };
    return s;
}

CString SmsLinkLibraryPath() {
    char buffer[1024] = {};
    // A null module asks for the path of the running program, so the result does not depend on the
    // current folder: "C:\Prog\main.exe" leads to "C:\Prog\smslink.dll".
    GetModuleFileName(nullptr, buffer, sizeof buffer);
    CString folder(buffer);
    const int slash = folder.ReverseFind('\\');
    if (slash >= 0) folder = folder.Left(slash);
    CString path;
    path.Format("%s\\smslink.dll", (LPCTSTR)folder);
    return CollapseBackslashes(path);
}

// Returns false only when the property table or its index does not open, and props is then null.
// On true the caller owns the open table in props and must close it, which SendRun does.
// propsOnFile tells whether that table stands on the current file's record.
bool GatherSmsRecipients(CSettlementDoc& doc, SmsSendRequest& request, DATA4*& props, bool& propsOnFile) {
    props = nullptr;
    propsOnFile = false;
    AddParties(doc, request, kPurchTable, kPurchRefIndex, "Buyer");
    AddParties(doc, request, kVendorTable, kVendorRefIndex, "Seller");

    DATA4* p = nullptr;
    INDEX4* index = nullptr;
    if (OpenTable(doc, &p, kPropsTable, 0) != 1) return false;
    if (OpenIndex(doc, p, &index, kPropsRefIndex) != 1) {
        // Closed by hand, because props has not been set yet and the caller would not know of this
        // table.
        d4close(p);
        return false;
    }
    props = p;
    TableHandle companies, reps, referrers;
    INDEX4* companyIndex = nullptr;
    INDEX4* repIndex = nullptr;
    INDEX4* referrerIndex = nullptr;
    const bool listsOpen =
        OpenTable(doc, companies.Slot(), kCompanyTable, 0) == 1 &&
        OpenIndex(doc, companies.get(), &companyIndex, kCompanyCodeIndex) == 1 &&
        OpenTable(doc, reps.Slot(), kReprListTable, 0) == 1 &&
        OpenIndex(doc, reps.get(), &repIndex, kReprListCodeIndex) == 1 &&
        OpenTable(doc, referrers.Slot(), kReferredByListTable, 0) == 1 &&
        OpenIndex(doc, referrers.get(), &referrerIndex, kReferredByCodeIndex) == 1;
    // If one of the lists did not open, the record is not sought either: only buyers and sellers
    // are offered, and propsOnFile stays false, so no notes are written later.
    if (listsOpen && d4seek(p, PaddedKey(p, "REFNUM", doc.GetCurrentRefNumKey())) == r4success) {
        propsOnFile = true;
        // From here on the property table has to stay on this record. The helpers read their codes
        // from it and seek only in the other tables.
        AddAgent(request, p, reps.get(), companies.get(), "P_REALCODE", "P_REALCOMP", "Buyer Agent");
        AddAgent(request, p, reps.get(), companies.get(), "V_REALCODE", "V_REALCOMP", "Seller Agent");
        for (const char* field : {"REFEREDBY", "REFEREDBY2"}) {
            const CString code = FieldTextTrimmed(p, field);
            if (!code.IsEmpty() && SeekCode(referrers.get(), "NAMECODE", code))
                AddListRow(request, "Referred By", referrers.get());
        }
        request.AddressText = FieldTextTrimmed(p, "PROPADD");
        AddOtherAgent(doc, request, p, companies.get());
        const CString subAgent = FieldTextTrimmed(p, "SUB_AGENT");
        if (!subAgent.IsEmpty() && SeekCode(reps.get(), "NAMECODE", subAgent))
            AddListRow(request, "Sub Agent", reps.get());
        AddOutsideClerks(doc, request);
        AddAdditionalContacts(request, p);
    }
    return true;
}

// Adds the live rows in table order; when the table does not open, the list stays as it was passed
// in.
void ReadPredefinedSmsTexts(CSettlementDoc& doc, CStringArray& texts) {
    TableHandle strings;
    if (OpenTable(doc, strings.Slot(), kSmsStringsTable, 0) != 1) return;
    for (int rc = d4top(strings.get()); rc == 0 && !d4eof(strings.get()); rc = d4skip(strings.get(), 1))
        if (!d4deleted(strings.get())) texts.Add(FieldTextTrimmed(strings.get(), "TEXTLINE"));
}

// Returns the raised number, or 0 when the setup table does not open, has no row, cannot be locked
// or lacks the field. The SMS is sent with a 0 as well.
int RaiseSmsCounter(CSettlementDoc& doc) {
    TableHandle setup;
    if (OpenTable(doc, setup.Slot(), kSetupTable, 0) != 1) return 0;
    if (d4top(setup.get()) != 0 || d4eof(setup.get()) || d4lockAllInternal(setup.get()) != 0) return 0;
    FIELD4* field = d4field(setup.get(), "SEC1BIN");
    int counter = 0;
    if (field) {
        // atoi gives 0 for a blank field, so the count starts at 1; a stored "41" is written back
        // as "42" and 42 is returned.
        counter = std::atoi(FieldText(setup.get(), "SEC1BIN").Trim()) + 1;
        CString text;
        text.Format("%d", counter);
        AssignFieldText(field, text);
    }
    d4unlock(setup.get());
    return counter;
}

CString SmsSummaryText(const SmsSendOutcome& outcome) {
    // Tested first, so a failed SMS decides the text even when emails went out. The flag is set
    // only after three calls without a usable id; a call refused with a nonzero result leaves it
    // false, and the texts below then apply.
    if (outcome.smsFailed) return kSmsFailedText;
    if (outcome.emailSent && outcome.smsSent) return "Both Email and SMS were sent.";
    if (outcome.emailSent) return "Only Email was sent.";
    if (outcome.smsSent) return "Only SMS was sent.";
    return "No Message was sent.";
}

namespace {

// Everything the command holds from the dialog library on, released on every way out.
struct SendRun {
    SendRun(shell::CommandContext& context, const SendSmsServices& s)
        : ctx(context), doc(context.Session()), services(s) {}
    SendRun(const SendRun&) = delete;
    SendRun& operator=(const SendRun&) = delete;

    shell::CommandContext& ctx;
    CSettlementDoc& doc;
    const SendSmsServices& services;
    std::unique_ptr<ProgressSink> progress;
    // Opened by GatherSmsRecipients and closed in the destructor. Both phases write their notes
    // through it, so it stays open across them.
    DATA4* props = nullptr;
    bool propsOnFile = false;
    SmsSendRequest request;

    ~SendRun() {
        progress.reset();
        if (props) d4close(props);
        // The request's entries go before the dialog library that may have made them.
        request.Recipients.RemoveAll();
    }
};

// False when the phase could not run and the command ends without a summary.
bool RunSmsPhase(SendRun& run, const CString& typedText, short flags, SmsSendOutcome& outcome) {
    const std::vector<CString> numbers = TickedSmsNumbers(run.request.Recipients);
    // Nobody ticked for SMS is no failure: true lets the email phase run.
    if (numbers.empty()) return true;
    const SmsTexts texts = SmsTextsOf(run.doc, typedText, run.request.AddressText, flags);
    const CString message = BuildSmsGatewayMessage(texts, numbers);
    const CString signedText = SignedSmsText(texts);
    auto library = BindSmsLink(run.ctx, run.services);
    if (!library) return false;
    auto sendSms = library->Resolve<GwSendSMSFn>("GwSendSMS");
    if (!sendSms) {
        run.ctx.Tell("Unable to Create DLL Functions", shell::MessageIcon::None);
        return false;
    }
    // Raised only once the library and its export are there, so an attempt that cannot start uses
    // up no number. All the calls below share this one number in their subject.
    const int counter = RaiseSmsCounter(run.doc);
    if (run.progress) {
        run.progress->SetText("Sending SMS Message. Please wait....");
        run.progress->SetRange(0, 1);
    }
    const CString subject = SmsSubject(run.doc.GetFirmCode(false), counter);
    int64_t id = 0;
    // Only a zero result with a negative id is tried again, each time with a fresh time stamp. Ids
    // of -1, -1 and 57 mean that the third call succeeded and is noted with 57.
    for (int call = 1; call <= 3; ++call) {
        const CString dateTime = GatewayDateTimeText();
        const CString firm = run.doc.GetFirmCode(false);
        const CString replyTo = run.doc.GetUserEmail();
        const int result = sendSms(firm, subject, dateTime, replyTo, message, &id);
        if (result == kGwReplyRefused) run.ctx.Tell(kGatewayReplyRefusedMessage, shell::MessageIcon::Exclamation);
        // A nonzero result is not repeated. Neither flag is set, and true lets the emails go out
        // all the same.
        if (result != 0) return true;
        if (id >= 0) {
            if (run.progress) run.progress->StepIt();
            AppendSmsNote(run.doc, run.props, run.propsOnFile, SmsNoteText(numbers, signedText, id), counter);
            outcome.smsSent = true;
            return true;
        }
    }
    outcome.smsFailed = true;
    return true;
}

bool RunEmailPhase(SendRun& run, const CString& typedText, short flags, SmsSendOutcome& outcome) {
    std::vector<CString> addresses;
    for (POSITION pos = run.request.Recipients.GetHeadPosition(); pos;) {
        const CSmsEntry& entry = run.request.Recipients.GetNext(pos);
        if (entry.m_nSendEmail == 1) addresses.push_back(entry.m_strEmail);
    }
    // As in the SMS phase, an empty choice counts as done, and smslink is not loaded for it.
    if (addresses.empty()) return true;
    auto library = BindSmsLink(run.ctx, run.services);
    if (!library) return false;
    auto sendEmail = library->Resolve<GwSendEmailFn>("GwSendEmail");
    if (!sendEmail) {
        run.ctx.Tell("Unable to Create DLL Functions", shell::MessageIcon::None);
        return false;
    }
    const SmsTexts texts = SmsTextsOf(run.doc, typedText, run.request.AddressText, flags);
    const CString subject = EmailSubject(texts.referenceKey);
    const CString body = EmailBody(texts);
    if (run.progress) {
        run.progress->SetText("Sending Emails Message. Please wait...");
        run.progress->SetRange(0, static_cast<int>(addresses.size()));
    }
    // Each address is a gateway call of its own and may be refused in the same way; the user is
    // told once, not once per address.
    bool toldRefused = false;
    for (const CString& address : addresses) {
        // Stepped before the call, so the bar also moves on for an address that fails and reaches
        // its end after the last one.
        if (run.progress) run.progress->StepIt();
        const CString replyTo = run.doc.GetUserEmail();
        const CString dateTime = GatewayDateTimeText();
        const CString firm = run.doc.GetFirmCode(false);
        int64_t id = 0;
        const int result = sendEmail(firm, subject, dateTime, replyTo, address, body, &id);
        if (result == kGwReplyRefused && !toldRefused) {
            run.ctx.Tell(kGatewayReplyRefusedMessage, shell::MessageIcon::Exclamation);
            toldRefused = true;
        }
        // A failed address is passed over and the rest are still tried. Success here is a zero
        // result alone; the id is not looked at, unlike in the SMS phase.
        if (result != 0) continue;
        // The counter belongs to SMS messages, so an email's note carries 0.
        AppendSmsNote(run.doc, run.props, run.propsOnFile, EmailNoteText(address, body), 0);
        outcome.emailSent = true;
    }
    return true;
}

void SendFromDialog(shell::CommandContext& ctx, const SendSmsServices& services, SetSmsTypeFunction setType,
                    ShowSmsSendDialogFunction showDialog) {
    // Lives in this function so that it is destroyed before the caller unloads the dialog library,
    // which may have made some of the request's entries.
    SendRun run(ctx, services);
    if (!GatherSmsRecipients(run.doc, run.request, run.props, run.propsOnFile)) return;
    ReadPredefinedSmsTexts(run.doc, run.request.PredefinedTexts);
    CString typedText;
    short flags = 0;
    setType(1);
    // The dialog gets pointers to the request, the text and the flags, and the phases read its
    // choices from there. An answer other than 1 ends the command with nothing sent and no
    // summary.
    if (showDialog(&run.request, &typedText, &flags) != 1) return;
    if (services.openProgress) run.progress = services.openProgress("Sending Message");
    SmsSendOutcome outcome;
    // False means the phase has already told the user why it could not run, so no summary follows
    // and the emails are not tried.
    if (!RunSmsPhase(run, typedText, flags, outcome)) return;
    if (!RunEmailPhase(run, typedText, flags, outcome)) return;
    // Hidden before the summary, because run keeps the window until this function returns.
    if (run.progress) run.progress->Hide();
    ctx.Tell(SmsSummaryText(outcome), shell::MessageIcon::None);
}

}  // namespace

void RunSendSmsCommand(shell::CommandContext& ctx, const SendSmsServices& services) {
    CSettlementDoc& doc = ctx.Session();
    // The user's address is passed to the gateway as the reply address of each message, so without
    // one nothing is loaded or gathered.
    if (doc.GetUserEmail().IsEmpty()) {
        ctx.Tell(kSmsNoUserEmailText, shell::MessageIcon::None);
        ctx.ReleaseConnection();
        return;
    }
    {
        // The module rule finds the bare name in the program's folder, so the process's
        // current folder is left as it is.
        BoundLibrary dialogLibrary(services, "smsdialog.dll");
        if (!dialogLibrary) {
            ctx.Tell("Unable To Load smsdialog.dll", shell::MessageIcon::Exclamation);
        } else {
            auto showDialog = dialogLibrary.Resolve<ShowSmsSendDialogFunction>("ShowSmsSendDialog");
            auto setType = dialogLibrary.Resolve<SetSmsTypeFunction>("SetSmsType");
            if (showDialog && setType) SendFromDialog(ctx, services, setType, showDialog);
        }
    }
    // Comes after the block, so the tables and the dialog library have been released before the
    // connection is given back.
    ctx.ReleaseConnection();
}

// The temporary services last until the call returns, which covers the references SendRun and
// BoundLibrary keep to them.
void RunSendSmsCommand(shell::CommandContext& ctx) { RunSendSmsCommand(ctx, DefaultSendSmsServices()); }

void InstallSendSmsCommand() {
    // The lambda picks the overload with one argument, so the registered command runs with the
    // default services.
    shell::RegisterCommandHandler(kSendSmsCommand, [](shell::CommandContext& ctx) { RunSendSmsCommand(ctx); });
}

}  // namespace documents
