// Stands in for the document viewer in tests: reads its options as the viewer does, takes
// the password from the descriptor that -passfd names, opens the PDF, and writes what it
// was given (its command line and environment as the system shows them to everyone, and
// the page count or "not opened") to "<the PDF>.seen". It never writes the password.
#include "platform/pdf/pdf_file.h"
#include "platform/win/paths.h"
#include "platform/win/process.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string fileText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    std::string open;
    int descriptor = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const size_t colon = arg.find(':');
        if (colon == std::string::npos) continue;
        const std::string key = arg.substr(0, colon), value = arg.substr(colon + 1);
        if (key == "-open") open = value;
        else if (key == "-passfd") descriptor = std::atoi(value.c_str());
    }
    const std::string password = win::readSecret(descriptor);
    const std::string native = win::toNativePath(open);
    if (native.empty()) return 2;
    pdf::PdfFile file;
    const bool opened = file.Open(native.c_str(), password.c_str());

    const std::string report = native + ".seen";
    {
        std::ofstream out(report + ".part", std::ios::binary);
        out << "cmdline " << fileText("/proc/self/cmdline") << "\n";
        out << "environ " << fileText("/proc/self/environ") << "\n";
        out << (opened ? "pages " + std::to_string(file.GetPagesCount()) : std::string("not opened")) << "\n";
    }
    return std::rename((report + ".part").c_str(), report.c_str()) == 0 ? 0 : 1;
}
