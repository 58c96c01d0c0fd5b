// The Send SMS command on a fixture office: the recipients it gathers (order, the main party,
// the normalised numbers, agents, referrers, the other side's agent, outside clerks, the
// additional contacts, the exact seeks), then whole runs over stub libraries: retries, refused
// orders, failed addresses, the shared counter under another process's lock, Cancel, nothing
// ticked, the precondition, missing libraries and exports; the command's state once
// installed. messaging/tests/send_sms_dialog_test.cpp runs it through the real send dialog.
#include "documents/send_sms.h"

#include "core/notes_memo.h"
#include "core/settlement_doc.h"
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "documents/install.h"
#include "file/tests/support/file_office.h"
#include "messaging/smslink.h"
#include "platform/win/module.h"
#include "platform/win/win_error.h"
#include "platform/xbase/xbase.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace documents;
using filetest::FileOffice;

// Table numbers handed to o.Add and o.TablePath in the same way as kPropsTable and the other named
// constants.
constexpr int kReprList = 35, kReferredByList = 36, kSmsStrings = 80;
// Nine characters, the full width of a reference key: a shorter one such as AB123 comes out of
// SmsTextsOf padded with blanks to that width, so this one reads the same in the tables, the
// messages and the notes.
const CString kRef = "1234/567A";

// Flattens each row to type|name|mobile|email so that a whole list compares in one EXPECT_EQ,
// order included. A blank value leaves its bars standing, as in "Buyer|Ann & Tom Lee (M)||". The
// tick marks are not part of the text.
std::vector<std::string> Described(const CList<CSmsEntry>& list) {
    std::vector<std::string> out;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const CSmsEntry& e = list.GetNext(pos);
        out.push_back((e.m_strType + "|" + e.m_strName + "|" + e.m_strMobile + "|" + e.m_strEmail).str());
    }
    return out;
}

// ---- the stub libraries: one set of answers per test ---------------------------------------

struct GatewayCall {
    // Holds copies, because the stubs receive bare char pointers that need not outlive the call.
    // For an SMS the field "to" stays empty: the numbers travel inside the message text.
    std::string company, subject, dateTime, replyTo, to, message;
};

// The answers a test prepares and the calls it reads back. The loops over cases assign a fresh
// Stubs() to the same object, which clears the counts and queues while g_stubs goes on pointing at
// it.
struct Stubs {
    bool dialogPresent = true;
    bool linkPresent = true;
    bool sendEmailPresent = true;
    std::vector<std::string> loaded;
    int freed = 0;
    // Left empty, StubShowDialog answers 0, which the command takes as Cancel.
    std::function<int(SmsSendRequest&, CString&, short&)> dialog;
    // Used from the front, one pair per call; once the queue is empty a call succeeds with id 1.
    // The pair {0, -1} is a call that worked but whose order was refused, {12, 0} a call that
    // failed.
    std::deque<std::pair<int, int64_t>> smsAnswers;  // result and id of each call
    std::deque<int> emailAnswers;
    std::vector<GatewayCall> smsCalls, emailCalls;
    int smsType = 0;
};
// The stubs are reached through plain function pointers and lambdas without captures, so they
// cannot carry a test's state themselves. SetUp points this at the fixture's member and TearDown
// clears it; a stub called outside that span would dereference null.
Stubs* g_stubs = nullptr;

int StubSetSmsType(int type) {
    g_stubs->smsType = type;
    return 1;
}
// The parameter list has to match the type the command casts the looked-up address to. The passage
// through FARPROC hides a mismatch from the compiler, and calling through the wrong type is
// undefined.
int StubShowDialog(SmsSendRequest* request, CString* text, short* flags) {
    return g_stubs->dialog ? g_stubs->dialog(*request, *text, *flags) : 0;
}
int StubSendSms(const char* company, const char* subject, const char* dateTime, const char* replyTo,
                const char* message, int64_t* id) {
    g_stubs->smsCalls.push_back({company, subject, dateTime, replyTo, "", message});
    // The binding holds a copy of the pair, not a reference into the queue, so the pop on the next
    // line leaves result and answer intact.
    auto [result, answer] = g_stubs->smsAnswers.empty() ? std::pair<int, int64_t>{0, 1} : g_stubs->smsAnswers.front();
    if (!g_stubs->smsAnswers.empty()) g_stubs->smsAnswers.pop_front();
    // On a failed call the caller's id is left as it was, so the second number in an answer such
    // as {12, 0} has no effect.
    if (result == 0) *id = answer;
    return result;
}
int StubSendEmail(const char* company, const char* subject, const char* dateTime, const char* replyTo,
                  const char* to, const char* message, int64_t* id) {
    g_stubs->emailCalls.push_back({company, subject, dateTime, replyTo, to, message});
    const int result = g_stubs->emailAnswers.empty() ? 0 : g_stubs->emailAnswers.front();
    if (!g_stubs->emailAnswers.empty()) g_stubs->emailAnswers.pop_front();
    // A fixed id that no e-mail note is expected to show; the "(ID:...)" ending belongs to the SMS
    // note.
    if (result == 0) *id = 99;
    return result;
}

