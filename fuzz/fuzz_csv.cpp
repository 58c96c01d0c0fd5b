// The CSV reader on arbitrary bytes: headings, then every line and every column.
#include "fuzz_support.h"
#include "platform/win/csv_reader.h"

#include <string>

// Runs arbitrary bytes through COXCsvFile, once with a comma and once with a semicolon as
// separator. The bytes go to a scratch file first, since the reader opens a path. With a seed
// folder set, the initializer writes samples and exits instead.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!fuzz::seedFolder()) return 0;
    const char* seeds[] = {
        "Name,Amount,Date\nSmith,12.50,2024-01-02\n\"Jones, A\",\"1,000\",\n",
        ("\xEF\xBB\xBF" "Caf\xC3\xA9,\"multi\nline\",\"say \"\"hi\"\"\"\n  x ,y\r\n\n"),
        "a,b\n\"unterminated,c\n",
        ",,,\n\n\n",
    };
    int n = 0;
    for (const char* s : seeds) fuzz::writeSeed("csv" + std::to_string(n++), s);
    std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::scratch() + "/in.csv";
    fuzz::writeFile(path, data, size);
    for (char sep : {',', ';'}) {
        COXCsvFile csv(sep, '"');
        if (!csv.Open(path.c_str())) return 0;
        if (csv.ReadHeadings(3)) {
            // The column loop includes ColumnCount() itself, so an index one past the last is
            // tried too.
            for (int lines = 0; lines < 10000 && csv.ReadLine(); ++lines)
                for (int c = 0; c <= csv.ColumnCount(); ++c) (void)csv.Column(c);
        }
        csv.Close();
    }
    return 0;
}
