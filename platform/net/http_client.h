// The HTTP(S) client of the program's downloads, on Qt Network, with the calls and result
// codes of the socket kit the program was written against. One request at a time runs to its
// end in a local event loop (the caller's thread needs a Qt application) and gives up after
// its time limit (60 seconds unless set). The body goes to the file as it arrives, so no
// body is held in memory whole. Certificates are always verified: against the system's store, or against one
// CA file when the caller names it. Redirects are followed, never from https to http.
// A login goes only to a proxy that asks for one (407); a server's own 401 gets none.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum : int {
    UTE_SUCCESS = 0,
    UTE_ERROR = 1,               // the request could not be completed (connection, TLS, protocol)
    UTE_PARAMETER_TOO_LONG = 2,  // a proxy host over kMaxProxyHost characters
    UTE_BAD_URL = 3,             // not an http or https address
    UTE_FILE_OPEN_ERROR = 4,     // the local file cannot be written
    UTE_HTTP_STATUS = 5,         // the server answered, but not with 2xx
    UTE_TIMEOUT = 6,             // no end within the time allowed
    UTE_NO_EVENT_LOOP = 7,       // the thread has no Qt application to run the request on
    UTE_CA_FILE = 8,             // the named CA file holds no certificate
    UTE_AUTH_REQUIRED = 9,       // a login was asked for and not given
    UTE_TOO_LARGE = 10,          // the body is larger than the size allowed
    UTE_CANCELLED = 11,          // the caller's keep-going check said stop
};

class CUT_HTTPClient {
public:
    static constexpr size_t kMaxProxyHost = 260;
    static constexpr int kTimeoutSeconds = 60;
    // The size of the user and password buffers handed to SupplyProxyLogin, terminator included.
    static constexpr int kLoginBufferSize = 256;

    CUT_HTTPClient() = default;
    virtual ~CUT_HTTPClient();
    CUT_HTTPClient(const CUT_HTTPClient&) = delete;
    CUT_HTTPClient& operator=(const CUT_HTTPClient&) = delete;

    // Proxy: off by default; an HTTP proxy at host:port when on.
    void UseProxy(bool use) { m_useProxy = use; }
    int SetProxy(const char* host);
    void SetProxyPort(int port) { m_proxyPort = port; }
    void SetProxyUserName(const char* user) { m_proxyUser = user ? user : ""; }
    void SetProxyPassword(const char* password);
    bool ProxyInUse() const { return m_useProxy; }
    const std::string& ProxyHost() const { return m_proxyHost; }
    int ProxyPort() const { return m_proxyPort; }

    // The extra request headers ("Name: value"), kept until cleared.
    void ClearSendHeaderTags() { m_headers.clear(); }
    int AddSendHeaderTag(const char* tag);

    // The one CA file that signs the servers to trust; empty: the system's store.
    void SetCertificateAuthorityFile(const std::string& file) { m_caFile = file; }

    // The largest body a request takes (0: any size). A larger one fails with UTE_TOO_LARGE,
    // at once when the answer declares its length.
    void SetMaxBodySize(int64_t bytes) { m_maxBody = bytes; }
    // The time one request may take, start to end, on win::clock(); past it UTE_TIMEOUT.
    void SetTimeLimit(uint32_t millis) { m_timeLimit = millis; }
    // Asked while a request runs (as the body arrives and every tenth of a second): false
    // ends it with UTE_CANCELLED. It may run the window's messages, so that a Cancel is seen.
    void SetKeepGoing(std::function<bool()> keepGoing) { m_keepGoing = std::move(keepGoing); }
    // Each piece of the body once it is in the file, in order (a checksum taken on the way).
    void SetBodyObserver(std::function<void(const char* data, size_t size)> observer) {
        m_observer = std::move(observer);
    }

    // Fetches `url` into the local file (a program path), replacing it. UTE_SUCCESS only for
    // a 2xx answer. On any failure no body is left: the file is untouched until a 2xx body
    // begins, and removed when the request fails after that.
    int GET(const char* url, const char* localFile);
    // The HTTP status of the last answer (0 when none came).
    int GetLastStatus() const { return m_lastStatus; }
    // The bytes of the last body written to the file.
    int64_t GetLastBodySize() const { return m_lastBodySize; }

protected:
    // Called when the proxy answers 407: fills the login (zero-terminated, at most the sizes
    // given) and returns true to repeat the request with it. The default gives the proxy user
    // name and password set above.
    virtual bool SupplyProxyLogin(const char* realm, char* user, int userSize, char* password, int passwordSize);

private:
    bool m_useProxy = false;
    std::string m_proxyHost;
    int m_proxyPort = 80;
    std::string m_proxyUser;
    std::string m_proxyPassword;
    std::vector<std::string> m_headers;
    std::string m_caFile;
    int64_t m_maxBody = 0;
    uint32_t m_timeLimit = kTimeoutSeconds * 1000;
    std::function<bool()> m_keepGoing;
    std::function<void(const char*, size_t)> m_observer;
    int m_lastStatus = 0;
    int64_t m_lastBodySize = 0;
};
