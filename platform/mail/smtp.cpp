// One message to the outgoing server over libcurl's SMTP: the envelope, the headers, the text
// and each attachment as a MIME part (see smtp.h).
#include "platform/mail/smtp.h"

#include "platform/win/codepage.h"
#include "platform/win/paths.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cctype>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <random>
#include <utility>

namespace mail {
namespace {

std::string plainAddress(const std::string& address) {
    return address.size() >= 5 && win::equalsNoCase(std::string_view(address).substr(0, 5), "SMTP:")
               ? address.substr(5)
               : address;
}

// The cast to unsigned char in the loop matters: as a plain signed char, a byte such as 0xE9 would
// be negative and pass the comparison. Empty text counts as ASCII.
bool isAscii(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

// Every address the name resolves to, as text; empty when it resolves to none.
std::vector<std::string> resolve(const std::string& host) {
    std::string name = host;
    // A literal IPv6 host is written "[::1]" in a URL, but getaddrinfo wants the bare "::1".
    if (name.size() > 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    addrinfo hints{};
    // Asking for one socket type keeps getaddrinfo from listing the same address once for each
    // type. The family stays unspecified, so both IPv4 and IPv6 addresses come back.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::vector<std::string> out;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0) return out;
    for (addrinfo* a = found; a; a = a->ai_next) {
        // Zeroed for each entry, so another address family or a failed conversion leaves an empty
        // text, which is skipped below.
        char text[INET6_ADDRSTRLEN] = {};
        if (a->ai_family == AF_INET)
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr, text, sizeof text);
        else if (a->ai_family == AF_INET6)
            inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr, text, sizeof text);
        if (*text) out.push_back(text);
    }
    // The strings in out are copies, so the list can go now. After a failed lookup there is no
    // list to free, which is why the early return above skips this.
    freeaddrinfo(found);
    return out;
}

bool loopbackAddress(const std::string& address) {
    in_addr v4{};
    in6_addr v6{};
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    if (inet_pton(AF_INET6, address.c_str(), &v6) != 1) return false;
    if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
    return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
}

// Takes three bytes at a time as one 24-bit number and writes it as four 6-bit digits, with '='
// for the bytes missing at the end. "M" (0x4D) becomes 0x4D0000, whose first two digits are 19 and
// 16, so the result is "TQ==".
std::string base64(const std::string& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Through unsigned char, because a negative char would be sign-extended and set bits that
        // belong to the other two bytes.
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

// Encoded words of at most 75 characters, each whole UTF-8 characters, on folded lines.
std::string encodedWords(const std::string& utf8) {
    std::string out;
    // Needs well-formed UTF-8, where stepping back a few bytes always finds the start of a
    // character. With 44 ASCII letters and a two-byte character, end starts at 45, inside that
    // character, and moves back to 44: the first word takes 44 bytes, the second the remaining 2.
    for (size_t at = 0; at < utf8.size();) {
        size_t end = std::min(utf8.size(), at + 45);  // 45 bytes: 60 of base64, 72 with the frame
        while (end < utf8.size() && end > at && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
        // A reader drops the white space between two neighbouring encoded words, so this fold adds
        // no blank to the decoded text.
        if (!out.empty()) out += "\r\n ";
        out += "=?UTF-8?B?" + base64(utf8.substr(at, end - at)) + "?=";
        at = end;
    }
    return out;
}

// A header value from program text: line breaks and other control characters become blanks,
// so typed text can never start a header of its own; anything past ASCII goes as encoded
// words. Plain text is folded at blanks; a run too long to fold is encoded and split.
std::string headerText(const std::string& cp1252, size_t nameLength) {
    std::string text;
    bool plain = true;
    for (unsigned char c : cp1252) {
        // Replaced before the choice between plain and encoded, so the encoded form carries no
        // control characters either.
        text += c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c);
        if (c >= 0x80) plain = false;
    }
    if (plain) {
        std::string out;
        // The first line already holds the header's name, so counting starts at its length and not
        // at 0.
        size_t line = nameLength;
        size_t run = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            // The line break goes in front of the blank, which then opens the continuation line as
            // folding requires; unfolding gives the text back unchanged. In a run of blanks just
            // the first may fold.
            if (text[i] == ' ' && line > 70 && i > 0 && text[i - 1] != ' ') {
                out += "\r\n";
                line = 0;
            }
            out += text[i];
            ++line;
            run = text[i] == ' ' ? 0 : run + 1;
            // Mail lines may not pass 998 characters, and a run without blanks offers no place to
            // fold. What was folded so far is dropped and the whole text encoded; being ASCII, it
            // already is valid UTF-8.
            if (run > 900) return encodedWords(text);
        }
        return out;
    }
    return encodedWords(win::cp1252ToUtf8(text));
}

// An attachment's file name: quoted when it is ASCII, else RFC 2231's UTF-8 form, cut into
// numbered pieces so that no line grows long.
std::string dispositionFor(const std::string& utf8Name) {
    bool ascii = isAscii(utf8Name);
    // A quote or backslash would end or distort the quoted form and a control character could
    // break the header line, so such names take the percent-encoded form although they are ASCII.
    for (char c : utf8Name)
        if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) ascii = false;
    if (ascii && utf8Name.size() < 900) return "Content-Disposition: attachment; filename=\"" + utf8Name + "\"";
    static const char hex[] = "0123456789ABCDEF";
    // Starts with one empty piece, because the loop below appends to the last one.
    std::vector<std::string> pieces(1);
    for (unsigned char c : utf8Name) {
        std::string piece;
        // Letters, digits and the listed signs stand for themselves; other bytes become a percent
        // sign and two hex digits. The UTF-8 bytes C3 A9 come out as "%C3%A9".
        if (isalnum(c) || strchr("!#$&+-.^_`|~", c)) piece = static_cast<char>(c);
        else piece = {'%', hex[c >> 4], hex[c & 15]};
        // Tested with the whole escape, so "%C3" is never cut in two. A piece of 59 characters
        // still takes a letter, but an escape opens the next piece.
        if (pieces.back().size() + piece.size() > 60) pieces.emplace_back();
        pieces.back() += piece;
    }
    std::string out = "Content-Disposition: attachment";
    // A single piece needs no number. With several, the names run filename*0*, filename*1* and so
    // on, and the character set stands in the first alone, since the reader joins the pieces
    // before decoding.
    if (pieces.size() == 1) return out + ";\r\n filename*=UTF-8''" + pieces[0];
    for (size_t i = 0; i < pieces.size(); ++i)
        out += ";\r\n filename*" + std::to_string(i) + "*=" + (i == 0 ? "UTF-8''" : "") + pieces[i];
    return out;
}

// Builds the ID from the time and two random numbers in hex, so that messages sent within the same
// second still differ. The part after '@' is the sender's domain; a sender with no '@', or with
// nothing after it, gets a name under the reserved .invalid domain.
std::string messageId(const std::string& sender) {
    std::random_device random;
    char text[96];
    const size_t at = sender.rfind('@');
    const std::string domain = at == std::string::npos || at + 1 >= sender.size() ? "norva.invalid" : sender.substr(at + 1);
    snprintf(text, sizeof text, "%lx.%08x%08x", static_cast<long>(time(nullptr)), random(), random());
    return "Message-ID: <" + std::string(text) + "@" + domain + ">";
}

// An address list header, folded after a comma before a line passes 76 characters.
std::string addressList(const std::string& name, const std::vector<std::string>& mailboxes) {
    std::string out = name + ": ";
    // Column of the line being written, counted from the header's name. A mailbox with folds of
    // its own counts with its whole length, so the next fold may come earlier than needed.
    size_t line = out.size();
    for (size_t i = 0; i < mailboxes.size(); ++i) {
        if (i > 0) {
            out += ",";
            ++line;
            // The 1 is the blank still to be written. At column 45 after the comma, a mailbox of
            // 30 characters ends at 76 and stays; one of 31 would reach 77 and goes to a new line.
            // The first mailbox is not folded, however long it is.
            if (line + 1 + mailboxes[i].size() > 76) {
                out += "\r\n";
                line = 0;
            }
            out += " ";
            ++line;
        }
        out += mailboxes[i];
        line += mailboxes[i].size();
    }
    return out;
}

// The display name before the address: quoted when it is plain ASCII, else (accents, a quote,
// a backslash) as UTF-8 encoded words. A name holding a line break or another control
// character is left out, so a name can never start a header of its own.
std::string mailbox(const Recipient& r, const std::string& address) {
    std::string name = r.name;
    bool plain = true;
    // Runs on the untrimmed cp1252 name, so a line break at either end counts too. The address is
    // expected in UTF-8 already and goes in as given.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) return "<" + address + ">";
        if (c >= 0x80 || c == '"' || c == '\\') plain = false;
    }
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    if (name.empty()) return "<" + address + ">";
    // The quotes let a name hold a comma, which would otherwise end the mailbox in an address
    // list.
    if (plain) return "\"" + name + "\" <" + address + ">";
    return encodedWords(win::cp1252ToUtf8(name)) + " <" + address + ">";
}

