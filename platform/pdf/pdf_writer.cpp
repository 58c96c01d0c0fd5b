// The PDF file writer: see pdf_writer.h. Protection is the standard security handler's
// revision 6 (AES-256), made with OpenSSL.
#include "platform/pdf/pdf_writer.h"

#include "platform/pdf/font_face.h"

#include <QString>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <climits>
#include <cstring>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace pdf::detail {

// Each thread keeps its compressor and its output room: setting a compressor up for every
// page (its window and tables allocated and cleared) was half the time of compressing one.
// The result is copied out at its own size, as the pages' streams wait in memory until the
// file is written.
std::string deflateBytes(const std::string& bytes, int level) {
    // `ready` is true only while `z` holds live compressor state, so deflateEnd runs once for each
    // successful deflateInit, at a level change or when the thread ends.
    struct Deflater {
        z_stream z{};
        int level = 0;
        bool ready = false;
        std::string room;
        ~Deflater() {
            if (ready) deflateEnd(&z);
        }
    };
    thread_local Deflater d;
    // zlib counts input and output in 32-bit uInt fields. Half that range leaves room for the
    // bound below, which is a little larger than the input. An empty result always means failure,
    // as even empty input deflates to a few bytes.
    if (bytes.size() > UINT_MAX / 2) return {};
    // The stream is set up for one level, so another level needs a new one. `ready` drops first,
    // so that a failed deflateInit does not leave a stream to be ended twice.
    if (d.ready && d.level != level) {
        deflateEnd(&d.z);
        d.ready = false;
    }
    if (!d.ready) {
        d.z = z_stream{};
        if (deflateInit(&d.z, level) != Z_OK) return {};
        d.ready = true;
        d.level = level;
    } else if (deflateReset(&d.z) != Z_OK) {
        return {};
    }
    // With output room for the worst case, a single deflate call with Z_FINISH must reach the end,
    // and no loop is needed.
    const uLong bound = deflateBound(&d.z, static_cast<uLong>(bytes.size()));
    if (d.room.size() < bound) d.room.resize(bound);
    d.z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    d.z.avail_in = static_cast<uInt>(bytes.size());
    d.z.next_out = reinterpret_cast<Bytef*>(d.room.data());
    d.z.avail_out = static_cast<uInt>(bound);
    const bool done = deflate(&d.z, Z_FINISH) == Z_STREAM_END;
    // total_out starts again from zero at each init or reset, so it is the length of this result
    // alone, however large the room has grown.
    std::string out = done ? std::string(d.room.data(), d.z.total_out) : std::string();
    // A room grown for one large stream is not kept for the small ones after it.
    if (d.room.size() > (size_t(4) << 20)) std::string().swap(d.room);
    return out;
}

// The cores this process may run on: a process held to one core gains nothing by threads.
unsigned usableCores() {
    // The affinity mask counts only the cores allowed to this process. The fallback may return 0,
    // which the pool's constructor treats like one core.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return unsigned(CPU_COUNT(&set));
    return std::thread::hardware_concurrency();
}

// ------------------------------------------------------------------------- pool

WorkPool::WorkPool() : m_owner(::getpid()) {
    // One core stays with the thread that lays the pages out and hands them over.
    const unsigned cores = usableCores();
    // For example, 8 usable cores give 7 threads, 32 give 16, and 1 gives none, in which case Run
    // does the work on the calling thread.
    const unsigned n = cores > 1 ? std::min(cores - 1, 16u) : 0;
    for (unsigned i = 0; i < n; ++i) m_threads.emplace_back([this] { Work(); });
}

// Jobs still queued are run before the threads end, because Work returns only once the queue is
// empty.
WorkPool::~WorkPool() {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    for (auto& t : m_threads) t.join();
}

// A child forked from the process has none of its threads, and the lock may have been held
// at the fork: the child does its jobs itself and never touches the queue.
bool WorkPool::Forked() const { return ::getpid() != m_owner; }

