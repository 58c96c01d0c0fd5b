// What this folder gives the program: the recalculation in file/'s seam (calc_services.h),
// through which the new-file wizard, the agents sheet and the contract-details sheet reach
// it, the View Balances templates and the handlers of its commands (32876, the adjustments,
// 32828, 32857, 32862, 32951). The program installs them at start, after settings/; a test
// installs them when it needs them.
#pragma once

namespace calc {

void InstallServices();

}  // namespace calc
