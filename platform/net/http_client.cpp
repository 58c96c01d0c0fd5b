// The HTTP(S) client on Qt Network: see http_client.h.
#include "platform/net/http_client.h"

#include "platform/win/clock.h"
#include "platform/win/paths.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

#include <cstring>

namespace {

// Overwrites a secret before its memory goes back.
void Wipe(std::string& text) {
    // Writes through a volatile pointer so that the compiler cannot drop the zeroing as stores
    // nobody reads. clear() comes last: it sets the size to 0, and the loop would then find
    // nothing to overwrite.
    volatile char* p = text.data();
    for (size_t i = 0; i < text.size(); ++i) p[i] = 0;
    text.clear();
}

void Wipe(char* buffer, int size) {
    volatile char* p = buffer;
    for (int i = 0; i < size; ++i) p[i] = 0;
}

// Cuts the text to fit and ends it with a zero byte: with a size of 256, at most 255 characters
// are kept. A null buffer or a size of 0 or less is left alone.
void Copy(const std::string& text, char* buffer, int size) {
    if (!buffer || size <= 0) return;
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

}  // namespace

CUT_HTTPClient::~CUT_HTTPClient() { Wipe(m_proxyPassword); }

int CUT_HTTPClient::SetProxy(const char* host) {
    std::string text = host ? host : "";
    if (text.size() > kMaxProxyHost) return UTE_PARAMETER_TOO_LONG;
    m_proxyHost = text;
    return UTE_SUCCESS;
}

void CUT_HTTPClient::SetProxyPassword(const char* password) {
    Wipe(m_proxyPassword);
    m_proxyPassword = password ? password : "";
}

// A tag needs a colon, because GET splits each one there without checking again. Null reads as
// empty and is refused for that reason.
int CUT_HTTPClient::AddSendHeaderTag(const char* tag) {
    std::string text = tag ? tag : "";
    // A line break would end the header and start another of the caller's making.
    if (text.find_first_of("\r\n") != std::string::npos || text.find(':') == std::string::npos) return UTE_ERROR;
    m_headers.push_back(text);
    return UTE_SUCCESS;
}

bool CUT_HTTPClient::SupplyProxyLogin(const char* /*realm*/, char* user, int userSize, char* password,
                                      int passwordSize) {
    Copy(m_proxyUser, user, userSize);
    Copy(m_proxyPassword, password, passwordSize);
    return true;
}

int CUT_HTTPClient::GET(const char* url, const char* localFile) {
    // Reset before the checks, so that a call refused early does not report the status and size of
    // the request before it.
    m_lastStatus = 0;
    m_lastBodySize = 0;
    if (!QCoreApplication::instance()) return UTE_NO_EVENT_LOOP;
    const QUrl address = QUrl::fromEncoded(QByteArray(url ? url : ""), QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() || (scheme != "http" && scheme != "https")) return UTE_BAD_URL;
    const std::string native = win::toNativePath(std::string(localFile ? localFile : ""));
    if (native.empty()) return UTE_FILE_OPEN_ERROR;

    // The manager lives for one call, so cookies, open connections and remembered logins do not
    // pass from one request to the next.
    QNetworkAccessManager manager;
    // Without a proxy of its own the request is set to NoProxy, which keeps an application-wide
    // proxy from applying. A port outside 1 to 65535 becomes 80, so 70000 connects to port 80.
    if (m_useProxy && !m_proxyHost.empty())
        manager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QString::fromStdString(m_proxyHost),
                                       static_cast<quint16>(m_proxyPort > 0 && m_proxyPort < 65536 ? m_proxyPort : 80)));
    else
        manager.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    // The reply must outlive its finished signal: status and error are read from it after the
    // loop, and it is deleted by hand at the end.
    manager.setAutoDeleteReplies(false);

    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setMaximumRedirectsAllowed(10);
    for (const std::string& tag : m_headers) {
        // Only the first colon splits: "X-Time: 10:30" gives the name "X-Time" and the value
        // "10:30".
        const size_t colon = tag.find(':');
        request.setRawHeader(QByteArray::fromStdString(tag.substr(0, colon)).trimmed(),
                             QByteArray::fromStdString(tag.substr(colon + 1)).trimmed());
    }
    if (!m_caFile.empty()) {
        const QList<QSslCertificate> authorities =
            QSslCertificate::fromPath(QString::fromStdString(m_caFile), QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
        if (authorities.isEmpty()) return UTE_CA_FILE;
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(authorities);
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        request.setSslConfiguration(tls);
    }

    // One login a request: a proxy that refuses it asks again, and the request then fails.
    bool loginGiven = false;
    QObject::connect(&manager, &QNetworkAccessManager::proxyAuthenticationRequired,
                     [&](const QNetworkProxy&, QAuthenticator* authenticator) {
                         // Returning without filling in the authenticator makes Qt give up with a
                         // proxy authentication error, which becomes UTE_AUTH_REQUIRED below.
                         if (loginGiven) return;
                         loginGiven = true;
                         char user[kLoginBufferSize] = {};
                         char password[kLoginBufferSize] = {};
                         const std::string realm = authenticator->realm().toStdString();
                         if (SupplyProxyLogin(realm.c_str(), user, kLoginBufferSize, password, kLoginBufferSize)) {
                             authenticator->setUser(QString::fromLatin1(user));
                             authenticator->setPassword(QString::fromLatin1(password));
                         }
                         Wipe(password, kLoginBufferSize);
                     });
    // A server's own 401 is left unanswered: the proxy login is not the site's.

    QNetworkReply* reply = manager.get(request);
    // What the network thread may hold unread; the body is taken from it as it arrives.
    reply->setReadBufferSize(256 * 1024);
    win::Clock& clock = win::clock();
    const uint64_t start = clock.tickMillis();
    const auto overTime = [&] { return clock.tickMillis() - start >= m_timeLimit; };
    const auto bodyCounts = [&] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return status >= 200 && status <= 299;
    };
    QFile file(QString::fromStdString(native));
    bool opened = false;
    int failure = UTE_SUCCESS;
    // Keeps the first reason only. It must be set before abort(), which emits finished and so runs
    // take() again: with failure set, that nested call reads nothing more and the loop quits.
    const auto stop = [&](int why) {
        if (failure == UTE_SUCCESS) failure = why;
        reply->abort();
    };

    QObject::connect(reply, &QNetworkReply::metaDataChanged, [&] {
        if (failure != UTE_SUCCESS || !bodyCounts() || m_maxBody <= 0) return;
        bool known = false;
        const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && declared > m_maxBody) stop(UTE_TOO_LARGE);
    });
    const auto take = [&] {
        char piece[64 * 1024];
        while (failure == UTE_SUCCESS) {
            const qint64 n = reply->read(piece, sizeof piece);
            if (n <= 0) break;
            // A redirect's or an error's page never reaches the file.
            if (!bodyCounts()) continue;
            // Checked before the write, so the file never exceeds the limit: with 100 allowed and
            // 90 written, a piece of 20 stops the request and none of it is stored.
            if (m_maxBody > 0 && m_lastBodySize + n > m_maxBody) return stop(UTE_TOO_LARGE);
            if (!opened && !(opened = file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)))
                return stop(UTE_FILE_OPEN_ERROR);
            if (file.write(piece, n) != n) return stop(UTE_FILE_OPEN_ERROR);
            m_lastBodySize += n;
            if (m_observer) m_observer(piece, static_cast<size_t>(n));
        }
        if (failure == UTE_SUCCESS && !reply->isFinished() && overTime()) stop(UTE_TIMEOUT);
    };
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::readyRead, take);
    QObject::connect(reply, &QNetworkReply::finished, [&] {
        take();
        loop.quit();
    });
    // The time limit and the caller's check also run while nothing arrives.
    QTimer tick;
    bool asking = false;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (failure != UTE_SUCCESS || asking || reply->isFinished()) return;
        if (overTime()) return stop(UTE_TIMEOUT);
        if (!m_keepGoing) return;
        // m_keepGoing may process events, and this timer can then fire inside it; the flag stops
        // the check from being entered a second time. The reply may also finish meanwhile, hence
        // the second isFinished().
        asking = true;
        const bool go = m_keepGoing();
        asking = false;
        if (!go && !reply->isFinished()) stop(UTE_CANCELLED);
    });
    tick.start(100);
    // Skipped when the reply has already finished, since quit() before exec() has no effect and
    // the loop would wait for a signal that has passed. User input is held back by this loop, not
    // lost.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    tick.stop();
    take();

    m_lastStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    int result = UTE_SUCCESS;
    // The order decides: the reason given to stop() goes first, because abort() also leaves an
    // error on the reply. 401 and 407 are picked out before the general status test; a 404 gives
    // UTE_HTTP_STATUS, and a 200 whose connection breaks gives UTE_ERROR.
    if (failure != UTE_SUCCESS) result = failure;
    else if (error == QNetworkReply::AuthenticationRequiredError || error == QNetworkReply::ProxyAuthenticationRequiredError)
        result = UTE_AUTH_REQUIRED;
    else if (m_lastStatus != 0 && (m_lastStatus < 200 || m_lastStatus > 299))
        result = UTE_HTTP_STATUS;
    else if (error != QNetworkReply::NoError || m_lastStatus == 0)
        result = UTE_ERROR;
    // An empty body still makes an empty file.
    if (result == UTE_SUCCESS && !opened && !(opened = file.open(QIODevice::WriteOnly | QIODevice::Truncate)))
        result = UTE_FILE_OPEN_ERROR;
    if (result == UTE_SUCCESS && !file.flush()) result = UTE_FILE_OPEN_ERROR;
    file.close();
    if (result != UTE_SUCCESS) {
        // Only a file this call opened is removed; if it was never opened, whatever stood there
        // before stays.
        if (opened) file.remove();
        m_lastBodySize = 0;
    }
    delete reply;
    return result;
}
