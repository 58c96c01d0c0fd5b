// LoadLibrary and friends over dlopen/dlsym, with the module-name mapping of module.h.
#include "platform/win/module.h"

#include "platform/win/codepage.h"
#include "platform/win/paths.h"
#include "platform/win/win_error.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace win {
namespace {

thread_local std::string t_loadError;
// A count rather than a flag, because an initialiser may itself call LoadLibrary: it goes 1, 2, 1,
// and the outer load stays marked after the inner one returns.
thread_local int t_loading = 0;

std::string selfExe() {
    char buf[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

bool endsWithNoCase(const std::string& s, std::string_view tail) {
    // The size test comes first, or the subtraction would wrap for a short string.
    return s.size() >= tail.size() && equalsNoCase(std::string_view(s).substr(s.size() - tail.size()), tail);
}

}  // namespace

std::string programFolder() {
    std::string exe = selfExe();
    auto slash = exe.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
}

// "C:\app\Foo.dll" splits into "C:\app" and "Foo.dll", and the path "C:\app\libFoo.so" goes to
// toNativePath. A leaf that already ends in ".so" is kept without adding "lib".
std::string libraryFileFor(const char* moduleName) {
    std::string name(moduleName ? moduleName : "");
    auto sep = name.find_last_of("\\/");
    std::string folder = sep == std::string::npos ? std::string() : name.substr(0, sep);
    std::string leaf = sep == std::string::npos ? name : name.substr(sep + 1);
    // "C:foo.dll" loses its drive and is then handled as a bare name, in the program's folder.
    if (sep == std::string::npos && leaf.size() >= 2 && leaf[1] == ':') leaf.erase(0, 2);
    if (endsWithNoCase(leaf, ".dll")) leaf.erase(leaf.size() - 4);
    if (!endsWithNoCase(leaf, ".so")) leaf = "lib" + leaf + ".so";
    if (folder.empty() && sep != std::string::npos) folder = "\\";  // "\name.dll": the root
    std::string programPath = folder.empty() ? fromNativePath(programFolder()) : folder;
    return toNativePath(programPath + "\\" + leaf);
}

std::string lastLoadError() { return t_loadError; }

bool loadingLibraryByName() { return t_loading > 0; }

}  // namespace win

using namespace win;

HMODULE LoadLibraryA(LPCSTR name) { return LoadLibraryExA(name, nullptr, 0); }

HMODULE LoadLibraryExA(LPCSTR name, HANDLE, DWORD) {
    t_loadError.clear();
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string file = libraryFileFor(name);
    struct stat st;
    if (file.empty() || stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        t_loadError = "no library file " + (file.empty() ? std::string(name) : file);
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    ++t_loading;
    // The library's initialisers run inside dlopen, so the count is raised around this call alone.
    // RTLD_NOW makes unresolved functions fail here instead of at their first use.
    void* h = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    --t_loading;
    if (!h) {
        // dlerror clears its message when read, so it is called once and the text kept.
        const char* err = dlerror();
        t_loadError = err ? err : "dlopen failed";
        // The loader gives no error number, so its wording decides: "invalid ELF header" and "file
        // too short" mean a bad format, other messages a missing module.
        bool badFormat = t_loadError.find("ELF") != std::string::npos ||
                         t_loadError.find("too short") != std::string::npos;
        SetLastError(badFormat ? ERROR_BAD_EXE_FORMAT : ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return h;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    // Names only: a value below 0x10000 would be an ordinal, which libraries here do not have.
    if (!module || !name || reinterpret_cast<uintptr_t>(name) < 0x10000) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    dlerror();
    void* p = dlsym(module, name);
    if (!p) SetLastError(ERROR_PROC_NOT_FOUND);
    return p;
}

BOOL FreeLibrary(HMODULE module) {
    if (!module) return failWith(ERROR_INVALID_HANDLE);
    return dlclose(module) == 0 ? TRUE : failWith(ERROR_INVALID_HANDLE);
}

HMODULE GetModuleHandleA(LPCSTR name) {
    if (!name) return dlopen(nullptr, RTLD_NOW | RTLD_NOLOAD);
    std::string file = libraryFileFor(name);
    // RTLD_NOLOAD yields a handle just for a library that is already loaded, so asking does not
    // load one.
    void* h = file.empty() ? nullptr : dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h) dlclose(h);  // GetModuleHandle does not add a reference
    else SetLastError(ERROR_MOD_NOT_FOUND);
    return h;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
    std::string native;
    void* self = dlopen(nullptr, RTLD_NOW | RTLD_NOLOAD);
    if (!module || module == self) {
        native = selfExe();
    } else {
        link_map* map = nullptr;
        if (dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) native = map->l_name;
    }
    if (self) dlclose(self);
    if (native.empty()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    std::string path = fromNativePath(native);
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // A path of 20 characters needs a size of 21. With size 10 the caller gets 9 characters and a
    // zero, and the result is 10.
    if (path.size() + 1 > size) {
        std::memcpy(buffer, path.data(), size - 1);
        buffer[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}
