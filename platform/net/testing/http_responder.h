// A small HTTP server on the loopback interface for the tests of the SOAP clients: it
// records every request (request line, headers, body) and answers each with the canned
// reply of the moment, or stops listening so that connections are refused.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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
};

// Listens on 127.0.0.1 at a port the system chooses, serving one connection at a time on
// its own thread. Each connection carries one request: the reply closes it.
class HttpResponder {
public:
    HttpResponder();
    ~HttpResponder();
    HttpResponder(const HttpResponder&) = delete;
    HttpResponder& operator=(const HttpResponder&) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by the path.
    std::string url(const std::string& path) const;

    // The reply to every later request.
    void setReply(HttpReply reply);
    void setReply(const std::string& body) { setReply(HttpReply{200, HttpReply{}.contentType, body}); }
    // Stops listening: later connections to the port are refused.
    void refuse();

    // The requests answered so far, oldest first.
    std::vector<HttpRequest> requests() const;
    // The last request answered; fails the test when there is none.
    HttpRequest lastRequest() const;

private:
    void serve();
    void answer(int client);

    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    mutable std::mutex m_mutex;
    HttpReply m_reply;
    std::vector<HttpRequest> m_requests;
    std::thread m_thread;
};

// A loopback port on which nothing listens (connections are refused).
int RefusingPort();

}  // namespace net::testing
