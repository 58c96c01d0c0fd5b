// The hand-over of a second start's document: see hand_over.h.
#include "programs/docviewer/hand_over.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace docviewer {

namespace {

// First bytes of each message. After them come the argument count, each argument and the password,
// with a length before each text: one argument "a.pdf" and the password "xy" give the magic, then
// "1\n", "5\na.pdf" and "2\nxy".
constexpr char kMagic[] = "norva-docviewer 1\n";
constexpr char kSocketName[] = "viewer";
// sun_path holds 108 bytes with its terminator.
constexpr size_t kMaxSocketPath = 100;

// The length counts bytes, so a field may hold newlines or be empty ("0\n") and needs no escaping.
void AppendField(std::string& out, const std::string& bytes) {
    out += std::to_string(bytes.size());
    out += '\n';
    out += bytes;
}

// A decimal number ended by '\n', at most 6 digits.
HandOverRead ReadNumber(const std::string& bytes, size_t& pos, size_t& value) {
    value = 0;
    size_t digits = 0;
    for (;; ++pos, ++digits) {
        if (pos >= bytes.size()) return HandOverRead::Incomplete;
        const char c = bytes[pos];
        if (c == '\n' && digits > 0) {
            ++pos;
            return HandOverRead::Complete;
        }
        // A seventh digit, a sign or a newline with no digit before it is Bad, so value never
        // exceeds 999999 and the multiplication cannot overflow.
        if (c < '0' || c > '9' || digits >= 6) return HandOverRead::Bad;
        value = value * 10 + static_cast<size_t>(c - '0');
    }
}

HandOverRead ReadField(const std::string& bytes, size_t& pos, std::string& field) {
    size_t length = 0;
    if (const HandOverRead r = ReadNumber(bytes, pos, length); r != HandOverRead::Complete) return r;
    if (length > kHandOverMaxBytes) return HandOverRead::Bad;
    // pos never passes bytes.size(), so the subtraction cannot wrap. A short field is Incomplete
    // rather than Bad, because the rest may still be on its way.
    if (bytes.size() - pos < length) return HandOverRead::Incomplete;
    field.assign(bytes, pos, length);
    pos += length;
    return HandOverRead::Complete;
}

// Assigning the same size overwrites the characters in place; clear() alone would only reset the
// length and leave them in memory.
void Wipe(std::string& secret) { secret.assign(secret.size(), '\0'); }

// The other end of a connection runs as this user.
bool PeerIsThisUser(const QLocalSocket& socket) {
    struct ucred cred {};
    socklen_t length = sizeof cred;
    const int fd = static_cast<int>(socket.socketDescriptor());
    // The kernel fills in the credentials, so the answer does not depend on anything the peer
    // sends. A closed socket or a failed call counts as a stranger.
    return fd >= 0 && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 && length == sizeof cred &&
           cred.uid == getuid();
}

}  // namespace

std::string EncodeHandOver(const std::vector<CString>& args, const std::string& password) {
    std::string out = kMagic;
    out += std::to_string(args.size());
    out += '\n';
    for (const CString& a : args) AppendField(out, a.str());
    AppendField(out, password);
    return out;
}

// Works on everything received so far and starts from the beginning at each call, so the caller
// can simply append and ask again. Unless the result is Complete, args and password come back
// empty.
HandOverRead DecodeHandOver(const std::string& bytes, std::vector<CString>& args, std::string& password) {
    args.clear();
    password.clear();
    if (bytes.size() > kHandOverMaxBytes) return HandOverRead::Bad;
    const std::string magic = kMagic;
    // Only the part that has arrived is compared: "norva" passes here and is then Incomplete,
    // while a wrong first byte is Bad at once, without waiting for more.
    if (bytes.compare(0, std::min(bytes.size(), magic.size()), magic, 0, std::min(bytes.size(), magic.size())) != 0)
        return HandOverRead::Bad;
    if (bytes.size() < magic.size()) return HandOverRead::Incomplete;
    size_t pos = magic.size(), count = 0;
    if (const HandOverRead r = ReadNumber(bytes, pos, count); r != HandOverRead::Complete) return r;
    if (count > kHandOverMaxArgs) return HandOverRead::Bad;
    std::string field;
    for (size_t i = 0; i < count; ++i) {
        if (const HandOverRead r = ReadField(bytes, pos, field); r != HandOverRead::Complete) {
            args.clear();
            return r;
        }
        args.emplace_back(field);
    }
    const HandOverRead r = ReadField(bytes, pos, password);
    Wipe(field);
    if (r == HandOverRead::Complete && pos == bytes.size()) return r;
    args.clear();
    Wipe(password);
    password.clear();
    // One message a connection: anything after it is no hand-over.
    return r == HandOverRead::Complete ? HandOverRead::Bad : r;
}

// The line was written for another process. Its password descriptor means nothing here, since the
// password travels in the message, and its screenshot request must not act on this viewer.
StartValues ReadHandedLine(const std::vector<CString>& args) {
    StartValues v = ReadCommandLine(args);
    v.passwordDescriptor = -1;
    v.screenshot.Empty();
    return v;
}

