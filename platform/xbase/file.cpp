// File: positioned I/O and open-file-description locks on Linux, with every write and
// truncate offered to the active journal before it reaches the disk.
#include "platform/xbase/file.h"

#include "platform/xbase/journal.h"
#include "platform/xbase/xbase.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace xbase {

namespace {
std::atomic<CrashHook> g_crashHook{nullptr};

int lockOp(int fd, short type, uint64_t offset, uint64_t len, int cmd = F_OFD_SETLK) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(offset);
    fl.l_len = off_t(len);
    fl.l_pid = 0;
    for (;;) {
        if (fcntl(fd, cmd, &fl) == 0) return 0;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EACCES) return r4locked;
        return e4lock;
    }
}
}  // namespace

void setCrashHook(CrashHook hook) { g_crashHook.store(hook); }

void crashPoint(const char* step) {
    if (CrashHook hook = g_crashHook.load()) hook(step);
}

File::~File() { close(); }

File::File(File&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_readOnly(other.m_readOnly),
      m_path(std::move(other.m_path)),
      m_io(other.m_io) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
        m_readOnly = other.m_readOnly;
        m_path = std::move(other.m_path);
        m_io = other.m_io;
    }
    return *this;
}

int File::open(IoContext* io, const std::string& nativePath, bool readOnly) {
    close();
    int fd = ::open(nativePath.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) return e4open;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return e4open;
    }
    m_fd = fd;
    m_readOnly = readOnly;
    m_path = nativePath;
    m_io = io;
    return 0;
}

int File::create(IoContext* io, const std::string& nativePath, bool replace) {
    close();
    int flags = O_RDWR | O_CREAT | O_CLOEXEC | (replace ? O_TRUNC : O_EXCL);
    int fd = ::open(nativePath.c_str(), flags, 0666);
    if (fd < 0) return (errno == EEXIST) ? int(r4noCreate) : int(e4create);
    m_fd = fd;
    m_readOnly = false;
    m_path = nativePath;
    m_io = io;
    return 0;
}

void File::close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

int File::readSome(uint64_t offset, void* buf, size_t len, size_t& got) const {
    got = 0;
    auto* p = static_cast<char*>(buf);
    while (got < len) {
        ssize_t n = ::pread(m_fd, p + got, len - got, off_t(offset + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return e4read;
        }
        if (n == 0) break;
        got += size_t(n);
    }
    return 0;
}

int File::read(uint64_t offset, void* buf, size_t len) const {
    size_t got = 0;
    int rc = readSome(offset, buf, len, got);
    if (rc != 0) return rc;
    return got == len ? 0 : e4read;
}

int File::write(uint64_t offset, const void* buf, size_t len) {
    if (m_fd < 0 || m_readOnly) return e4write;
    if (m_io && m_io->journal) {
        int rc = m_io->journal->beforeWrite(*this, offset, len);
        if (rc != 0) return rc;
    }
    int rc = writeUnjournaled(offset, buf, len);
    if (rc == 0 && m_io && m_io->journal) crashPoint("data.write");
    return rc;
}

int File::writeUnjournaled(uint64_t offset, const void* buf, size_t len) {
    if (m_fd < 0 || m_readOnly) return e4write;
    const auto* p = static_cast<const char*>(buf);
    size_t done = 0;
    while (done < len) {
        ssize_t n = ::pwrite(m_fd, p + done, len - done, off_t(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return e4write;
        }
        done += size_t(n);
    }
    crashPoint("write");
    return 0;
}

int File::truncate(uint64_t size) {
    if (m_fd < 0 || m_readOnly) return e4write;
    if (m_io && m_io->journal) {
        int rc = m_io->journal->beforeTruncate(*this, size);
        if (rc != 0) return rc;
    }
    while (::ftruncate(m_fd, off_t(size)) != 0) {
        if (errno != EINTR) return e4write;
    }
    return 0;
}

int File::sync() {
    if (m_fd < 0) return e4write;
    return ::fdatasync(m_fd) == 0 ? 0 : e4write;
}

int64_t File::size() const {
    struct stat st {};
    if (m_fd < 0 || fstat(m_fd, &st) != 0) return -1;
    return int64_t(st.st_size);
}

int File::lock(uint64_t offset, uint64_t len, bool exclusive) {
    if (m_fd < 0) return e4lock;
    // A read-only descriptor cannot hold a write lock; it still takes part as a reader.
    short type = (exclusive && !m_readOnly) ? F_WRLCK : F_RDLCK;
    return lockOp(m_fd, type, offset, len);
}

int File::lockWait(uint64_t offset, uint64_t len) {
    if (m_fd < 0) return e4lock;
    return lockOp(m_fd, m_readOnly ? F_RDLCK : F_WRLCK, offset, len, F_OFD_SETLKW);
}

int File::unlock(uint64_t offset, uint64_t len) {
    if (m_fd < 0) return e4unlock;
    return lockOp(m_fd, F_UNLCK, offset, len) == 0 ? 0 : e4unlock;
}

int File::lockable(uint64_t offset, uint64_t len) const {
    if (m_fd < 0) return 0;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(offset);
    fl.l_len = off_t(len);
    if (fcntl(m_fd, F_OFD_GETLK, &fl) != 0) return 0;
    return fl.l_type == F_UNLCK ? 1 : 0;
}

}  // namespace xbase
