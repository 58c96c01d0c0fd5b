// The search-charge extract read from arbitrary bytes as the import reads a chosen file, with
// the lines it does not read named; and each line's text as a typed and as a written amount.
#include "fuzz_support.h"
#include "core/money.h"
#include "services/search_charge_extract.h"

#include <string>
#include <vector>

namespace {

// Has the extract reader import each input from a scratch file, then splits the same bytes into
// lines itself and gives each whole line to the three amount parsers. The two halves share no
// results, and no values are checked, so only a crash or a sanitiser report counts.
const char kHeadings[] = "Date,Client,Matter,Search,Company,Reference,Type,Status,Amount,GST,Total,Note,User,Id\r\n";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!fuzz::seedFolder()) return 0;
    const std::string h = kHeadings;
    // The third seed leaves "$1,234.50" unquoted, so its comma adds a column to the row; a blank
    // line and a row cut short follow.
    const std::string seeds[] = {
        h + "01/05/2025,C1,M1,\"Company, search\",ACME,123456,ASIC,Done,$10.00,$1.00,x,\"a \"\"note\"\"\",U,1\r\n"
            "02/05/2025,C1,M1,S,ACME,654321,ASIC,Done,\"$1,234.50\",123.45,x,n,U,2\r\n",
        h + "01/05/2025,C1,M1,S,A,111111,T,D,(12.50),1.25,x,n,U,1\r\n01/05/2025,C1,M1,S,A,111111,T,D,1e3,--5,x,n,U,1\r\n",
        h + "01/05/2025,C1,M1,S,A,111111,T,D,$1,234.50,123.45,x,n,U,1\r\n\r\n01/06/2025,C,M,S,A,2,T,D,1,1\r\n",
    };
    int n = 0;
    for (const std::string& s : seeds) fuzz::writeSeed("extract" + std::to_string(n++), s);
    std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::scratch() + "/extract.csv";
    fuzz::writeFile(path, data, size);
    std::vector<services::CImportExtracts> charges;
    std::vector<CString> unread;
    (void)services::ReadSearchChargeExtract(path.c_str(), charges, &unread);
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (size_t start = 0, lines = 0; start < text.size() && lines < 200; ++lines) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // c_str() ends the text at its first zero byte; a carriage return stays on the line.
        const CString line(text.substr(start, end - start).c_str());
        double amount = 0;
        (void)TryParseAmount(line, amount);
        (void)TryParseWrittenAmount(line, amount);
        (void)ParseAmount(line);
        // Without a final newline, end is the text's size and this steps past it, ending the loop:
        // "1\n2" gives starts 0, 2 and then 4.
        start = end + 1;
    }
    return 0;
}