// Two distinct non-null marks, not real modules. The stub services compare or ignore them and do
// not dereference them, so they must not reach the real library calls.
HMODULE const kDialogModule = reinterpret_cast<HMODULE>(0x10);
HMODULE const kLinkModule = reinterpret_cast<HMODULE>(0x20);

SendSmsServices StubServices() {
    // Starts from the default services and replaces the three library calls; whatever else the
    // structure holds keeps its default.
    SendSmsServices s = DefaultSendSmsServices();
    s.loadLibrary = [](const CString& name) -> HMODULE {
        g_stubs->loaded.push_back(name.str());
        // A name other than exactly smsdialog.dll counts as the gateway library. The stub
        // therefore does not check the path itself; the tests do that by comparing the loaded
        // list.
        const bool dialog = name == "smsdialog.dll";
        if (dialog ? g_stubs->dialogPresent : g_stubs->linkPresent) return dialog ? kDialogModule : kLinkModule;
        // The code has to be set before returning null, because the command puts it in its text:
        // ERROR_MOD_NOT_FOUND is the 126 in "smslink.dll (126)".
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    };
    s.getProcAddress = [](HMODULE module, const char* name) -> FARPROC {
        const std::string n(name);
        if (module == kDialogModule && n == "SetSmsType") return reinterpret_cast<FARPROC>(&StubSetSmsType);
        if (module == kDialogModule && n == "ShowSmsSendDialog") return reinterpret_cast<FARPROC>(&StubShowDialog);
        if (module == kLinkModule && n == "GwSendSMS") return reinterpret_cast<FARPROC>(&StubSendSms);
        // An export is found just in its own module, so a lookup in the wrong library gets null.
        // With sendEmailPresent off, this lookup falls through to null as well, while GwSendSMS is
        // still found.
        if (module == kLinkModule && n == "GwSendEmail" && g_stubs->sendEmailPresent)
            return reinterpret_cast<FARPROC>(&StubSendEmail);
        return nullptr;
    };
    // Counts calls without looking at the handle. Tests set the count against the loaded list:
    // three successful loads need three frees, and a load that failed must not be freed.
    s.freeLibrary = [](HMODULE) { ++g_stubs->freed; };
    return s;
}

// ---- the office -----------------------------------------------------------------------------

class SendSmsTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests can rely on the
    // office, props and setup. The user name ends in a digit on purpose: messages and notes are
    // expected to show JONES.
    void SetUp() override {
        ASSERT_TRUE(o.ready);
        g_stubs = &stubs;
        o.doc->SetUserName("JONES2");
        o.doc->SetUserEmail("jones@demo.au");
        o.doc->SetUserFullName("Mary Jones");
        o.doc->SetFirmCode("DEMO");
        o.doc->SetFirmName("Demo Settlements");
        o.doc->SetFirmPhone("08 9321 0000");
        o.doc->SetCurrentFile(kRef);
        ASSERT_TRUE(o.AddFile(kRef, {{"PROPADD", "12 Hay St PERTH   "}}));
        // The record number, kept so that later reads and writes reach this record even after a
        // test changes its REFNUM. With no match, at(0) throws instead of leaving a wrong number
        // behind.
        props = o.Find(kPropsTable, "REFNUM", kRef).at(0);
        // A new office's one setup record.
        setup = 1;
        // The SMS counter starts at 41, so a run that takes a number shows 42 in the subject, in
        // the SMS note and here.
        ASSERT_TRUE(o.Write(kSetupTable, setup, "SEC1BIN", "41"));
    }
    void TearDown() override { g_stubs = nullptr; }

    // Marks the record deleted; in an xBase table it stays in the file with its number, so a
    // reader has to skip it explicitly. The helper returns void because the ASSERT macros need
    // that.
    void Delete(int table, long record) {
        DATA4* t = d4open(o.Builder(), o.TablePath(table));
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(d4go(t, record), 0);
        d4delete(t);
        d4close(t);
    }

    // GatherSmsRecipients may hand back an open property table, and closing it is the caller's
    // job. It is expected to succeed even when there is no property record; that case shows in
    // positioned alone.
    std::vector<std::string> Gather(bool* onFile = nullptr) {
        SmsSendRequest request;
        DATA4* table = nullptr;
        bool positioned = false;
        EXPECT_TRUE(GatherSmsRecipients(*o.doc, request, table, positioned));
        if (table) d4close(table);
        if (onFile) *onFile = positioned;
        address = request.AddressText;
        return Described(request.Recipients);
    }

    // Reads the memo of the fixture's property record. In each parsed note the tests use field 0
    // for the reference, 1 for the user, 5 for the text and 7 for the five-digit counter.
    std::vector<MemoNoteEntry> Notes() { return ParseNotes(o.Read(kPropsTable, props, "NOTES")); }

    // Buyer Ann (SMS and e-mail) and seller Bob (e-mail).
    void AddParties() {
        ASSERT_TRUE(o.Add(kPurchTable, {{"REFNUM", kRef}, {"NAME", "Ann Lee"}, {"FLAG", "F"},
                                        {"TELMOBI", "0412345678"}, {"EMAIL", "ann@x.au"}}));
        ASSERT_TRUE(o.Add(kVendorTable, {{"REFNUM", kRef}, {"NAME", "Bob Day"}, {"FLAG", "F"},
                                         {"TELMOBI", "0498765432"}, {"EMAIL", "bob@x.au"}}));
    }

    // The dialog ticks the rows named "type:name:sms|email" and returns Send with the text.
    void Ticks(std::vector<std::string> sms, std::vector<std::string> email, CString text = "Keys ready\r\nCall me",
               short flagsOut = 0) {
        // Captures by value, since the names and the text are parameters of Ticks and are gone by
        // the time the command calls the dialog.
        stubs.dialog = [=](SmsSendRequest& request, CString& typed, short& flags) {
            for (POSITION pos = request.Recipients.GetHeadPosition(); pos;) {
                CSmsEntry& e = request.Recipients.GetNext(pos);
                // Rows are matched by name alone, without the type, so two rows with the same name
                // would both be ticked.
                for (const std::string& n : sms) if (e.m_strName == n.c_str()) e.m_nSendSms = 1;
                for (const std::string& n : email) if (e.m_strName == n.c_str()) e.m_nSendEmail = 1;
            }
            typed = text;
            // Adds its bits to what the command passed in rather than overwriting it, so a flag
            // set beforehand would still show up in the outcome.
            flags |= flagsOut;
            return 1;
        };
    }

    // Calls the command directly with the stub services. log and told are replaced by each run, so
    // a test that runs several cases sees the latest one alone.
    void Run() {
        shell::testing::RecordingContext ctx(kSendSmsCommand, o.doc.get());
        RunSendSmsCommand(ctx, StubServices());
        log = ctx.log;
        told = ctx.messages;
    }

    FileOffice o;
    coretest::ProgressRecorder progress;
    Stubs stubs;
    long props = 0, setup = 0;
    CString address;
    std::vector<std::string> log;
    std::vector<CString> told;
};

// ---- recipients -----------------------------------------------------------------------------

