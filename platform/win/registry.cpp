// File-backed registry. The store is a small text file read whole for every call (no cache,
// so a change made by another process is seen at once) and rewritten whole for every change,
// under an exclusive flock on "<store>.lock", through a temporary file and rename.
//
// Store format, one line each:
//   [Software\Maker\Program\Settings]     a key, every key listed, parents first
//   "Name"=sz:"text"                      a text value whose data ends with one zero byte
//   "Count"=dword:30                      a four-byte number, in decimal
//   "Blob"=hex(3):00ff10                  anything else: type number and data in hex
// Bytes below 0x20, from 0x7F up, and % " [ ] are written as %HH, so the file is ASCII and
// paths read as they are. Values and keys keep their creation order.
#include "platform/win/registry.h"

#include "platform/win/codepage.h"
#include "platform/win/win_error.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

namespace win {
namespace {

// `data` holds the raw bytes exactly as the caller passed them, so a text value carries its own
// ending zero when it was set with one. An empty `name` is the key's default value.
struct Value {
    std::string name;
    DWORD type = REG_NONE;
    std::string data;
};

// A node of the parsed tree, which lives for one call only. Subkeys sit behind unique_ptr so that
// a `Key*` stays valid while the vector around it grows; `values` are stored directly, so a
// `Value*` holds only until that vector changes.
struct Key {
    std::string name;
    std::vector<Value> values;
    std::vector<std::unique_ptr<Key>> subkeys;

