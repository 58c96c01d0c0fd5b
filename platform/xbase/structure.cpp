// Creating tables and changing their structure (d4create, d4modifyStructure, d4fieldInfo).
// A restructure builds the new table beside the old one, then copies it over the old files
// inside a transaction, so a crash leaves either the old table or the new one.
#include "platform/xbase/data4.h"

#include "platform/win/clock.h"
#include "platform/win/paths.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace xbase;

namespace {

std::vector<FieldSpec> specsOf(const FIELD4INFO* fields) {
    std::vector<FieldSpec> specs;
    for (const FIELD4INFO* f = fields; f && f->name; ++f)
        specs.push_back({f->name, char(f->type), int(f->len), int(f->dec)});
    return specs;
}

std::string memoPathFor(const std::string& dbfPath) {
    fs::path p(dbfPath);
    return win::toNativePath((p.parent_path() / (p.stem().string() + ".dbt")).string());
}

std::vector<uint8_t> headerFor(const Layout& layout, uint32_t count) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return encodeHeader(layout, count, now.wYear, now.wMonth, now.wDay);
}

// Writes an empty table (and memo file) at `path`; the memo file names `tableName` (the
// file's own name when empty). Returns 0, r4noCreate or e4create.
int writeEmptyTable(const std::string& path, const Layout& layout, bool replace, const std::string& tableName = {}) {
    File f;
    int rc = f.create(nullptr, path, replace);
    if (rc != 0) return rc;
    std::vector<uint8_t> h = headerFor(layout, 0);
    h.push_back(kEofMarker);
    if (f.write(0, h.data(), h.size()) != 0) return e4create;
    if (layout.hasMemo()) {
        rc = MemoFile::create(memoPathFor(path), tableName.empty() ? fs::path(path).stem().string() : tableName, true);
        if (rc != 0) return e4create;
    }
    return 0;
}

int buildSideIndex(CODE4* c4, const std::string& dbf, const std::string& mdx, const std::string& dbt,
                   const std::string& tableName, const TAG4INFO* tags);

// A create's claim on a table's name, across stations: an exclusive lock on "<name>.new.lck"
// beside the table, the name folded to lower case as the program's names are matched. The
// lock goes with its holder (a crash included) and with the power; the holder removes the
// file as it lets go, and a taker that finds the file it locked gone or replaced takes the
// new one, so that no two hold the name at once.
class NameLock {
public:
    ~NameLock() { release(); }
    // 0; r4locked when another create held the name past `waitMillis`; e4create when the
    // lock file cannot be made or opened.
    int take(const std::string& dir, const std::string& stem, uint64_t waitMillis) {
        std::string name = stem;
        for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        m_path = (fs::path(dir) / (name + ".new.lck")).string();
        for (int tries = 0; tries < 64; ++tries) {
            File f;
            if (f.open(nullptr, m_path, false) != 0) {
                const int rc = f.create(nullptr, m_path, false);
                if (rc == r4noCreate) continue;  // made meanwhile by another taker
                if (rc != 0) return e4create;
            }
            if (int rc = f.lockWait(0, 1, waitMillis); rc != 0) return rc == r4locked ? rc : int(e4create);
            struct stat held {}, named {};
            if (::fstat(f.fd(), &held) == 0 && ::stat(m_path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
                held.st_ino == named.st_ino) {
                m_file = std::move(f);
                return 0;
            }
        }
        return e4create;
    }
    void release() {
        if (!m_file.isOpen()) return;
        ::unlink(m_path.c_str());  // before the lock goes: a waiter on this file then sees it gone
        m_file.close();
    }

private:
    File m_file;
    std::string m_path;
};

// How long a create waits for another create of the same name: that one holds it only
// while it writes and syncs an empty table.
constexpr uint64_t kNameWaitMillis = 10'000;

// The file's identity, or 0 when it is not there.
ino_t inodeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Removes `path` only while it is still the file `ino` this create made.
void unlinkIfOurs(const std::string& path, ino_t ino) {
    if (ino != 0 && inodeOf(path) == ino) ::unlink(path.c_str());
}

bool inUseElsewhere(const std::string& path) {
    File f;
    if (f.open(nullptr, path, true) != 0) return false;
    return !f.lockable(lockrange::kOpen, 1);
}

std::string trimmedText(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
    return std::string(s);
}

}  // namespace