// Either the job has finished when Run returns (no threads, or a forked child) or it runs later on
// another thread. Callers must allow for both: whatever a job refers to has to live until Wait
// returns.
void WorkPool::Run(std::function<void()> job) {
    if (m_threads.empty() || Forked()) {
        job();
        return;
    }
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

// Waits for everything handed to the pool, not just the caller's own jobs. Both conditions are
// needed, as a worker takes a job off the queue before running it. Without threads both hold from
// the start.
void WorkPool::Wait() {
    if (Forked()) return;
    std::unique_lock<std::mutex> g(m_lock);
    m_idle.wait(g, [this] { return m_jobs.empty() && m_busy == 0; });
}

// The lock is held everywhere in the loop except while a job runs. A job must not throw, since an
// exception leaving a thread's function ends the process.
void WorkPool::Work() {
    // Below the thread that lays pages out: on a busy machine the pool never holds it up.
    setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 5);
    std::unique_lock<std::mutex> g(m_lock);
    for (;;) {
        m_wake.wait(g, [this] { return m_stop || !m_jobs.empty(); });
        // The wait ended, so an empty queue here can only mean stop; with jobs left, the stop is
        // put off until they are done.
        if (m_jobs.empty()) return;
        // The newest job is taken first, so jobs must not count on running in the order they were
        // handed over.
        std::function<void()> job = std::move(m_jobs.back());
        m_jobs.pop_back();
        // Raised under the same lock as the pop, so Wait cannot see an empty queue and no busy
        // worker while this job is in hand.
        ++m_busy;
        g.unlock();
        job();
        g.lock();
        --m_busy;
        if (m_jobs.empty() && m_busy == 0) m_idle.notify_all();
    }
}

namespace {

// ------------------------------------------------------------------------- protection

std::string digest(const EVP_MD* md, const std::string& data) {
    // EVP_MAX_MD_SIZE has room for the largest digest used here; the result is cut to the real
    // length: 32, 48 or 64 bytes.
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_Digest(data.data(), data.size(), out, &length, md, nullptr);
    return std::string(reinterpret_cast<char*>(out), length);
}

// AES in CBC (or ECB with no initial vector) mode; padding only when asked.
std::string aes(const EVP_CIPHER* cipher, const std::string& key, const std::string& iv, const std::string& data,
                bool pad) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // Padding adds 1 to 16 bytes, so 32 spare bytes are enough. With padding off, the data must be
    // a multiple of 16 bytes long, or the final step fails and the result is empty.
    std::string out(data.size() + 32, '\0');
    int n = 0, tail = 0;
    bool ok = ctx &&
              EVP_EncryptInit_ex(ctx, cipher, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                                 iv.empty() ? nullptr : reinterpret_cast<const unsigned char*>(iv.data())) == 1 &&
              EVP_CIPHER_CTX_set_padding(ctx, pad ? 1 : 0) == 1 &&
              EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                                reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size())) == 1 &&
              EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &tail) == 1;
    // Freeing a null context is allowed, so this line serves the failed allocation too.
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return {};
    // Padded data of 20 bytes gives 16 from the update and 16 from the final step, 32 in all.
    out.resize(static_cast<size_t>(n + tail));
    return out;
}

std::string randomBytes(size_t n) {
    std::string out(n, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(n)) != 1) return {};
    return out;
}

