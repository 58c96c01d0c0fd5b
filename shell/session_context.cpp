// The running program's command context over core/ and the platform.
#include "shell/session_context.h"

#include "core/current_file.h"
#include "core/db_connection.h"
#include "core/file_lock.h"
#include "core/table_access.h"
#include "core/user_message.h"
#include "platform/win/process.h"

namespace shell {
namespace {

// None adds no bits, so the box keeps only its button flags. The return after the switch also
// covers a value outside the enumeration.
UINT IconBits(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Question: return MB_ICONQUESTION;
    case MessageIcon::Exclamation: return MB_ICONEXCLAMATION;
    case MessageIcon::Information: return MB_ICONINFORMATION;
    case MessageIcon::Stop: return MB_ICONSTOP;
    case MessageIcon::None: break;
    }
    return 0;
}

}  // namespace

// The leading :: is needed in these forwarders: inside the class the plain name finds the member,
// which hides the core function of the same name.
bool SessionCommandContext::LockCurrentUser() { return ::LockCurrentUser(m_doc) != 0; }
bool SessionCommandContext::ShowUpdateDenied(bool allowed) { return ::ShowUpdateDenied(m_doc, allowed); }
void SessionCommandContext::ClearExclusiveFlag() { ::ClearExclusiveFlag(m_doc); }
void SessionCommandContext::UpdateMainTitle() { ::UpdateMainTitle(m_doc); }
void SessionCommandContext::RefreshFileSummary() { ::RefreshActiveView(m_doc); }
void SessionCommandContext::RefreshActiveView() { ::RefreshActiveView(m_doc); }
void SessionCommandContext::ReleaseConnection() { ::ReleaseConnection(m_doc); }

// Only a result of 1 counts as opened. Any other result gives nullptr, whatever was stored in the
// table pointer, so callers must test for it.
DATA4* SessionCommandContext::OpenTable(int tableNumber) {
    DATA4* table = nullptr;
    return ::OpenTable(m_doc, &table, tableNumber, 0) == 1 ? table : nullptr;
}

// Anything but IDYES counts as no, including a box that could not be shown.
bool SessionCommandContext::AskYesNo(const CString& text, MessageIcon icon) {
    return ShowMessageBox(text, MB_YESNO | IconBits(icon)) == IDYES;
}

void SessionCommandContext::Tell(const CString& text, MessageIcon icon) { ShowMessageBox(text, MB_OK | IconBits(icon)); }

void SessionCommandContext::PostCloseMainWindow() { PostMainWindowClose(); }

// The target goes to the shell as it stands, without arguments or a working folder, so its
// registered program decides how to open it.
void SessionCommandContext::ShellOpen(const CString& target, bool maximised) {
    // Failures are the shell's to report, not the command's.
    (void)ShellExecute(m_owner, "open", target.GetString(), nullptr, nullptr,
                       maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
}

}  // namespace shell
