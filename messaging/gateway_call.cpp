// The gateway exchange's set-up: see gateway_call.h.
#include "messaging/gateway_call.h"

#include "messaging/smslink.h"
#include "platform/net/soap_reply_limit.h"
#include "platform/win/registry.h"
#include "platform/win/win_error.h"

#include <cstring>
#include <strings.h>

#ifndef NORVA_GATEWAY_NAMESPACE
#define NORVA_GATEWAY_NAMESPACE "http://localhost/SMSGateway/"
#endif
#ifndef NORVA_GATEWAY_ENDPOINT
#define NORVA_GATEWAY_ENDPOINT "http://localhost/SMSGateway/SMSService.asmx"
#endif

namespace gateway {

static_assert(kReplyRefused == kGwReplyRefused);

namespace {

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

// The content type without its "action" parameter: the gateway takes the action from the
// SOAPAction header only.
std::string WithoutAction(const char* value) {
    std::string text = value;
    for (size_t at = 0; (at = text.find(';', at)) != std::string::npos;) {
        size_t name = text.find_first_not_of(' ', at + 1);
        if (name != std::string::npos && strncasecmp(text.c_str() + name, "action=", 7) == 0) {
            size_t end = name + 7;
            if (end < text.size() && text[end] == '"') {
                end = text.find('"', end + 1);
                end = end == std::string::npos ? text.size() : end + 1;
            } else {
                end = text.find(';', end);
                if (end == std::string::npos) end = text.size();
            }
            text.erase(at, end - at);
        } else {
            ++at;
        }
    }
    return text;
}

}  // namespace

std::string GatewayNamespace() { return MachineSetting("GatewayNamespace", NORVA_GATEWAY_NAMESPACE); }
std::string GatewayEndpoint() { return MachineSetting("GatewayEndpoint", NORVA_GATEWAY_ENDPOINT); }

GatewayCall::GatewayCall()
    : m_namespace(GatewayNamespace()),
      m_binding11(m_namespace + "ServiceSoap"),
      m_binding12(m_namespace + "ServiceSoap12"),
      m_endpoint(GatewayEndpoint()) {
    m_table = {
        {"SOAP-ENV", "http://www.w3.org/2003/05/soap-envelope", nullptr, nullptr},
        {"SOAP-ENC", "http://www.w3.org/2003/05/soap-encoding", nullptr, nullptr},
        {"xsi", "http://www.w3.org/2001/XMLSchema-instance", "http://www.w3.org/*/XMLSchema-instance", nullptr},
        {"xsd", "http://www.w3.org/2001/XMLSchema", "http://www.w3.org/*/XMLSchema", nullptr},
        {"qx2", m_binding11.c_str(), nullptr, nullptr},
        {"qx1", m_namespace.c_str(), nullptr, nullptr},
        {"qx3", m_binding12.c_str(), nullptr, nullptr},
        {nullptr, nullptr, nullptr, nullptr},
    };
    struct soap* soap = m_proxy.soap;
    if (!soap) return;
    // The run-time's global table is empty, so the proxy kept it: this one replaces it.
    soap_set_namespaces(soap, m_table.data());
    // Document/literal both ways: no id or href is written or followed. Not strict: the
    // gateway's answers may carry children the client does not know, or lack the result.
    soap_set_mode(soap, SOAP_XML_TREE);
    m_proxy.soap_endpoint_url = m_endpoint.c_str();
    soap->user = this;
    m_post = soap->fpost;
    m_postHeader = soap->fposthdr;
    soap->fpost = Post;
    soap->fposthdr = PostHeader;
    // Without its guard the context would believe any length it is sent: it does not connect.
    if (!net::LimitSoapReplies(soap)) soap->fopen = Unguarded;
}

SOAP_SOCKET GatewayCall::Unguarded(struct soap* soap, const char*, const char*, int) {
    soap->error = SOAP_EOM;
    return SOAP_INVALID_SOCKET;
}

int GatewayCall::Result(int code) const {
    return code != SOAP_OK && net::SoapReplyRefused(m_proxy.soap) ? kReplyRefused : code;
}

// The generated actions are the bare operation names; the gateway's action is the
// namespace URI followed by the name.
int GatewayCall::Post(struct soap* soap, const char* endpoint, const char* host, int port, const char* path,
                      const char* action, ULONG64 count) {
    auto* self = static_cast<GatewayCall*>(soap->user);
    std::string full = self->m_namespace + (action ? action : "");
    return self->m_post(soap, endpoint, host, port, path, full.c_str(), count);
}

// The content type is the plain SOAP 1.2 one and the action travels, quoted, in a
// SOAPAction header of its own.
int GatewayCall::PostHeader(struct soap* soap, const char* key, const char* value) {
    auto* self = static_cast<GatewayCall*>(soap->user);
    if (key && value && strcasecmp(key, "Content-Type") == 0) {
        std::string type = WithoutAction(value);
        return self->m_postHeader(soap, key, type.c_str());
    }
    return self->m_postHeader(soap, key, value);
}

}  // namespace gateway