    // Linear search that ignores case, so "Settings" and "SETTINGS" are the same key; the pointer
    // stays owned by this node.
    Key* child(std::string_view n) const {
        for (const auto& k : subkeys)
            if (equalsNoCase(k->name, n)) return k.get();
        return nullptr;
    }
    // An existing child keeps the spelling it was created with; `n` supplies the name only when a
    // new child is appended, which puts it last in creation order.
    Key& ensureChild(std::string_view n) {
        if (Key* k = child(n)) return *k;
        subkeys.push_back(std::make_unique<Key>());
        subkeys.back()->name = std::string(n);
        return *subkeys.back();
    }
    Value* value(std::string_view n) {
        for (auto& v : values)
            if (equalsNoCase(v.name, n)) return &v;
        return nullptr;
    }
};

enum class Hive { User, Machine };
using Path = std::vector<std::string>;

// Holds the path rather than a `Key*`, because the tree is parsed anew for every call. The key may
// be deleted while the handle is open; later calls then fail to find the path and report
// ERROR_KEY_DELETED.
struct Handle {
    Hive hive;
    Path path;
};

// One lock for the whole layer: calls are short and a store is one file.
std::mutex g_mutex;
// Owns the open handles: newHandle adds, RegCloseKey removes and deletes. Guarded by g_mutex, and
// the membership test in resolveHandle is what makes a caller's HKEY fit to dereference.
std::set<Handle*> g_handles;

// Empty parts are dropped, so "\A\\B\" gives {"A", "B"}. Null and "" both give an empty path,
// which the callers take as the handle's own key.
Path splitPath(LPCSTR s) {
    Path p;
    if (!s) return p;
    std::string_view v(s);
    size_t i = 0;
    while (i < v.size()) {
        size_t j = v.find('\\', i);
        if (j == std::string_view::npos) j = v.size();
        if (j > i) p.emplace_back(v.substr(i, j - i));
        i = j + 1;
    }
    return p;
}

// The hive and path of a handle; false for an unknown or closed one.
bool resolveHandle(HKEY key, Hive& hive, Path& path) {
    if (key == HKEY_CURRENT_USER) { hive = Hive::User; path.clear(); return true; }
    if (key == HKEY_LOCAL_MACHINE) { hive = Hive::Machine; path.clear(); return true; }
    // The classes root is no hive of its own but a fixed path in the machine store, so unlike the
    // other two roots it can be absent from the tree.
    if (key == HKEY_CLASSES_ROOT) { hive = Hive::Machine; path = {"SOFTWARE", "Classes"}; return true; }
    auto* h = reinterpret_cast<Handle*>(key);
    // The pointer is only compared here, not followed, so a stale or made-up HKEY ends in false
    // instead of a read of freed memory. The caller must hold g_mutex.
    if (!g_handles.count(h)) return false;
    hive = h->hive;
    path = h->path;
    return true;
}

// HKEY_USERS is listed although resolveHandle maps it to no hive: closing it succeeds, while other
// calls on it return ERROR_INVALID_HANDLE.
bool isPredefined(HKEY key) {
    return key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE || key == HKEY_CLASSES_ROOT ||
           key == HKEY_USERS;
}

// An empty path gives `root` itself. Nothing is created, so a null result means that some part of
// the path is missing.
Key* find(Key& root, const Path& path) {
    Key* k = &root;
    for (const auto& c : path) {
        k = k->child(c);
        if (!k) return nullptr;
    }
    return k;
}

// --- text form -------------------------------------------------------------------------

bool needsEscape(unsigned char c) {
    // Control bytes would break the one-line-per-entry format, a bare quote would end a name early
    // in parseValue, and '%' must be escaped because it introduces the escapes. The backslash
    // stays as it is, since it separates the parts of a key path.
    return c < 0x20 || c >= 0x7F || c == '%' || c == '"' || c == '[' || c == ']';
}

std::string escape(std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (char ch : s) {
        // Without the unsigned cast a byte such as 0xE9 could be negative, and the shift below
        // would index before the digit table. As unsigned it becomes "%E9".
        auto c = static_cast<unsigned char>(ch);
        if (needsEscape(c)) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reverses escape and accepts hex digits of either case. On false `out` holds only the part
// decoded so far, so callers must discard it.
bool unescape(std::string_view s, std::string& out) {
    out.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // Both digits must lie inside the view: "%41" passes with i = 0 and size 3, while "%4" is
        // refused.
        if (i + 2 >= s.size()) return false;
        int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        // Skips the two digits; the loop's own increment steps past the '%'.
        i += 2;
    }
    return true;
}

bool isText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// The readable forms are used only when parseValue can rebuild the same bytes from them; anything
// else goes to hex. REG_SZ data "ab" plus a zero becomes sz:"ab", while "ab" without the zero
// becomes hex(1):6162, so the missing terminator survives a round trip.
std::string valueLine(const Value& v) {
    std::string line = "\"" + escape(v.name) + "\"=";
    if (isText(v.type) && !v.data.empty() && v.data.back() == '\0') {
        const char* t = v.type == REG_SZ ? "sz" : v.type == REG_EXPAND_SZ ? "expand_sz" : "multi_sz";
        // Just the last zero is dropped, because parseValue appends one again. Zeros further
        // inside, as in a multi_sz list, are kept as %00.
        line += std::string(t) + ":\"" + escape(std::string_view(v.data).substr(0, v.data.size() - 1)) + "\"";
    } else if (v.type == REG_DWORD && v.data.size() == 4) {
        uint32_t n;
        // Copied with memcpy because the string's buffer promises no alignment for an integer. The
        // number is in the machine's byte order, the same order parseValue writes back.
        std::memcpy(&n, v.data.data(), 4);
        line += "dword:" + std::to_string(n);
    } else if (v.type == REG_QWORD && v.data.size() == 8) {
        uint64_t n;
        std::memcpy(&n, v.data.data(), 8);
        line += "qword:" + std::to_string(n);
    } else {
        static const char* hex = "0123456789abcdef";
        line += "hex(" + std::to_string(v.type) + "):";
        for (char ch : v.data) {
            auto c = static_cast<unsigned char>(ch);
            line += hex[c >> 4];
            line += hex[c & 15];
        }
    }
    return line;
}

// Visits a key before its subkeys, and each key gets its line even without values, so empty keys
// survive. The root is the exception: it gets a "[]" line only when it has values, and parseStore
// reads that line as the root again.
void writeKey(const Key& k, const std::string& path, std::string& out) {
    if (!path.empty() || !k.values.empty()) {
        out += "[" + escape(path) + "]\n";
        for (const auto& v : k.values) out += valueLine(v) + "\n";
    }
    for (const auto& s : k.subkeys) writeKey(*s, path.empty() ? s->name : path + "\\" + s->name, out);
}

// Takes one line without its line end. On false `v` may be partly filled and must not be used.
bool parseValue(std::string_view line, Value& v) {
    // "name"=kind:payload
    if (line.size() < 3 || line[0] != '"') return false;
    // The first quote after the opening one ends the name, since escape writes a quote inside a
    // name as %22.
    size_t close = line.find('"', 1);
    if (close == std::string_view::npos || close + 1 >= line.size() || line[close + 1] != '=') return false;
    if (!unescape(line.substr(1, close - 1), v.name)) return false;
    std::string_view rest = line.substr(close + 2);
    size_t colon = rest.find(':');
    if (colon == std::string_view::npos) return false;
    std::string_view kind = rest.substr(0, colon), payload = rest.substr(colon + 1);
    // A number past its type's width is refused, never wrapped: dword:4294967297 is not 1.
    auto number = [&](uint64_t& n, uint64_t most) {
        if (payload.empty()) return false;
        n = 0;
        for (char c : payload) {
            if (c < '0' || c > '9') return false;
            const uint64_t digit = static_cast<uint64_t>(c - '0');
            // Tests before multiplying, so `n` itself cannot overflow. With most = 4294967295 and
            // n = 429496729, a next digit 5 gives the limit 429496729 and passes; a 6 gives
            // 429496728 and is refused.
            if (n > (most - digit) / 10) return false;
            n = n * 10 + digit;
        }
        return true;
    };
    if (kind == "sz" || kind == "expand_sz" || kind == "multi_sz") {
        // The length test comes first so that a single '"' is not taken as both the opening and
        // the closing quote.
        if (payload.size() < 2 || payload.front() != '"' || payload.back() != '"') return false;
        if (!unescape(payload.substr(1, payload.size() - 2), v.data)) return false;
        // Puts back the terminator that valueLine left out, so the caller gets the same byte count
        // that was set.
        v.data += '\0';
        v.type = kind == "sz" ? REG_SZ : kind == "expand_sz" ? REG_EXPAND_SZ : REG_MULTI_SZ;
        return true;
    }
    if (kind == "dword" || kind == "qword") {
        uint64_t n;
        if (!number(n, kind == "dword" ? UINT32_MAX : UINT64_MAX)) return false;
        if (kind == "dword") {
            // The narrowing loses nothing, because number() has already refused values above
            // UINT32_MAX.
            auto d = static_cast<uint32_t>(n);
            v.data.assign(reinterpret_cast<const char*>(&d), 4);
            v.type = REG_DWORD;
        } else {
            v.data.assign(reinterpret_cast<const char*>(&n), 8);
            v.type = REG_QWORD;
        }
        return true;
    }
    // "hex()" has five characters and is refused for lack of a type number; "hex(3)" has six and
    // leaves "3" after the cut.
    if (kind.size() > 5 && kind.substr(0, 4) == "hex(" && kind.back() == ')') {
        std::string_view t = kind.substr(4, kind.size() - 5);
        uint64_t type = 0;
        for (char c : t) {
            if (c < '0' || c > '9') return false;
            type = type * 10 + static_cast<uint64_t>(c - '0');
            // Checked after each digit, which keeps `type` far below the 64-bit limit however long
            // the digit string is.
            if (type > UINT32_MAX) return false;
        }
        // Two digits make a byte, so an odd count is refused. An empty payload is valid and gives
        // a value with no data.
        if (payload.size() % 2) return false;
        v.data.clear();
        for (size_t i = 0; i < payload.size(); i += 2) {
            int hi = hexDigit(payload[i]), lo = hexDigit(payload[i + 1]);
            if (hi < 0 || lo < 0) return false;
            v.data += static_cast<char>(hi * 16 + lo);
        }
        v.type = static_cast<DWORD>(type);
        return true;
    }
    return false;
}

// Reads what can be read; `corrupt` tells of lines that could not.
void parseStore(const std::string& text, Key& root, bool& corrupt) {
    corrupt = false;
    Key* current = &root;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Tolerates a store saved with CR LF line ends; otherwise the '\r' would hide the closing
        // bracket or quote from the tests below.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Lines that start with ';' are skipped without being kept in the tree, so the next
        // rewrite drops them, apart from the heading that changeStore writes itself.
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[' && line.back() == ']') {
            std::string path;
            if (!unescape(std::string_view(line).substr(1, line.size() - 2), path)) {
                corrupt = true;
                // Values below an unreadable key line count as corrupt too. Leaving `current`
                // alone would file them under the key before it.
                current = nullptr;
                continue;
            }
            // Each key line names its full path, so the walk restarts at the root. A key listed
            // twice is merged, and missing parents are created.
            current = &root;
            for (const auto& c : splitPath(path.c_str())) current = &current->ensureChild(c);
            continue;
        }
        Value v;
        if (!current || !parseValue(line, v)) {
            corrupt = true;
            continue;
        }
        // When a name occurs twice under a key, the later line wins but takes the place of the
        // earlier one.
        if (Value* old = current->value(v.name)) *old = std::move(v);
        else current->values.push_back(std::move(v));
    }
}

// --- store files -----------------------------------------------------------------------

std::string envOr(const char* name, const std::string& fallback) {
    // A variable that is set but empty counts as unset.
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

std::string homeDir() { return envOr("HOME", "/"); }

std::string storeFile(Hive h) { return h == Hive::User ? userRegistryFile() : machineRegistryFile(); }

// A missing file is the normal first-run state: true with `text` left empty, so an empty registry.
// Any other failure to open gives false, which stops changeStore from replacing a store it could
// not read.
bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return errno == ENOENT;
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

// Creates every folder above the file: for "/a/b/c" these are "/a" and "/a/b". The loop starts at
// 1 to pass over the leading slash. Results are ignored because most folders usually exist; a real
// failure shows when the lock file is opened.
void makeParents(const std::string& file) {
    std::string dir;
    for (size_t i = 1; i < file.size(); ++i) {
        if (file[i] != '/') continue;
        dir = file.substr(0, i);
        mkdir(dir.c_str(), 0700);
    }
}

// Readers take no file lock, so they must find either the old store or the new one whole. Writing
// beside the store keeps both names on one file system, as rename needs to swap them in a single
// step.
bool writeFileAtomically(const std::string& path, const std::string& text, mode_t mode) {
    std::string tmp = path + ".tmp-XXXXXX";
    // mkostemp replaces the X's inside `tmp`, so from here on the string holds the real name that
    // rename and unlink need.
    int fd = mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = fchmod(fd, mode) == 0;
    for (size_t done = 0; ok && done < text.size();) {
        ssize_t w = write(fd, text.data() + done, text.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) ok = false;
        else done += static_cast<size_t>(w);
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the store's
    // name on a file whose contents were never written.
    ok = ok && fsync(fd) == 0;
    // close stands first so that it runs even after an earlier failure; with `ok` on the left the
    // descriptor would leak.
    ok = (close(fd) == 0) && ok;
    ok = ok && rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) unlink(tmp.c_str());
    return ok;
}

// Runs `read` on the current contents of the store.
LSTATUS withStore(Hive hive, const std::function<LSTATUS(Key&)>& read) {
    // The tree is local to this call: `read` must copy what it needs, and changes it makes to the
    // tree are lost. Lines that cannot be parsed are passed over here, and only changeStore saves
    // them.
    std::string text;
    if (!readFile(storeFile(hive), text)) return ERROR_CANTREAD;
    Key root;
    bool corrupt;
    parseStore(text, root, corrupt);
    return read(root);
}

// Runs `change` on the store under the store's file lock and writes the result back when it
// reports ERROR_SUCCESS. A store with unreadable lines is kept as "<store>.bad" before the
// first rewrite drops them.
LSTATUS changeStore(Hive hive, const std::function<LSTATUS(Key&)>& change) {
    std::string file = storeFile(hive);
    makeParents(file);
    // The lock is on a file of its own because each rewrite replaces the store by rename. A
    // process locking the store itself could hold the replaced file while another locks the new
    // one.
    int lock = open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0) return ERROR_CANTWRITE;
    while (flock(lock, LOCK_EX) != 0) {
        if (errno != EINTR) {
            close(lock);
            return ERROR_CANTWRITE;
        }
    }
    LSTATUS rc;
    std::string text;
    if (!readFile(file, text)) {
        rc = ERROR_CANTREAD;
    } else {
        Key root;
        bool corrupt;
        parseStore(text, root, corrupt);
        if (corrupt) {
            const std::string bad = file + ".bad";
            // Saves the raw text, not the parsed tree, since the tree lacks the bad lines. This
            // happens before `change` runs, so the copy is made even when the change is then
            // refused. O_NOFOLLOW makes the open fail on a symbolic link instead of truncating its
            // target.
            int fd = open(bad.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd >= 0) {
                (void)fchmod(fd, 0600);
                for (size_t done = 0; done < text.size();) {
                    ssize_t w = write(fd, text.data() + done, text.size() - done);
                    if (w < 0 && errno == EINTR) continue;
                    if (w <= 0) break;
                    done += static_cast<size_t>(w);
                }
                close(fd);
            }
        }
        // The tree was read under the lock, so it includes what other processes wrote before. Any
        // result but ERROR_SUCCESS discards it and leaves the store file untouched.
        rc = change(root);
        if (rc == ERROR_SUCCESS) {
            std::string out = "; NorvaPlus registry store\n";
            writeKey(root, "", out);
            // Both stores hold secrets (the machine store the master-password hash).
            if (!writeFileAtomically(file, out, 0600)) rc = ERROR_CANTWRITE;
        }
    }
    // The lock file stays in place. Were it removed, a process waiting on the old file and one
    // creating a new file could both believe they hold the lock.
    flock(lock, LOCK_UN);
    close(lock);
    return rc;
}

// The caller must hold g_mutex. The handle lives until RegCloseKey, whatever happens to the key it
// names.
HKEY newHandle(Hive hive, Path path) {
    auto* h = new Handle{hive, std::move(path)};
    g_handles.insert(h);
    return reinterpret_cast<HKEY>(h);
}

// The key a handle names, for calls on the handle itself: a predefined root that is absent
// (HKEY_CLASSES_ROOT before any class was written) reads as empty.
LSTATUS keyOf(HKEY key, Key& root, const Path& path, Key*& out) {
    // For an opened handle a missing path means the key was there once, hence ERROR_KEY_DELETED;
    // readHandleKey relies on that difference. `out` is null on both errors.
    out = find(root, path);
    if (out) return ERROR_SUCCESS;
    return isPredefined(key) ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
}

// Follows the registry's size protocol: *size is the buffer's room on entry and the full length on
// return. For six bytes of data, a null buffer gives success and 6, and a four-byte buffer gives
// ERROR_MORE_DATA and 6 with nothing copied.
LSTATUS copyOut(const std::string& bytes, LPBYTE data, LPDWORD size) {
    if (data && !size) return ERROR_INVALID_PARAMETER;
    if (!size) return ERROR_SUCCESS;
    // Saved first because the next statement overwrites the caller's buffer size.
    DWORD have = *size;
    *size = static_cast<DWORD>(bytes.size());
    if (!data) return ERROR_SUCCESS;
    if (have < bytes.size()) return ERROR_MORE_DATA;
    std::memcpy(data, bytes.data(), bytes.size());
    return ERROR_SUCCESS;
}

// *size counts the ending zero on entry but not on return: "Count" needs room for 6 and reports 5.
// When the room is too small *size stays as it was, unlike in copyOut.
LSTATUS copyName(const std::string& n, LPSTR name, LPDWORD size) {
    if (!name || !size) return ERROR_INVALID_PARAMETER;
    if (*size < n.size() + 1) return ERROR_MORE_DATA;
    std::memcpy(name, n.c_str(), n.size() + 1);
    *size = static_cast<DWORD>(n.size());
    return ERROR_SUCCESS;
}

Path joined(Path base, const Path& rest) {
    base.insert(base.end(), rest.begin(), rest.end());
    return base;
}

// Shared by the plain and the tree deletion. Open handles to a deleted key stay valid as handles
// and report ERROR_KEY_DELETED when used.
LSTATUS deleteSubkey(HKEY key, LPCSTR subKey, bool tree) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Hive hive;
    Path path;
    if (!resolveHandle(key, hive, path)) return ERROR_INVALID_HANDLE;
    Path sub = splitPath(subKey);
    // Without a subkey name only the tree form has a meaning, so the plain form must not reach the
    // code that empties the key.
    if (sub.empty() && !tree) return ERROR_INVALID_PARAMETER;
    return changeStore(hive, [&](Key& root) -> LSTATUS {
        Key* base;
        if (LSTATUS rc = keyOf(key, root, path, base)) return rc;
        if (sub.empty()) {  // the tree form on the key itself: empty it
            base->values.clear();
            base->subkeys.clear();
            return ERROR_SUCCESS;
        }
        // All parts but the last lead to the parent; for a one-part name this path is empty and
        // find returns `base`.
        Path parentPath(sub.begin(), sub.end() - 1);
        Key* parent = find(*base, parentPath);
        Key* victim = parent ? parent->child(sub.back()) : nullptr;
        if (!victim) return ERROR_FILE_NOT_FOUND;
        // The plain form refuses a key that still has subkeys; its values do not stand in the way
        // and go with it.
        if (!tree && !victim->subkeys.empty()) return ERROR_ACCESS_DENIED;
        auto& list = parent->subkeys;
        // Found by pointer, as `victim` is already known. Erasing the unique_ptr frees the whole
        // branch and invalidates the iterator, so the loop must stop there.
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == victim) {
                list.erase(it);
                break;
            }
        return ERROR_SUCCESS;
    });
}