DATA4* d4create(CODE4* c4, const char* name, const FIELD4INFO* fields, const TAG4INFO* tags) {
    Connection* conn = connectionOf(c4);
    if (!conn || !name) return nullptr;
    ApiLock lock(c4);
    if (c4->errorCode < 0) return nullptr;
    std::string path = nativePath(name, "dbf");
    Layout layout;
    int rc = buildLayout(specsOf(fields), layout);
    if (rc != 0) {
        conn->error(rc, "invalid field list for " + path);
        return nullptr;
    }
    if (path.empty()) {  // a drive or share with no folder
        conn->error(e4create, std::string("cannot create ") + name);
        return nullptr;
    }
    // One create of a name at a time, across stations: two at once would put their memo files
    // and indexes over each other's. The name is looked up again under the lock, as another
    // station may have made it meanwhile, in another case.
    const fs::path dir = fs::path(path).parent_path().empty() ? fs::path(".") : fs::path(path).parent_path();
    const std::string dirName = dir.string();
    NameLock claim;
    rc = claim.take(dirName, fs::path(path).stem().string(), kNameWaitMillis);
    if (rc != 0) {
        conn->error(e4create, rc == r4locked ? path + " is being created by another program" : "cannot create " + path);
        return nullptr;
    }
    path = nativePath(name, "dbf");
    auto exists = [&]() -> DATA4* {
        if (c4->errCreate)
            conn->error(e4create, path + " exists");
        else
            c4->errorCode = r4noCreate;
        return nullptr;
    };
    if (access(path.c_str(), F_OK) == 0) {
        if (c4->safety) return exists();
        if (inUseElsewhere(path)) {
            conn->error(e4create, path + " is open and cannot be replaced");
            return nullptr;
        }
    }
    // The table is made whole under names that are no table's ("<name>.new.tmp" and its
    // companions "<name>.new.dbt", "<name>.new.mdx"), synced, then put in place: its index and
    // memo file first, the .dbf last, so that a power cut leaves either no new table or a whole
    // one. Under the name's lock, files of those names are a dead create's leftovers and go.
    const std::string stem = fs::path(path).stem().string();
    std::string tmpDbf, tmpDbt, tmpMdx;
    auto tempNames = [&] {
        tmpDbf = win::toNativePath((dir / (stem + ".new.tmp")).string());
        tmpDbt = memoPathFor(tmpDbf);
        tmpMdx = win::toNativePath((dir / (stem + ".new.mdx")).string());
    };
    const std::string dbt = memoPathFor(path);
    const std::string mdx = win::toNativePath((dir / (stem + ".mdx")).string());
    const bool indexed = tags && tags->name;
    auto removeTemps = [&] {
        ::unlink(tmpDbf.c_str());
        ::unlink(tmpDbt.c_str());
        ::unlink(tmpMdx.c_str());
    };
    auto fail = [&](int code, const std::string& what) {
        removeTemps();
        conn->error(code, what);
        return nullptr;
    };
    tempNames();
    removeTemps();
    tempNames();  // the names as the engine finds them now, a leftover in another case gone
    rc = writeEmptyTable(tmpDbf, layout, true, indexed ? std::string() : stem);
    if (rc == 0 && indexed) {
        rc = buildSideIndex(c4, tmpDbf, tmpMdx, layout.hasMemo() ? tmpDbt : std::string(), stem, tags);
        if (rc != 0) return fail(rc < 0 ? rc : int(e4index), "cannot create the index of " + path);
    }
    auto syncFile = [](const std::string& p) {
        File f;
        int r = f.open(nullptr, p, false);
        return r == 0 ? f.sync() : r;
    };
    if (rc == 0) rc = syncFile(tmpDbf);
    if (rc == 0 && layout.hasMemo()) rc = syncFile(tmpDbt);
    if (rc != 0) return fail(e4create, "cannot create " + path);

    // A table replaced goes first, and for good, so that its .dbf never meets the new files.
    if (!c4->safety && ::access(path.c_str(), F_OK) == 0) {
        if (::unlink(path.c_str()) != 0 || syncDirectory(dirName) != 0) return fail(e4create, "cannot replace " + path);
    }
    // What this create put in place, by identity: a failure takes back only those.
    ino_t placedDbt = 0, placedMdx = 0, placedDbf = 0;
    auto place = [](const std::string& from, const std::string& to, ino_t& placed) {
        const ino_t ino = inodeOf(from);
        if (::rename(from.c_str(), to.c_str()) != 0) return int(e4rename);
        placed = ino;
        return 0;
    };
    auto unplace = [&] {
        unlinkIfOurs(dbt, placedDbt);
        unlinkIfOurs(mdx, placedMdx);
        unlinkIfOurs(path, placedDbf);
    };
    if (layout.hasMemo()) rc = place(tmpDbt, dbt, placedDbt);
    if (indexed && rc == 0) rc = place(tmpMdx, mdx, placedMdx);
    // The companions' names are on the disk before the .dbf's.
    if (rc == 0) rc = syncDirectory(dirName);
    if (rc == 0) {
        // A safe create never replaces a table made meanwhile (by a program that takes no
        // name lock).
        const ino_t ino = inodeOf(tmpDbf);
        int r = c4->safety ? ::renameat2(AT_FDCWD, tmpDbf.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) : -1;
        if (c4->safety && r != 0 && errno == EEXIST) {
            unplace();
            removeTemps();
            return exists();
        }
        if (r != 0 && (!c4->safety || errno == EINVAL || errno == ENOSYS)) r = ::rename(tmpDbf.c_str(), path.c_str());
        if (r == 0) placedDbf = ino;
        rc = r == 0 ? 0 : int(e4rename);
    }
    if (rc == 0) rc = syncDirectory(dirName);
    if (rc != 0) {
        unplace();
        return fail(e4create, "cannot create " + path);
    }
    DATA4* d = openData(c4, path);
    if (!d) return nullptr;
    if (indexed) {
        IndexProvider* p = indexProvider();
        rc = !p ? int(e4index) : c4->autoOpen ? 0 : p->openProduction(d);
        if (rc != 0) {
            closeData(d);
            conn->error(rc < 0 ? rc : int(e4index), "cannot open the index of " + path);
            return nullptr;
        }
        p->keepUniqueModes(d, tags);
    }
    return d;
}