// The revision 6 password hash.
std::string hash6(const std::string& password, const std::string& salt, const std::string& udata) {
    // `udata` is empty for the user password and the finished 48-byte /U value for the owner
    // password, which ties the owner's hash to the user's.
    std::string k = digest(EVP_sha256(), password + salt + udata);
    for (int round = 1;; ++round) {
        std::string k1;
        const std::string unit = password + k + udata;
        k1.reserve(unit.size() * 64);
        // Sixty-four copies make the length a multiple of 64 whatever the password's length, so
        // the cipher can run without padding.
        for (int i = 0; i < 64; ++i) k1 += unit;
        // The first 16 bytes of k are the key and the next 16 the initial vector. Each digest used
        // gives at least 32 bytes, so both are there in every round.
        const std::string e = aes(EVP_aes_128_cbc(), k.substr(0, 16), k.substr(16, 16), k1, false);
        if (e.size() < 16) return {};
        int sum = 0;
        // The 16 bytes stand for one big number taken modulo 3. As 256 leaves 1 when divided by 3,
        // the sum of the bytes has the same remainder, and no big-number arithmetic is needed.
        for (int i = 0; i < 16; ++i) sum += static_cast<unsigned char>(e[i]);
        k = digest(sum % 3 == 0 ? EVP_sha256() : sum % 3 == 1 ? EVP_sha384() : EVP_sha512(), e);
        // At least 64 rounds are run. Round 64 ends the loop if the last byte is 32 or less, round
        // 65 if it is 33 or less, and round 287 at the latest, as a byte is at most 255.
        if (round >= 64 && static_cast<unsigned char>(e.back()) <= round - 32) break;
    }
    // The last digest may be 48 or 64 bytes long; only its first 32 bytes count.
    return k.substr(0, 32);
}

}  // namespace

// The random initial vector goes in front of the ciphertext, where a reader expects it. 100 bytes
// become 16 + 112 = 128, and empty data becomes 32, so an empty result means failure.
std::string encryptAesV3(const std::string& fileKey, const std::string& data) {
    const std::string iv = randomBytes(16);
    if (iv.size() != 16) return {};
    const std::string sealed = aes(EVP_aes_256_cbc(), fileKey, iv, data, true);
    return sealed.empty() ? std::string() : iv + sealed;
}

std::string hexOf(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2 + 2);
    out += '<';
    // The byte must be unsigned: as a negative char, a value from 0x80 up would index before the
    // start of the digits.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    out += '>';
    return out;
}

std::string numberText(double v) {
    // Such a value would round to 0.000, and a negative one would come out as "-0".
    if (std::abs(v) < 0.0005) return "0";
    char buf[48];
    // Fixed notation, because PDF numbers have no exponents, and to_chars ignores the locale, so
    // the decimal mark is always a point.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
    char* end = r.ptr;
    while (end > buf && end[-1] == '0') --end;
    // 12.500 becomes 12.5. For 100.000 the loop above stops at the point, so the zeros of the
    // whole part stay and 100 is left.
    if (end > buf && end[-1] == '.') --end;
    return std::string(buf, end);
}