TEST_F(SendSmsTest, RecipientsInTheirOrderWithTheirValues) {
    ASSERT_TRUE(o.Add(kPurchTable, {{"REFNUM", kRef}, {"NAME", "Ann Lee"}, {"FLAG", "F"},
                                    {"TELMOBI", "0412 345 678"}, {"EMAIL", " ann @x.au "}}));
    // FLAG "T" marks the main party, shown by " (M)" after the name. The row is offered although
    // it has neither a mobile nor an e-mail address.
    ASSERT_TRUE(o.Add(kPurchTable, {{"REFNUM", kRef}, {"NAME", "Ann & Tom Lee"}, {"FLAG", "T"}}));
    ASSERT_TRUE(o.Add(kPurchTable, {{"REFNUM", "1234/567B"}, {"NAME", "Other File"}, {"TELMOBI", "1"}}));
    const long gone = o.Add(kPurchTable, {{"REFNUM", kRef}, {"NAME", "Gone"}, {"TELMOBI", "2"}});
    Delete(kPurchTable, gone);
    ASSERT_TRUE(o.Add(kVendorTable, {{"REFNUM", kRef}, {"NAME", "Bob Day"}, {"TELMOBI", "0498765432"}}));
    // Serves twice: found through SUB_AGENT it gives the Sub Agent row, and it is the near miss
    // for the seller's code AB, which must not match ABC.
    ASSERT_TRUE(o.Add(kReprList, {{"NAMECODE", "ABC"}, {"NAME", "Rep Abc"}, {"TELMOBI", "0400 000 001"}, {"EMAIL", "abc@r.au"}}));
    ASSERT_TRUE(o.Add(kCompanyTable, {{"CODE", "AGCO"}, {"NAME", "Agents Co"}, {"TELMOBI", "0400000002"}}));
    ASSERT_TRUE(o.Add(kCompanyTable, {{"CODE", "OTHER"}, {"NAME", "Other Settlers"}}));
    ASSERT_TRUE(o.Add(kReferredByList, {{"NAMECODE", "REF1"}, {"NAME", "Referrer One"}, {"TELMOBI", "0400000003"}}));
    // The lower-case "o" must count like "O". A clerk's number is treated differently from the
    // others: the trailing blank goes but the inner ones stay, giving "0412 345 678", while the
    // e-mail address loses its inner blank.
    const long clerk = o.Add(kUsersTable, {{"USERNAME", "OUT1"}, {"INACTIVE", "F"}, {"USERTOFLAG", "o"},
                                           {"USERFULL", "Olive Out"}, {"USERMOBILE", "0412 345 678 "},
                                           {"USEREMAIL", "ol ive@x.au"}});
    ASSERT_TRUE(clerk);
    // This user and the three after it each fail one condition: inactive, another kind, a blank
    // mobile, a deleted record. None of them may appear in the list.
    ASSERT_TRUE(o.Add(kUsersTable, {{"USERNAME", "OUT2"}, {"INACTIVE", "T"}, {"USERTOFLAG", "O"},
                                    {"USERFULL", "Inactive"}, {"USERMOBILE", "1"}}));
    ASSERT_TRUE(o.Add(kUsersTable, {{"USERNAME", "CONV"}, {"INACTIVE", "F"}, {"USERTOFLAG", "C"},
                                    {"USERFULL", "Conveyancer"}, {"USERMOBILE", "1"}}));
    ASSERT_TRUE(o.Add(kUsersTable, {{"USERNAME", "OUT3"}, {"INACTIVE", "F"}, {"USERTOFLAG", "O"},
                                    {"USERFULL", "No Mobile"}, {"USERMOBILE", " "}}));
    const long deleted = o.Add(kUsersTable, {{"USERNAME", "OUT4"}, {"INACTIVE", "F"}, {"USERTOFLAG", "O"},
                                             {"USERFULL", "Deleted"}, {"USERMOBILE", "1"}});
    Delete(kUsersTable, deleted);
    // V_SETTCOMP is the office's own firm code, so the other agent comes from the P_ fields and
    // V_MOBILE is not used. REF1 in both referrer fields gives two rows. In ADDCONTACT, \xF4
    // separates name, e-mail and mobile and \x83 ends a contact; Bob has neither address nor
    // number and gets no row.
    for (const auto& [field, text] : std::vector<std::pair<const char*, CString>>{
             {"P_REALCODE", "ZZ"}, {"P_REALCOMP", "AGCO"},  // unknown rep: no agent, company not tried
             {"V_REALCODE", "AB"},                          // "ABC" must not answer for "AB"
             {"REFEREDBY", "REF1"}, {"REFEREDBY2", "REF1"},
             {"V_SETTCOMP", "DEMO"}, {"P_SETTCOMP", "OTHER"}, {"P_MOBILE", "0411 111 111"}, {"P_EMAIL", "o@s.au"},
             {"V_MOBILE", "9"},
             {"SUB_AGENT", "ABC"},
             {"ADDCONTACT", "Ann Lee \xF4" "ann@x.au \xF4 \xF4\x83" "Bob\xF4\xF4\x83"}})
        ASSERT_TRUE(o.Write(kPropsTable, props, field, text));

    bool onFile = false;
    EXPECT_EQ(Gather(&onFile), (std::vector<std::string>{
                                   "Buyer|Ann Lee|0412345678|ann@x.au",
                                   "Buyer|Ann & Tom Lee (M)||",
                                   "Seller|Bob Day|0498765432|",
                                   "Referred By|Referrer One|0400000003|",
                                   "Referred By|Referrer One|0400000003|",
                                   "Other Agent|Other Settlers|0411111111|o@s.au",
                                   "Sub Agent|Rep Abc|0400000001|abc@r.au",
                                   "Outside Clerk|Olive Out|0412 345 678|olive@x.au",
                                   "Additional|Ann Lee ||ann@x.au",
                               }));
    EXPECT_TRUE(onFile);
    EXPECT_EQ(address, "12 Hay St PERTH");
}

