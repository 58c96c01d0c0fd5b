// The template reader on arbitrary text: includes, commands, conditions and calculations,
// with a listener that answers every question.
#include "fuzz_support.h"
#include "rtfproc/quillon_reader.h"

#include <string>

namespace {

struct Quiet : rtfproc::QuillonReader::Listener {
    void OnText(const std::string&) override {}
    void OnAsk(const std::string&, std::string& answer) override { answer = "12"; }
    void OnAskMoney(const std::string&, std::string& answer) override { answer = "1,234.50"; }
    void OnShow(const std::string&, const std::string&) override {}
    void OnVariableSet(const std::string&, const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!fuzz::seedFolder()) return 0;
    const char* seeds[] = {
        ("{TOP}\nDear ~SALUTATION~,\n.CALC TOTAL = PRICE + FEES\n.SET \"Yes\" SHOWFEES\n\n"
        ".IF SHOWFEES = \"Yes\"\nThe fees are $~FEES~ and the total is $~TOTAL~.\n\n"
        ".IF PRICE > 1000000\nLeft out.\n\n[TAB]Volume ~PVOL~[LINE]Yours\n"),
        (".ASK \"How many?\" COUNT\n.ASKMONEY \"Price?\" PRICE\n.CALC X = COUNT * PRICE - 3 / 2\n"
        ".SHOW \"Total\" X\n.IF $L(NAME) > 3 .AND. X <> 0\n~X~~NAME~\n"),
        ".IF (A = \"1\" .OR. B = \"2\") .AND. .NOT. C\n[B]bold[b]\r\n.SET ~A~ B\n{MISSING}\n",
    };
    int n = 0;
    for (const char* s : seeds) fuzz::writeSeed("template" + std::to_string(n++), s);
    std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::scratch() + "/in.txt";
    fuzz::writeFile(path, data, size);
    rtfproc::QuillonReader reader;
    Quiet listener;
    reader.listener = &listener;
    reader.includeFolders.push_back(fuzz::scratch());
    try {
        reader.Run(path);
    } catch (const std::exception&) {
    }
    return 0;
}
