// What this folder gives the program: the handlers of the Lookups commands, each running
// the lookup list editor on its list, and of Third Parties (32840), Local Authority (32844)
// and Clients (32839), Referred By (32845) and Sales Reps (32846), each running its list;
// then each gives back the session's connection. The
// program installs them at start, after the shell; a test installs them when it needs them.
#pragma once

namespace parties {

void InstallServices();

}  // namespace parties
