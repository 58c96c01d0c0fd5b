// The exchange with the insurer and the reading of its reply: see insurance_order.h.
#include "titlecover/insurance_order.h"

#include "core/file_helpers.h"
#include "frwnRequestForInsuranceSoapProxy.h"
#include "platform/net/soap_reply_limit.h"
#include "platform/win/codepage.h"
#include "platform/win/files.h"
#include "platform/win/paths.h"
#include "platform/win/process.h"
#include "platform/win/registry.h"
#include "platform/win/win_error.h"
#include "titlecover/binding_namespaces.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <strings.h>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

#ifndef NORVA_TITLE_INSURANCE_TEST_ENDPOINT
#define NORVA_TITLE_INSURANCE_TEST_ENDPOINT "https://localhost/Ti/V01-02/RequestForInsurance.asmx"
#endif
#ifndef NORVA_TITLE_INSURANCE_CA_FILE
#define NORVA_TITLE_INSURANCE_CA_FILE ""
#endif

namespace titlecover {

using namespace frwn;

namespace {

constexpr int kFailed = 6, kPending = 7, kSucceeded = 11;  // ns1__StatusName
// The system's Internet API gave up on a silent server; the SOAP run-time's own client would
// wait for ever, with the office's program blocked on the call.
constexpr int kTimeoutSeconds = 60;

std::string MachineSetting(const char* name, const char* fallback) {
    HKEY key = nullptr;
    std::string value;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Norva Plus\\Installation", 0, KEY_READ, &key) == ERROR_SUCCESS) {
        DWORD type = 0, size = 0;
        if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ && size) {
            std::string data(size, '\0');
            if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) ==
                ERROR_SUCCESS)
                value.assign(data.c_str());
        }
        RegCloseKey(key);
    }
    return value.empty() ? fallback : value;
}

// A TLS write to a peer that has hung up raises SIGPIPE, which would end the program: it is
// held back on this thread for the call and a pending one is taken away afterwards.
class SigpipeHold {
public:
    SigpipeHold() {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        m_held = pthread_sigmask(SIG_BLOCK, &m_pipe, &m_before) == 0;
    }
    ~SigpipeHold() {
        if (!m_held) return;
        sigset_t pending;
        sigpending(&pending);
        if (!m_wasPending && sigismember(&pending, SIGPIPE) == 1) {
            timespec none{0, 0};
            sigtimedwait(&m_pipe, nullptr, &none);
        }
        pthread_sigmask(SIG_SETMASK, &m_before, nullptr);
    }
    SigpipeHold(const SigpipeHold&) = delete;
    SigpipeHold& operator=(const SigpipeHold&) = delete;

private:
    sigset_t m_pipe, m_before;
    bool m_held = false, m_wasPending = false;
};

bool IsHttps(const std::string& url) { return strncasecmp(url.c_str(), "https:", 6) == 0; }

// The received name as a file of the folder: its directory part and a leading drive
// dropped, the rest made safe as a file name (a colon further in no longer cuts it).
std::string BareName(const std::string& name) {
    size_t cut = name.find_last_of("\\/");
    std::string bare = cut == std::string::npos ? name : name.substr(cut + 1);
    if (bare.size() >= 2 && std::isalpha(static_cast<unsigned char>(bare[0])) && bare[1] == ':') bare.erase(0, 2);
    return SafeFileName(CString(bare)).str();
}