// An attachment's content type by its file name's extension, so that the reader's mail
// program offers a viewer; anything else is application/octet-stream.
std::string contentTypeFor(const std::string& fileName) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {"pdf", "application/pdf"},
        {"zip", "application/zip"},
        {"doc", "application/msword"},
        {"dot", "application/msword"},
        {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"xls", "application/vnd.ms-excel"},
        {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"rtf", "application/rtf"},
        {"csv", "text/csv"},
        {"txt", "text/plain"},
        {"htm", "text/html"},
        {"html", "text/html"},
        {"xml", "application/xml"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"png", "image/png"},
        {"gif", "image/gif"},
        {"bmp", "image/bmp"},
        {"tif", "image/tiff"},
        {"tiff", "image/tiff"},
    };
    const size_t dot = fileName.rfind('.');
    // Covers a name without a dot and one that ends in a dot; neither has an extension to look up.
    if (dot == std::string::npos || dot + 1 >= fileName.size()) return "application/octet-stream";
    std::string extension = fileName.substr(dot + 1);
    // The table is in lower case, so "Report.PDF" matches "pdf". The cast is needed because
    // tolower is undefined for negative values other than EOF.
    for (char& c : extension) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    for (const auto& [known, type] : kTypes)
        if (extension == known) return type;
    return "application/octet-stream";
}

