// The main window's command table: every command with its number, its string
// ("description\ncaption", or the menu text of a menu item), its enabling rule and its
// handler. The frame routes commands and update requests through it. A command whose
// owning part of the program registers no handler stays greyed; the folders that own the
// dialogs register their handlers here (RegisterCommandHandler or a static
// CommandHandlerRegistrar in a resource source).
#pragma once

#include "shell/command_rules.h"

#include <span>

namespace shell {

class CommandContext;
using CommandHandler = void (*)(CommandContext& ctx);

struct CommandEntry {
    unsigned id;
    const char* text;
    EnableRule rule;
    CommandHandler handler;  // null until the owner registers one
    int listNumber;          // lookup-list items: the list they open; -1 otherwise
};

std::span<const CommandEntry> AllCommands();
const CommandEntry* FindCommand(unsigned id);

// Replaces the handler of a command in the table. False for a number not in the table.
bool RegisterCommandHandler(unsigned id, CommandHandler handler);
struct CommandHandlerRegistrar {
    CommandHandlerRegistrar(unsigned id, CommandHandler handler) { RegisterCommandHandler(id, handler); }
};

// The state the command's control shows: greyed when the number is unknown, has no
// handler or its rule says so.
CommandUiState QueryCommandState(unsigned id, const RuleInputs& in);

// Runs the handler of ctx.CommandId(). With `checkRule` a greyed command is refused (also
// one that reaches the frame from a shortcut key). False when nothing ran.
bool RunCommand(CommandContext& ctx, const RuleInputs& in, bool checkRule = true);

// The caption and the description of a "description\ncaption" string; a string without
// a line break is the caption and its own description.
CString CommandCaption(const char* text);
CString CommandDescription(const char* text);

}  // namespace shell
