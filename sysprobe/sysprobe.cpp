// The six exports of the machine information library.
#include "sysprobe/sysprobe.h"

#include "sysprobe/volume.h"

#include "platform/win/volume.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netpacket/packet.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The hardware address of the first network adapter (by interface index) that has one;
// loopback and all-zero addresses do not count.
bool firstAdapterAddress(unsigned char out[6]) {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return false;
    struct Candidate {
        unsigned index;
        unsigned char mac[6];
    };
    std::vector<Candidate> found;
    // getifaddrs lists an adapter once per address, so only the AF_PACKET entry is kept, as that
    // one carries the hardware address. An entry may have no address at all, so the null test must
    // come before the family is read.
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_PACKET) continue;
        if (a->ifa_flags & IFF_LOOPBACK) continue;
        auto* ll = reinterpret_cast<sockaddr_ll*>(a->ifa_addr);
        // The copy and the six-byte output both rely on this length. Adapters with longer or
        // shorter hardware addresses are skipped, not cut or padded.
        if (ll->sll_halen != 6) continue;
        Candidate c{static_cast<unsigned>(ll->sll_ifindex), {}};
        std::copy(ll->sll_addr, ll->sll_addr + 6, c.mac);
        if (std::all_of(c.mac, c.mac + 6, [](unsigned char b) { return b == 0; })) continue;
        found.push_back(c);
    }
    ::freeifaddrs(list);
    if (found.empty()) return false;
    // The lowest index wins, so the answer does not depend on the order in which getifaddrs lists
    // the adapters.
    auto best = std::min_element(found.begin(), found.end(),
                                 [](const Candidate& x, const Candidate& y) { return x.index < y.index; });
    std::copy(best->mac, best->mac + 6, out);
    return true;
}

}  // namespace

extern "C" {

CString GetTheMacAddress() {
    unsigned char mac[6];
    if (!firstAdapterAddress(mac)) return CString();
    CString s;
    // Each byte is padded to two lower-case digits, so 0x0a prints as "0a" and the text is 17
    // characters long.
    s.Format("%.2x.%.2x.%.2x.%.2x.%.2x.%.2x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return s;
}

CString GetIPAddress() {
    char host[256] = {};
    // One byte less than the buffer is offered, so the zeroed last byte ends the text even if the
    // name fills the rest.
    if (::gethostname(host, 255) != 0) return CString();
    addrinfo hints{};
    // Restricting the lookup to IPv4 is what makes the cast to sockaddr_in below valid. Only the
    // first result is used.
    hints.ai_family = AF_INET;
    addrinfo* res = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &res) != 0 || !res) return CString();
    char dotted[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(res->ai_addr);
    // `in` points into the result list, so the text must be made before that list is freed.
    const char* ok = ::inet_ntop(AF_INET, &in->sin_addr, dotted, sizeof dotted);
    ::freeaddrinfo(res);
    return ok ? CString(dotted) : CString();
}

// The file system that holds the path itself: a drive's folder may hold other mounts.
LONGLONG GetDiskSpaceRemaining(CString path) { return win::volumeFreeBytes(path.str()); }

CString GetDiskLabel(CString path) {
    auto root = sysprobe::volumeRoot(path.str());
    if (!root) return CString();
    return CString(sysprobe::readLabel(*root).value_or(std::string()));
}

BOOL SetDiskLabel(CString path, CString label) {
    auto root = sysprobe::volumeRoot(path.str());
    if (!root) return FALSE;
    return sysprobe::writeLabel(*root, label.str()) ? TRUE : FALSE;
}

// The serial stays 0 when C: has no root or cannot be read, so a failure gives "0" and not an
// empty text. A serial of 0x00ab12cd prints as "ab12cd".
CString GetDiskSerial() {
    auto root = sysprobe::volumeRoot("C:");
    uint32_t serial = 0;
    if (root) serial = sysprobe::readSerial(*root).value_or(0);
    CString s;
    s.Format("%x", serial);
    return s;
}

}  // extern "C"
