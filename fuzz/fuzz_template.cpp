// The template reader on arbitrary text: includes, commands, conditions and calculations,
// with a listener that answers every question.
#include "fuzz_support.h"
#include "rtfproc/quillon_reader.h"

#include <string>

namespace {

// Runs the template reader over each input from a scratch file, with a listener that gives fixed
// answers so no question waits for a person. The scratch folder is also the reader's include
// folder, and the first run puts TOP.TXT there, so the {TOP} in the seeds has a file to find. The
// seeds range from a few short templates to letters of 12 and 60 paragraphs.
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
    // Letters of a settlement run to kilobytes: paragraphs of fields, conditions nested in
    // blocks, calculations over earlier results and an include, so that mutations start from
    // the lengths the reader meets.
    for (int paragraphs : {12, 60}) {
        std::string letter = "{TOP}\n.SET \"Yes\" SHOWFEES\n.ASKMONEY \"Price?\" PRICE\n";
        for (int p = 0; p < paragraphs; ++p) {
            // Each result builds on the one before: paragraph 2 reads ".CALC V2 = V1 + PRICE * 3 /
            // 2". Paragraph 0 has none before it and names V0 itself.
            const std::string v = "V" + std::to_string(p), w = "V" + std::to_string(p ? p - 1 : 0);
            letter += ".CALC " + v + " = " + w + " + PRICE * " + std::to_string(p % 7 + 1) + " / 2\n";
            letter += ".IF " + v + " > " + std::to_string(p * 1000) + " .AND. SHOWFEES = \"Yes\"\n";
            letter += "[B]Item " + std::to_string(p) + "[b][TAB]$~" + v + "~ for ~PURCHASER~ of ~PROPADD~.[LINE]\n";
            // Every third paragraph, from the first, puts a second condition straight after the
            // item line, with no blank line between, so it falls inside the block above.
            letter += p % 3 ? "\n" : ".IF $L(VENDOR) > 3 .OR. .NOT. " + v + " = 0\nSold by ~VENDOR~.\r\n\n";
        }
        letter += ".SHOW \"Total\" V0\nYours faithfully[LINE]~CONVEY~\n";
        fuzz::writeSeed("letter" + std::to_string(paragraphs), letter);
    }
    std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static makes this happen once per process. Inputs go to in.txt, so they do not overwrite
    // the include.
    static const bool included = [] {
        const std::string top = "Dear ~SALUTATION~,[LINE]\n.IF PRICE > 0\nThe price is $~PRICE~.\n";
        fuzz::writeFile(fuzz::scratch() + "/TOP.TXT", top.data(), top.size());
        return true;
    }();
    (void)included;
    const std::string path = fuzz::scratch() + "/in.txt";
    fuzz::writeFile(path, data, size);
    rtfproc::QuillonReader reader;
    Quiet listener;
    reader.listener = &listener;
    reader.includeFolders.push_back(fuzz::scratch());
    // A std::exception counts as the reader turning the template down; anything else thrown
    // escapes and ends the run.
    try {
        reader.Run(path);
    } catch (const std::exception&) {
    }
    return 0;
}