// Runs `read` on the key a handle names, under the layer lock. `read` gets null for a
// predefined root that is absent, which reads as empty.
LSTATUS readHandleKey(HKEY key, const std::function<LSTATUS(Key*)>& read) {
    // The mutex is not recursive and is held while `read` runs, so `read` must not call any Reg
    // function.
    std::lock_guard<std::mutex> lock(g_mutex);
    Hive hive;
    Path path;
    if (!resolveHandle(key, hive, path)) return ERROR_INVALID_HANDLE;
    return withStore(hive, [&](Key& root) -> LSTATUS {
        Key* k;
        LSTATUS rc = keyOf(key, root, path, k);
        if (rc == ERROR_KEY_DELETED) return rc;
        return read(rc == ERROR_SUCCESS ? k : nullptr);
    });
}

}  // namespace

std::string userRegistryFile() {
    // The program's own variable names the file itself; the XDG variable names only the folder
    // above "NorvaPlus". Both are looked up on every call, so a change takes effect at once.
    return envOr("NORVA_USER_REGISTRY", envOr("XDG_CONFIG_HOME", homeDir() + "/.config") + "/NorvaPlus/registry");
}

std::string machineRegistryFile() {
    return envOr("NORVA_MACHINE_REGISTRY",
                 envOr("XDG_DATA_HOME", homeDir() + "/.local/share") + "/NorvaPlus/machine-registry");
}

}  // namespace win