namespace {

class Encryptor {
public:
    // The order matters: the owner's values are hashed over the finished m_u, and m_perms is
    // sealed with m_key. False means no protected file can be written.
    bool Make(const Protection& p) {
        // Passwords count up to 127 bytes of UTF-8. With no owner password the user password
        // serves as both.
        const std::string user = p.userUtf8.substr(0, 127);
        const std::string owner = (p.ownerUtf8.empty() ? p.userUtf8 : p.ownerUtf8).substr(0, 127);
        m_key = randomBytes(32);
        const std::string salts = randomBytes(32), tail = randomBytes(4);
        if (m_key.size() != 32 || salts.size() != 32 || tail.size() != 4) return false;
        // The 32 random bytes are cut into four salts of 8: for each password, one for checking it
        // and one for deriving the key that wraps the file key.
        const std::string uvs = salts.substr(0, 8), uks = salts.substr(8, 8);
        const std::string ovs = salts.substr(16, 8), oks = salts.substr(24, 8);
        // 32 bytes of hash and two salts of 8 make 48. The salts are stored in the open, as a
        // reader needs them to repeat the hash.
        m_u = hash6(user, uvs, "") + uvs + uks;
        // The file key is wrapped under a key derived from the password. 32 bytes in give 32 out,
        // so padding stays off.
        m_ue = aes(EVP_aes_256_cbc(), hash6(user, uks, ""), std::string(16, '\0'), m_key, false);
        m_o = hash6(owner, ovs, m_u) + ovs + oks;
        m_oe = aes(EVP_aes_256_cbc(), hash6(owner, oks, m_u), std::string(16, '\0'), m_key, false);
        // Bits 7, 8 and 13 to 32 are set; bits 1 and 2 are clear.
        m_p = static_cast<int32_t>((static_cast<uint32_t>(p.permissions) & 0x0F3Cu) | 0xFFFFF0C0u);
        std::string perms(16, '\0');
        // Low byte first: with no permissions granted m_p is 0xFFFFF0C0, written as C0 F0 FF FF.
        for (int i = 0; i < 4; ++i) perms[i] = static_cast<char>((static_cast<uint32_t>(m_p) >> (8 * i)) & 0xFF);
        for (int i = 4; i < 8; ++i) perms[i] = '\xFF';
        // 'T' states that metadata is encrypted and must agree with /EncryptMetadata true in
        // Dictionary.
        perms[8] = 'T';
        perms[9] = 'a';
        perms[10] = 'd';
        perms[11] = 'b';
        perms.replace(12, 4, tail);
        m_perms = aes(EVP_aes_256_ecb(), m_key, "", perms, false);
        // A failed check hash leaves m_u or m_o at 16 bytes instead of 48, and a failed cipher
        // leaves its value empty, so the lengths reveal it.
        return m_u.size() == 48 && m_o.size() == 48 && m_ue.size() == 32 && m_oe.size() == 32 && m_perms.size() == 16;
    }

    // Changes no member, so several pool jobs can use one Encryptor at once.
    std::string Encrypt(const std::string& data) const { return encryptAesV3(m_key, data); }

    // `hex` must write the strings unencrypted: a reader needs them before it has the key, so
    // File::Str would not do here.
    std::string Dictionary(const std::function<std::string(const std::string&)>& hex) const {
        return "<< /Filter /Standard /V 5 /R 6 /Length 256 /CF << /StdCF << /AuthEvent /DocOpen /CFM /AESV3 "
               "/Length 32 >> >> /StmF /StdCF /StrF /StdCF /O " +
               hex(m_o) + " /U " + hex(m_u) + " /OE " + hex(m_oe) + " /UE " + hex(m_ue) + " /Perms " + hex(m_perms) +
               " /P " + std::to_string(m_p) + " /EncryptMetadata true >>";
    }

private:
    std::string m_key, m_u, m_ue, m_o, m_oe, m_perms;
    // Signed, because /P is written as a signed number: with no permissions granted it reads
    // -3904.
    int32_t m_p = 0;
};

// ------------------------------------------------------------------------- file

// PDF text: the bytes themselves when printable ASCII, else UTF-16 with its byte order mark.
std::string textString(const std::string& utf8) {
    bool ascii = true;
    for (unsigned char c : utf8)
        if (c < 0x20 || c > 0x7E) ascii = false;
    if (ascii) return utf8;
    const QString s = QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size()));
    std::string out = "\xFE\xFF";
    // Each UTF-16 unit goes out high byte first, so "é" becomes FE FF 00 E9. A character beyond 16
    // bits gives two units, a surrogate pair.
    for (QChar c : s) {
        out += static_cast<char>(c.unicode() >> 8);
        out += static_cast<char>(c.unicode() & 0xFF);
    }
    return out;
}

// Builds the whole file in one string. Numbers are reserved before anything is written, so an
// object can refer to later ones, and each object's offset is noted as it begins.
class File {
public:
    explicit File(const Encryptor* enc) : m_enc(enc) {}