TEST_F(SendSmsTest, AgentsFromCompaniesAndAnUnknownOtherAgent) {
    ASSERT_TRUE(o.Add(kCompanyTable, {{"CODE", "AGCO"}, {"NAME", "Agents Co"}, {"TELMOBI", "0400000002"}}));
    ASSERT_TRUE(o.Add(kCompanyTable, {{"CODE", "SELCO"}, {"NAME", "Sellers Co"}, {"EMAIL", "s@co.au"}}));
    // With the realtor codes blank the companies supply the agents. NOPE is not in the company
    // table, so the row falls back to the name "Other Agent" but keeps V_MOBILE, "0400 9" becoming
    // 04009; P_SETTCOMP is not used here.
    for (const auto& [field, text] : std::vector<std::pair<const char*, CString>>{
             {"P_REALCOMP", "AGCO"}, {"V_REALCOMP", "SELCO"}, {"V_SETTCOMP", "NOPE"}, {"V_MOBILE", "0400 9"},
             {"P_SETTCOMP", "AGCO"}})
        ASSERT_TRUE(o.Write(kPropsTable, props, field, text));
    EXPECT_EQ(Gather(), (std::vector<std::string>{"Buyer Agent|Agents Co|0400000002|",
                                                  "Seller Agent|Sellers Co||s@co.au",
                                                  "Other Agent|Other Agent|04009|"}));
}

TEST_F(SendSmsTest, WithoutAPropertyRecordOnlyThePartiesAreOffered) {
    o.doc->SetCurrentFile("9999/999Z");
    ASSERT_TRUE(o.Add(kPurchTable, {{"REFNUM", "9999/999Z"}, {"NAME", "Lone Buyer"}, {"TELMOBI", "1"}}));
    // Starts at the opposite of the expected value, so the check below fails if the flag is not
    // written.
    bool onFile = true;
    EXPECT_EQ(Gather(&onFile), std::vector<std::string>{"Buyer|Lone Buyer|1|"});
    EXPECT_FALSE(onFile);
    EXPECT_EQ(address, "");
}

TEST_F(SendSmsTest, PredefinedTextsSkipDeletedRecords) {
    ASSERT_TRUE(o.Add(kSmsStrings, {{"TEXTLINE", "Keys ready  "}}));
    Delete(kSmsStrings, o.Add(kSmsStrings, {{"TEXTLINE", "Gone"}}));
    ASSERT_TRUE(o.Add(kSmsStrings, {{"TEXTLINE", "Call me"}}));
    CStringArray texts;
    ReadPredefinedSmsTexts(*o.doc, texts);
    ASSERT_EQ(texts.GetSize(), 2);
    EXPECT_EQ(texts[0], "Keys ready");
    EXPECT_EQ(texts[1], "Call me");
}

// ---- whole runs over the stubs --------------------------------------------------------------

