// A bound on what a SOAP client context takes in. The run-time believes the Content-Length
// of an answer and, for an HTTP error, allocates that many bytes for the body: a negative
// length reads as an enormous one. The guard refuses such an answer before the run-time
// sees the header, and cuts off one whose bytes run on past the bound.
#pragma once

#include <cstddef>

struct soap;

namespace net {

// Larger than any answer of the insurer or the gateway, documents included.
inline constexpr std::size_t kSoapReplyLimit = 8u << 20;

// Installs the guard on `soap`; each request sent starts a new count. False when it could
// not be installed (out of memory).
bool LimitSoapReplies(struct soap* soap, std::size_t limit = kSoapReplyLimit);

// Whether the last answer on `soap` was refused by the guard: a Content-Length that is not
// a plain number of at most the limit, or more bytes than the limit.
bool SoapReplyRefused(const struct soap* soap);

}  // namespace net