// Creates `folder` + `name` without replacing a file: a name already taken gets "_2", "_3" and
// so on before its extension. The descriptor, or -1; `path` the name taken.
int CreateNewFile(const std::string& folder, const std::string& name, std::string& path) {
    const size_t dot = name.find_last_of('.');
    const bool extension = dot != std::string::npos && dot > 0;
    const std::string stem = extension ? name.substr(0, dot) : name, tail = extension ? name.substr(dot) : "";
    for (int n = 1; n <= 999; ++n) {
        path = folder + (n == 1 ? name : stem + "_" + std::to_string(n) + tail);
        std::string native = win::toNativePath(path);
        if (native.empty()) return -1;
        int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Only a PDF is handed to the desktop: a name ending ".pdf" whose content is one. Anything
// else might be run as a program by the opener.
bool IsPdf(const std::string& name, const xsd__base64Binary& content) {
    return name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".pdf") == 0 && content.__size >= 5 &&
           std::memcmp(content.__ptr, "%PDF-", 5) == 0;
}

bool WriteAll(int fd, const unsigned char* data, size_t size) {
    while (size) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string DefaultEndpoint() { return MachineSetting("InsurerTestEndpoint", NORVA_TITLE_INSURANCE_TEST_ENDPOINT); }
std::string CaFile() { return MachineSetting("InsurerCAFile", NORVA_TITLE_INSURANCE_CA_FILE); }

Outcome ReadReply(const _ns1__TitleInsuranceResponse& reply, bool& succeeded) {
    succeeded = false;
    const ns1__TitleInsuranceResponse* outer = reply.Message;
    if (!outer || outer->Message.empty() || !outer->Message.front()) return {};
    const ns1__Message* message = outer->Message.front();
    if (message->MessageBody.empty() || !message->MessageBody.front()) return {};
    const ns1__MessageBody* body = message->MessageBody.front();
    if (body->Status.empty() || !body->Status.front()) return {};
    int status = body->Status.front()->Name;

    Outcome outcome;
    if (status == kFailed) {
        if (body->MessageAnnotation.empty() || !body->MessageAnnotation.front()) return {};
        outcome.result = body->MessageAnnotation.front()->__item;
    } else if (status == kSucceeded || status == kPending) {
        const ns1__TitleInsuranceResponseSegment* segment = message->TitleInsuranceResponseSegment;
        if (!segment || !segment->Policy || !segment->Policy->PolicyCode || segment->Price.empty() ||
            !segment->Price.front() || !segment->Price.front()->Value)
            return {};
        outcome.result = *segment->Policy->PolicyCode;
        outcome.premium = *segment->Price.front()->Value;
        outcome.priceType = segment->Price.front()->PriceType;
        succeeded = status == kSucceeded;
    }
    return outcome;
}

bool SaveAttachment(const std::string& documentFolder, const ns1__Attachment* attachment) {
    if (!attachment || !attachment->Filename || !attachment->InlineAttachment) return false;
    const xsd__base64Binary& content = *attachment->InlineAttachment;
    if (content.__size < 0 || (content.__size > 0 && !content.__ptr)) return false;
    // The file always lands in the folder: no directory part, and no name that is a folder.
    std::string name = BareName(win::utf8ToCp1252(*attachment->Filename));
    if (name.empty() || name == "." || name == "..") return false;

    std::string folder = documentFolder;
    if (folder.empty()) {
        char temp[MAX_PATH + 1];
        DWORD length = GetTempPathA(sizeof temp, temp);
        if (length == 0 || length >= sizeof temp) return false;
        folder = temp;
    } else if (folder.back() != '/' && folder.back() != '\\') {
        folder += '/';
    }
    std::string path;
    int fd = CreateNewFile(folder, name, path);
    if (fd < 0) return false;
    bool written = WriteAll(fd, content.__ptr, static_cast<size_t>(content.__size));
    if (::close(fd) != 0) written = false;
    if (!written) return false;
    if (IsPdf(path, content)) ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return true;
}

Outcome SendOrder(const Connection& connection, const Order& order) {
    std::string endpoint = connection.endpointUrl.empty() ? DefaultEndpoint() : connection.endpointUrl;
    if ((!connection.userId.empty() || !connection.password.empty()) && !IsHttps(endpoint)) {
        std::fprintf(stderr,
                     "Title insurance: the insurer's user name and password are sent only over https; "
                     "nothing was sent to %s\n",
                     endpoint.c_str());
        return {};
    }

    SigpipeHold hold;
    NamespaceTable table(SchemaNamespace());
    // Its destructor frees the request and the reply, ends the context and closes the connection.
    RequestForInsuranceSoapProxy proxy(kContextMode);

    std::string caFile = CaFile();
    unsigned short tls = SOAP_SSL_DEFAULT | (caFile.empty() ? 0 : SOAP_SSL_NO_DEFAULT_CA_PATH);
    if (!table.Install(&proxy) || !net::LimitSoapReplies(&proxy) ||
        soap_ssl_client_context(&proxy, tls, nullptr, nullptr, caFile.empty() ? nullptr : caFile.c_str(), nullptr,
                                nullptr) != SOAP_OK) {
        proxy.soap_print_fault(stderr);
        return {};
    }
    proxy.connect_timeout = proxy.send_timeout = proxy.recv_timeout = kTimeoutSeconds;
    if (!connection.userId.empty()) proxy.userid = connection.userId.c_str();
    if (!connection.password.empty()) proxy.passwd = connection.password.c_str();
    if (!connection.proxyHost.empty()) proxy.proxy_host = connection.proxyHost.c_str();
    if (connection.proxyPort != 0) proxy.proxy_port = connection.proxyPort;

    _ns1__TitleInsuranceRequest request;
    BuildRequest(&proxy, order, request);
    _ns1__TitleInsuranceResponse reply;
    if (proxy.DoRequestForInsurance(endpoint.c_str(), table.submitAction().c_str(), &request, &reply) != SOAP_OK) {
        proxy.soap_print_fault(stderr);
        if (net::SoapReplyRefused(&proxy)) {
            Outcome refused;
            refused.result = kReplyNotUnderstood;
            return refused;
        }
        return {};
    }

    bool succeeded = false;
    Outcome outcome = ReadReply(reply, succeeded);
    if (succeeded && reply.Message->AttachmentSegment) {
        for (const ns1__Attachment* attachment : reply.Message->AttachmentSegment->Attachment) {
            if (!SaveAttachment(connection.documentFolder, attachment)) {
                std::fprintf(stderr, "Cannot save attachment\n");
                break;
            }
        }
    }
    return outcome;
}

}  // namespace titlecover
