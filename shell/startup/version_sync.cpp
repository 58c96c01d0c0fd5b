// Version sync with the server: see version_sync.h.
#include "shell/startup/version_sync.h"

#include "core/file_helpers.h"
#include "core/record_fields.h"
#include "core/settings.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/user_message.h"
#include "platform/win/clock.h"
#include "platform/win/files.h"
#include "platform/win/paths.h"
#include "platform/win/process.h"
#include "platform/win/win_error.h"
#include "platform/xbase/xbase.h"
#include "shell/startup/installer_signature.h"

#include <QCryptographicHash>
#include <QFile>
#include <QString>

namespace shell {

namespace {

// Keeps the program build in step between the server and its workstations. On a workstation,
// SyncProgramVersion fetches a newer installer from the share, or stops the start when the
// database version differs from this constant. On the server, it publishes the latest downloaded
// installer on the share, records it in the setup table, and upgrades the server itself if that
// build is newer than the running one. Installers are started through StartSignedInstaller, which
// checks the signature first. A false result means the main window has been told to close, so
// start-up must not go on.
constexpr int kRequiredDatabaseVersion = 79;

void DeleteIfPresent(const CString& path) {
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return;
    // DeleteFileA refuses a read-only file, so the attributes are reset first.
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path);
}

// Setup record access under the whole-table lock; false when the table does not open or
// the lock is refused.
template <class Write>
bool WriteSetupLocked(CSettlementDoc& doc, Write write) {
    TableHandle setup;
    if (OpenTable(doc, setup.Slot(), kSetupTable, 1) != 1) return false;
    // The fields are written to the first record, so the table is moved there before the callback
    // runs.
    d4top(setup.get());
    if (d4lockAll(setup.get()) != 0) return false;
    write(setup.get());
    d4unlock(setup.get());
    return true;
}

// Turns the verdict of the signature check into the message shown to the user. Only the two
// signature-file cases name the second path, and the wrong-build case gives both numbers, such as
// "signed as build 411, not build 412".
CString RefusedInstallerText(const CString& path, const CString& signaturePath, int build,
                             const InstallerVerdict& verdict) {
    const std::string signature = win::displayPath(signaturePath.str());
    CString reason;
    switch (verdict.check) {
    case InstallerCheck::kNoMakerKey:
        reason = "this program holds no maker's key to check installers with.";
        break;
    case InstallerCheck::kNoSignature:
        reason.Format("its signature file\n%s\nis missing.", signature.c_str());
        break;
    case InstallerCheck::kDamagedSignature:
        reason.Format("its signature file\n%s\nis not a signature.", signature.c_str());
        break;
    case InstallerCheck::kOtherKey:
        reason = "it is not signed by the maker's key.";
        break;
    case InstallerCheck::kOtherBuild:
        reason.Format("it is signed as build %d, not build %d.", verdict.signedBuild, build);
        break;
    case InstallerCheck::kUnreadable:
        reason = "it cannot be read.";
        break;
    case InstallerCheck::kChanged:
    case InstallerCheck::kSigned:
        reason = "it was changed after it was signed.";
        break;
    }
    CString text;
    text.Format("The new installer\n%s\nwas not started: %s\nPlease download it directly from the website and run it.",
                win::displayPath(path.str()).c_str(), reason.GetString());
    return text;
}

}  // namespace

// The build is padded to four digits: 412 gives "upgrader_0412.exe", and a five-digit build is
// written in full. A folder that ends in a backslash would double it, hence the collapse.
CString InstallerPath(const CString& folder, int build) {
    CString path;
    path.Format("%s\\upgrader_%04d.exe", folder, build);
    return CollapseBackslashes(path);
}

CString ReleaseInstallerPath(const CString& folder, int build) {
    CString path;
    path.Format("%s\\Release\\upgrader_%04d.exe", folder, build);
    return CollapseBackslashes(path);
}