std::string dateHeader() {
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    // Mail dates use English names whatever the locale, so they come from these tables and not
    // from strftime.
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Minutes east of UTC. 34200 seconds give 570 and print as "+0930". The sign is printed on its
    // own because an offset of -30 has 0 hours, and a zero cannot carry the minus.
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
        // The CR of a CRLF is skipped and its LF writes both characters, so the pair is not
        // doubled. A lone CR or LF becomes CRLF as well: "a\r\nb\nc\rd" ends up with three line
        // breaks, all alike.
        if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;
        if (utf8[i] == '\n' || utf8[i] == '\r') out += "\r\n";
        else out += utf8[i];
    }
    return out;
}

// These deleters let unique_ptr hold libcurl's objects, so each early return in sendToServer frees
// what was made up to that point.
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
    // Appending to a list that is not empty returns the same head. Without release(), reset()
    // would free the very list it has just been given. On failure the old list stays whole and
    // owned.
    list.release();
    list.reset(next);
    return true;
}

// What the conversation reached, seen through libcurl's debug and progress callbacks.
struct Conversation {
    // Set by onDebug and read by onProgress for the stage to show, then by sendToServer to choose
    // the failure text.
    bool greeted = false;      // the server answered at all
    bool dataAccepted = false;  // 354: the message is being sent
    bool messageSent = false;   // every byte of it went
    std::string lastReply;      // the server's last answer line
    // The last line sent to the server; it tells onDebug which command a reply belongs to.
    std::string lastCommand;
    // Decides, after the first connection, whether an address past ASCII may be sent.
    bool offersUtf8 = false;
    std::string boundary;  // of the multipart message, once sent
    std::string sentTail;  // the last bytes of the message sent so far
    std::string refusedAddress;  // the recipient whose RCPT was refused
    std::string refusedReply;
    // Borrowed from the sending thread; a null pointer or an empty function means that nobody is
    // told.
    const SendProgress* progress = nullptr;
    // Lets the failure text tell a cancelled sending from other broken transfers.
    bool cancelled = false;
};

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