FIELD4INFO* d4fieldInfo(DATA4* d) {
    if (!d) return nullptr;
    ApiLock lock(d);
    const Layout& layout = d->table->layout();
    size_t n = layout.fields.size();
    size_t bytes = (n + 1) * sizeof(FIELD4INFO) + n * (kMaxNameLen + 1);
    auto* info = static_cast<FIELD4INFO*>(std::calloc(1, bytes));
    if (!info) return nullptr;
    char* names = reinterpret_cast<char*>(info + n + 1);
    for (size_t i = 0; i < n; ++i) {
        const FieldDesc& f = layout.fields[i];
        char* nm = names + i * (kMaxNameLen + 1);
        std::strncpy(nm, f.name.c_str(), kMaxNameLen);
        info[i] = {nm, f.type, unsigned(f.len), unsigned(f.dec), 0};
    }
    return info;
}

void u4free(void* p) { std::free(p); }

namespace {

// One record of the old layout as the values of the new one.
struct Converter {
    const Layout& from;
    const Layout& to;
    TableFile& src;
    MemoFile* dstMemo;
    std::vector<int> map;  // new field -> old field, -1 when new

    Converter(const Layout& f, const Layout& t, TableFile& s, MemoFile* m) : from(f), to(t), src(s), dstMemo(m) {
        for (const FieldDesc& nf : to.fields) map.push_back(from.fieldIndex(nf.name));
    }