TEST_F(SendSmsTest, BothPhasesSendAndRecordTheirNotes) {
    AddParties();
    ASSERT_TRUE(o.Add(kSmsStrings, {{"TEXTLINE", "Keys ready"}}));
    Ticks({"Ann Lee"}, {"Ann Lee", "Bob Day"}, "Keys ready\r\nCall me", kSmsDisplayAddress);
    INT_PTR offered = 0;
    // Keeps a copy of the dialog made by Ticks, because the next assignment replaces it. The
    // wrapper checks what the command passes in, then lets the copy do the ticking.
    auto inner = stubs.dialog;
    stubs.dialog = [&](SmsSendRequest& r, CString& t, short& f) {
        EXPECT_EQ(f, 0);
        EXPECT_EQ(r.AddressText, "12 Hay St PERTH");
        offered = r.PredefinedTexts.GetSize();
        return inner(r, t, f);
    };
    stubs.smsAnswers = {{0, 4711}};
    // Fixes the program clock, so the date-time text given to the gateway can be compared exactly.
    o.office.clock.setLocal(2014, 8, 15, 10, 20, 30);
    Run();

    EXPECT_EQ(stubs.smsType, 1);
    EXPECT_EQ(offered, 1);
    ASSERT_EQ(stubs.smsCalls.size(), 1u);
    const GatewayCall& sms = stubs.smsCalls[0];
    EXPECT_EQ(sms.company, "DEMO");
    EXPECT_EQ(sms.subject, "SMS Message - DEMO (42)");
    EXPECT_EQ(sms.dateTime, "08/15/2014 10:20:30");
    EXPECT_EQ(sms.replyTo, "jones@demo.au");
    // The address line goes out in the message, but the note checked further down starts its text
    // at "Keys ready" without it.
    EXPECT_EQ(sms.message, "SMS_REF:1234/567A\xF6SMS_CONVEY:JONES\xF6SMS_PHONE:0412345678\xF6"
                           "SMS_MSG:12 Hay St PERTH\r\nKeys ready\r\nCall me Regards Mary Jones (Demo Settlements "
                           "08 9321 0000)\xF6\xC7");
    // One call for each ticked address, in list order, whereas the SMS phase makes a single call
    // with the numbers inside its message.
    ASSERT_EQ(stubs.emailCalls.size(), 2u);
    EXPECT_EQ(stubs.emailCalls[0].to, "ann@x.au");
    EXPECT_EQ(stubs.emailCalls[1].to, "bob@x.au");
    EXPECT_EQ(stubs.emailCalls[1].subject, "Settlement Info 1234/567A");
    EXPECT_EQ(stubs.emailCalls[1].message,
              "12 Hay St PERTH\n\nKeys ready\r\nCall me\n\nRegards\nMary Jones (Demo Settlements)");
    EXPECT_EQ(o.Read(kSetupTable, setup, "SEC1BIN"), "42");

    const std::vector<MemoNoteEntry> notes = Notes();
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].fields[0], kRef);
    EXPECT_EQ(notes[0].fields[1], "JONES");
    EXPECT_EQ(notes[0].fields[4], "S");
    EXPECT_EQ(notes[0].fields[5], "SMS sent to 0412345678, Keys ready\r\nCall me Regards Mary Jones (Demo "
                                  "Settlements 08 9321 0000) (ID:4711)");
    EXPECT_EQ(notes[0].fields[6], "S");
    EXPECT_EQ(notes[0].fields[7], "00042");
    EXPECT_EQ(notes[1].fields[5],
              "Email sent to ann@x.au\r\n12 Hay St PERTH\n\nKeys ready\r\nCall me\n\nRegards\nMary Jones (Demo "
              "Settlements)");
    // E-mails take no number from the counter, so their notes carry 00000 while the SMS note
    // carries 00042.
    EXPECT_EQ(notes[2].fields[7], "00000");
    EXPECT_EQ(told, std::vector<CString>{"Both Email and SMS were sent."});
    EXPECT_EQ(log.back(), "release");
    // The gateway library is loaded twice in one run, and each load needs its own free, hence
    // three frees for three entries.
    EXPECT_EQ(stubs.loaded, (std::vector<std::string>{"smsdialog.dll", SmsLinkLibraryPath().str(),
                                                      SmsLinkLibraryPath().str()}));
    EXPECT_EQ(stubs.freed, 3);
    ASSERT_EQ(progress.log.windows.size(), 1u);
    const auto& window = progress.log.windows[0];
    EXPECT_EQ(window.title, "Sending Message");
    EXPECT_EQ(window.texts, (std::vector<CString>{"Sending SMS Message. Please wait....",
                                                  "Sending Emails Message. Please wait..."}));
    EXPECT_EQ(window.upper, 2);
    EXPECT_EQ(window.steps, 3);
    EXPECT_TRUE(window.hidden);
}

// One row of the gateway test. The call counts include repeated attempts, told is the complete
// list of messages in order, and noteStarts fixes both the number of notes and how each text
// begins.
struct RunCase {
    const char* name;
    std::vector<std::string> sms, email;
    std::deque<std::pair<int, int64_t>> smsAnswers;
    std::deque<int> emailAnswers;
    size_t smsCalls, emailCalls;
    std::vector<CString> told;
    std::vector<std::string> noteStarts;  // each note's text begins so
    const char* counter;                  // SEC1BIN afterwards
};