using namespace win;

// The unnamed options and access rights are ignored. A null or empty `subKey` opens the same key
// again under a new handle, which needs its own RegCloseKey.
LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM, PHKEY result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::lock_guard<std::mutex> lock(g_mutex);
    Hive hive;
    Path path;
    if (!resolveHandle(key, hive, path)) return ERROR_INVALID_HANDLE;
    Path full = joined(path, splitPath(subKey));
    Path stored;
    LSTATUS rc = withStore(hive, [&](Key& root) -> LSTATUS {
        Key* k = &root;
        for (const auto& c : full) {
            k = k->child(c);
            if (!k) return ERROR_FILE_NOT_FOUND;
            // Collects the names as the store spells them, so the new handle's path does not
            // depend on the caller's use of case.
            stored.push_back(k->name);
        }
        return ERROR_SUCCESS;
    });
    if (rc == ERROR_SUCCESS) *result = newHandle(hive, std::move(stored));
    return rc;
}

LSTATUS RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
    return RegOpenKeyExA(key, subKey, 0, KEY_ALL_ACCESS, result);
}

// Walks the path twice: first read-only, then, if something is missing, again under the file lock
// with creation on. Another process may create the key in between; `created` then stays false and
// the disposition says it was opened.
LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES,
                        PHKEY result, LPDWORD disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::lock_guard<std::mutex> lock(g_mutex);
    Hive hive;
    Path path;
    if (!resolveHandle(key, hive, path)) return ERROR_INVALID_HANDLE;
    Path sub = splitPath(subKey);
    Path stored;
    bool created = false;
    auto walk = [&](Key& root, bool create) -> LSTATUS {
        // The walk can run twice, so names left by the first attempt must go, or the handle's path
        // would hold them double.
        stored.clear();
        Key* k = &root;
        for (size_t i = 0; i < path.size(); ++i) {
            Key* next = k->child(path[i]);
            // The handle's own path is not recreated for an opened key: once deleted it stays
            // deleted. Only below a predefined root, such as the classes path, are missing parts
            // added.
            if (!next && !isPredefined(key)) return ERROR_KEY_DELETED;
            if (!next && !create) return ERROR_FILE_NOT_FOUND;
            k = next ? next : &k->ensureChild(path[i]);
            stored.push_back(k->name);
        }
        for (const auto& c : sub) {
            Key* next = k->child(c);
            if (!next && !create) return ERROR_FILE_NOT_FOUND;
            if (!next) created = true;
            k = next ? next : &k->ensureChild(c);
            stored.push_back(k->name);
        }
        return ERROR_SUCCESS;
    };
    // Opening an existing key must not rewrite the store.
    LSTATUS rc = withStore(hive, [&](Key& root) { return walk(root, false); });
    if (rc == ERROR_FILE_NOT_FOUND) rc = changeStore(hive, [&](Key& root) { return walk(root, true); });
    if (rc != ERROR_SUCCESS) return rc;
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = newHandle(hive, std::move(stored));
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
    return RegCreateKeyExA(key, subKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, result, nullptr);
}

