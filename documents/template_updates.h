// The template update download: the maker's update list for the server's build, fetched over
// HTTP(S), and each new or changed Word template it names fetched, checked by its CRC-32 and
// installed read-only in the office's templates folder, the replaced copy kept in the build's
// backup folder on the network drive. Run by "Check for Updates" and by the start-up's
// version sync (through shell/template_updates_seam.h).
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/net/http_client.h"

#include <cstddef>
#include <cstdint>

class CSettlementDoc;

namespace shell {
class CommandContext;
}

// The CRC-32 of IEEE 802.3 (zlib's crc32) of `length` bytes; 0 for none.
uint32_t ComputeCrc32(size_t length, const void* data);

// One line of "Updates.txt": name, CRC-32 in hexadecimal, modification time in seconds.
struct TemplateUpdateLine {
    CString name;
    uint32_t checksum = 0;     // 0 when the field is empty or not a hexadecimal number
    bool hasChecksum = false;  // false when the field is empty or blank: nothing is installed then
    int32_t stamp = 0;
};
// Reads one line (trailing white space removed first). False for a line the list skips: empty,
// a comment ("/" first), no name before the first comma, and a name that is not a bare file
// name (it holds "\", "/", ":" or ".."), since the name becomes a path on this machine.
bool ParseTemplateUpdateLine(const CString& line, TemplateUpdateLine& out);

// A template's name as its address holds it: each byte (Windows-1252) that a path segment may
// not hold as it is, a blank among them, percent-encoded ("Café.dot" as "Caf%E9.dot").
CString TemplateAddressName(const CString& name);

// The bounds of one run: the size of a template and of the list, the time of each request and
// of the whole run (measured on win::clock()). A download past one is refused.
struct TemplateUpdateLimits {
    int64_t templateBytes = int64_t(64) << 20;
    int64_t listBytes = int64_t(1) << 20;
    uint32_t fileMillis = 60 * 1000;
    uint32_t runMillis = 3 * 60 * 1000;
};
// The limits of later runs (tests make them small); returns those in force before.
TemplateUpdateLimits SetTemplateUpdateLimits(const TemplateUpdateLimits& limits);

// The update site's base address without a trailing "/": the machine-wide installation value
// "TemplateUpdateSite", else the build's default (empty: no site). The CA file of its
// certificate: "TemplateUpdateCAFile", empty for the system's store.
CString TemplateUpdateSite();
CString TemplateUpdateCaFile();

// The desktop's proxy from the environment (https_proxy or http_proxy in either case, the
// one of the site's scheme first): host and port; false when none is set.
bool DesktopProxy(const CString& site, CString& host, int& port);

// The HTTP client of one run: it answers a proxy's request for a login with the session's.
class CMyHttp : public CUT_HTTPClient {
public:
    explicit CMyHttp(CSettlementDoc& doc) : m_doc(doc) {}

protected:
    bool SupplyProxyLogin(const char* realm, char* user, int userSize, char* password, int passwordSize) override;

private:
    CSettlementDoc& m_doc;
};

// The proxy set-up by the session's proxy type: 0 the desktop's proxy, 1 none, 2 the
// session's proxy server and port, any other value nothing set. True (the desktop's settings
// always read here).
bool SetUpTemplateProxy(CSettlementDoc& doc, CUT_HTTPClient& http, const CString& site);

// Moves a checked scratch copy into place: the installed template (if any) goes to `backup`
// first; then the copy becomes the template, read-only, modified at `stamp`. False when a
// move fails: the installed template is then back in place with its attributes.
bool InstallTemplateUpdate(const CString& scratchCopy, const CString& target, const CString& backup, int32_t stamp);

// The whole run for the build, under the progress window whose Cancel stops it; ends with the
// summary box, which also names each template due that was not installed and why. True (see
// SetUpTemplateProxy).
bool DownloadTemplateUpdates(CSettlementDoc& doc, int build);

// Command 32996 "Check for Updates": the build from the setup table, then the run.
void OnCheckForUpdates(shell::CommandContext& ctx);

namespace documents {
// The command's handler and the start-up's call; documents::InstallServices calls it.
void InstallTemplateUpdates();
}  // namespace documents
