// One exchange with the gateway: the generated proxy with the namespace table, endpoint
// and HTTP header rules of the gateway installed on its context. The namespace URI and the
// endpoint come from the machine-wide store at construction, else from the build.
#pragma once

#include "gatewayServiceSoapProxy.h"

#include <string>
#include <vector>

namespace gateway {

// An export's result when the gateway's answer was refused for its length (negative or over
// the client's limit): the run-time's own "length" code.
inline constexpr int kReplyRefused = SOAP_LENGTH;

// HKEY_LOCAL_MACHINE "SOFTWARE\Norva Plus\Installation" "GatewayNamespace" and
// "GatewayEndpoint"; a missing or empty value gives the build's default.
std::string GatewayNamespace();
std::string GatewayEndpoint();

class GatewayCall {
public:
    GatewayCall();
    ~GatewayCall() = default;
    GatewayCall(const GatewayCall&) = delete;
    GatewayCall& operator=(const GatewayCall&) = delete;

    // Null when no context could be made; the proxy's methods then return 20.
    struct soap* context() { return m_proxy.soap; }
    ServiceSoap& proxy() { return m_proxy; }
    // The code an export returns for a call's result: kReplyRefused when the gateway's
    // answer was refused for its length, else the run-time's code.
    int Result(int code) const;

private:
    // The strings and the table outlive the proxy's context, which points at them.
    std::string m_namespace, m_binding11, m_binding12, m_endpoint;
    std::vector<Namespace> m_table;
    int (*m_post)(struct soap*, const char*, const char*, int, const char*, const char*, ULONG64) = nullptr;
    int (*m_postHeader)(struct soap*, const char*, const char*) = nullptr;
    ServiceSoap m_proxy;

    static int Post(struct soap* soap, const char* endpoint, const char* host, int port, const char* path,
                    const char* action, ULONG64 count);
    static int PostHeader(struct soap* soap, const char* key, const char* value);
    static SOAP_SOCKET Unguarded(struct soap* soap, const char* endpoint, const char* host, int port);
};

}  // namespace gateway