    // Numbers start at 1, as object 0 belongs to the cross-reference table. An object reserved but
    // not written would keep offset 0 in that table.
    int Reserve() {
        m_offsets.push_back(0);
        return static_cast<int>(m_offsets.size());
    }
    void Begin(int obj) {
        m_offsets[obj - 1] = m_out.size();
        m_out += std::to_string(obj);
        m_out += " 0 obj\n";
    }
    void Object(int obj, const std::string& body) {
        Begin(obj);
        m_out += body;
        m_out += "\nendobj\n";
    }
    // A stream whose bytes are final (already encrypted when protected).
    void Stream(int obj, const std::string& dict, const std::string& bytes) {
        Begin(obj);
        m_out += "<< ";
        m_out += dict;
        m_out += " /Length ";
        // The length counts the bytes as stored, including the initial vector and padding of a
        // protected stream.
        m_out += std::to_string(bytes.size());
        m_out += " >>\nstream\n";
        m_out += bytes;
        m_out += "\nendstream\nendobj\n";
    }
    // One file key serves every object here, so no object number is needed. Names and numbers stay
    // readable; strings and streams pass through this.
    std::string Protect(const std::string& bytes) const { return m_enc ? m_enc->Encrypt(bytes) : bytes; }
    std::string Str(const std::string& bytes) const { return hexOf(Protect(bytes)); }

    std::string& Out() { return m_out; }
    const std::vector<size_t>& Offsets() const { return m_offsets; }

private:
    // Not owned, null for an unprotected file; it must outlive this object.
    const Encryptor* m_enc;
    std::string m_out;
    std::vector<size_t> m_offsets;
};

std::string ref(int obj) { return std::to_string(obj) + " 0 R"; }

std::string subsetTag(const std::vector<uint16_t>& glyphs, size_t index) {
    // The font's index goes into the seed, so two fonts using the same glyph numbers start from
    // different values. The same input gives the same tag each time.
    uint32_t h = 2166136261u ^ static_cast<uint32_t>(index);
    for (uint16_t g : glyphs) h = (h ^ g) * 16777619u;
    std::string tag(6, 'A');
    for (char& c : tag) {
        c = static_cast<char>('A' + h % 26);
        h /= 26;
        h = h * 2654435761u + 7;
    }
    return tag;
}

std::string toUnicodeMap(const std::vector<uint16_t>& glyphs, const std::vector<char16_t>& unicodes) {
    std::string m =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    char line[32];
    // A bfchar block may hold at most 100 entries, so 250 glyphs are written as 100, 100 and 50.
    for (size_t i = 0; i < glyphs.size(); i += 100) {
        const size_t n = std::min<size_t>(100, glyphs.size() - i);
        m += std::to_string(n) + " beginbfchar\n";
        for (size_t k = i; k < i + n; ++k) {
            // `unicodes` is indexed by glyph number, not by position in `glyphs`, so it must reach
            // the highest glyph used. A line is 14 characters, well within the buffer.
            std::snprintf(line, sizeof line, "<%04X> <%04X>\n", glyphs[k], static_cast<unsigned>(unicodes[glyphs[k]]));
            m += line;
        }
        m += "endbfchar\n";
    }
    m += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return m;
}

}  // namespace

