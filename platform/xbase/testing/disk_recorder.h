// The power-cut fixture for tests: records every write, cut and sync the engine makes in one
// folder, and the names that come and go in it, then builds the images a power cut may leave
// at any point: a disk keeps what was synced and may lose, reorder or tear (at 512-byte
// sectors) every write since, and a name made or changed since the folder's last sync may be
// lost. Files are told apart by inode, so a rename carries its bytes. Header only.
#pragma once

#include "platform/xbase/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace xbase_power {

constexpr uint64_t kSector = 512;

// What a power cut left in the folder: each name and its bytes.
using Image = std::map<std::string, std::string>;

class DiskRecorder final : public xbase::DiskRecorder {
public:
    enum class Kind { write, cut, sync, dirSync, name, gone };
    struct Event {
        Kind kind;
        int file = -1;        // the recorder's number of the file (write, cut, sync, name)
        uint64_t at = 0;      // write: offset; cut: size
        std::string bytes;    // write
        std::string name;     // name, gone
    };

    // Starts recording `dir`: what it holds now counts as synced.
    explicit DiskRecorder(std::string dir) : m_dir(std::move(dir)) {
        struct stat st {};
        if (::stat(m_dir.c_str(), &st) == 0) m_dirIno = uint64_t(st.st_ino);
        for (auto& [name, ino] : listing()) {
            int id = fileOf(ino, true);
            m_baseNames[name] = id;
            m_names[name] = id;
            std::ifstream in(m_dir + "/" + name, std::ios::binary);
            m_base[size_t(id)] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        xbase::setDiskRecorder(this);
    }
    ~DiskRecorder() override { stop(); }
    DiskRecorder(const DiskRecorder&) = delete;
    DiskRecorder& operator=(const DiskRecorder&) = delete;

    void stop() {
        xbase::setDiskRecorder(nullptr);
        std::lock_guard<std::mutex> g(m_m);
        scanNames();
    }

    // The control: syncs of files whose name ends so count as never made.
    void ignoreSyncsOf(std::string suffix) { m_ignored = std::move(suffix); }

    void wrote(int fd, uint64_t offset, const void* data, size_t len) override {
        std::lock_guard<std::mutex> g(m_m);
        scanNames();
        int id = fileOfFd(fd);
        if (id < 0) return;
        m_events.push_back({Kind::write, id, offset, std::string(static_cast<const char*>(data), len), {}});
    }
    void cut(int fd, uint64_t size) override {
        std::lock_guard<std::mutex> g(m_m);
        scanNames();
        int id = fileOfFd(fd);
        if (id >= 0) m_events.push_back({Kind::cut, id, size, {}, {}});
    }
    void synced(int fd) override {
        std::lock_guard<std::mutex> g(m_m);
        scanNames();
        struct stat st {};
        if (::fstat(fd, &st) != 0) return;
        if (S_ISDIR(st.st_mode)) {
            if (uint64_t(st.st_ino) == m_dirIno) m_events.push_back({Kind::dirSync, -1, 0, {}, {}});
            return;
        }
        int id = fileOf(uint64_t(st.st_ino), false);
        if (id < 0) return;
        if (!m_ignored.empty() && endsWith(m_pathOf[size_t(id)], m_ignored)) return;
        m_events.push_back({Kind::sync, id, 0, {}, {}});
    }

    const std::vector<Event>& events() const { return m_events; }
    // The events in short, one a line, for a failure's message.
    std::string describe() const {
        static const char* kinds[] = {"write", "cut", "sync", "dirsync", "name", "gone"};
        std::string s;
        for (size_t i = 0; i < m_events.size(); ++i) {
            const Event& e = m_events[i];
            s += std::to_string(i + 1) + " " + kinds[int(e.kind)];
            if (e.file >= 0) s += " " + (e.name.empty() ? m_pathOf[size_t(e.file)] : e.name);
            if (e.kind == Kind::write) s += " @" + std::to_string(e.at) + "+" + std::to_string(e.bytes.size());
            if (e.kind == Kind::cut) s += " to " + std::to_string(e.at);
            s += "\n";
        }
        return s;
    }

    // Crash points: after each write, cut or sync (names go with the next of them), 0 = none.
    std::vector<size_t> points() const {
        std::vector<size_t> p{0};
        for (size_t i = 0; i < m_events.size(); ++i)
            if (m_events[i].kind != Kind::name && m_events[i].kind != Kind::gone) p.push_back(i + 1);
        if (p.back() != m_events.size()) p.push_back(m_events.size());
        return p;
    }

    // The folder as it stood after the first `upTo` events, every write landed.
    Image everythingAt(size_t upTo) const {
        return build(upTo, [](size_t, uint64_t) { return true; }, true);
    }

    // The images a cut after the first `upTo` events may leave, distinct ones only; `seed`
    // picks the random subsets of the unsynced sectors (`randoms` of them).
    std::vector<Image> imagesAt(size_t upTo, unsigned seed, int randoms) const {
        std::vector<Image> out;
        auto add = [&](Image im) {
            if (std::find(out.begin(), out.end(), im) == out.end()) out.push_back(std::move(im));
        };
        const Keep all = [](size_t, uint64_t) { return true; };
        const Keep none = [](size_t, uint64_t) { return false; };
        add(build(upTo, none, false));  // only the synced
        add(build(upTo, all, true));    // everything
        add(build(upTo, all, false));   // every write, the new names lost
        // The last write torn at a sector: its first sectors landed, or its last.
        for (size_t i = upTo; i-- > 0;) {
            if (m_events[i].kind != Kind::write) continue;
            const Event& w = m_events[i];
            const uint64_t first = w.at / kSector, last = (w.at + w.bytes.size() - 1) / kSector;
            if (first == last) break;
            const uint64_t mid = first + (last - first + 1) / 2;
            add(build(upTo, [i, mid](size_t e, uint64_t s) { return e != i || s < mid; }, true));
            add(build(upTo, [i, mid](size_t e, uint64_t s) { return e != i || s >= mid; }, true));
            break;
        }
        std::mt19937 rng(seed);
        for (int r = 0; r < randoms; ++r) {
            std::map<std::pair<size_t, uint64_t>, bool> coin;
            const unsigned salt = rng();
            Keep keep = [&coin, salt](size_t e, uint64_t s) {
                auto [it, added] = coin.try_emplace({e, s}, false);
                if (added) it->second = (std::hash<uint64_t>()(e * 1000003u + s * 7919u + salt) >> 7) % 2 == 0;
                return it->second;
            };
            add(build(upTo, keep, rng() % 2 == 0));
        }
        return out;
    }

    // Writes an image into `dir` (made empty first).
    static void materialize(const Image& image, const std::string& dir) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        std::filesystem::create_directories(dir, ec);
        for (const auto& [name, bytes] : image) {
            std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), std::streamsize(bytes.size()));
        }
    }

