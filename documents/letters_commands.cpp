// The Letters command and the statement letters: see letters_commands.h.
#include "documents/letters_commands.h"

#include "core/db_connection.h"
#include "core/document_paths.h"
#include "core/settings.h"
#include "core/settlement_doc.h"
#include "core/table_catalog.h"
#include "documents/library_binding.h"
#include "letterdesk/letterdesk.h"
#include "platform/xbase/xbase.h"
#include "shell/command_context.h"
#include "shell/command_table.h"

#include <memory>

namespace documents {

// Carries a letter command from the menu to one call into the letters library. The browser command
// and the statement commands take the same path: refuse or bind, look up two exports, prepare the
// folders and the connection, gather the session's values, check version and entry point, store
// the settings, call. The exports are looked up early but judged late, so a null pointer travels
// as far as the checks. A refusal at those checks skips only the settings and the call; freeing
// the library and giving back the connection still follow, in that order.
const char kLetterdeskLibrary[] = "letterdesk.dll";
const char kActingForNobodyMessage[] = "You are acting for NOBODY so you cannot prepare a Letter";
const char kLetterdeskIncompatibleMessage[] = "The letterdesk library DLL is incompatible.\nPlease contact Ferrowin";
const char kLetterdeskMissingExportFormat[] = "The letterdesk library DLL has no %s.\nPlease contact Ferrowin";
const char kLetterdeskWrongVersionMessage[] = "The letterdesk library DLL is the incorrect version.\nPlease contact Ferrowin";

namespace {

// One table serves both the registration of the handlers and the lookup of the setup field, so a
// row added here gets its command and its template field together.
constexpr PartyLetterCommand kPartyLetterCommands[] = {
    {32959, "SELL_STAT"}, {32954, "BUY_STAT"}, {32955, "AGENTSTAT"}, {32956, "LENDSPLIT"}, {32957, "AGENTSPLIT"},
};

// The fifteen values every entry point of the library takes, in its order.
struct LetterArguments {
    int mode = 1;
    CString networkDrive;
    CString referenceKey;  // padded as the session holds it
    CString dataFolder;
    // Borrowed from the session; nothing here closes or frees it.
    CODE4* engine = nullptr;
    CString userFullName;
    CString firmName;
    CString programFolder;
    CString firmAddress1, firmAddress2, firmAddress3;
    CString firmCode;
    CString userName;
    CString fileYear;
    int configuration = 0;
};

// Both routines call this after PrepareFileAndConnection, so the engine pointer is the one the
// session holds once the connection step is over. The struct must live until the library call
// returns, as the call's values come from its members.
LetterArguments ArgumentsOf(CSettlementDoc& doc) {
    LetterArguments a;
    a.mode = LettersMode(doc);
    a.networkDrive = doc.GetNetworkDrive();
    a.referenceKey = doc.GetCurrentRefNumKey();
    a.dataFolder = doc.GetDataBaseDir();
    a.engine = doc.m_engine;
    a.userFullName = doc.GetUserFullName();
    a.firmName = doc.GetFirmName();
    a.programFolder = doc.GetLocalProgramFolder();
    a.firmAddress1 = doc.GetFirmAddress1();
    a.firmAddress2 = doc.GetFirmAddress2();
    a.firmAddress3 = doc.GetFirmAddress3();
    a.firmCode = doc.GetFirmCode(false);
    a.userName = doc.GetUserName(false);
    a.fileYear = doc.GetFileYear();
    a.configuration = int(unsigned(doc.UserRights.UserConfiguration));
    return a;
}

// The refusal for nobody, then the load: null when the command ended with its message.
std::unique_ptr<LibraryBinding> BindForCurrentFile(shell::CommandContext& ctx, const CString& libraryName) {
    // An exact comparison: an empty code or two blanks would not match, and the command would go
    // on to load the library.
    if (ctx.Session().GetActingCode() == " ") {
        ctx.Tell(kActingForNobodyMessage, shell::MessageIcon::None);
        return nullptr;
    }
    // Owned from here on, so the failure return below and an early exit in a caller destroy the
    // binding without a call to Free.
    auto library = std::make_unique<LibraryBinding>(libraryName);
    if (library->Loaded()) return library;
    ctx.Tell(library->LoadFailureText(), shell::MessageIcon::Exclamation);
    return nullptr;
}

// The doc and pdf folders the library files into (one that cannot be made is the library's
// to report when it writes there), then the connection it works on.
void PrepareFileAndConnection(CSettlementDoc& doc) {
    (void)EnsureFileDocumentFolders(DocumentsOnNetworkDatabaseDrive(doc), doc.GetFileYear(),
                                    ReferenceFolderName(doc.GetCurrentRefNumKey()));
    ConnectDatabaseServer(doc);
}

// Refuses with one of two messages: one for a library that does not export the version function,
// the other for a wrong number. The comparison is exact, so 20 and 22 are refused alike: the
// argument list has to match on both sides.
bool VersionAccepted(shell::CommandContext& ctx, GetVersionNumFunction version) {
    if (!version) {
        ctx.Tell(kLetterdeskIncompatibleMessage, shell::MessageIcon::None);
        return false;
    }
    if (version() != kLetterdeskVersion) {
        ctx.Tell(kLetterdeskWrongVersionMessage, shell::MessageIcon::None);
        return false;
    }
    return true;
}

// A library that passed its version check but lacks the entry point: said, so that a
// command never ends without a word.
bool EntryPresent(shell::CommandContext& ctx, const void* entry, const char* name) {
    // The pointer is only tested, never called through, which is why one untyped parameter serves
    // both entry points.
    if (entry) return true;
    CString text;
    text.Format(kLetterdeskMissingExportFormat, name);
    ctx.Tell(text, shell::MessageIcon::None);
    return false;
}

// A value that cannot be written leaves the library with the one stored before.
void WriteTemplateLocations(CSettlementDoc& doc) {
    WriteSettingString("Settings", "DocumentLocation", doc.GetTemplateFolder());
    WriteSettingString("Settings", "DocumentStorage", DocumentStorageValue(DocumentsOnNetworkDatabaseDrive(doc)));
}

// Only the browser command stores these; a statement letter leaves the library with the values
// stored before.
void WriteConveyancerValues(CSettlementDoc& doc) {
    WriteSettingString("Settings", "ConveyancerTitle", doc.GetUserTitle());
    WriteSettingString("Settings", "ConveyancerEmail", doc.GetUserEmail());
    WriteSettingString("Settings", "ConveyancerInitial", doc.GetUserInitials());
    WriteSettingString("Settings", "ConveyancerPhone", doc.GetUserPhone());
    WriteSettingString("Settings", "ConveyancerTeam", doc.GetUserTeam());
}

// Null for a command outside the table; the caller then reads no field and the template name stays
// empty.
const char* SetupFieldOf(unsigned commandId) {
    for (const PartyLetterCommand& c : kPartyLetterCommands)
        if (c.commandId == commandId) return c.setupField;
    return nullptr;
}

// The template name in the setup record, trailing blanks removed; leading blanks are part of
// the name as the office typed it.
CString SetupTemplateName(shell::CommandContext& ctx, unsigned commandId) {
    CString name;
    DATA4* setup = ctx.OpenTable(kSetupTable);
    if (!setup) return name;
    // Only the first record is read. In an empty table this leaves the position at the end, which
    // the d4eof test below catches.
    d4top(setup);
    if (const char* field = SetupFieldOf(commandId)) {
        // The name takes the text before d4close, as the field belongs to the open table. A
        // missing field or an empty table leaves the name empty, with no message.
        if (FIELD4* f = d4field(setup, field); f && !d4eof(setup)) name = f4str(f);
    }
    d4close(setup);
    // The field comes at its full width, so "SALE1" in a field of eight would otherwise reach the
    // library with three blanks behind it.
    name.TrimRight(' ');
    return name;
}

// The two wrappers have the plain signature the command table takes; a function pointer cannot
// supply the default library name of the routines themselves.
void RunLettersHandler(shell::CommandContext& ctx) { RunLettersCommand(ctx); }
// One handler serves all the statement commands; the command id in the context decides which
// template is used.
void RunPartyLetterHandler(shell::CommandContext& ctx) { GeneratePartyLetter(ctx, ctx.CommandId()); }

}  // namespace

std::span<const PartyLetterCommand> PartyLetterCommands() { return kPartyLetterCommands; }

int LettersMode(const CSettlementDoc& doc) { return doc.m_businessSettlements ? 3 : 1; }

void RunLettersCommand(shell::CommandContext& ctx, const CString& libraryName) {
    std::unique_ptr<LibraryBinding> library = BindForCurrentFile(ctx, libraryName);
    // Null means the user has already been told, and no connection has been made that would have
    // to be given back.
    if (!library) return;
    CSettlementDoc& doc = ctx.Session();
    auto openBrowser = library->Resolve<OpenDLLDialogBoxFunction>("OpenDLLDialogBox");
    auto version = library->Resolve<GetVersionNumFunction>("GetVersionNum");
    PrepareFileAndConnection(doc);
    const LetterArguments a = ArgumentsOf(doc);
    // The order gives a single message: a library that lacks both exports is reported for its
    // version only, and the entry point is looked at after the version has passed.
    if (VersionAccepted(ctx, version) && EntryPresent(ctx, reinterpret_cast<const void*>(openBrowser), "OpenDLLDialogBox")) {
        WriteTemplateLocations(doc);
        WriteConveyancerValues(doc);
        (void)openBrowser(a.mode, a.networkDrive, a.referenceKey, a.dataFolder, a.engine, a.userFullName, a.firmName,
                          a.programFolder, a.firmAddress1, a.firmAddress2, a.firmAddress3, a.firmCode, a.userName,
                          a.fileYear, a.configuration);
    }
    // Freed by hand because the destructor would run only at the end of the routine, after the
    // connection had been given back while the library was still loaded.
    library->Free();
    ctx.ReleaseConnection();
}

void GeneratePartyLetter(shell::CommandContext& ctx, unsigned commandId, const CString& libraryName) {
    std::unique_ptr<LibraryBinding> library = BindForCurrentFile(ctx, libraryName);
    if (!library) return;
    CSettlementDoc& doc = ctx.Session();
    auto callLetter = library->Resolve<CallLetterFunction>("CallLetter");
    auto version = library->Resolve<GetVersionNumFunction>("GetVersionNum");
    PrepareFileAndConnection(doc);
    // Read before the version check, so the setup table is opened even when the library is then
    // refused. An empty name is not stopped here but handed to the library as it is.
    const CString templateName = SetupTemplateName(ctx, commandId);
    const LetterArguments a = ArgumentsOf(doc);
    if (VersionAccepted(ctx, version) && EntryPresent(ctx, reinterpret_cast<const void*>(callLetter), "CallLetter")) {
        WriteTemplateLocations(doc);
        (void)callLetter(a.mode, a.networkDrive, a.referenceKey, a.dataFolder, a.engine, a.userFullName, a.firmName,
                         a.programFolder, a.firmAddress1, a.firmAddress2, a.firmAddress3, a.firmCode, a.userName,
                         a.fileYear, a.configuration, templateName);
    }
    library->Free();
    ctx.ReleaseConnection();
}

void InstallLettersCommands() {
    shell::RegisterCommandHandler(kLettersCommand, &RunLettersHandler);
    for (const PartyLetterCommand& c : kPartyLetterCommands)
        shell::RegisterCommandHandler(c.commandId, &RunPartyLetterHandler);
}

}  // namespace documents