LSTATUS RegCloseKey(HKEY key) {
    if (isPredefined(key)) return ERROR_SUCCESS;
    std::lock_guard<std::mutex> lock(g_mutex);
    auto* h = reinterpret_cast<Handle*>(key);
    // Removing the handle from the set doubles as the validity test, so `delete` is reached only
    // for a registered handle and a second close returns ERROR_INVALID_HANDLE.
    if (!g_handles.erase(h)) return ERROR_INVALID_HANDLE;
    delete h;
    return ERROR_SUCCESS;
}

// Nothing is buffered: a successful change was already synced and renamed into place before its
// call returned, so only the handle is checked.
LSTATUS RegFlushKey(HKEY key) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Hive hive;
    Path path;
    return resolveHandle(key, hive, path) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// A null name asks for the default value, stored under "". The type is filled in before the size
// check, so the caller has it even with ERROR_MORE_DATA.
LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    return readHandleKey(key, [&](Key* k) -> LSTATUS {
        Value* v = k ? k->value(valueName ? valueName : "") : nullptr;
        if (!v) return ERROR_FILE_NOT_FOUND;
        if (type) *type = v->type;
        return copyOut(v->data, data, dataSize);
    });
}

LSTATUS RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
    if (!data && dataSize) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(g_mutex);
    Hive hive;
    Path path;
    if (!resolveHandle(key, hive, path)) return ERROR_INVALID_HANDLE;
    std::string name = valueName ? valueName : "";
    // Copies the bytes as given and adds no terminator to text. Null data with size 0 stores an
    // empty value.
    std::string bytes(reinterpret_cast<const char*>(data), data ? dataSize : 0);
    return changeStore(hive, [&](Key& root) -> LSTATUS {
        Key* k = find(root, path);
        // Only the classes root can be missing while predefined, so its path is created on the
        // first write.
        if (!k && isPredefined(key)) {
            k = &root;
            for (const auto& c : path) k = &k->ensureChild(c);
        }
        if (!k) return ERROR_KEY_DELETED;
        if (Value* v = k->value(name)) {  // the name keeps its first spelling and its place
            v->type = type;
            v->data = bytes;
        } else {
            k->values.push_back(Value{name, type, bytes});
        }
        return ERROR_SUCCESS;
    });
}

