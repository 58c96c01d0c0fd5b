// The library's two exports and its application object. Each export switches to the
// library's module state first, so the templates and bitmaps it asks for are its own.
#include "messaging/sms_dialog.h"

#include "messaging/smsdialog/sms_send_message.h"

namespace {

CNorvaSmsApp theApp;
int g_smsType = 0;

}  // namespace

extern "C" __attribute__((visibility("default"))) int SetSmsType(int type) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    g_smsType = type;
    return 1;
}

extern "C" __attribute__((visibility("default"))) int ShowSmsSendDialog(SmsSendRequest* request, CString* message,
                                                                        short* flags) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (!request || !message || !flags) return 0;
    smsdialog::RegisterResources();

    CSmsSendMessage dlg(g_smsType);
    dlg.m_strText = request->AddressText;
    dlg.m_arrPredefined.Copy(request->PredefinedTexts);
    for (POSITION pos = request->Recipients.GetHeadPosition(); pos;)
        dlg.m_listRecipients.AddTail(request->Recipients.GetNext(pos));

    // -1, a dialog that could not be made, counts as Cancel.
    if (dlg.DoModal() != IDOK) return 0;

    if (dlg.m_nDisplayAddress) *flags = static_cast<short>(*flags | kSmsDisplayAddress);
    *message = dlg.m_strMessage;
    request->Recipients.RemoveAll();
    for (POSITION pos = dlg.m_listRecipients.GetHeadPosition(); pos;)
        request->Recipients.AddTail(dlg.m_listRecipients.GetNext(pos));
    return 1;
}