TEST_F(SendSmsTest, OutcomesOfTheGateway) {
    // A refused order, result 0 with id -1, is tried up to three times; a non-zero result is not
    // tried again. The counter moves once per SMS send whatever the outcome: three refusals still
    // take 41 to 42, and runs without an SMS leave 41.
    const RunCase cases[] = {
        {"three refused orders: the failure text, the e-mail phase still runs",
         {"Ann Lee"}, {"Bob Day"}, {{0, -1}, {0, -1}, {0, -1}}, {}, 3, 1, {kSmsFailedText},
         {"Email sent to bob@x.au"}, "42"},
        {"a refused order then a taken one", {"Ann Lee"}, {}, {{0, -1}, {0, 7}}, {}, 2, 0,
         {"Only SMS was sent."}, {"SMS sent to 0412345678, "}, "42"},
        {"a failed call is not repeated", {"Ann Lee"}, {"Bob Day"}, {{12, 0}}, {}, 1, 1,
         {"Only Email was sent."}, {"Email sent to bob@x.au"}, "42"},
        {"a failed call and no e-mail", {"Ann Lee"}, {}, {{12, 0}}, {}, 1, 0, {"No Message was sent."}, {}, "42"},
        {"the first of two addresses fails", {}, {"Ann Lee", "Bob Day"}, {}, {5, 0}, 0, 2,
         {"Only Email was sent."}, {"Email sent to bob@x.au"}, "41"},
        {"nothing ticked", {}, {}, {}, {}, 0, 0, {"No Message was sent."}, {}, "41"},
        {"an SMS answer refused for its length is told, then the e-mail phase runs", {"Ann Lee"}, {"Bob Day"},
         {{kGwReplyRefused, 0}}, {}, 1, 1, {kGatewayReplyRefusedMessage, "Only Email was sent."},
         {"Email sent to bob@x.au"}, "42"},
        {"two e-mail answers refused for their length are told once", {}, {"Ann Lee", "Bob Day"}, {},
         {kGwReplyRefused, kGwReplyRefused}, 0, 2, {kGatewayReplyRefusedMessage, "No Message was sent."}, {}, "41"},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one office, so the notes and the counter of the previous case have to be
        // cleared first.
        ASSERT_TRUE(o.Write(kPropsTable, props, "NOTES", ""));
        ASSERT_TRUE(o.Write(kSetupTable, setup, "SEC1BIN", "41"));
        // The parties are added once. A second Ann Lee would be ticked as well, since Ticks goes
        // by name, and the call counts would be off.
        if (o.Count(kPurchTable) == 0) AddParties();
        stubs = Stubs();
        // Has to follow the reset above, which also clears the dialog.
        Ticks(c.sms, c.email);
        stubs.smsAnswers = c.smsAnswers;
        stubs.emailAnswers = c.emailAnswers;
        Run();
        EXPECT_EQ(stubs.smsCalls.size(), c.smsCalls);
        EXPECT_EQ(stubs.emailCalls.size(), c.emailCalls);
        EXPECT_EQ(told, c.told);
        const std::vector<MemoNoteEntry> notes = Notes();
        // Stops here when the counts differ, because the loop below indexes both lists by the same
        // number.
        ASSERT_EQ(notes.size(), c.noteStarts.size());
        for (size_t i = 0; i < notes.size(); ++i)
            EXPECT_EQ(notes[i].fields[5].Left(int(c.noteStarts[i].size())), c.noteStarts[i].c_str());
        EXPECT_EQ(o.Read(kSetupTable, setup, "SEC1BIN"), c.counter);
        // With nothing ticked, the gateway library must not even be loaded.
        if (c.sms.empty() && c.email.empty()) {
            EXPECT_EQ(stubs.loaded, std::vector<std::string>{"smsdialog.dll"});
        }
        EXPECT_EQ(log.back(), "release");
    }
}

TEST_F(SendSmsTest, ALockedSetupCountsZeroAndStaysAsItIs) {
    AddParties();
    Ticks({"Ann Lee"}, {});
    DATA4* other = d4open(o.Builder(), o.TablePath(kSetupTable));
    ASSERT_NE(other, nullptr);
    // Holds the setup table through a separate open while the command runs. The send must still go
    // out, with 0 in place of a number in both the subject and the note.
    ASSERT_EQ(d4lockAll(other), 0);
    Run();
    // Closing gives up the lock, so it has to come after the run.
    d4close(other);
    ASSERT_EQ(stubs.smsCalls.size(), 1u);
    EXPECT_EQ(stubs.smsCalls[0].subject, "SMS Message - DEMO (0)");
    EXPECT_EQ(o.Read(kSetupTable, setup, "SEC1BIN"), "41");
    ASSERT_EQ(Notes().size(), 1u);
    EXPECT_EQ(Notes()[0].fields[7], "00000");
}

TEST_F(SendSmsTest, CancelChangesNothing) {
    AddParties();
    // Answers 0 without ticking. The dialog library is still freed once, and no gateway library,
    // progress window, note or counter change may follow.
    stubs.dialog = [](SmsSendRequest&, CString&, short&) { return 0; };
    Run();
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(log, std::vector<std::string>{"release"});
    EXPECT_EQ(stubs.loaded, std::vector<std::string>{"smsdialog.dll"});
    EXPECT_EQ(stubs.freed, 1);
    EXPECT_TRUE(Notes().empty());
    EXPECT_EQ(o.Read(kSetupTable, setup, "SEC1BIN"), "41");
    EXPECT_TRUE(progress.log.windows.empty());
}