std::string HandOverFolder() {
    const uid_t uid = getuid();
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder = runtime && runtime[0] == '/' ? std::string(runtime) + "/norva-docviewer"
                                                            : "/tmp/norva-docviewer-" + std::to_string(uid);
    // An existing folder is accepted here and examined below. An empty result means that no
    // hand-over is possible.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
    // lstat does not follow a symbolic link, so a link under this name fails the directory test
    // even if it leads to a folder of this user's.
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid) return std::string();
    // An own folder open to group or others, such as 0755, is narrowed to 0700 before use.
    if ((st.st_mode & 077) && chmod(folder.c_str(), 0700) != 0) return std::string();
    return folder;
}

std::string HandOverSocketPath() {
    const std::string folder = HandOverFolder();
    // sizeof counts the terminator: "/run/user/1000/norva-docviewer" has 30 characters, plus 1 for
    // the slash and 7 for the name, making 38.
    if (folder.empty() || folder.size() + 1 + sizeof kSocketName > kMaxSocketPath) return std::string();
    return folder + "/" + kSocketName;
}

HandOverResult HandToRunningViewer(const std::string& socketPath, const std::vector<CString>& args,
                                   const std::string& password, int timeoutMs) {
    if (socketPath.empty()) return HandOverResult::NoViewer;
    // One deadline covers connecting, writing and waiting for the answer, so the steps share
    // timeoutMs instead of each getting it anew.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketPath));
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
        const QLocalSocket::LocalSocketError error = socket.error();
        // These two errors mean that nobody listens, so the caller may become the viewer itself.
        // Any other error, a timeout included, is Failed.
        return error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError
                   ? HandOverResult::NoViewer
                   : HandOverResult::Failed;
    }
    std::string message = EncodeHandOver(args, password);
    socket.write(message.data(), static_cast<qint64>(message.size()));
    Wipe(message);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) return HandOverResult::Failed;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) return HandOverResult::Failed;
    char answer = 0;
    socket.read(&answer, 1);
    // A refusal ("0") and a failed read, which leaves answer at 0, both end as Failed.
    return answer == '1' ? HandOverResult::Taken : HandOverResult::Failed;
}

HandOverServer::HandOverServer(Handler handler) : m_handler(std::move(handler)) {}

HandOverServer::~HandOverServer() {
    if (m_server) m_server->close();  // removes the socket file
}

bool HandOverServer::Listen(const std::string& socketPath) {
    if (socketPath.empty() || m_server) return false;
    const QString path = QString::fromStdString(socketPath);
    {
        // A viewer that answers keeps its socket; one that has ended left only the file.
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(1000)) return false;
    }
    // A socket file left behind would make listen() fail; the probe above has found nobody
    // answering on it.
    QLocalServer::removeServer(path);
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) return false;
    // The handler uses m_server, which is set only below. That is in time, because newConnection
    // is emitted from the event loop, after Listen has returned.
    QObject::connect(server.get(), &QLocalServer::newConnection, server.get(), [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!PeerIsThisUser(*socket)) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            // A peer that connects but never completes a message is cut off. With the socket as
            // context, the timer dies with it.
            QTimer::singleShot(m_readTimeoutMs, socket, [socket] { socket->abort(); });
            // A message may arrive in several pieces; the buffer is shared with the slot and lives
            // as long as the connection.
            auto received = std::make_shared<std::string>();
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, received] {
                const QByteArray bytes = socket->readAll();
                received->append(bytes.constData(), static_cast<size_t>(bytes.size()));
                std::vector<CString> args;
                std::string password;
                const HandOverRead read = DecodeHandOver(*received, args, password);
                if (read == HandOverRead::Incomplete) return;
                Wipe(*received);
                received->clear();
                socket->write(read == HandOverRead::Complete ? "1" : "0", 1);
                socket->flush();
                socket->disconnectFromServer();
                if (read != HandOverRead::Complete) return;
                // Opened once this answer is out: the other start neither waits on it nor
                // gives up and opens the document a second time.
                const StartValues start = ReadHandedLine(args);
                // The lambda holds its own copy of the password, so the local one can be wiped at
                // once; mutable lets it wipe its copy after the handler has run. With m_server as
                // context, the call is dropped if the server goes first.
                QTimer::singleShot(0, m_server.get(), [this, start, password]() mutable {
                    if (m_handler) m_handler(start, password);
                    Wipe(password);
                });
                Wipe(password);
            });
        }
    });
    m_server = std::move(server);
    return true;
}

HandOverResult HandOverOrListen(const std::vector<CString>& args, const std::string& password, bool hasDocument,
                                HandOverServer& server, int timeoutMs) {
    const std::string path = HandOverSocketPath();
    if (path.empty()) return HandOverResult::NoViewer;
    // Held until return, across both asking and listening. Otherwise two starts at the same moment
    // could both find no viewer, and both would go on to open a window.
    QLockFile lock(QString::fromStdString(path + ".lock"));
    if (!lock.tryLock(timeoutMs)) return HandOverResult::Failed;
    // A start without a document has nothing to hand over and goes straight to Listen, which
    // declines if a viewer already answers. NoViewer then still tells the caller to carry on by
    // itself.
    if (hasDocument) {
        const HandOverResult handed = HandToRunningViewer(path, args, password, timeoutMs);
        if (handed != HandOverResult::NoViewer) return handed;
    }
    server.Listen(path);
    return HandOverResult::NoViewer;
}

}  // namespace docviewer
