// One message to the outgoing server over libcurl's SMTP: the envelope, the headers, the text
// and each attachment as a MIME part (see smtp.h).
#include "platform/mail/smtp.h"

#include "platform/win/codepage.h"
#include "platform/win/paths.h"

#include <curl/curl.h>

#include <ctime>
#include <memory>
#include <mutex>

namespace mail {
namespace {

std::string plainAddress(const std::string& address) {
    return address.size() >= 5 && win::equalsNoCase(std::string_view(address).substr(0, 5), "SMTP:")
               ? address.substr(5)
               : address;
}

bool isLoopback(const std::string& host) {
    return win::equalsNoCase(host, "localhost") || host.rfind("127.", 0) == 0 || host == "::1" || host == "[::1]";
}

std::string base64(const std::string& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 2]);
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[v & 63] : '=';
    }
    return out;
}

// A header value from program text: line breaks and other control characters become blanks,
// so typed text can never start a header of its own; anything past ASCII goes as an encoded
// word.
std::string headerText(const std::string& cp1252) {
    std::string text;
    bool plain = true;
    for (unsigned char c : cp1252) {
        text += c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c);
        if (c >= 0x80) plain = false;
    }
    if (plain) return text;
    return "=?UTF-8?B?" + base64(win::cp1252ToUtf8(text)) + "?=";
}

// A display name goes before the address only when it needs no quoting of its own.
std::string mailbox(const Recipient& r, const std::string& address) {
    std::string name = r.name;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    for (unsigned char c : name)
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') return "<" + address + ">";
    return name.empty() ? "<" + address + ">" : "\"" + name + "\" <" + address + ">";
}

std::string dateHeader() {
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const long offset = local.tm_gmtoff / 60;
    char text[64];
    snprintf(text, sizeof text, "Date: %s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", days[local.tm_wday],
             local.tm_mday, months[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
             offset < 0 ? '-' : '+', labs(offset) / 60, labs(offset) % 60);
    return text;
}

// The text with CRLF line ends, as mail carries it.
std::string crlfText(const std::string& cp1252) {
    std::string utf8 = win::cp1252ToUtf8(cp1252), out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;
        if (utf8[i] == '\n' || utf8[i] == '\r') out += "\r\n";
        else out += utf8[i];
    }
    return out;
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct MimeDeleter {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};

bool append(std::unique_ptr<curl_slist, SlistDeleter>& list, const std::string& item) {
    curl_slist* next = curl_slist_append(list.get(), item.c_str());
    if (!next) return false;
    list.release();
    list.reset(next);
    return true;
}

}  // namespace

bool sendToServer(const OutgoingServer& server, const Message& message, std::string& failure) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    const int port = server.port > 0 ? server.port : 587;
    const std::string where = server.host + ":" + std::to_string(port);
    if (server.sender.empty()) {
        failure = "The mail could not be sent: the mail server " + where +
                  " has no sender address. Set the SMTP User Name to the office's address in the administration "
                  "program, or give the office an e-mail address.";
        return false;
    }
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        failure = "The mail could not be sent: the mail transfer could not be prepared.";
        return false;
    }
    CURL* c = curl.get();
    const std::string url = (port == 465 ? "smtps://" : "smtp://") + server.host + ":" + std::to_string(port);
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // STARTTLS where the server offers it; a password leaves this machine over TLS or not at all.
    const bool login = !server.user.empty();
    curl_easy_setopt(c, CURLOPT_USE_SSL,
                     static_cast<long>(login && !isLoopback(server.host) ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    if (!server.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, server.caFile.c_str());
    const std::string user = win::cp1252ToUtf8(server.user), password = win::cp1252ToUtf8(server.password);
    if (login) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.c_str());
    }
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 120L);
    char errors[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errors);

    const std::string sender = win::cp1252ToUtf8(server.sender);
    const std::string from = "<" + sender + ">";
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
    std::unique_ptr<curl_slist, SlistDeleter> recipients, headers;
    std::string to, cc;
    bool ok = append(headers, dateHeader()) && append(headers, "From: " + from);
    for (const Recipient& r : message.recipients) {
        const std::string address = win::cp1252ToUtf8(plainAddress(r.address));
        if (address.empty()) continue;
        ok = ok && append(recipients, "<" + address + ">");
        std::string& line = r.kind == RecipientKind::To ? to : cc;
        if (r.kind == RecipientKind::Bcc) continue;
        line += (line.empty() ? "" : ", ") + mailbox(r, address);
    }
    if (!to.empty()) ok = ok && append(headers, "To: " + to);
    if (!cc.empty()) ok = ok && append(headers, "Cc: " + cc);
    ok = ok && append(headers, "Subject: " + headerText(message.subject));
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(c));
    const std::string body = crlfText(message.body);
    curl_mimepart* text = mime ? curl_mime_addpart(mime.get()) : nullptr;
    ok = ok && text && curl_mime_data(text, body.data(), body.size()) == CURLE_OK &&
         curl_mime_type(text, "text/plain; charset=UTF-8") == CURLE_OK &&
         curl_mime_encoder(text, "quoted-printable") == CURLE_OK;
    for (const std::string& file : message.attachments) {
        const std::string native = win::toNativePath(file);
        curl_mimepart* part = ok ? curl_mime_addpart(mime.get()) : nullptr;
        const std::string name = native.substr(native.rfind('/') + 1);
        ok = part && curl_mime_filedata(part, native.c_str()) == CURLE_OK &&
             curl_mime_filename(part, name.c_str()) == CURLE_OK &&
             curl_mime_type(part, "application/octet-stream") == CURLE_OK &&
             curl_mime_encoder(part, "base64") == CURLE_OK;
    }
    if (!ok) {
        failure = "The mail could not be sent: the message could not be put together.";
        return false;
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    const CURLcode rc = curl_easy_perform(c);
    if (rc == CURLE_OK) return true;
    const std::string detail = win::utf8ToCp1252(errors[0] ? errors : curl_easy_strerror(rc));
    switch (rc) {
        case CURLE_LOGIN_DENIED:
            failure = "The mail could not be sent: the mail server " + where + " refused the log-in of \"" +
                      server.user + "\". Check the SMTP User Name and SMTP Pwd in the administration program.";
            break;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
            failure = "The mail could not be sent: the mail server " + where + " could not be reached (" + detail + ").";
            break;
        case CURLE_USE_SSL_FAILED:
            failure = "The mail could not be sent: the mail server " + where +
                      " offers no TLS, so the password was not sent to it.";
            break;
        default:
            failure = "The mail could not be sent: the mail server " + where + " did not take it (" + detail + ").";
            break;
    }
    return false;
}

}  // namespace mail
