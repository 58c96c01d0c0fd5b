// The former ways of answering what the trust code now answers faster, kept so that tests
// hold the new ways to the same output and benchmarks time both in one run.
#pragma once

#include "trust/bank_statement.h"

#include <vector>

namespace trusttest {

// Each line compared with every later one.
void MarkDuplicateLinesPairwise(std::vector<trust::StatementLine>& lines);

}  // namespace trusttest