// Reserves all object numbers first, then writes the bodies, then the cross-reference table from
// the noted offsets. Returns an empty string when the protection cannot be made or a font yields
// no subset.
std::string WriteDocument(const DocumentParts& parts, WorkPool& pool) {
    std::optional<Encryptor> enc;
    if (parts.protection) {
        enc.emplace();
        if (!enc->Make(*parts.protection)) return {};
    }
    File f(enc ? &*enc : nullptr);
    // The same string the File appends to, so its size is always the current file offset.
    std::string& out = f.Out();
    out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";

    const int catalog = f.Reserve(), pagesRoot = f.Reserve(), info = f.Reserve(), resources = f.Reserve();
    // 0 stands for "no such object", which is free to use because numbers start at 1.
    const int encrypt = enc ? f.Reserve() : 0;
    const int outlineRoot = parts.outlines.empty() ? 0 : f.Reserve();
    std::vector<int> outlineObjs;
    for (size_t i = 0; i < parts.outlines.size(); ++i) outlineObjs.push_back(f.Reserve());
    std::vector<int> fontObjs;
    for (size_t i = 0; i < parts.fonts.size(); ++i) {
        fontObjs.push_back(f.Reserve());
        // Four more numbers directly after the font's own. The font loop below finds them as type0
        // + 1 to type0 + 4, so nothing else may be reserved in between.
        for (int k = 0; k < 4; ++k) f.Reserve();
    }
    std::vector<int> pageObjs;
    std::vector<std::vector<int>> contentObjs(parts.pages.size());
    for (size_t i = 0; i < parts.pages.size(); ++i) {
        pageObjs.push_back(f.Reserve());
        for (size_t k = 0; k < parts.pages[i].contents.size(); ++k) contentObjs[i].push_back(f.Reserve());
    }

    // Encrypting the page streams is the bulk of the protection's cost: on the pool.
    std::vector<std::vector<std::string>> protectedContents(parts.pages.size());
    if (enc) {
        const size_t perJob = 64;
        // 150 pages make three jobs: pages 0 to 63, 64 to 127 and 128 to 149.
        for (size_t first = 0; first < parts.pages.size(); first += perJob) {
            // `first` is copied because the loop goes on changing it. Each job fills only its own
            // pages' entries of a vector already at full size, so no lock is needed.
            pool.Run([&, first] {
                for (size_t i = first; i < std::min(parts.pages.size(), first + perJob); ++i)
                    for (const auto& chunk : parts.pages[i].contents)
                        protectedContents[i].push_back(enc->Encrypt(chunk->deflated));
            });
        }
        // The jobs refer to locals of this function, and the page loop reads their results.
        pool.Wait();
    }

    std::string catalogBody = "<< /Type /Catalog /Pages " + ref(pagesRoot);
    if (outlineRoot) catalogBody += " /Outlines " + ref(outlineRoot) + " /PageMode /UseOutlines";
    if (enc) catalogBody += " /Extensions << /ADBE << /BaseVersion /1.7 /ExtensionLevel 8 >> >>";
    f.Object(catalog, catalogBody + " >>");

    std::string kids;
    kids.reserve(pageObjs.size() * 10);
    for (int p : pageObjs) kids += ref(p) + " ";
    f.Object(pagesRoot, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageObjs.size()) + " >>");
    f.Object(info, "<< /Creator " + f.Str(parts.creator) + " /Producer " + f.Str(parts.creator) + " >>");

    std::string fontDict = "<< /Font << ";
    // Fonts are named /F1, /F2 and so on by their place in parts.fonts. All pages share this
    // dictionary, so their content streams must use these names.
    for (size_t i = 0; i < fontObjs.size(); ++i) fontDict += "/F" + std::to_string(i + 1) + " " + ref(fontObjs[i]) + " ";
    f.Object(resources, fontDict + ">> >>");

    if (enc) f.Object(encrypt, enc->Dictionary(hexOf));

    if (outlineRoot) {
        const auto& items = parts.outlines;
        // These tables hold entry numbers from 1, with 0 for none. first, last and open are
        // indexed by entry number, 0 being the root; prev and next by position in `items`.
        std::vector<int> first(items.size() + 1, 0), last(items.size() + 1, 0), prev(items.size(), 0),
            next(items.size(), 0), open(items.size() + 1, 0);
        for (size_t i = 0; i < items.size(); ++i) {
            // A parent must come before its child: the third entry may name 1 or 2, and any other
            // value puts it under the root. This rules out cycles.
            const int p = items[i].parent >= 1 && static_cast<size_t>(items[i].parent) <= i ? items[i].parent : 0;
            if (last[p]) {
                next[last[p] - 1] = static_cast<int>(i + 1);
                prev[i] = last[p];
            } else {
                first[p] = static_cast<int>(i + 1);
            }
            last[p] = static_cast<int>(i + 1);
            // Every entry is shown open: each ancestor counts it.
            for (int a = p;; a = items[a - 1].parent >= 1 && items[a - 1].parent < a ? items[a - 1].parent : 0) {
                // Parents with lower numbers make the walk end at the root. Three entries nested
                // one in the other, with parents 0, 1 and 2, give the root 3, the first 2 and the
                // second 1.
                ++open[a];
                // Leaves before the loop's step would read the entry in front of the first one.
                if (a == 0) break;
            }
        }
        auto objOf = [&](int index) { return index == 0 ? outlineRoot : outlineObjs[index - 1]; };
        // The first entry always lands under the root, so first[0] and last[0] are set here.
        f.Object(outlineRoot, "<< /Type /Outlines /First " + ref(objOf(first[0])) + " /Last " + ref(objOf(last[0])) +
                                  " /Count " + std::to_string(open[0]) + " >>");
        for (size_t i = 0; i < items.size(); ++i) {
            const auto& it = items[i];
            const int self = static_cast<int>(i + 1);
            // The same rule as in the linking loop above; if the two differed, /Parent would
            // contradict the sibling chains.
            const int p = it.parent >= 1 && static_cast<size_t>(it.parent) <= i ? it.parent : 0;
            std::string body = "<< /Title " + f.Str(textString(it.titleUtf8)) + " /Parent " + ref(objOf(p));
            if (prev[i]) body += " /Prev " + ref(objOf(prev[i]));
            if (next[i]) body += " /Next " + ref(objOf(next[i]));
            if (first[self]) {
                body += " /First " + ref(objOf(first[self])) + " /Last " + ref(objOf(last[self])) + " /Count " +
                        std::to_string(open[self]);
            }
            // An entry with a page index out of range is still written, but leads nowhere. The
            // nulls in /XYZ keep the reader's horizontal position and zoom.
            if (it.pageIndex >= 0 && static_cast<size_t>(it.pageIndex) < pageObjs.size())
                body += " /Dest [" + ref(pageObjs[it.pageIndex]) + " /XYZ null " + numberText(it.top) + " null]";
            body += " /C [" + numberText(it.red) + " " + numberText(it.green) + " " + numberText(it.blue) + "] >>";
            f.Object(objOf(self), body);
        }
    }

    for (size_t i = 0; i < parts.fonts.size(); ++i) {
        const FontPart& fp = parts.fonts[i];
        const FontFace& face = *fp.face;
        std::vector<uint16_t> glyphs;
        // Walking by glyph number gives an ascending list without duplicates, which the width runs
        // below depend on.
        for (size_t g = 0; g < fp.used.size(); ++g)
            if (fp.used[g]) glyphs.push_back(static_cast<uint16_t>(g));
        std::vector<char16_t> unicodes;
        for (uint16_t g : glyphs)
            if (fp.unicodes[g]) unicodes.push_back(fp.unicodes[g]);
        const std::string program = face.subset(glyphs, unicodes);
        if (program.empty()) return {};
        const std::string name = "/" + subsetTag(glyphs, i) + "+" + face.postScriptName();
        const int type0 = fontObjs[i], cid = type0 + 1, descriptor = type0 + 2, file = type0 + 3, map = type0 + 4;
        // PDF measures glyphs in thousandths of an em: with 2048 units per em, an advance of 1024
        // becomes 500.
        const double k = 1000.0 / face.unitsPerEm();
        std::string widths;
        for (size_t a = 0; a < glyphs.size();) {
            size_t b = a;
            widths += std::to_string(glyphs[a]) + " [";
            // Gathers glyphs with consecutive numbers under one heading: 3, 4, 5, 9 give one run
            // from 3 with three widths and one from 9. The first test always holds, so each pass
            // moves on.
            while (b < glyphs.size() && glyphs[b] == glyphs[a] + (b - a)) {
                widths += numberText(face.advance(glyphs[b]) * k) + " ";
                ++b;
            }
            widths += "] ";
            a = b;
        }
        f.Object(type0, "<< /Type /Font /Subtype /Type0 /BaseFont " + name +
                            " /Encoding /Identity-H /DescendantFonts [" + ref(cid) + "] /ToUnicode " + ref(map) + " >>");
        f.Object(cid, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + name + " /CIDSystemInfo << /Registry " +
                          f.Str("Adobe") + " /Ordering " + f.Str("Identity") +
                          " /Supplement 0 >> /FontDescriptor " + ref(descriptor) + " /DW " +
                          numberText(face.advance(0) * k) + " /W [" + widths + "] /CIDToGIDMap /Identity >>");
        const int* bb = face.bbox();
        // The descent is negated, as PDF wants it below the baseline as a negative number while
        // the face gives a depth.
        f.Object(descriptor, "<< /Type /FontDescriptor /FontName " + name + " /Flags " +
                                 std::to_string(32 | (face.italic() ? 64 : 0)) + " /FontBBox [" + numberText(bb[0] * k) + " " +
                                 numberText(bb[1] * k) + " " + numberText(bb[2] * k) + " " + numberText(bb[3] * k) + "] /ItalicAngle " +
                                 numberText(face.italicAngle()) + " /Ascent " + numberText(face.ascent() * k) + " /Descent " +
                                 numberText(-face.descent() * k) + " /CapHeight " + numberText(face.capHeight() * k) +
                                 " /StemV 80 /FontFile2 " + ref(file) + " >>");
        // /Length1 is the font program's size before compression. Compression comes before
        // encryption, since encrypted bytes hardly shrink.
        f.Stream(file, "/Filter /FlateDecode /Length1 " + std::to_string(program.size()),
                 f.Protect(deflateBytes(program, 6)));
        f.Stream(map, "/Filter /FlateDecode", f.Protect(deflateBytes(toUnicodeMap(glyphs, fp.unicodes), 6)));
    }

    for (size_t i = 0; i < parts.pages.size(); ++i) {
        const PagePart& pg = parts.pages[i];
        std::string contents;
        // A single stream is referred to directly and several through an array, which a reader
        // joins in order. A page with none gets no /Contents and is blank.
        if (contentObjs[i].size() == 1) {
            contents = " /Contents " + ref(contentObjs[i][0]);
        } else if (!contentObjs[i].empty()) {
            contents = " /Contents [";
            for (int c : contentObjs[i]) contents += ref(c) + " ";
            contents += "]";
        }
        f.Object(pageObjs[i], "<< /Type /Page /Parent " + ref(pagesRoot) + " /MediaBox [0 0 " + numberText(pg.width) + " " +
                                  numberText(pg.height) + "] /Resources " + ref(resources) + contents + " >>");
        for (size_t k = 0; k < pg.contents.size(); ++k)
            f.Stream(contentObjs[i][k], "/Filter /FlateDecode",
                     enc ? protectedContents[i][k] : pg.contents[k]->deflated);
    }

    // Taken before the table is appended, as startxref must point at the word "xref" itself.
    const size_t xref = out.size();
    const auto& offsets = f.Offsets();
    out += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    char entry[24];
    for (size_t o : offsets) {
        // Every entry must be exactly 20 bytes, because readers jump to an object's entry by its
        // number; the space before the line end makes up the count.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", o);
        out += entry;
    }
    // Written without encryption, as the trailer's strings are. Both halves are the same in a
    // newly made file.
    const std::string id = hexOf(randomBytes(16));
    out += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root " + ref(catalog) + " /Info " + ref(info);
    if (enc) out += " /Encrypt " + ref(encrypt);
    out += " /ID [" + id + " " + id + "] >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    // `out` is a reference into `f`, so a plain return would copy the whole file; the move hands
    // its buffer over.
    return std::move(out);
}

}  // namespace pdf::detail