LSTATUS RegDeleteValueA(HKEY key, LPCSTR valueName) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Hive hive;
    Path path;
    if (!resolveHandle(key, hive, path)) return ERROR_INVALID_HANDLE;
    std::string name = valueName ? valueName : "";
    // Runs twice: on a plain read to spare the rewrite, and again under the file lock, because
    // another process may have deleted the key or the value in between.
    auto present = [&](Key& root) -> LSTATUS {
        Key* k;
        if (LSTATUS rc = keyOf(key, root, path, k)) return rc;
        return k->value(name) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    };
    // Deleting what is not there must not rewrite the store.
    if (LSTATUS rc = withStore(hive, present)) return rc;
    return changeStore(hive, [&](Key& root) -> LSTATUS {
        if (LSTATUS rc = present(root)) return rc;
        // Cannot be null here, since `present` has just found the same path in the same tree.
        Key* k = find(root, path);
        for (auto it = k->values.begin(); it != k->values.end(); ++it)
            if (equalsNoCase(it->name, name)) {
                k->values.erase(it);
                break;
            }
        return ERROR_SUCCESS;
    });
}

LSTATUS RegDeleteKeyA(HKEY key, LPCSTR subKey) { return deleteSubkey(key, subKey, false); }
LSTATUS RegDeleteTreeA(HKEY key, LPCSTR subKey) { return deleteSubkey(key, subKey, true); }

