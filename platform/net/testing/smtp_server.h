// A small SMTP server on the loopback interface for the tests of the mail layer: it takes
// EHLO, STARTTLS (when given a TLS identity), AUTH PLAIN and LOGIN against one user and
// password, MAIL, RCPT, DATA, RSET and QUIT, and records each message it accepted with its
// envelope. Serves one connection at a time on its own thread.
#pragma once

#include "platform/net/testing/http_responder.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace net::testing {

struct SmtpMessage {
    std::string authenticatedUser;  // "" when the client did not log in
    bool overTls = false;           // the message came after STARTTLS
    std::string sender;             // MAIL FROM, without the angle brackets
    std::string mailParameters;     // what followed the sender's path ("SMTPUTF8", ...)
    std::vector<std::string> recipients;  // RCPT TO, in order, without the angle brackets
    std::string data;               // the message as sent, dot-stuffing undone, CRLF kept
};

class SmtpServer {
public:
    // Takes mail without a log-in unless `user` is set; then only after one with `password`.
    SmtpServer(std::string user = {}, std::string password = {});
    // Offers STARTTLS with `identity`, and AUTH only once the link is private.
    SmtpServer(const TlsIdentity& identity, std::string user, std::string password);
    ~SmtpServer();
    SmtpServer(const SmtpServer&) = delete;
    SmtpServer& operator=(const SmtpServer&) = delete;

    int port() const { return m_port; }
    // Set before the client connects: RCPT for `address` is answered `reply` ("550 ...").
    void refuseRecipient(const std::string& address, const std::string& reply);
    // After DATA's message the server answers nothing until the client goes (it keeps the
    // message).
    void setSilentAfterData(bool silent) { m_silentAfterData = silent; }
    // EHLO offers SMTPUTF8.
    void setOffersUtf8(bool offers) { m_offersUtf8 = offers; }
    // The commands received, in order (AUTH lines and the message itself left out).
    std::vector<std::string> commands() const;
    std::vector<SmtpMessage> messages() const;
    // Log-ins refused so far.
    int refusedLogins() const;

private:
    void start();
    void serve();
    void converse(int client);

    std::string m_user, m_password;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::vector<SmtpMessage> m_messages;
    int m_refused = 0;
    std::vector<std::pair<std::string, std::string>> m_refusals;
    std::vector<std::string> m_commands;
    std::atomic<bool> m_silentAfterData{false};
    std::atomic<bool> m_offersUtf8{false};
    std::thread m_thread;
    ::ssl_ctx_st* m_tls = nullptr;
};

// Base64 (RFC 4648), for the tests that read MIME parts and the server's AUTH lines.
std::string DecodeBase64(const std::string& text);

}  // namespace net::testing
