// One-line requests to the office's server program, which listens on the database
// server's address at the print-process port plus one. A request is a line ended by a
// carriage return; the server may answer with a short text, read and ignored.
#pragma once

#include "platform/mfc/cstring.h"

namespace shell {

constexpr char kForceUploadRequest[] = "Force Upload\r";
constexpr char kResetFtpTimeRequest[] = "Reset Ftp Time\r";
// How long a request waits for the answer: 50 seconds and 1000 microseconds.
constexpr int kServerReplyWaitMillis = 50001;

enum class ServerReply {
    NotConnected,  // the host cannot be found or refuses the connection
    Answered,      // the socket became readable: an answer (or the server's close)
    Silent,        // connected and sent, but no answer within the wait
};

// Connects (IPv4, stream, no time-out of its own), sends `line` without a terminating
// zero, waits up to `waitMillis` for the socket to become readable, reads at most 256
// bytes and closes. Blocks the caller for as long as that takes.
ServerReply SendServerRequest(const CString& host, int port, const CString& line,
                              int waitMillis = kServerReplyWaitMillis);

}  // namespace shell
