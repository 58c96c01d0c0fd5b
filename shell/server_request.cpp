// The server-program requests on the network layer's request client.
#include "shell/server_request.h"

#include "platform/net/tcp.h"

namespace shell {

ServerReply SendServerRequest(const CString& host, int port, const CString& line, int waitMillis) {
    const net::TcpRequestResult r = net::TcpRequest(host.str(), port, line.str(), waitMillis);
    if (!r.connected) return ServerReply::NotConnected;
    return r.answered ? ServerReply::Answered : ServerReply::Silent;
}

}  // namespace shell
