// The program's Send SMS command through the real libsmsdialog.so and the test driver: the
// user ticks a buyer's SMS row and sends; a stub stands in for the gateway library.
#include "documents/send_sms.h"

#include "core/settlement_doc.h"
#include "core/table_catalog.h"
#include "file/tests/support/file_office.h"
#include "messaging/smslink.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/mfc/ui/afxwin.h"
#include "platform/xtp/images.h"
#include "platform/xtp/report_control.h"
#include "shell/tests/recording_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives the dialog with real mouse messages and checks the one text that reaches the gateway
// function. The services the command uses are wrapped: the dialog library goes to the real loader,
// and other names get a made-up handle whose only export is the stub. The stub is a plain function
// and cannot capture, so it records into this global.
std::vector<std::string> g_messages;

// Called through a cast pointer, so its signature has to match GwSendSMSFn exactly; the compiler
// cannot check it. It reports success with identifier 12.
int StubSendSms(const char*, const char*, const char*, const char*, const char* message, int64_t* id) {
    g_messages.push_back(message);
    *id = 12;
    return 0;
}

// Serves only for comparison. The wrapped services below keep it away from the real lookup and
// release functions, which could not handle it.
HMODULE const kLinkModule = reinterpret_cast<HMODULE>(0x20);

TEST(SendSmsDialog, TicksABuyersSmsRowAndSends) {
    filetest::FileOffice o;
    ASSERT_TRUE(o.ready);
    o.doc->SetUserEmail("jones@demo.au");
    o.doc->SetCurrentFile("1234/567A");
    ASSERT_TRUE(o.AddFile("1234/567A"));
    ASSERT_TRUE(o.Add(kPurchTable, {{"REFNUM", "1234/567A"}, {"NAME", "Ann Lee"}, {"TELMOBI", "0412345678"}}));
    xtp::registerStandardBitmaps();
    CWinApp program("NorvaPlus");
    mfc::testing::UiDriver ui;
    bool shown = false;
    ui.OnDialog(10002, [&](mfc::testing::Dialog& d) {
        shown = true;
        auto* grid = dynamic_cast<CXTPReportControl*>(CWnd::FromHandle(d.Item(1096)));
        ASSERT_NE(grid, nullptr);
        for (int i = 0; i < grid->GetRows()->GetCount(); ++i) {
            CXTPReportRow* row = grid->GetRows()->GetAt(i);
            // The row is found by its caption, so the test does not depend on the order of the
            // rows. The click then goes to the centre of the cell in column 2.
            if (row->GetRecord()->GetItem(1)->GetCaption(nullptr) != "SMS: 0412345678") continue;
            const CRect cell = grid->GetCellRect(row, grid->GetColumns()->GetAt(2));
            const CPoint centre(cell.left + cell.Width() / 2, cell.top + cell.Height() / 2);
            grid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
            grid->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(centre.x, centre.y));
        }
        d.Type(1009, "Keys ready").Ok();
    });
    // The real loader for the dialog library, the stub for the gateway.
    const documents::SendSmsServices real = documents::DefaultSendSmsServices();
    documents::SendSmsServices services = real;
    services.loadLibrary = [&](const CString& name) {
        return name == "smsdialog.dll" ? real.loadLibrary(name) : kLinkModule;
    };
    services.getProcAddress = [&](HMODULE module, const char* name) -> FARPROC {
        if (module != kLinkModule) return real.getProcAddress(module, name);
        return std::string(name) == "GwSendSMS" ? reinterpret_cast<FARPROC>(&StubSendSms) : nullptr;
    };
    services.freeLibrary = [&](HMODULE module) {
        if (module != kLinkModule) real.freeLibrary(module);
    };
    shell::testing::RecordingContext ctx(documents::kSendSmsCommand, o.doc.get());
    documents::RunSendSmsCommand(ctx, services);
    EXPECT_TRUE(shown);
    ASSERT_EQ(g_messages.size(), 1u);
    // The byte F6 separates the fields of the text, and the typed words come out followed by
    // "Regards". The escape ends before "SMS" because S is not a hexadecimal digit.
    EXPECT_NE(g_messages[0].find("SMS_PHONE:0412345678\xF6SMS_MSG:Keys ready Regards"), std::string::npos);
    EXPECT_EQ(ctx.messages, std::vector<CString>{"Only SMS was sent."});
}

}  // namespace
