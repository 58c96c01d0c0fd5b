// The rates library's main-window commands, as handlers of the shell's command table
// (installed by settings::InstallServices): the Rates Library (32884), the water consumption
// scales (32885) and the fee chart (32894).
#pragma once

namespace shell {
class CommandContext;
}

namespace settings {

// Opens the twelve scale tables (one that does not open ends the command before the sheet),
// runs the Rates Library and on OK writes every table under its own record lock: a refused
// lock leaves that table and is named afterwards in the in-use message. The scale in memory
// is forgotten, so the next charge reads the new values; the connection is given back.
void EditRatesLibrary(shell::CommandContext& ctx);
// The same for the waterrates record, under one record lock.
void EditWaterScales(shell::CommandContext& ctx);
// The fee chart dialog.
void OnFeeChart(shell::CommandContext& ctx);

}  // namespace settings