// Returns 64 lower-case hex digits, or an empty string when the file cannot be opened or read. The
// file is hashed as a stream, so a large installer is not loaded into memory whole.
CString FileSha256(const CString& path) {
    QFile file(QString::fromStdString(win::toNativePath(std::string(path.GetString()))));
    if (!file.open(QIODevice::ReadOnly)) return CString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) return CString();
    return CString(hash.result().toHex().constData());
}

CString SignatureFileOf(const CString& installerPath) { return installerPath + ".sig"; }

// Returns true only when the signature matches this build and the shell accepted the start;
// ShellExecuteA reports success with a value above 32. A refused signature is explained to the
// user here, while a failed start gives false without a message.
bool StartSignedInstaller(const CString& path, const CString& signaturePath, int build) {
    const std::string native = win::toNativePath(path.str());
    const std::string nativeSignature = win::toNativePath(signaturePath.str());
    const InstallerVerdict verdict = CheckInstallerSignature(native, nativeSignature, build);
    if (verdict.check != InstallerCheck::kSigned) {
        ShowMessageBox(RefusedInstallerText(path, signaturePath, build, verdict), MB_OK | MB_ICONWARNING);
        return false;
    }
    // No elevation: the configured command decides how the installer runs.
    return reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "install", path, nullptr, nullptr, SW_SHOWNORMAL)) > 32;
}