DWORD SHDeleteKeyA(HKEY key, LPCSTR subKey) {
    // Refuses an empty name, which RegDeleteTreeA would take as an order to empty the key behind
    // the handle.
    if (!subKey || !*subKey) return ERROR_INVALID_PARAMETER;
    return static_cast<DWORD>(deleteSubkey(key, subKey, true));
}

// The index counts in creation order and the store is read again on each call. Deleting value 0
// moves value 1 into its place, so a loop that deletes as it goes must ask for index 0 again or
// run from the end.
LSTATUS RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPDWORD type,
                      LPBYTE data, LPDWORD dataSize) {
    return readHandleKey(key, [&](Key* k) -> LSTATUS {
        if (!k || index >= k->values.size()) return ERROR_NO_MORE_ITEMS;
        const Value& v = k->values[index];
        // The name is copied before the data, so a data buffer that is too small still leaves the
        // name and its length filled in.
        if (LSTATUS rc = copyName(v.name, name, nameSize)) return rc;
        if (type) *type = v.type;
        return copyOut(v.data, data, dataSize);
    });
}

LSTATUS RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPSTR keyClass,
                      LPDWORD classSize, LPFILETIME lastWriteTime) {
    return readHandleKey(key, [&](Key* k) -> LSTATUS {
        if (!k || index >= k->subkeys.size()) return ERROR_NO_MORE_ITEMS;
        if (LSTATUS rc = copyName(k->subkeys[index]->name, name, nameSize)) return rc;
        // Key classes and write times are not stored, so the class reads as empty and the time as
        // zero.
        if (keyClass && classSize && *classSize) keyClass[0] = '\0';
        if (classSize) *classSize = 0;
        if (lastWriteTime) *lastWriteTime = FILETIME{0, 0};
        return ERROR_SUCCESS;
    });
}

