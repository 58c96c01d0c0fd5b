// The grid report's dialog template. Registered once, on first use.
#pragma once

namespace grid_report {

// Registers the report dialog's template; later calls do nothing.
void RegisterResources();

}  // namespace grid_report