private:
    // Whether the sector `s` of the unsynced write `e` (an event index) landed; a cut is
    // asked for sector 0 of its event.
    using Keep = std::function<bool(size_t, uint64_t)>;

    static bool endsWith(const std::string& s, const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    }

    // The folder's regular files, by name.
    std::map<std::string, uint64_t> listing() const {
        std::map<std::string, uint64_t> names;
        DIR* d = ::opendir(m_dir.c_str());
        if (!d) return names;
        while (dirent* e = ::readdir(d)) {
            struct stat st {};
            std::string n = e->d_name;
            if (::fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
                names[n] = uint64_t(st.st_ino);
        }
        ::closedir(d);
        return names;
    }

    int fileOf(uint64_t ino, bool make) {
        auto it = m_live.find(ino);
        if (it != m_live.end()) return it->second;
        if (!make) return -1;
        int id = int(m_base.size());
        m_base.emplace_back();
        m_pathOf.emplace_back();
        m_live[ino] = id;
        return id;
    }
    int fileOfFd(int fd) {
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
        return fileOf(uint64_t(st.st_ino), false);
    }

    // Names made, renamed or removed since the last look become events, in that order.
    void scanNames() {
        std::map<std::string, uint64_t> now = listing();
        for (auto it = m_names.begin(); it != m_names.end();) {
            auto n = now.find(it->first);
            bool same = n != now.end() && m_live.count(n->second) && m_live[n->second] == it->second;
            if (same) {
                ++it;
                continue;
            }
            m_events.push_back({Kind::gone, it->second, 0, {}, it->first});
            it = m_names.erase(it);
        }
        // An inode no name holds any more is gone; a new file with its number is another.
        std::set<int> named;
        for (auto& [name, id] : m_names) named.insert(id);
        for (auto& [name, ino] : now) {
            if (m_names.count(name)) continue;
            auto live = m_live.find(ino);
            int id = live != m_live.end() ? live->second : fileOf(ino, true);
            m_names[name] = id;
            m_pathOf[size_t(id)] = name;
            m_events.push_back({Kind::name, id, 0, {}, name});
        }
        for (auto it = m_live.begin(); it != m_live.end();) {
            bool held = false;
            for (auto& [name, id] : m_names) held = held || id == it->second;
            it = held ? std::next(it) : m_live.erase(it);
        }
        for (auto& [name, id] : m_names) m_pathOf[size_t(id)] = name;
    }

    Image build(size_t upTo, const Keep& keep, bool newNames) const {
        std::vector<size_t> lastSync(m_base.size(), 0);  // events before it are durable
        size_t lastDirSync = 0;
        for (size_t i = 0; i < upTo; ++i) {
            if (m_events[i].kind == Kind::sync) lastSync[size_t(m_events[i].file)] = i + 1;
            if (m_events[i].kind == Kind::dirSync) lastDirSync = i + 1;
        }
        std::vector<std::string> bytes = m_base;
        for (size_t i = 0; i < upTo; ++i) {
            const Event& e = m_events[i];
            if (e.kind != Kind::write && e.kind != Kind::cut) continue;
            std::string& b = bytes[size_t(e.file)];
            const bool durable = i < lastSync[size_t(e.file)];
            if (e.kind == Kind::cut) {
                if (durable || keep(i, 0)) b.resize(size_t(e.at));
                continue;
            }
            // A write lands sector by sector.
            const uint64_t end = e.at + e.bytes.size();
            for (uint64_t s = e.at / kSector; s * kSector < end; ++s) {
                if (!durable && !keep(i, s)) continue;
                const uint64_t from = std::max(e.at, s * kSector), to = std::min(end, (s + 1) * kSector);
                if (b.size() < to) b.resize(size_t(to), '\0');
                std::copy(e.bytes.begin() + long(from - e.at), e.bytes.begin() + long(to - e.at), b.begin() + long(from));
            }
        }
        std::map<std::string, int> names = m_baseNames;
        for (size_t i = 0; i < upTo; ++i) {
            const Event& e = m_events[i];
            if (e.kind != Kind::name && e.kind != Kind::gone) continue;
            if (i >= lastDirSync && !(newNames && keep(i, 0))) continue;
            if (e.kind == Kind::name) names[e.name] = e.file;
            else names.erase(e.name);
        }
        Image im;
        for (auto& [name, id] : names) im[name] = bytes[size_t(id)];
        return im;
    }

    std::string m_dir;
    uint64_t m_dirIno = 0;
    std::string m_ignored;
    std::mutex m_m;
    std::vector<std::string> m_base;    // by file: its bytes when recording began (new: empty)
    std::vector<std::string> m_pathOf;  // by file: its last name
    std::map<std::string, int> m_baseNames, m_names;
    std::map<uint64_t, int> m_live;  // inode -> file, while a name holds it
    std::vector<Event> m_events;
};

}  // namespace xbase_power