    int convert(const char* in, std::string& out) {
        out.assign(size_t(to.recordLen), ' ');
        out[0] = in[0];
        for (size_t i = 0; i < to.fields.size(); ++i) {
            if (map[i] < 0) continue;
            const FieldDesc& nf = to.fields[i];
            const FieldDesc& of = from.fields[size_t(map[i])];
            std::string_view old(in + of.offset, size_t(of.len));
            char* dst = out.data() + nf.offset;
            std::string text;
            if (of.isMemo()) {
                int rc = src.readMemo(old, text);
                if (rc != 0) return rc;
            } else {
                text.assign(old);
            }
            if (nf.isMemo()) {
                std::string content = of.isMemo() ? text : trimmedText(text);
                uint32_t block = 0;
                if (!content.empty()) {
                    int rc = dstMemo->append(content, block);
                    if (rc != 0) return rc;
                }
                MemoFile::setField(dst, block);
            } else if (nf.type == 'N' || nf.type == 'F') {
                std::string t = trimmedText(text);
                if (t.empty()) continue;
                if ((of.type == 'N' || of.type == 'F') && of.len == nf.len && of.dec == nf.dec) {
                    std::memcpy(dst, old.data(), size_t(nf.len));
                    continue;
                }
                (void)formatNumeric(std::strtod(t.c_str(), nullptr), nf.len, nf.dec, dst);
            } else {
                if (of.type == 'N' || of.type == 'F' || of.isMemo()) text = trimmedText(text);
                size_t n = std::min(text.size(), size_t(nf.len));
                std::memcpy(dst, text.data(), n);
            }
        }
        return 0;
    }
};

// Builds the production index of the new table beside it (`dbf`), named for the table it
// will replace (`tableName`), so that it goes in with the table in one transaction.
int buildSideIndex(CODE4* c4, const std::string& dbf, const std::string& mdx, const std::string& dbt,
                   const std::string& tableName, const TAG4INFO* tags) {
    IndexProvider* p = indexProvider();
    if (!p) return e4index;
    DATA4* side = openData(c4, dbf);
    if (!side) return c4->errorCode < 0 ? c4->errorCode : int(e4open);
    int rc = p->createIndex(side, nullptr, tags);
    if (int r = closeData(side); rc == 0) rc = r;
    File f;
    if (rc == 0) rc = f.open(nullptr, mdx, false);
    char name[16] = {};
    std::memcpy(name, tableName.data(), std::min<size_t>(tableName.size(), sizeof name));
    if (rc == 0) rc = f.write(4, name, sizeof name);
    if (rc == 0) rc = f.sync();
    // The memo file was named for the table beside, which could then open it.
    if (rc == 0 && !dbt.empty()) {
        File m;
        char memoName[8] = {};
        for (size_t i = 0; i < tableName.size() && i < sizeof memoName; ++i)
            memoName[i] = char(std::toupper(static_cast<unsigned char>(tableName[i])));
        rc = m.open(nullptr, dbt, false);
        if (rc == 0) rc = m.write(memo::kName, memoName, sizeof memoName);
        if (rc == 0) rc = m.sync();
    }
    return rc;
}

// Copies `from` over `to` (same inode kept), inside the connection's transaction.
int copyOver(const std::string& from, File& to) {
    File src;
    if (src.open(nullptr, from, true) != 0) return e4open;
    int64_t size = src.size();
    std::vector<char> buf(1 << 20);
    for (int64_t pos = 0; pos < size; pos += int64_t(buf.size())) {
        size_t n = size_t(std::min<int64_t>(int64_t(buf.size()), size - pos));
        if (src.read(uint64_t(pos), buf.data(), n) != 0) return e4read;
        int rc = to.write(uint64_t(pos), buf.data(), n);
        if (rc != 0) return rc;
    }
    return to.truncate(uint64_t(size));
}

}  // namespace

