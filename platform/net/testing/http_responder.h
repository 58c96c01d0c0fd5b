// A small HTTP server on the loopback interface for the tests of the SOAP and HTTP clients: it
// records every request (request line, headers, body) and answers each with the canned
// reply of the moment (at once, or dripping), or stops listening so that connections are
// refused. In its TLS mode
// it speaks HTTPS with one of the test identities kept in data/ (make_certificates.sh).
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct ssl_ctx_st;  // OpenSSL's SSL_CTX

namespace net::testing {

struct HttpRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;  // in arrival order, values trimmed
    std::string body;  // after de-chunking

    // The first header of that name (case ignored); empty when there is none.
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
};

struct HttpReply {
    int status = 200;
    std::string contentType = "application/soap+xml; charset=utf-8";
    std::string body;
    // Further headers of the answer ("Location", "WWW-Authenticate", ...), in this order.
    std::vector<std::pair<std::string, std::string>> headers;
    // A slow server: when set, the body goes out one byte at a time, each once this has been
    // called with the count sent so far; false hangs up there. (A test moves its fake clock
    // in it.) Content-Length still gives the whole body.
    std::function<bool(size_t sent)> drip;
    // No Content-Length: the body ends where the connection does.
    bool undeclaredLength = false;
};

// A certificate chain and its private key, PEM files.
struct TlsIdentity {
    std::string certificateFile;
    std::string keyFile;
};

// The test CA that signed LoopbackIdentity and OtherHostIdentity; clients under test are
// told to trust this file alone.
std::string TestCaFile();
// 127.0.0.1 (as IP address and as DNS name), signed by the test CA.
TlsIdentity LoopbackIdentity();
// "insurer.test" only, signed by the test CA: right chain, wrong host.
TlsIdentity OtherHostIdentity();
// 127.0.0.1, signed by a CA that nothing trusts.
TlsIdentity UntrustedIdentity();

// Listens on 127.0.0.1 at a port the system chooses, serving one connection at a time on
// its own thread. Each connection carries one request: the reply closes it. A TLS
// connection whose handshake fails (the client refused the certificate) records nothing.
class HttpResponder {
public:
    HttpResponder();
    // The TLS mode, presenting `identity`.
    explicit HttpResponder(const TlsIdentity& identity);
    ~HttpResponder();
    HttpResponder(const HttpResponder&) = delete;
    HttpResponder& operator=(const HttpResponder&) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>" (in the TLS mode "https://...") followed by the path.
    std::string url(const std::string& path) const;
    bool tls() const { return m_tls != nullptr; }

    // The reply to every later request.
    void setReply(HttpReply reply);
    void setReply(const std::string& body) { setReply(HttpReply{200, HttpReply{}.contentType, body, {}}); }
    // The answer to every later request made from the request itself (one responder serving
    // several paths, or a proxy's 407 before its 200); an empty function goes back to the
    // reply of setReply.
    using Answer = std::function<HttpReply(const HttpRequest&)>;
    void setAnswer(Answer answer);
    // Stops listening: later connections to the port are refused.
    void refuse();

    // The requests answered so far, oldest first.
    std::vector<HttpRequest> requests() const;
    // The last request answered; fails the test when there is none.
    HttpRequest lastRequest() const;

private:
    void start();
    void serve();
    void answer(int client);

    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    mutable std::mutex m_mutex;
    HttpReply m_reply;
    Answer m_answer;
    std::vector<HttpRequest> m_requests;
    std::thread m_thread;
    ::ssl_ctx_st* m_tls = nullptr;
};

// A loopback port on which nothing listens (connections are refused).
int RefusingPort();

}  // namespace net::testing