// Follows the SMTP conversation as libcurl reports it: replies arrive as HEADER_IN, commands as
// HEADER_OUT and the message itself as DATA_OUT. The data is not null-terminated, so the size must
// be used.
int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    auto& c = *static_cast<Conversation*>(user);
    if (type == CURLINFO_HEADER_IN) {
        const std::string text(data, size);
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            // A last line without a line feed is taken as it stands; at then passes the end and
            // the loop stops.
            if (end == std::string::npos) end = text.size();
            const std::string line = trimmed(text.substr(at, end - at));
            at = end + 1;
            if (line.size() < 3) continue;
            c.greeted = true;
            // Looked for before the test for a final line, because capabilities mostly arrive on
            // continued lines such as "250-SMTPUTF8".
            if (line.find("SMTPUTF8") != std::string::npos) c.offersUtf8 = true;
            // In a reply of several lines "250-" marks one that continues and "250 " the last. The
            // last one carries the outcome.
            if (line.size() == 3 || line[3] == ' ') {
                c.lastReply = line;
                if (line.compare(0, 3, "354") == 0) c.dataAccepted = true;
                if ((line[0] == '4' || line[0] == '5') && c.lastCommand.rfind("RCPT", 0) == 0 && c.refusedAddress.empty()) {
                    const size_t open = c.lastCommand.find('<'), close = c.lastCommand.rfind('>');
                    if (open != std::string::npos && close > open) {
                        c.refusedAddress = c.lastCommand.substr(open + 1, close - open - 1);
                        c.refusedReply = line;
                    }
                }
            }
        }
    } else if (type == CURLINFO_HEADER_OUT) {
        c.lastCommand = trimmed(std::string(data, size));
    } else if (type == CURLINFO_DATA_OUT && c.dataAccepted) {
        // The message ends with its closing boundary; the end-of-data line follows at once.
        c.sentTail = (c.sentTail + std::string(data, size));
        // The boundary stands in the message's own headers. It is taken once the character that
        // ends it has arrived, so a value cut off by the end of a block waits for the next block.
        if (c.boundary.empty()) {
            const size_t at = c.sentTail.find("boundary=");
            const size_t end = at == std::string::npos ? at : c.sentTail.find_first_of("\r\n;", at);
            if (end != std::string::npos) {
                c.boundary = c.sentTail.substr(at + 9, end - at - 9);
                if (c.boundary.size() > 1 && c.boundary.front() == '"') c.boundary = c.boundary.substr(1, c.boundary.size() - 2);
            }
        }
        // Cut after the search above, so a new block is searched in full. The bytes kept let a
        // boundary line that is split over two blocks still be recognised.
        if (c.sentTail.size() > 256) c.sentTail.erase(0, c.sentTail.size() - 256);
        const std::string closing = "--" + c.boundary + "--\r\n";
        // Without the test for an empty boundary, the closing line would be just "----", which
        // ordinary text could match.
        if (!c.boundary.empty() && c.sentTail.size() >= closing.size() &&
            c.sentTail.compare(c.sentTail.size() - closing.size(), closing.size(), closing) == 0)
            c.messageSent = true;
    }
    return 0;
}

