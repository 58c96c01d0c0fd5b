// The mail layer's own route: one message straight to the outgoing server (libcurl's SMTP).
#pragma once

#include "platform/mail/mail.h"

#include <string>

namespace mail {

// Sends `message` (already checked: safe addresses, attachments that are files) in one
// transaction to every recipient address. False with `failure` for the user, which never
// holds the password.
bool sendToServer(const OutgoingServer& server, const Message& message, std::string& failure);

// Forgets the last delivery (lastDelivery() is "" until a server takes a message).
void clearDelivery();

// True when every address the host name resolves to is this machine's (loopback); false
// when it resolves to none.
bool isThisMachine(const std::string& host);

}  // namespace mail
