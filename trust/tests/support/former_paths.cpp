/*
 * Marks bank statement lines that share a number and an amount to the cent, comparing each
 * numbered line with later ones up to its first match.
 */
#include "trust/tests/support/former_paths.h"

namespace trusttest {

namespace {

CString Money(double value) {
    CString text;
    text.Format("%.2f", value);
    return text;
}

}  // namespace

void MarkDuplicateLinesPairwise(std::vector<trust::StatementLine>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].number.IsEmpty()) continue;
        for (size_t j = i + 1; j < lines.size(); ++j) {
            if (lines[j].number != lines[i].number || Money(lines[j].amount) != Money(lines[i].amount)) continue;
            lines[j].colour = trust::LineColour::Purple;
            lines[i].colour = trust::LineColour::Purple;
            lines[i].ticked = lines[i].changeable = false;
            lines[i].duplicate = true;
            // One match is enough: of three equal lines the first marks the second, and the second
            // marks the third.
            break;
        }
    }
}

}  // namespace trusttest
