// The bank statement file read from arbitrary bytes as the bank-file presentation reads it:
// the file's lines through the statement reader, the heading, the dates that cannot be day
// first and the dates outside the trust's.
#include "fuzz_support.h"
#include "platform/mfc/file.h"
#include "trust/bank_statement_lines.h"
#include "trust/bankfeed/bankfeed.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!fuzz::seedFolder()) return 0;
    const char* seeds[] = {
        "Date,Amount,Details,Cheque\r\n14/03/2024,-200.00,CHEQUE 000500,000500\r\n15/03/2024,\"1,000.50\",DEPOSIT,\r\n"
        "31/12/9999,-1.00,FEE,\r\n01/01/1999,2.00,X,\r\n",
        "Date,Amount,Description,Balance\n14/03/2024,-200.00,EFT,1500\n",
        "03/04/2024,-200.00,CHEQUE 000500\n03/13/2024,-10.00,EFT\n",
        "Header\n14/03/2024,-200.00,CHEQUE 000500\n31/02/2024,1,X\n\n\"open,1\n",
    };
    int n = 0;
    for (const char* s : seeds) fuzz::writeSeed("statement" + std::to_string(n++), s);
    std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::scratch() + "/statement.csv";
    fuzz::writeFile(path, data, size);
    CStdioFile file;
    if (!file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone | CFile::typeText)) return 0;
    trust::StatementReader reader(ProcessTheLine, "WBC", {"20240101", "20240320"}, path.c_str());
    CString line;
    for (int lines = 0; lines < 5000 && file.ReadString(line); ++lines)
        if (!reader.Add(line)) break;
    file.Close();
    const trust::BankStatement statement = reader.Finish();
    for (const trust::StatementLine& l : statement.lines) (void)(l.Debit() || l.Credit());
    return 0;
}
