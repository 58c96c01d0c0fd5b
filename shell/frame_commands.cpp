// The main frame's own commands. They reach the session, the user and the windows only
// through the CommandContext, so they run the same under the frame and in tests.
#include "shell/frame_commands.h"

#include "core/file_helpers.h"
#include "core/settlement_doc.h"
#include "core/table_catalog.h"
#include "platform/mail/mail.h"
#include "platform/win/module.h"
#include "platform/win/paths.h"
#include "platform/xbase/xbase.h"
#include "shell/command_context.h"
#include "shell/command_ids.h"
#include "shell/server_request.h"

#include <filesystem>
#include <string>

#ifndef NORVA_ONLINE_STAMPING_URL
#define NORVA_ONLINE_STAMPING_URL ""
#endif

namespace shell {

void OnLockTrust(CommandContext& ctx) {
    CSettlementDoc& doc = ctx.Session();
    const bool current = doc.m_trustLockValue != 0;
    const char* question = current ? "The Trust is currently Locked.\nDo you wish to Unlock it?"
                                   : "The Trust is not currently Locked.\nDo you wish to Lock it?";
    const bool wanted = ctx.AskYesNo(question, MessageIcon::None) ? !current : current;
    if (wanted == current) return;

    DATA4* setup = ctx.OpenTable(kSetupTable);
    if (!setup) return;
    bool written = false;
    bool refused = false;
    if (d4top(setup) == r4success) {
        if (d4lockAll(setup) == r4success) {
            // Read the record again under the lock, so unlocking writes back only this
            // change and no other workstation's is lost.
            FIELD4* field = d4top(setup) == r4success ? d4field(setup, "TRUSTLOCK") : nullptr;
            if (field) {
                f4assign(field, wanted ? "T" : "F");
                written = true;
            }
            // Unlocking writes the record; only a clean write counts.
            if (d4unlock(setup) != r4success) written = false;
        } else {
            refused = true;
        }
    }
    d4close(setup);

    // The session follows the table, so the box and the trust commands never show a
    // state that the other workstations do not share.
    if (written) {
        doc.m_trustLockValue = wanted ? 1 : 0;
    } else if (refused) {
        ctx.Tell("The Trust lock could not be changed as the setup file is in use by another user.\n"
                 "Please try again.",
                 MessageIcon::Exclamation);
    }
}

void OnUploadToWeb(CommandContext& ctx) {
    const CSettlementDoc& doc = ctx.Session();
    switch (SendServerRequest(doc.GetServerAddress(), doc.m_printServerPort + 1, kForceUploadRequest)) {
    case ServerReply::NotConnected:
        ctx.Tell("Unable to communicate with the Server to Upload to Web.\n"
                 "Please check that the Server is up running Norva +Plus.",
                 MessageIcon::None);
        break;
    case ServerReply::Answered: ctx.Tell("Norva Server Performing Upload to web", MessageIcon::None); break;
    case ServerReply::Silent: break;
    }
}

void SendResetFtpTime(CommandContext& ctx) {
    const CSettlementDoc& doc = ctx.Session();
    if (SendServerRequest(doc.GetServerAddress(), doc.m_printServerPort + 1, kResetFtpTimeRequest) ==
        ServerReply::NotConnected) {
        ctx.Tell("Connect Failed! Unable to Test Comms\nPlease check the server is running", MessageIcon::None);
    }
}

void OnChangeWallpaper(CommandContext& ctx) { ctx.SendMainView(WM_APP_CHOOSE_WALLPAPER); }

void OnExitProgram(CommandContext& ctx) { ctx.PostCloseMainWindow(); }

CString ProgramFolderOf(const CString& moduleFileName) {
    int slash = moduleFileName.ReverseFind('\\');
    return slash > 0 ? moduleFileName.Left(slash) : CString();
}

CString ProgramModuleFileName() {
    char path[260 + 1] = {};
    GetModuleFileNameA(nullptr, path, 260);
    return CString(path);
}

void OnHelpFile(CommandContext& ctx) {
    ctx.ShellOpen(ProgramFolderOf(ProgramModuleFileName()) + "\\norva +plus.chm", false);
}

void OnHelpDesk(CommandContext& ctx) {
    ctx.ShellOpen(ProgramFolderOf(ProgramModuleFileName()) + "\\support.exe", false);
}

namespace {

// True when the program path lies in the folder, both taken natively with their links
// resolved as far as they exist; an unmapped path lies nowhere.
bool LiesIn(const CString& program, const CString& folder) {
    const std::string nativeProgram = win::toNativePath(program.str());
    const std::string nativeFolder = win::toNativePath(folder.str());
    if (nativeProgram.empty() || nativeFolder.empty()) return false;
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::weakly_canonical(nativeProgram, ec);
    if (ec) return false;
    const std::filesystem::path root = std::filesystem::weakly_canonical(nativeFolder, ec);
    if (ec) return false;
    const std::filesystem::path relative = path.lexically_relative(root);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

void OnStartWord(CommandContext& ctx) {
    // The path comes from the shared setup record: a program that lies in the office's shared
    // folders is one any user could have put there, so it is not started.
    CSettlementDoc& doc = ctx.Session();
    const CString program = doc.GetWordPath();
    if (LiesIn(program, doc.GetNetworkDrive()) || LiesIn(program, doc.GetDataBaseDir())) {
        CString text;
        text.Format("Word was not started:\n%s\nlies in the office's shared folder, where every user can change it.\n"
                    "Please set the Word Path in the Setup to Word's own program.",
                    win::displayPath(program.str()).c_str());
        ctx.Tell(text, MessageIcon::Exclamation);
        return;
    }
    ctx.ShellOpen(program, false);
}

void OnConnectEmail(CommandContext& ctx) {
    // The workstation's own mail program where it is there; else the desktop's, and when
    // there is none, the user learns so, and where the program's own mail server is set.
    const CString program = ctx.Session().GetEmailProgram();
    if (!program.IsEmpty() && FileExists(program)) {
        ctx.ShellOpen(program, false);
    } else if (!mail::startMailProgram()) {
        ctx.Tell(mail::lastFailure().c_str(), MessageIcon::Exclamation);
    }
}

void OnSearchLandOffice(CommandContext& ctx) { ctx.ShellOpen(ctx.Session().GetLandOfficeUrl(), true); }

CString OnlineStampingAddress() { return CString(NORVA_ONLINE_STAMPING_URL); }

void OnOnlineStamping(CommandContext& ctx) { ctx.ShellOpen(OnlineStampingAddress(), true); }

void OnCustomize(CommandContext& ctx) { ctx.RunCustomizeSheet(); }

void DoNothing(CommandContext&) {}

}  // namespace shell
