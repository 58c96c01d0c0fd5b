// libmapi32.so loaded by name as "MAPI32.DLL": its exports resolve, a session comes without
// a profile, and MAPISendMail hands each message to the mail layer that the program shares.
#include "platform/mail/mail.h"
#include "platform/mail/mapi.h"

#include "platform/win/module.h"
#include "platform/win/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Loads the library before each test and looks its functions up by name, so a missing export shows
// as a failed check and not as a link error.
class Mapi32 : public ::testing::Test {
protected:
    void SetUp() override {
        module = LoadLibraryA("MAPI32.DLL");
        ASSERT_NE(module, nullptr) << win::lastLoadError();
    }
    void TearDown() override {
        // TearDown also runs after the ASSERT in SetUp has failed, and module is still null then.
        if (module) FreeLibrary(module);
    }
    // The cast is unchecked: F has to be the pointer type that belongs to the named export. A name
    // that is not found gives null, so the tests check their pointers before the first call.
    template <typename F>
    F entry(const char* name) {
        return reinterpret_cast<F>(GetProcAddress(module, name));
    }
    win::testing::TempHome home;
    HMODULE module = nullptr;
};

TEST_F(Mapi32, SendMailHandsTheMessageToTheMailLayer) {
    auto logon = entry<LPMAPILOGON>("MAPILogon");
    auto logoff = entry<LPMAPILOGOFF>("MAPILogoff");
    auto sendMail = entry<LPMAPISENDMAIL>("MAPISendMail");
    ASSERT_TRUE(logon && logoff && sendMail);

    LHANDLE session = 0;
    EXPECT_EQ(logon(0, const_cast<LPSTR>(""), const_cast<LPSTR>(""), MAPI_LOGON_UI, 0, &session), SUCCESS_SUCCESS);
    EXPECT_NE(session, 0u);
    // Without a place to put the session handle the log-on fails.
    EXPECT_EQ(logon(0, nullptr, nullptr, 0, 0, nullptr), MAPI_E_FAILURE);

    std::vector<mail::Message> recorded;
    bool accept = true;
    // The recorder's answer decides the result of MAPISendMail. It reads accept by reference, so
    // changing the variable later changes the answer.
    mail::ScopedMailRecorder recorder([&](const mail::Message& m) {
        recorded.push_back(m);
        return accept;
    });
    // Writable arrays, because the MAPI structures take plain LPSTR and not pointers to const.
    char name[] = "Office", to[] = "SMTP:a@x.au", cc[] = "b@x.au", from[] = "me@x.au";
    char one[] = "C:\\Backup\\a.zip", two[] = "C:\\Backup\\b.zip";
    // The originator stands between the two recipients on purpose: once it is left out, the Cc
    // entry has to move up from index 2 to index 1.
    MapiRecipDesc recips[] = {{0, MAPI_TO, name, to, 0, nullptr},
                              {0, MAPI_ORIG, name, from, 0, nullptr},
                              {0, MAPI_CC, nullptr, cc, 0, nullptr}};
    MapiFileDesc files[] = {{0, 0, 0, one, nullptr, nullptr}, {0, 0, 1, two, nullptr, nullptr}};
    char subject[] = "Data Files", note[] = "DEMO";
    MapiMessage message{0, subject, note, nullptr, nullptr, nullptr, 0, nullptr, 3, recips, 2, files};

    // Session 0 shows that a message can be sent without a log-on first.
    EXPECT_EQ(sendMail(0, 0, &message, MAPI_LOGON_UI, 0), SUCCESS_SUCCESS);
    ASSERT_EQ(recorded.size(), 1u);
    const mail::Message& m = recorded[0];
    EXPECT_EQ(m.subject, "Data Files");
    EXPECT_EQ(m.body, "DEMO");
    ASSERT_EQ(m.recipients.size(), 2u);  // the originator is nobody to send to
    EXPECT_EQ(m.recipients[0].kind, mail::RecipientKind::To);
    EXPECT_EQ(m.recipients[0].name, "Office");
    EXPECT_EQ(m.recipients[0].address, "SMTP:a@x.au");
    EXPECT_EQ(m.recipients[1].kind, mail::RecipientKind::Cc);
    EXPECT_EQ(m.attachments, (std::vector<std::string>{one, two}));

    // The recorder still stores the message before it refuses, so recorded grows to 2 here.
    accept = false;
    EXPECT_EQ(sendMail(session, 0, &message, MAPI_LOGON_UI | MAPI_DIALOG, 0), MAPI_E_FAILURE);
    // Malformed messages never reach the mail layer.
    EXPECT_EQ(sendMail(0, 0, nullptr, 0, 0), MAPI_E_FAILURE);
    // The copy keeps its file count of 2 but has no array behind it.
    MapiMessage noFiles = message;
    noFiles.lpFiles = nullptr;
    EXPECT_EQ(sendMail(0, 0, &noFiles, 0, 0), MAPI_E_FAILURE);
    MapiMessage badClass = message;
    // Class 7 is none of the MAPI recipient classes, and it has an error code of its own.
    MapiRecipDesc odd{0, 7, name, to, 0, nullptr};
    badClass.nRecipCount = 1;
    badClass.lpRecips = &odd;
    EXPECT_EQ(sendMail(0, 0, &badClass, 0, 0), MAPI_E_BAD_RECIPTYPE);
    // One accepted and one refused message; the three malformed ones added nothing.
    EXPECT_EQ(recorded.size(), 2u);

    EXPECT_EQ(logoff(session, 0, 0, 0), SUCCESS_SUCCESS);
}

TEST_F(Mapi32, TheMessageStoreCallsAreNotSupported) {
    auto findNext = entry<LPMAPIFINDNEXT>("MAPIFindNext");
    auto readMail = entry<LPMAPIREADMAIL>("MAPIReadMail");
    auto details = entry<LPMAPIDETAILS>("MAPIDetails");
    auto freeBuffer = entry<LPMAPIFREEBUFFER>("MAPIFreeBuffer");
    ASSERT_TRUE(findNext && readMail && details && freeBuffer);
    char id[64] = "";
    EXPECT_EQ(findNext(0, 0, nullptr, nullptr, 0, 0, id), static_cast<ULONG>(MAPI_E_NOT_SUPPORTED));
    // Starts as a non-null pointer, so the null found afterwards must have been written by
    // MAPIReadMail.
    lpMapiMessage read = reinterpret_cast<lpMapiMessage>(&id);
    EXPECT_EQ(readMail(0, 0, id, 0, 0, &read), static_cast<ULONG>(MAPI_E_NOT_SUPPORTED));
    EXPECT_EQ(read, nullptr);
    EXPECT_EQ(details(0, 0, nullptr, 0, 0), static_cast<ULONG>(MAPI_E_NOT_SUPPORTED));
    EXPECT_EQ(freeBuffer(nullptr), 0u);
}

}  // namespace
