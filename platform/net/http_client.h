// The HTTP(S) client of the program's downloads, on Qt Network, with the calls and result
// codes of the socket kit the program was written against. One request at a time runs to its
// end in a local event loop (the caller's thread needs a Qt application) and gives up after
// 60 seconds. Certificates are always verified: against the system's store, or against one
// CA file when the caller names it. Redirects are followed, never from https to http.
// A login goes only to a proxy that asks for one (407); a server's own 401 gets none.
#pragma once

#include <string>
#include <vector>

enum : int {
    UTE_SUCCESS = 0,
    UTE_ERROR = 1,                // the request could not be completed (connection, TLS, protocol)
    UTE_PARAMETER_TOO_LONG = 2,   // a proxy host over kMaxProxyHost characters
    UTE_BAD_URL = 3,              // not an http or https address
    UTE_FILE_OPEN_ERROR = 4,      // the local file cannot be written
    UTE_HTTP_STATUS = 5,          // the server answered, but not with 2xx
    UTE_TIMEOUT = 6,              // no end within the time allowed
    UTE_NO_EVENT_LOOP = 7,        // the thread has no Qt application to run the request on
    UTE_CA_FILE = 8,              // the named CA file holds no certificate
    UTE_AUTH_REQUIRED = 9,        // a login was asked for and not given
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

    // Fetches `url` into the local file (a program path), replacing it. UTE_SUCCESS only for
    // a 2xx answer; on any failure the local file is not written.
    int GET(const char* url, const char* localFile);
    // The HTTP status of the last answer (0 when none came).
    int GetLastStatus() const { return m_lastStatus; }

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
    int m_lastStatus = 0;
};
