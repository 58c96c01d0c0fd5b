// The main frame's own commands: the trust lock switch, the one-line requests to the
// office's server program, the outside programs and web pages, the wallpaper, exit and the
// toolkit's customise sheet. Each is a CommandHandler of the command table.
#pragma once

#include "platform/mfc/cstring.h"

namespace shell {

class CommandContext;

void OnLockTrust(CommandContext& ctx);
void OnUploadToWeb(CommandContext& ctx);
void OnChangeWallpaper(CommandContext& ctx);
void OnExitProgram(CommandContext& ctx);
void OnHelpFile(CommandContext& ctx);
void OnHelpDesk(CommandContext& ctx);
void OnStartWord(CommandContext& ctx);
void OnConnectEmail(CommandContext& ctx);
void OnSearchLandOffice(CommandContext& ctx);
void OnOnlineStamping(CommandContext& ctx);
void OnCustomize(CommandContext& ctx);
// Pop-up buttons and the menu items that do nothing: a handler, so that they are enabled.
void DoNothing(CommandContext& ctx);

// After the FTP details are saved: "Reset Ftp Time\r" to the server program, with its
// failure message. For the FTP Details command's handler.
void SendResetFtpTime(CommandContext& ctx);

// The program's folder: the module file name cut at its last backslash (empty when there
// is none or it is the first character).
CString ProgramFolderOf(const CString& moduleFileName);
// The program's own module file name (program form).
CString ProgramModuleFileName();

// The online-stamping page of the state revenue office (an installation setting).
CString OnlineStampingAddress();

}  // namespace shell