// libcurl calls this again and again during a transfer, also while it waits. The byte counts are
// ignored; the stage comes from what onDebug has noted. messageSent is tested before dataAccepted
// because the latter stays true once set.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& c = *static_cast<Conversation*>(user);
    if (c.progress && *c.progress) {
        const char* stage = !c.greeted ? "Connecting to the mail server"
                            : c.messageSent ? "Waiting for the mail server's answer"
                            : c.dataAccepted ? "Sending the message"
                                             : "Talking to the mail server";
        if (!(*c.progress)(stage)) {
            c.cancelled = true;
            // Any value but 0 makes libcurl abort the transfer.
            return 1;
        }
    }
    return 0;
}

// The certificate the TLS handshake saw last, and the first it could not trust.
thread_local std::string t_certificate, t_untrusted;

// Gives subject and issuer on one line, each cut to fit its buffer; without a certificate it gives
// an empty string.
std::string nameOf(X509* cert) {
    if (!cert) return {};
    char subject[256] = {}, issuer[256] = {};
    X509_NAME_oneline(X509_get_subject_name(cert), subject, sizeof subject);
    X509_NAME_oneline(X509_get_issuer_name(cert), issuer, sizeof issuer);
    return std::string(subject) + ", issued by " + issuer;
}

// OpenSSL calls this while it checks the chain, on the thread that runs the transfer. It just
// takes notes: ok goes back unchanged, so the verdict stays OpenSSL's. The first error is kept,
// since later ones often follow from it.
int onVerify(int ok, X509_STORE_CTX* store) {
    t_certificate = nameOf(X509_STORE_CTX_get0_cert(store));  // the server's own
    if (!ok && t_untrusted.empty()) t_untrusted = X509_verify_cert_error_string(X509_STORE_CTX_get_error(store));
    return ok;
}

CURLcode onSslContext(CURL*, void* context, void*) {
    auto* ctx = static_cast<SSL_CTX*>(context);
    // Passes the verify mode back as it was, so just the callback changes and libcurl's choice
    // whether to check the server stands.
    SSL_CTX_set_verify(ctx, SSL_CTX_get_verify_mode(ctx), onVerify);
    return CURLE_OK;
}

// One for each thread, so a sending reports to the ScopedSendProgress made on its own thread.
thread_local SendProgress t_progress;
thread_local std::string t_delivery;

}  // namespace

bool isThisMachine(const std::string& host) {
    const std::vector<std::string> addresses = resolve(host);
    // Without this test a name that resolves to nothing would pass the loop below and count as
    // this machine.
    if (addresses.empty()) return false;
    for (const std::string& a : addresses)
        if (!loopbackAddress(a)) return false;
    return true;
}

// Puts the new callback in place and keeps the old one for the destructor, so scopes can nest.
// They must end in reverse order and on the thread that made them.
ScopedSendProgress::ScopedSendProgress(SendProgress progress) : m_prev(std::exchange(t_progress, std::move(progress))) {}
ScopedSendProgress::~ScopedSendProgress() { t_progress = std::move(m_prev); }

// "host:port" of the server that took this thread's last message. Each call of sendToServer clears
// it first, so after a failure it is empty.
std::string lastDelivery() { return t_delivery; }
void clearDelivery() { t_delivery.clear(); }

