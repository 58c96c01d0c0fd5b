// The start-up's entry for the main view: StartUpHost, StartUp and the values its steps hand
// on are declared in startup_sequence.h; this name is kept for the view's includes.
#pragma once

#include "shell/startup/startup_sequence.h"
