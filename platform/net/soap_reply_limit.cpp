// The guard of soap_reply_limit.h, as a run-time plug-in: its state lives with the context
// and goes with it.
#include "platform/net/soap_reply_limit.h"

#include "stdsoap2.h"

#include <cctype>
#include <new>

namespace net {

namespace {

const char kPluginId[] = "norva-reply-limit";

// One per context. The three pointers hold the callbacks that Create replaced, and each wrapper
// passes its call on through them. received counts the bytes of the current answer as the receive
// callback hands them over, so HTTP headers count too. refused stays set until the next Post.
struct Guard {
    std::size_t limit = 0;
    std::size_t received = 0;
    bool refused = false;
    int (*parseHeader)(struct soap*, const char*, const char*) = nullptr;
    std::size_t (*receive)(struct soap*, char*, std::size_t) = nullptr;
    int (*post)(struct soap*, const char*, const char*, int, const char*, const char*, ULONG64) = nullptr;
};

Guard* GuardOf(const struct soap* soap) {
    return static_cast<Guard*>(soap_lookup_plugin(const_cast<struct soap*>(soap), kPluginId));
}

// Digits only (spaces around them allowed), and no more than `limit`.
bool LengthWithin(const char* text, std::size_t limit) {
    if (!text) return false;
    while (*text == ' ' || *text == '\t') ++text;
    if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
    std::size_t value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        // Testing after each digit ends a long number early: against a limit of 500, "512" goes 5,
        // 51, 512 and fails. "-1" has already failed at the digit test, and "12abc" fails at the
        // final one.
        value = value * 10 + std::size_t(*text - '0');
        if (value > limit) return false;
    }
    while (*text == ' ' || *text == '\t') ++text;
    return *text == '\0';
}

int ParseHeader(struct soap* soap, const char* key, const char* value) {
    Guard* guard = GuardOf(soap);
    // The replaced callback is stored only in the guard, so without one there is nothing to pass
    // the header to.
    if (!guard) return SOAP_PLUGIN_ERROR;
    // The run-time's own comparison: it takes more spellings than the exact name.
    if (key && soap_tag_cmp(key, "Content-Length") == 0 && !LengthWithin(value, guard->limit)) {
        guard->refused = true;
        return soap->error = SOAP_LENGTH;
    }
    return guard->parseHeader(soap, key, value);
}

std::size_t Receive(struct soap* soap, char* buffer, std::size_t size) {
    Guard* guard = GuardOf(soap);
    if (!guard || guard->refused) return 0;
    // One byte past the limit is enough to know the answer is too long.
    std::size_t room = guard->limit - guard->received + 1;
    // With a limit of 10 and 8 received, room is 3: two more bytes are passed on, a third makes 11
    // and the answer is refused. The 0 returned then tells the run-time that no data came.
    std::size_t got = guard->receive(soap, buffer, size < room ? size : room);
    guard->received += got;
    if (guard->received > guard->limit) {
        guard->refused = true;
        return 0;
    }
    return got;
}

int Post(struct soap* soap, const char* endpoint, const char* host, int port, const char* path, const char* action,
         ULONG64 count) {
    Guard* guard = GuardOf(soap);
    if (!guard) return SOAP_PLUGIN_ERROR;
    guard->received = 0;
    guard->refused = false;
    return guard->post(soap, endpoint, host, port, path, action, count);
}

void Delete(struct soap*, struct soap_plugin* plugin) { delete static_cast<Guard*>(plugin->data); }

int Copy(struct soap*, struct soap_plugin* to, struct soap_plugin* from) {
    // The new context gets its own Guard, since Delete frees one for each context. The saved
    // callbacks are kept, while the count starts afresh.
    auto* copy = new (std::nothrow) Guard(*static_cast<Guard*>(from->data));
    if (!copy) return SOAP_EOM;
    copy->received = 0;
    copy->refused = false;
    to->data = copy;
    return SOAP_OK;
}

int Create(struct soap* soap, struct soap_plugin* plugin, void* argument) {
    auto* guard = new (std::nothrow) Guard;
    if (!guard) return SOAP_EOM;
    guard->limit = *static_cast<const std::size_t*>(argument);
    guard->parseHeader = soap->fparsehdr;
    guard->receive = soap->frecv;
    guard->post = soap->fpost;
    soap->fparsehdr = ParseHeader;
    soap->frecv = Receive;
    soap->fpost = Post;
    plugin->id = kPluginId;
    plugin->data = guard;
    plugin->fcopy = Copy;
    plugin->fdelete = Delete;
    return SOAP_OK;
}

}  // namespace

bool LimitSoapReplies(struct soap* soap, std::size_t limit) {
    if (!soap) return false;
    // Registering again would save the wrappers as the originals and have them call themselves
    // without end, so a second call only changes the limit.
    if (Guard* guard = GuardOf(soap)) {
        guard->limit = limit;
        return true;
    }
    return soap_register_plugin_arg(soap, Create, &limit) == SOAP_OK;
}

bool SoapReplyRefused(const struct soap* soap) {
    const Guard* guard = soap ? GuardOf(soap) : nullptr;
    return guard && guard->refused;
}

}  // namespace net
