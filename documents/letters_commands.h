// The Letters command and the five statement letters: the program's side of the letters
// library. Each run binds the library for itself (library_binding.h), makes the current
// file's doc and pdf folders, hands the library its settings values and the fifteen call
// values, and frees it again before the connection is given back. Window-less: messages go
// through the command context.
//
// Outcomes of both routines, in the order they are decided:
//   acting for nobody (the code is exactly one blank): the refusal only; nothing is loaded,
//     made or written, and the connection is kept;
//   the library does not load: "Unable To Load <name>" with the warning icon; no folders;
//   GetVersionNum missing or not 21: the folders exist, nothing is written, the library is
//     freed and the connection given back;
//   the entry point missing: the same without a message;
//   otherwise the settings values are written and the library called.
#pragma once

#include "platform/mfc/cstring.h"

#include <span>

class CSettlementDoc;

namespace shell {
class CommandContext;
}

namespace documents {

extern const char kLetterdeskLibrary[];  // "letterdesk.dll"
constexpr int kLetterdeskVersion = 21;

constexpr unsigned kLettersCommand = 32865;

extern const char kActingForNobodyMessage[];
extern const char kLetterdeskIncompatibleMessage[];
extern const char kLetterdeskWrongVersionMessage[];
// A library of the right version without the command's entry point: the entry's name.
extern const char kLetterdeskMissingExportFormat[];

// A statement command and the setup field that names its template.
struct PartyLetterCommand {
    unsigned commandId;
    const char* setupField;
};
// Seller, buyer, buyer's agent, lender and settlement agent, in that order.
std::span<const PartyLetterCommand> PartyLetterCommands();

// 3 while the session settles businesses, otherwise 1.
int LettersMode(const CSettlementDoc& doc);

// The letters library's browser for the current file.
void RunLettersCommand(shell::CommandContext& ctx, const CString& libraryName = kLetterdeskLibrary);
// The template the setup record names for `commandId`, generated for the current file at once
// (an empty name for a command outside the five, or when the setup table does not open).
void GeneratePartyLetter(shell::CommandContext& ctx, unsigned commandId,
                         const CString& libraryName = kLetterdeskLibrary);

// The handlers of the Letters command and of the five statement commands.
void InstallLettersCommands();

}  // namespace documents