TEST_F(SendSmsTest, WithoutTheFilesPropertyRecordTheSendGoesOutWithoutNotes) {
    AddParties();
    // The next reference after the missing 1234/567A. A seek that settles for the following record
    // instead of an exact match would land here and write the notes into the wrong file.
    const long other = o.Add(kPropsTable, {{"REFNUM", "1234/567B"}});
    ASSERT_TRUE(o.Write(kPropsTable, props, "REFNUM", "1234/567C"));
    Ticks({"Ann Lee"}, {"Bob Day"});
    Run();
    EXPECT_EQ(stubs.smsCalls.size(), 1u);
    EXPECT_EQ(stubs.emailCalls.size(), 1u);
    EXPECT_EQ(told, std::vector<CString>{"Both Email and SMS were sent."});
    EXPECT_TRUE(Notes().empty());
    EXPECT_EQ(o.Read(kPropsTable, other, "NOTES"), "") << "never on another record";
}

TEST_F(SendSmsTest, RefusalsBeforeAndWhileBinding) {
    struct Case {
        const char* name;
        std::function<void(Stubs&, CSettlementDoc&)> arrange;
        std::vector<CString> told;
        std::vector<std::string> loaded;
        int freed;
    };
    const std::string link = SmsLinkLibraryPath().str();
    // Taken from the system rather than from the functions under test. The failure text shows the
    // native path with forward slashes, while the load request in link uses the program's own
    // form.
    const std::string programFolder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    const Case cases[] = {
        {"no user e-mail", [](Stubs&, CSettlementDoc& d) { d.SetUserEmail(""); }, {kSmsNoUserEmailText}, {}, 0},
        {"no dialog library", [](Stubs& s, CSettlementDoc&) { s.dialogPresent = false; },
         {"Unable To Load smsdialog.dll"}, {"smsdialog.dll"}, 0},
        {"no gateway library", [](Stubs& s, CSettlementDoc&) { s.linkPresent = false; },
         {("Unable To Load " + programFolder + "/smslink.dll (126)").c_str()}, {"smsdialog.dll", link}, 1},
        {"no GwSendEmail", [](Stubs& s, CSettlementDoc&) { s.sendEmailPresent = false; },
         {"Unable to Create DLL Functions"}, {"smsdialog.dll", link, link}, 3},
    };
    AddParties();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stubs = Stubs();
        // Undoes the first case, which blanks the address; without this the later cases would stop
        // at the same refusal. arrange comes after both resets so that its change survives them.
        o.doc->SetUserEmail("jones@demo.au");
        c.arrange(stubs, *o.doc);
        Ticks({"Ann Lee"}, {"Bob Day"});
        Run();
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(stubs.loaded, c.loaded);
        EXPECT_EQ(stubs.freed, c.freed);
        EXPECT_EQ(log.back(), "release");
    }
}

TEST_F(SendSmsTest, TheLibraryPathIsTheProgramsFolder) {
    char buffer[1024] = {};
    GetModuleFileName(nullptr, buffer, sizeof buffer);
    CString folder(buffer);
    // The path is in the program's backslash form; the next check shows that the platform layer
    // turns smslink.dll into libsmslink.so in the same folder.
    EXPECT_EQ(SmsLinkLibraryPath(), folder.Left(folder.ReverseFind('\\')) + "\\smslink.dll");
    EXPECT_EQ(win::libraryFileFor(SmsLinkLibraryPath()), win::programFolder() + "/libsmslink.so");
}

TEST_F(SendSmsTest, TheCommandIsEnabledOnceInstalled) {
    documents::InstallServices();
    EXPECT_TRUE(shell::QueryCommandState(kSendSmsCommand, shell::RuleInputs{}).enabled);
}

// A new office has the counter and the users' kind.
TEST(SendSmsOffice, ANewOfficeHasTheCounterAndTheUsersKind) {
    FileOffice o;
    ASSERT_TRUE(o.ready);
    for (auto [table, field] : {std::pair{kSetupTable, "SEC1BIN"}, std::pair{kUsersTable, "USERTOFLAG"}}) {
        DATA4* t = d4open(o.Builder(), o.TablePath(table));
        ASSERT_NE(t, nullptr);
        FIELD4* f = d4field(t, field);
        ASSERT_NE(f, nullptr) << field;
        EXPECT_EQ(f4type(f), 'C');
        // Ten characters for the counter, which is kept as text, and one for the user's kind.
        EXPECT_EQ(f4len(f), table == kSetupTable ? 10u : 1u);
        d4close(t);
    }
}

}  // namespace
