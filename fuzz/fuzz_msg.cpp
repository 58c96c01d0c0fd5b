// The notepad's e-mail reader on arbitrary bytes: the structure check of a compound file, the
// .msg headers libgsf reads once the check lets it, and the same bytes as an .eml.
#include "fuzz_support.h"
#include "file/mail_reader.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include <cstring>
#include <string>

namespace {

// Runs the notepad's mail readers over one scratch file that each input overwrites, and aborts
// when the .msg result breaks a rule: a return of 0 comes with no problem text, and the address
// and subject texts hold no line break. The seeds are compound files built with libgsf, plus one
// .eml. gsf_init comes before the seed folder is looked up because both kinds of run use the
// library. Utf16 follows each character with a zero byte, which suits ASCII only, and ends with
// two more: "Bo" becomes B 0 o 0 0 0.
std::string Utf16(const std::string& text) {
    std::string out;
    for (char c : text) out += std::string{c, '\0'};
    return out + std::string(2, '\0');
}

// A .msg as a mail program saves it, in sectors of 512 or 4,096 bytes.
void writeMsg(const std::string& path, bool bigSectors, bool withStorage) {
    GsfOutput* file = gsf_output_stdio_new(path.c_str(), nullptr);
    if (!file) std::abort();
    GsfOutfile* root = gsf_outfile_msole_new_full(file, bigSectors ? 4096 : 512, 64);
    auto stream = [&](GsfOutfile* in, const char* name, const std::string& bytes) {
        GsfOutput* out = gsf_outfile_new_child(in, name, FALSE);
        gsf_output_write(out, bytes.size(), reinterpret_cast<const guint8*>(bytes.data()));
        gsf_output_close(out);
        g_object_unref(out);
    };
    stream(root, "__substg1.0_0C1A001F", Utf16("Bo Buyer"));
    stream(root, "__substg1.0_0E04001F", Utf16("office@test.example"));
    stream(root, "__substg1.0_0E1D001F", "Contract signed\r\nFrom: x");
    std::string properties(32, '\0');
    const uint32_t tag = 0x0E060040;
    const uint64_t when = 133539000000000000ULL;
    // Bytes 0 to 3 take the tag, 4 to 7 stay zero and 8 to 15 take the value, both in the host's
    // byte order. With the 32 zero bytes before it the stream is 48 bytes long.
    char entry[16] = {};
    std::memcpy(entry, &tag, 4);
    std::memcpy(entry + 8, &when, 8);
    properties.append(entry, 16);
    stream(root, "__properties_version1.0", properties);
    if (withStorage) {
        GsfOutput* storage = gsf_outfile_new_child(root, "__recip_version1.0_#00000000", TRUE);
        stream(GSF_OUTFILE(storage), "__substg1.0_3001001F", Utf16("Ann Seller"));
        gsf_output_close(storage);
        g_object_unref(storage);
        // 5,000 bytes is over the 4,096 below which a compound file keeps streams in small blocks.
        // It takes ten sectors of 512 or two of 4,096.
        stream(root, "__substg1.0_1000001F", std::string(5000, 'b'));  // a stream of whole sectors
    }
    // Closed after its last child and before the file object is released, as libgsf writes the
    // directory and allocation tables on this close.
    gsf_output_close(GSF_OUTPUT(root));
    g_object_unref(root);
    g_object_unref(file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gsf_init();
    if (!fuzz::seedFolder()) return 0;
    const std::string made = fuzz::scratch() + "/seed.msg";
    int n = 0;
    for (bool big : {false, true})
        for (bool storage : {false, true}) {
            writeMsg(made, big, storage);
            fuzz::writeSeed("msg" + std::to_string(n++), fuzz::readFile(made));
        }
    fuzz::writeSeed("eml0", "From: Ann\r\nTo: office\r\nSubject: x\r\nDate: Tue, 05 Mar 2024 10:11:12 +0800\r\n\r\n");
    std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::scratch() + "/in.msg";
    fuzz::writeFile(path, data, size);
    (void)CompoundFileProblem(path);
    MailHeaders headers;
    std::string problem;
    if (ReadMsgProperties(path, headers, &problem) == 0 && !problem.empty()) std::abort();
    for (const CString* text : {&headers.to, &headers.from, &headers.subject})
        if (text->Find('\r') >= 0 || text->Find('\n') >= 0) std::abort();
    MailHeaders eml;
    ReadEmlHeaders(path, eml);
    return 0;
}