// Resolves the host, asks about SMTPUTF8 if an address needs it, builds and sends the message, and
// turns a failure into text for the user. failure is written just when the result is false.
bool sendToServer(const OutgoingServer& server, const Message& message, std::string& failure) {
    static std::once_flag once;
    // libcurl's global setup must come before the first handle is made; call_once holds back other
    // threads until it is done.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    t_delivery.clear();
    // 587 is the standard port for handing in mail.
    const int port = server.port > 0 ? server.port : 587;
    const std::string where = server.host + ":" + std::to_string(port);
    const std::string lead = "The mail could not be sent: ";
    if (server.sender.empty()) {
        failure = lead + "the mail server " + where +
                  " has no sender address. Set the SMTP User Name to the office's address in the administration "
                  "program, or give the office an e-mail address.";
        return false;
    }
    const std::string sender = win::cp1252ToUtf8(server.sender);
    // Tested on the recipients' cp1252 text, which gives the same answer as their UTF-8 form: both
    // leave ASCII as it is and use bytes from 0x80 up for the rest.
    bool wide = !isAscii(sender);
    for (const Recipient& r : message.recipients) wide = wide || !isAscii(plainAddress(r.address));

    // The addresses this name stands for, checked once and used for the connection itself.
    const std::vector<std::string> addresses = resolve(server.host);
    // The same rule as isThisMachine, but applied to the very list that is pinned below; a second
    // lookup could answer differently. A host that does not resolve counts as not local, which is
    // the stricter case.
    bool local = !addresses.empty();
    for (const std::string& a : addresses) local = local && loopbackAddress(a);
    std::string pinned;
    for (const std::string& a : addresses)
        pinned += (pinned.empty() ? "" : ",") + (a.find(':') != std::string::npos ? "[" + a + "]" : a);
    const std::string resolveEntry = server.host + ":" + std::to_string(port) + ":" + pinned;
    std::unique_ptr<curl_slist, SlistDeleter> resolveList;

    // On 465 TLS starts with the first byte. On other ports the connection starts plain and may be
    // upgraded.
    const std::string url = (port == 465 ? "smtps://" : "smtp://") + server.host + ":" + std::to_string(port);
    const std::string user = win::cp1252ToUtf8(server.user), password = win::cp1252ToUtf8(server.password);
    // With a log-in to another machine TLS is required and its absence ends the sending; without a
    // log-in, or to this machine, the mail also goes to a server that has no TLS.
    const bool login = !server.user.empty();
    const long limit = server.timeLimitMillis > 0 ? server.timeLimitMillis : 120000;
    // libcurl keeps pointers to talk and errors and may still use them when a handle is cleaned
    // up. Both are declared before curl, so they are destroyed after it, and so is resolveList.
    Conversation talk;
    talk.progress = &t_progress;
    char errors[CURL_ERROR_SIZE] = {};
    t_certificate.clear();
    t_untrusted.clear();
    // Sets up the options that the SMTPUTF8 question and the real sending share, so both use the
    // same server, addresses and TLS rules. libcurl copies the strings, but not the lists, the
    // error buffer or talk.
    auto prepare = [&](CURL* c) {
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        // Built on the first call and shared by the second handle; without the test for an
        // existing list the entry would be added twice.
        if (!pinned.empty() && !resolveList) append(resolveList, resolveEntry);
        if (resolveList) curl_easy_setopt(c, CURLOPT_RESOLVE, resolveList.get());
        // STARTTLS where the server offers it; a password leaves this machine over TLS or not at all.
        curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(login && !local ? CURLUSESSL_ALL : CURLUSESSL_TRY));
        if (!server.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, server.caFile.c_str());
        curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, onSslContext);
        if (login) {
            curl_easy_setopt(c, CURLOPT_USERNAME, user.c_str());
            curl_easy_setopt(c, CURLOPT_PASSWORD, password.c_str());
        }
        // Keeps libcurl from using signals for its timeouts, which does not go well with several
        // threads.
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        // Connecting gets at most 30 seconds of the limit, so an unreachable server is reported
        // before a long limit runs out.
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, std::min(limit, 30000L));
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, limit);
        // Also the wait for the answer to QUIT when the connection ends.
        curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, std::max(1L, (limit + 999) / 1000));
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errors);
        // The debug callback runs just while verbose output is on; without it onDebug would hear
        // nothing.
        curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, onDebug);
        curl_easy_setopt(c, CURLOPT_DEBUGDATA, &talk);
        // Progress calls are off by default, so onProgress depends on this line.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &talk);
    };
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        failure = lead + "the mail transfer could not be prepared.";
        return false;
    }
    CURL* c = curl.get();
    CURLcode rc = CURLE_OK;
    if (wide) {
        // An address past ASCII may go only to a server that takes them (SMTPUTF8): asked first.
        prepare(c);
        // Stops once the connection is set up. By then the server has answered EHLO, and onDebug
        // has seen what it offers.
        curl_easy_setopt(c, CURLOPT_CONNECT_ONLY, 1L);
        rc = curl_easy_perform(c);
        curl.reset(curl_easy_init());
        c = curl.get();
        if (rc == CURLE_OK && !talk.offersUtf8) {
            failure = lead + "an address holds letters past plain ASCII, and the mail server " + where +
                      " does not take such addresses (it does not offer SMTPUTF8).";
            return false;
        }
        // Comes after the first handle is gone, so what that connection heard, such as its
        // greeting, does not pass for the sending's. The fresh value has no progress pointer,
        // hence the next line.
        talk = Conversation{};
        talk.progress = &t_progress;
    }
    if (rc == CURLE_OK && c) {
        prepare(c);
        const std::string from = "<" + sender + ">";
        curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
        std::unique_ptr<curl_slist, SlistDeleter> recipients, headers;
        std::vector<std::string> to, cc;
        // ok gathers the result of each step and && skips the rest after a failure, so one test
        // before the transfer is enough.
        bool ok = append(headers, dateHeader()) && append(headers, messageId(sender)) && append(headers, "From: " + from);
        for (const Recipient& r : message.recipients) {
            const std::string address = win::cp1252ToUtf8(plainAddress(r.address));
            if (address.empty()) continue;
            ok = ok && append(recipients, "<" + address + ">");
            // By now the address is in the envelope list. A Bcc recipient gets the mail but
            // appears in no header, where the others could read it.
            if (r.kind == RecipientKind::Bcc) continue;
            (r.kind == RecipientKind::To ? to : cc).push_back(mailbox(r, address));
        }
        if (!to.empty()) ok = ok && append(headers, addressList("To", to));
        if (!cc.empty()) ok = ok && append(headers, addressList("Cc", cc));
        // 9 is the length of "Subject: ".
        ok = ok && append(headers, "Subject: " + headerText(message.subject, 9));
        // libcurl keeps the pointers to both lists without copying, so they must live until
        // curl_easy_perform returns.
        curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

        std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(c));
        const std::string body = crlfText(message.body);
        // The text is the first part, so a mail program shows it as the body ahead of the
        // attachments. Quoted-printable keeps its lines short and in ASCII.
        curl_mimepart* text = mime ? curl_mime_addpart(mime.get()) : nullptr;
        ok = ok && text && curl_mime_data(text, body.data(), body.size()) == CURLE_OK &&
             curl_mime_type(text, "text/plain; charset=UTF-8") == CURLE_OK &&
             curl_mime_encoder(text, "quoted-printable") == CURLE_OK;
        for (const std::string& file : message.attachments) {
            const std::string native = win::toNativePath(file);
            // After one failed file no further part is made, and ok stays false for the rest of
            // the loop.
            curl_mimepart* part = ok ? curl_mime_addpart(mime.get()) : nullptr;
            // "/home/u/a.zip" gives "a.zip". Without a slash rfind returns npos, and npos + 1 is
            // 0, so the whole name is kept.
            const std::string name = native.substr(native.rfind('/') + 1);
            curl_slist* partHeaders = curl_slist_append(nullptr, dispositionFor(name).c_str());
            // The file's content is read during the transfer, so it must stay in place until then.
            // The 1 hands the header list over to the part, which frees it from then on.
            ok = part && partHeaders && curl_mime_filedata(part, native.c_str()) == CURLE_OK &&
                 curl_mime_headers(part, partHeaders, 1) == CURLE_OK &&
                 curl_mime_type(part, contentTypeFor(name).c_str()) == CURLE_OK &&
                 curl_mime_encoder(part, "base64") == CURLE_OK;
            if (!ok && partHeaders && !part) curl_slist_free_all(partHeaders);
        }
        if (!ok) {
            failure = lead + "the message could not be put together.";
            return false;
        }
        curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
        rc = curl_easy_perform(c);
        if (rc == CURLE_OK) {
            // Set just here, after the server has accepted the message.
            t_delivery = where;
            return true;
        }
        // A failed transaction's link is dropped, not ended politely: a server that went
        // quiet would hold the QUIT as long as it held the message.
        curl_socket_t socket = CURL_SOCKET_BAD;
        // Shut down and not closed, because libcurl still owns the socket and closes it with the
        // handle.
        if (curl_easy_getinfo(c, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK && socket != CURL_SOCKET_BAD)
            ::shutdown(socket, SHUT_RDWR);
    }
    // libcurl does not fill the error buffer for every failure; the general text of the code
    // stands in then. It is turned into cp1252, the form the program's other texts have.
    const std::string detail = win::utf8ToCp1252(errors[0] ? errors : curl_easy_strerror(rc));
    const std::string answer = win::utf8ToCp1252(talk.lastReply);
    const std::string mayHaveGone = " The whole message was sent before that, so it may have been delivered: "
                                    "check with the recipient before sending it again.";
    // Tested first, since libcurl reports a cancelled transfer as a plain abort that the later
    // cases would take for a broken connection.
    if (talk.cancelled) {
        failure = "The mail was not sent: the sending was cancelled." +
                  (talk.messageSent ? mayHaveGone : std::string(" The mail server did not take it."));
    } else if (rc == CURLE_LOGIN_DENIED) {
        failure = lead + "the mail server " + where + " refused the log-in of \"" + server.user +
                  "\". Check the SMTP User Name and SMTP Pwd in the administration program.";
    } else if (rc == CURLE_PEER_FAILED_VERIFICATION) {
        // onVerify may have noted a certificate but no error, for example when the chain is good
        // but the host name does not match. The certificate then stands alone and detail gives the
        // reason.
        std::string cert = t_certificate;
        if (!t_untrusted.empty()) cert += (cert.empty() ? "" : ": ") + t_untrusted;
        failure = lead + "the certificate of the mail server " + where + " was not trusted" +
                  (cert.empty() ? "" : " (" + win::utf8ToCp1252(cert) + ")") + ". " + detail;
    } else if (rc == CURLE_USE_SSL_FAILED) {
        failure = lead + "the mail server " + where + " offers no TLS, so the password was not sent to it.";
    } else if (talk.messageSent) {
        failure = "The mail server " + where + " gave no answer after the message was sent (" + detail + ")." + mayHaveGone;
    } else if (!talk.refusedAddress.empty()) {
        failure = lead + "the mail server " + where + " refused the address \"" +
                  win::utf8ToCp1252(talk.refusedAddress) + "\" (" + win::utf8ToCp1252(talk.refusedReply) + ").";
    } else if (!talk.greeted) {
        failure = lead + "the mail server " + where + " could not be reached (" + detail + ").";
    } else if (!answer.empty() && (answer[0] == '4' || answer[0] == '5')) {
        // A reply starting with 4 is a refusal for now, one with 5 a lasting one; the server's own
        // line tells the user which.
        failure = lead + "the mail server " + where + " refused it (" + answer + ").";
    } else {
        failure = lead + "the mail server " + where + " did not answer in time or broke off (" + detail + ").";
    }
    return false;
}

}  // namespace mail