bool SyncProgramVersion(StartUpHost& host, int programBuild, int serverBuild, int databaseVersion) {
    CSettlementDoc& doc = host.Session();

    if (!IsServerMachine(doc)) {
        // These two settings steer the server branch below, so a workstation drops them.
        DeleteSetting("Settings", "FullInstall");
        DeleteSetting("Settings", "ForceUpdateSave");
        // With program build 410 and server build 412 the workstation installs 412; an equal or
        // newer program goes on to the database check.
        if (programBuild < serverBuild) {
            CString source = ReleaseInstallerPath(doc.GetNetworkDrive(), serverBuild);
            CString target = InstallerPath(doc.GetScratchFolder(), serverBuild);
            // An older copy that is read-only would make CopyFileA fail, even though overwriting
            // is allowed.
            DeleteIfPresent(target);
            if (!CopyFileA(source, target, FALSE)) {
                ShowMessageBox("Unable to save the new installer. Please download it directly from the website and run it.",
                               MB_OK | MB_ICONWARNING);
                PostMainWindowClose();
                return false;
            }
            ShowMessageBox("The installed version of Norva Plus does not match the one installed on the server.\n"
                           "Norva Plus will now shuwdown and install the new version, Please select NEXT to all the questions.\n"
                           "After the new version is installed please restart your Norva Plus",
                           MB_OK | MB_ICONWARNING);
            WriteSettingInt("Settings", "DisplayReleaseNotes", 1);
            // The copy is checked, not the share's file: it is what starts.
            if (!StartSignedInstaller(target, SignatureFileOf(source), serverBuild)) DeleteIfPresent(target);
            PostMainWindowClose();
            return false;
        }
        // Reached only when the program is not older than the server's build, so installing the
        // server's version would not settle a difference here.
        if (databaseVersion != kRequiredDatabaseVersion) {
            CString text;
            text.Format("You are not running the correct version of Norva Plus compared to the Server.\n"
                        "You are running Version %d, Server is running %d.\nPlease contact Ferrowin for assistance.",
                        kRequiredDatabaseVersion, databaseVersion);
            ShowMessageBox(text);
            PostMainWindowClose();
            return false;
        }
        return true;
    }

    const int latest = ReadSettingInt("Settings", "LatestVer", 0);
    const int fullInstall = ReadSettingInt("Settings", "FullInstall", 0);
    const int forceSave = ReadSettingInt("Settings", "ForceUpdateSave", 0);
    // Removed as soon as it is read, so a forced save applies to one start only.
    DeleteSetting("Settings", "ForceUpdateSave");
    auto recordLatest = [&] {
        WriteSetupLocked(doc, [&](DATA4* t) { SetFieldInt(t, "LICENSENUM", latest); });
    };

    // For these server builds the latest number is recorded and nothing is copied or installed;
    // FullInstall is left in place for a later start.
    if (serverBuild == 1234 || serverBuild <= 3) {
        recordLatest();
        return true;
    }
    if (fullInstall != 0) {
        // Cleared so that the next start takes the normal path; this one records the latest build
        // and fetches the templates.
        DeleteSetting("Settings", "FullInstall");
        recordLatest();
        host.DownloadTemplateUpdates(latest);
        return true;
    }
    // With server, program and latest all at 412 and no forced save there is nothing to do. Server
    // 410 with program 412, or program 412 with latest 413, goes on to publish the installer.
    if (!(serverBuild < programBuild || programBuild < latest || forceSave != 0)) return true;

    CString source = ReleaseInstallerPath(doc.GetScratchFolder(), latest);
    CString target = ReleaseInstallerPath(doc.GetNetworkDrive(), latest);
    // Checked before the setup record and the share are touched, so a missing download leaves both
    // as they were.
    if (!FileExists(source)) {
        CString text;
        text.Format("Unable to open the new installer\n%s.\nPlease download it directly from the website and run it.",
                    win::displayPath(source.str()).c_str());
        ShowMessageBox(text, MB_OK | MB_ICONWARNING);
        PostMainWindowClose();
        return false;
    }
    WriteSettingInt("Settings", "DisplayReleaseNotes", 1);

    // The hash is taken before the table is locked, so other stations do not wait while the file
    // is read.
    CString sum = FileSha256(source);
    TableHandle setup;
    if (OpenTable(doc, setup.Slot(), kSetupTable, 0) != 1) {
        ShowMessageBox("Unable to open Setup File");
    } else {
        d4top(setup.get());
        if (d4lockAll(setup.get()) != 0) {
            ShowMessageBox("Unable to write new update to Setup File");
        } else {
            // The sum stays as the record's field; what starts rests on the signature alone.
            SetFieldText(setup.get(), "INSTALLER", sum);
            SetFieldInt(setup.get(), "LICENSENUM", latest);
            // Still under the lock, because compressing the memo file must not overlap another
            // station's writes.
            MemoCompressChecked(setup.get());
            d4unlock(setup.get());
        }
        // Closed before the wait and the copying, which can take a while and do not need the
        // table.
        setup.Close();

        if (GetFileAttributesA(target) != INVALID_FILE_ATTRIBUTES) {
            DeleteIfPresent(target);
            Sleep(2000);  // a workstation may still be copying the old one
        }
        // CopyFileA carries the attributes over, so a read-only source would leave a read-only
        // installer on the share.
        SetFileAttributesA(source, FILE_ATTRIBUTE_NORMAL);
        CString releaseFolder;
        releaseFolder.Format("%s\\Release", doc.GetNetworkDrive());
        releaseFolder = CollapseBackslashes(releaseFolder);
        if (!DirectoryExists(releaseFolder)) CreateDirectoryA(releaseFolder, nullptr);
        // The signature goes with the installer; an old one never stays beside a new installer.
        DeleteIfPresent(SignatureFileOf(target));
        // The signature is copied only after the installer has been, and only if the source has
        // one; a source without a signature is not reported as a copy error.
        if (!CopyFileA(source, target, FALSE) ||
            (FileExists(SignatureFileOf(source)) && !CopyFileA(SignatureFileOf(source), SignatureFileOf(target), FALSE))) {
            CString text;
            text.Format("Unable to save new Update File to Shared Drive\nError: %d", static_cast<int>(GetLastError()));
            ShowMessageBox(text);
        }
    }
    host.DownloadTemplateUpdates(latest);

    // If latest equals the running build, the work ends with publishing. If it is newer, say 413
    // against 412, the server installs from its own scratch folder, not from the share.
    if (latest > programBuild) {
        CString text;
        text.Format("The installed version of Norva Plus (%d) does not match the one downloaded on the server (%d).\n"
                    "Norva Plus will now install the new version",
                    programBuild, latest);
        ShowMessageBox(text, MB_OK | MB_ICONWARNING);
        StartSignedInstaller(source, SignatureFileOf(source), latest);
        PostMainWindowClose();
        return false;
    }
    return true;
}

}  // namespace shell