DATA4* d4modifyStructure(DATA4* d, const FIELD4INFO* fields, const TAG4INFO* tags) {
    if (!d) return nullptr;
    ApiLock lock(d);
    Connection* conn = d->conn;
    CODE4* c4 = d->c4;
    if (c4->errorCode < 0) return nullptr;
    TableFile& t = *d->table;
    auto refuse = [&](int code, const std::string& why) -> DATA4* {
        conn->error(code, "cannot restructure " + t.path() + ": " + why);
        return nullptr;
    };
    if (conn->inTransaction()) return refuse(e4trans, "a transaction is open");
    if (t.readOnly()) return refuse(e4write, "it is open read-only");
    if (t.handleCount != 1) return refuse(e4struct, "it is open through another handle");
    if (flushData(d) != 0) return nullptr;
    if (int r = t.writeBehind(); r != 0) return refuse(r, "buffered records could not be written");
    // Nobody else may have the table open while its files are rewritten.
    if (t.dbf().lock(lockrange::kOpen, 1, true) != 0) return refuse(e4lock, "another program has it open");
    auto shareAgain = [&] { (void)t.dbf().lock(lockrange::kOpen, 1, false); };
    Layout layout;
    int rc = buildLayout(specsOf(fields), layout);
    if (rc != 0) {
        shareAgain();
        return refuse(rc, "invalid field list");
    }
    layout.language = t.layout().language;
    (void)t.refreshHeader();
    const long count = t.cachedCount();

    fs::path base = fs::path(t.path()).parent_path() / (t.baseName() + "_xbnew");
    std::string newDbf = base.string() + ".dbf";
    std::string newDbt = base.string() + ".dbt";
    std::string newMdx = base.string() + ".mdx";
    const bool indexed = tags && tags->name;
    auto cleanup = [&] {
        ::unlink(newDbf.c_str());
        ::unlink(newDbt.c_str());
        ::unlink(newMdx.c_str());
    };
    rc = writeEmptyTable(newDbf, layout, true, indexed ? std::string() : t.baseName());
    File out;
    MemoFile outMemo;
    if (rc == 0) rc = out.open(nullptr, newDbf, false);
    if (rc == 0 && layout.hasMemo()) rc = outMemo.open(nullptr, newDbt, false, false);
    if (rc == 0) {
        Converter conv(t.layout(), layout, t, outMemo.isOpen() ? &outMemo : nullptr);
        std::string in, rec;
        uint64_t pos = uint64_t(layout.headerLen);
        for (long r = 1; rc == 0 && r <= count; ++r) {
            rc = t.readRecord(r, in);
            if (rc == 0) rc = conv.convert(in.data(), rec);
            if (rc == 0) rc = out.write(pos, rec.data(), rec.size());
            pos += rec.size();
        }
        std::vector<uint8_t> h = headerFor(layout, uint32_t(count));
        uint8_t eof = kEofMarker;
        if (rc == 0) rc = out.write(0, h.data(), h.size());
        if (rc == 0) rc = out.write(pos, &eof, 1);
        if (rc == 0) rc = out.sync();
        if (rc == 0 && outMemo.isOpen()) rc = outMemo.file().sync();
    }
    out.close();
    outMemo.close();
    // The new index too is made beside the table and goes in with it: a restructure that
    // fails leaves the old table with its old index.
    if (rc == 0 && indexed)
        rc = buildSideIndex(c4, newDbf, newMdx, layout.hasMemo() ? newDbt : std::string(), t.baseName(), tags);
    if (rc != 0) {
        cleanup();
        shareAgain();
        return refuse(rc, "the new table could not be written");
    }

    // Copy the new files over the old ones as one transaction.
    std::string oldPath = t.path();
    std::string memoPath = memoPathFor(oldPath);
    const std::string mdxPath = win::toNativePath((fs::path(t.dir()) / (t.baseName() + ".mdx")).string());
    File oldMdx;
    bool mdxPlaced = false;
    {
        Connection::Internal tx(*conn);
        rc = t.markWritten();
        if (rc == 0) rc = copyOver(newDbf, t.dbf());
        t.dropReadAhead();  // the whole file changed underneath what the table keeps
        if (rc == 0 && layout.hasMemo()) {
            if (MemoFile* m = t.memoFile()) {
                rc = copyOver(newDbt, m->file());
            } else {
                // The table had no memo file: the new one is put in place whole.
                ::unlink(memoPath.c_str());
                rc = ::rename(newDbt.c_str(), memoPath.c_str()) == 0 ? 0 : int(e4rename);
            }
        }
        if (rc == 0 && indexed) {
            if (::access(mdxPath.c_str(), F_OK) == 0) {
                rc = oldMdx.open(&conn->io, mdxPath, false);
                if (rc == 0) rc = copyOver(newMdx, oldMdx);
            } else {
                rc = ::rename(newMdx.c_str(), mdxPath.c_str()) == 0 ? 0 : int(e4rename);
                mdxPlaced = rc == 0;
            }
        }
        rc = tx.finish(rc);
    }
    oldMdx.close();
    cleanup();
    if (rc != 0) {
        if (mdxPlaced) ::unlink(mdxPath.c_str());
        shareAgain();
        return refuse(rc, "the table could not be rewritten");
    }
    closeData(d);
    DATA4* fresh = openData(c4, oldPath);
    if (fresh && indexed && !fresh->table->layout().mdxFlag) {
        IndexProvider* p = indexProvider();
        rc = p ? p->createIndex(fresh, nullptr, tags) : int(e4index);
        if (rc != 0) conn->error(rc < 0 ? rc : int(e4index), "cannot create the index of " + oldPath);
    }
    return fresh;
}