LSTATUS RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classSize, LPDWORD, LPDWORD subKeys,
                         LPDWORD maxSubKeyLen, LPDWORD maxClassLen, LPDWORD values, LPDWORD maxValueNameLen,
                         LPDWORD maxValueLen, LPDWORD securityDescriptor, LPFILETIME lastWriteTime) {
    return readHandleKey(key, [&](Key* k) -> LSTATUS {
        // Stands in for an absent predefined root, so that the counts and maxima come out as 0
        // instead of an error.
        Key empty;
        if (!k) k = &empty;
        DWORD maxSub = 0, maxName = 0, maxData = 0;
        // Name lengths leave out the ending zero, so a buffer for RegEnumKeyExA or RegEnumValueA
        // needs one byte more. Data lengths are full: a dword "Count" and the text "text" with its
        // zero give a longest name of 5 or more and a longest data of 5.
        for (const auto& s : k->subkeys) maxSub = std::max<DWORD>(maxSub, static_cast<DWORD>(s->name.size()));
        for (const auto& v : k->values) {
            maxName = std::max<DWORD>(maxName, static_cast<DWORD>(v.name.size()));
            maxData = std::max<DWORD>(maxData, static_cast<DWORD>(v.data.size()));
        }
        if (keyClass && classSize && *classSize) keyClass[0] = '\0';
        if (classSize) *classSize = 0;
        if (subKeys) *subKeys = static_cast<DWORD>(k->subkeys.size());
        if (maxSubKeyLen) *maxSubKeyLen = maxSub;
        if (maxClassLen) *maxClassLen = 0;
        if (values) *values = static_cast<DWORD>(k->values.size());
        if (maxValueNameLen) *maxValueNameLen = maxName;
        if (maxValueLen) *maxValueLen = maxData;
        if (securityDescriptor) *securityDescriptor = 0;
        if (lastWriteTime) *lastWriteTime = FILETIME{0, 0};
        return ERROR_SUCCESS;
    });
}
