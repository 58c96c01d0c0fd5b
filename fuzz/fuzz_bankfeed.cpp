// The statement reader on arbitrary bytes: each line of the input, as the bank-file
// presentation hands it over without its line end, under every bank code.
#include "fuzz_support.h"
#include "trust/bankfeed/bankfeed.h"

#include <string>

// Feeds arbitrary bytes, split into lines, to ProcessTheLine under three bank codes and an empty
// one. Results are ignored, so a crash or sanitizer report is what counts as a failure. With a
// seed folder set, the initializer writes sample statements and ends the process before fuzzing
// starts.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!fuzz::seedFolder()) return 0;
    const char* seeds[] = {
        "Date,Amount,Details,Cheque\n14/06/2024,-1250.00,CHEQUE 000123,000123\n3/7/2024,\"1,000.50\",\"DEPOSIT \"\"A\"\"\",\n",
        "\xEF\xBB\xBF" "01/01/2025,+12.5,EFT FROM SMITH\r\n31/12/2024,-0.01,FEE,\r\n",
        "32/13/2024,abc,x,y\n\"unterminated,1.00\n,,,\n",
    };
    int n = 0;
    for (const char* s : seeds) fuzz::writeSeed("bankfeed" + std::to_string(n++), s);
    std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    for (const char* bank : {"CBA", "ANZ", "WBC", ""}) {
        size_t start = 0;
        // With <=, a final line feed yields one more, empty line: "a\n" gives "a" and "". The cap
        // bounds the time per input.
        for (int lines = 0; start <= input.size() && lines < 1000; ++lines) {
            size_t end = input.find('\n', start);
            if (end == std::string::npos) end = input.size();
            std::string line = input.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // Fresh non-empty values for each line, so nothing carries over from the line before.
            CString date = "old", details = "old", cheque = "old";
            double amount = 77;
            (void)ProcessTheLine(bank, CString(line), &date, &amount, &details, &cheque);
            start = end + 1;
        }
    }
    return 0;
}
