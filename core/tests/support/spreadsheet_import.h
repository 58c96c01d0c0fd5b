// CSV files as a spreadsheet user opens them: LibreOffice's CSV import with its default
// options, read back from its flat ODS export. The tests of every CSV writer ask it whether
// a cell became a formula.
#pragma once

#include <string>
#include <vector>

namespace coretest {

struct SpreadsheetImport {
    bool ran = false;                    // soffice is installed and converted every file
    std::vector<std::string> formulas;   // each cell's formula ("of:=1+1"), every file
    std::vector<std::string> texts;      // each cell's shown text, in order, every file
};

// Imports each CSV file (native paths) in one run of soffice.
SpreadsheetImport ImportCsv(const std::vector<std::string>& csvPaths);

// Whether soffice is on the PATH.
bool HaveSpreadsheet();

}  // namespace coretest
