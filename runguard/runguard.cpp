// The run check: whether a process of a name runs, from /proc. See runguard.h.
#include "runguard/runguard.h"

#include <dirent.h>

#include <cctype>
#include <fstream>
#include <string>

namespace {

std::string Folded(std::string name) {
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0) name.resize(name.size() - 4);
    return name;
}

std::string FirstLine(const std::string& path, char end) {
    std::ifstream in(path, std::ios::binary);
    std::string text;
    std::getline(in, text, end);
    return text;
}

// The last component of a program path in either form.
std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsProcessFolder(const char* name) {
    if (!*name) return false;
    for (const char* p = name; *p; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    return true;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int CheckProcessRunning(CString program) {
    const std::string wanted = Folded(program.str());
    if (wanted.empty()) return 0;
    DIR* proc = opendir("/proc");
    if (!proc) return 0;
    int found = 0;
    while (dirent* entry = readdir(proc)) {
        if (!IsProcessFolder(entry->d_name)) continue;
        const std::string folder = std::string("/proc/") + entry->d_name;
        // A process that has ended but is not yet reaped runs no more.
        const std::string stat = FirstLine(folder + "/stat", '\n');
        const size_t close = stat.rfind(')');
        if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z') continue;
        if (Folded(FirstLine(folder + "/comm", '\n')) == wanted ||
            Folded(BaseName(FirstLine(folder + "/cmdline", '\0'))) == wanted) {
            found = 1;
            break;
        }
    }
    closedir(proc);
    return found;
}
