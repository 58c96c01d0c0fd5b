// The HTTP(S) client against the loopback responder: fetching into a file, error statuses,
// certificate checks, redirects and a proxy that asks for its login.
#include "platform/net/http_client.h"

#include "platform/net/testing/http_responder.h"
#include "platform/win/clock.h"
#include "platform/win/paths.h"
#include "platform/win/testing/temp_dir.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

using net::testing::HttpReply;
using net::testing::HttpRequest;
using net::testing::HttpResponder;

// Runs CUT_HTTPClient against responders on the loopback interface and checks three things: the
// code GET returns, the file it leaves on disk and the requests the server recorded. Each test
// scripts its server with a fixed reply or an answer function, then fetches into the fixture's
// temporary directory. Where timing matters, a drip callback on the responder's thread holds back
// body bytes until the client has caught up, so those tests run in step without relying on real
// speed. Values shared between the two sides are guarded by a mutex or atomic.
void EnsureApplication() {
    static int argc = 1;
    // Static, as are argc and argv, because QCoreApplication keeps references to them for as long
    // as it lives.
    static char name[] = "net_http_tests";
    static char* argv[] = {name, nullptr};
    // The static initializer runs once, so calling this before each test makes at most one
    // application. One that already exists is left alone.
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

// Reads in binary so that NUL bytes and line ends compare exactly. A missing file reads as "", so
// tests that care about absence use Exists instead.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Tests by opening for reading, so a file that cannot be opened counts as absent.
bool Exists(const std::string& path) { return std::ifstream(path).good(); }

HttpReply Reply(int status, const std::string& body, std::vector<std::pair<std::string, std::string>> headers = {}) {
    HttpReply reply;
    reply.status = status;
    reply.contentType = "application/octet-stream";
    reply.body = body;
    reply.headers = std::move(headers);
    return reply;
}

// GoogleTest builds a new fixture for each test, so every test has its own directory and file
// names may repeat between tests.
class HttpClient : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }
    // The local file as a program path: its native form is the same absolute path.
    std::string Local(const std::string& name) { return win::fromNativePath(dir.file(name)); }
    win::testing::TempDir dir;
};

TEST_F(HttpClient, FetchesIntoTheFileWithTheHeadersGiven) {
    HttpResponder responder;
    // The length is given because the body holds a NUL: without it the string would end after
    // "bin", 3 bytes instead of 7.
    responder.setReply(Reply(200, std::string("bin\0ary", 7)));
    CUT_HTTPClient client;
    client.AddSendHeaderTag("Cache-Control: no-cache");
    // The %20 must reach the server as written, neither decoded nor escaped a second time; the
    // target check below proves it.
    ASSERT_EQ(client.GET(responder.url("/Release/Build79/Sale%20Contract.dot").c_str(), Local("a.dot").c_str()),
              UTE_SUCCESS);
    EXPECT_EQ(Read(dir.file("a.dot")), std::string("bin\0ary", 7));
    HttpRequest request = responder.lastRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/Release/Build79/Sale%20Contract.dot");
    EXPECT_EQ(request.header("Cache-Control"), "no-cache");
    EXPECT_EQ(client.GetLastStatus(), 200);

    client.ClearSendHeaderTags();
    ASSERT_EQ(client.GET(responder.url("/b").c_str(), Local("b").c_str()), UTE_SUCCESS);
    EXPECT_FALSE(responder.lastRequest().hasHeader("Cache-Control"));
    // A line break inside the tag would start a second header line on the wire, so the whole tag
    // must be refused.
    EXPECT_NE(client.AddSendHeaderTag("X-A: 1\r\nX-B: 2"), UTE_SUCCESS) << "one header, never two";
}

TEST_F(HttpClient, AnErrorStatusOrNoServerFailsAndWritesNothing) {
    HttpResponder responder;
    CUT_HTTPClient client;
    // The 302 here carries no Location, so there is nothing to follow and it has to fail like the
    // error statuses.
    for (int status : {404, 403, 500, 302}) {
        responder.setReply(Reply(status, "<html>error page</html>"));
        // A file name for each status, so that a file wrongly left by one round cannot be taken
        // for another's.
        const std::string file = "e" + std::to_string(status);
        EXPECT_NE(client.GET(responder.url("/missing").c_str(), Local(file).c_str()), UTE_SUCCESS) << status;
        EXPECT_FALSE(Exists(dir.file(file))) << status;
    }
    const std::string refused = "http://127.0.0.1:" + std::to_string(net::testing::RefusingPort()) + "/x";
    // A refused connection is a general error, while an unsupported scheme or an empty URL is
    // reported as a bad URL.
    EXPECT_EQ(client.GET(refused.c_str(), Local("r").c_str()), UTE_ERROR);
    EXPECT_EQ(client.GET("ftp://127.0.0.1/x", Local("f").c_str()), UTE_BAD_URL);
    EXPECT_EQ(client.GET("", Local("f").c_str()), UTE_BAD_URL);
}

TEST_F(HttpClient, CertificatesAreVerifiedAgainstTheNamedAuthority) {
    // `namedCa` says whether the client is given the test authority's file, `fetched` whether the
    // download should then succeed. Only the first case has both a matching authority and a
    // matching host.
    struct Case {
        const char* name;
        net::testing::TlsIdentity identity;
        bool namedCa;
        bool fetched;
    } cases[] = {
        {"test CA named", net::testing::LoopbackIdentity(), true, true},
        {"system store only", net::testing::LoopbackIdentity(), false, false},
        {"untrusted CA", net::testing::UntrustedIdentity(), true, false},
        {"other host", net::testing::OtherHostIdentity(), true, false},
    };
    for (const Case& c : cases) {
        HttpResponder responder(c.identity);
        responder.setReply(Reply(200, "template"));
        CUT_HTTPClient client;
        if (c.namedCa) client.SetCertificateAuthorityFile(net::testing::TestCaFile());
        // Compares success with the expectation as two booleans, so a failing case may return any
        // error code.
        EXPECT_EQ(client.GET(responder.url("/t.dot").c_str(), Local("t.dot").c_str()) == UTE_SUCCESS, c.fetched)
            << c.name;
        EXPECT_EQ(Exists(dir.file("t.dot")), c.fetched) << c.name;
        // The cases share one file name. Without this, the file fetched by the first case would
        // make the second look as if it had fetched too.
        std::remove(dir.file("t.dot").c_str());
    }
    CUT_HTTPClient client;
    // A file without a certificate must be reported as such: the code expected names the CA file,
    // not a failed connection to port 1.
    client.SetCertificateAuthorityFile(dir.write("empty.pem", "no certificate here"));
    EXPECT_EQ(client.GET("https://127.0.0.1:1/x", Local("x").c_str()), UTE_CA_FILE);
}

TEST_F(HttpClient, RedirectsAreFollowedButNeverFromHttpsToHttp) {
    HttpResponder plain;
    // The answer needs the responder's own URL, port included, so it is set after construction and
    // captures `plain` by reference. Only "/old" redirects; any other target gets a 200, so the
    // chain ends after one hop.
    plain.setAnswer([&](const HttpRequest& r) {
        if (r.target == "/old") return Reply(301, "", {{"Location", plain.url("/new")}});
        return Reply(200, "moved here");
    });
    CUT_HTTPClient client;
    ASSERT_EQ(client.GET(plain.url("/old").c_str(), Local("m").c_str()), UTE_SUCCESS);
    EXPECT_EQ(Read(dir.file("m")), "moved here");

    HttpResponder secure(net::testing::LoopbackIdentity());
    // The target is one that `plain` would answer with 200, so only the client's own refusal can
    // make this fetch fail.
    secure.setReply(Reply(302, "", {{"Location", plain.url("/new")}}));
    // With the authority named, the TLS connection itself is accepted and the failure can be put
    // down to the redirect.
    client.SetCertificateAuthorityFile(net::testing::TestCaFile());
    const size_t before = plain.requests().size();
    EXPECT_NE(client.GET(secure.url("/old").c_str(), Local("d").c_str()), UTE_SUCCESS);
    EXPECT_FALSE(Exists(dir.file("d")));
    EXPECT_EQ(plain.requests().size(), before) << "nothing is fetched over plain http";
}

// Waits (on the responder's thread) until `done` says so; false when that has not come within
// ten seconds, which only a broken client takes.
bool WaitFor(std::mutex& mutex, std::condition_variable& changed, const std::function<bool()>& done) {
    // wait_for tests `done` under the lock before it sleeps, so a change notified before the wait
    // began is not missed.
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), done);
}

TEST_F(HttpClient, TheBodyReachesTheFileAsItArrives) {
    const std::string body = "first half|second half";
    // The '|' is at index 10, so the first half is 11 bytes with the separator included.
    const size_t half = body.find('|') + 1;
    std::mutex mutex;
    std::condition_variable changed;
    size_t seen = 0;
    bool inFileEarly = false;
    // Declared after the mutex, the condition variable and `seen`, so it is destroyed before them;
    // its thread uses them through the drip callback.
    HttpResponder responder;
    HttpReply reply = Reply(200, body);
    // The second half goes out only once the client has taken the first into the file.
    reply.drip = [&](size_t sent) { return sent != half || WaitFor(mutex, changed, [&] { return seen >= half; }); };
    responder.setReply(reply);
    CUT_HTTPClient client;
    std::string pieces;
    // Collects the pieces however the body is split. The server sends nothing past byte 11 until
    // `seen` reaches 11, so `pieces` is certain to stop at exactly `half` once.
    client.SetBodyObserver([&](const char* data, size_t size) {
        pieces.append(data, size);
        struct stat st {};
        // Looks at the file while the server is still held back, before `seen` is raised below.
        // The client must therefore have written the bytes through to the file before it calls the
        // observer.
        if (pieces.size() == half) inFileEarly = ::stat(dir.file("s").c_str(), &st) == 0 && size_t(st.st_size) == half;
        std::lock_guard lock(mutex);
        seen = pieces.size();
        changed.notify_all();
    });
    ASSERT_EQ(client.GET(responder.url("/s").c_str(), Local("s").c_str()), UTE_SUCCESS);
    EXPECT_TRUE(inFileEarly) << "the first half was in the file before the second was sent";
    EXPECT_EQ(pieces, body);
    EXPECT_EQ(Read(dir.file("s")), body);
    EXPECT_EQ(client.GetLastBodySize(), int64_t(body.size()));
}

TEST_F(HttpClient, ABodyOverItsSizeIsRefusedAndLeavesNoFile) {
    HttpResponder responder;
    CUT_HTTPClient client;
    // The limit is inclusive: 10 bytes pass and 11 are refused.
    client.SetMaxBodySize(10);
    responder.setReply(Reply(200, "0123456789"));
    ASSERT_EQ(client.GET(responder.url("/fits").c_str(), Local("fits").c_str()), UTE_SUCCESS);
    EXPECT_EQ(Read(dir.file("fits")), "0123456789");

    // Refused on its declared length: the file as it was stays.
    dir.write("big", "before");
    responder.setReply(Reply(200, "0123456789A"));
    EXPECT_EQ(client.GET(responder.url("/big").c_str(), Local("big").c_str()), UTE_TOO_LARGE);
    EXPECT_EQ(Read(dir.file("big")), "before");
    // Nothing of the refused body was taken, so the size must not be left over from the fetch
    // before.
    EXPECT_EQ(client.GetLastBodySize(), 0);

    // Refused as it streams in, from a server that declares no length.
    HttpReply undeclared = Reply(200, "0123456789A");
    // Without a declared length the client can find the excess only by counting as the bytes come
    // in. The old contents of the file must survive that too.
    undeclared.undeclaredLength = true;
    responder.setReply(undeclared);
    EXPECT_EQ(client.GET(responder.url("/big").c_str(), Local("big").c_str()), UTE_TOO_LARGE);
    EXPECT_EQ(Read(dir.file("big")), "before");
    // Ten bytes without a declared length still pass, so both ways of checking share one limit.
    undeclared.body = "0123456789";
    responder.setReply(undeclared);
    ASSERT_EQ(client.GET(responder.url("/fits").c_str(), Local("fits").c_str()), UTE_SUCCESS);
    EXPECT_EQ(client.GetLastBodySize(), 10);
}

// A reply of one byte a second on `clock`, without end: each byte goes out once the one before
// is in `file`, and the server hangs up once the client has removed the file (it gave up).
HttpReply Dripping(win::FakeClock& clock, const std::string& file, std::atomic<size_t>& dripped) {
    // Far more bytes than a test's time limit lets through, so the reply cannot end by itself.
    HttpReply slow = Reply(200, std::string(100000, 'x'));
    // `file` is copied because the caller's string may be a temporary, while `clock` and `dripped`
    // are references and must outlive the responder. `seen` is state kept in the closure between
    // calls, hence `mutable`.
    slow.drip = [&clock, &dripped, file, seen = false](size_t sent) mutable {
        // The first byte goes out without a wait. For later ones this polls about once a
        // millisecond, up to 10000 times, and then goes on regardless.
        for (int waited = 0; sent > 0 && waited < 10000; ++waited) {
            struct stat st {};
            const bool there = ::stat(file.c_str(), &st) == 0;
            // A missing file means that the client gave up only if it was there before; until then
            // it may simply not have been created yet.
            if (!there && seen) return false;
            if (there && size_t(st.st_size) >= sent) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        seen = seen || sent > 0;
        // The clock moves only after the previous byte has been stored, so each byte costs one
        // second of program time however slow the machine is.
        clock.advanceMillis(1000);
        dripped = sent + 1;
        return true;
    };
    return slow;
}

TEST_F(HttpClient, ARequestEndsAtItsTimeLimitOnTheProgramsClock) {
    win::FakeClock clock(int64_t(1717900000) * 1000000);
    win::ScopedClock scoped(clock);
    std::atomic<size_t> dripped{0};
    // Declared after `clock` and `dripped`, so its thread is finished with them before they go.
    HttpResponder responder;
    responder.setReply(Dripping(clock, dir.file("slow"), dripped));
    CUT_HTTPClient client;
    client.SetTimeLimit(30 * 1000);
    EXPECT_EQ(client.GET(responder.url("/slow").c_str(), Local("slow").c_str()), UTE_TIMEOUT);
    EXPECT_FALSE(Exists(dir.file("slow")));
    // Byte 30 goes out as the clock reaches 30 seconds, which is the limit. The bounds allow one
    // byte either way, depending on when the client next looks at the clock.
    EXPECT_GE(dripped.load(), 29u);
    EXPECT_LE(dripped.load(), 31u) << "it gave up at its limit";
}

TEST_F(HttpClient, TheCallersCheckCancelsARequest) {
    std::mutex mutex;
    std::condition_variable changed;
    bool asked = false, stopped = false;
    HttpResponder responder;
    HttpReply slow = Reply(200, std::string(1000, 'x'));
    // After ten bytes the server waits for the client to say stop, then hangs up.
    slow.drip = [&](size_t sent) {
        // Calls with 0 to 9 bytes sent let the first ten out; the call with 10 waits.
        if (sent < 10) return true;
        WaitFor(mutex, changed, [&] { return stopped; });
        return false;
    };
    responder.setReply(slow);
    CUT_HTTPClient client;
    int64_t received = 0;
    // `received` has no lock, so this observer and the check below must run on the same thread.
    client.SetBodyObserver([&](const char*, size_t size) { received += int64_t(size); });
    client.SetKeepGoing([&] {
        if (received < 10) return true;
        // `stopped` is set under the mutex that the server's wait uses, so the wake-up cannot be
        // lost.
        std::lock_guard lock(mutex);
        asked = stopped = true;
        changed.notify_all();
        return false;
    });
    // The server hangs up only after the check has said stop, so the result must be the
    // cancellation and not a broken connection.
    EXPECT_EQ(client.GET(responder.url("/slow").c_str(), Local("slow").c_str()), UTE_CANCELLED);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(Exists(dir.file("slow")));
}

// The responder as an HTTP proxy: it asks for its login once, then serves.
HttpResponder::Answer ProxyAskingLogin(const std::string& expected) {
    // Keeps no count of requests: each one without the exact login gets a 407, whether the header
    // is absent or wrong. `expected` is copied as the answer outlives this call.
    return [expected](const HttpRequest& r) {
        if (r.header("Proxy-Authorization") != expected)
            return Reply(407, "", {{"Proxy-Authenticate", "Basic realm=\"office proxy\""}});
        return Reply(200, "through the proxy");
    };
}

TEST_F(HttpClient, TheProxyGetsItsLoginOnlyAfterAsking) {
    HttpResponder proxy;
    proxy.setAnswer(ProxyAskingLogin("Basic " + QByteArray("alice:s3cret").toBase64().toStdString()));
    CUT_HTTPClient client;
    client.UseProxy(true);
    ASSERT_EQ(client.SetProxy("127.0.0.1"), UTE_SUCCESS);
    client.SetProxyPort(proxy.port());
    client.SetProxyUserName("alice");
    client.SetProxyPassword("s3cret");
    // Names under .invalid never resolve, so the fetch can succeed only if the proxy is given the
    // host name.
    ASSERT_EQ(client.GET("http://updates.invalid/Release/Build79/Updates.txt", Local("u").c_str()), UTE_SUCCESS);
    EXPECT_EQ(Read(dir.file("u")), "through the proxy");
    std::vector<HttpRequest> requests = proxy.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].hasHeader("Proxy-Authorization"));
    // A proxy is sent the whole URL as the target, not just the path.
    EXPECT_EQ(requests[0].target, "http://updates.invalid/Release/Build79/Updates.txt");
    EXPECT_TRUE(requests[1].hasHeader("Proxy-Authorization"));
    // The proxy's login must not also go out in the header meant for the site.
    EXPECT_FALSE(requests[1].hasHeader("Authorization"));

    // A wrong login is given once, and the request then fails.
    client.SetProxyPassword("wrong");
    EXPECT_EQ(client.GET("http://updates.invalid/x", Local("w").c_str()), UTE_AUTH_REQUIRED);
    EXPECT_FALSE(Exists(dir.file("w")));
    // Two requests from the first fetch and two from this one. A repeated try with the wrong login
    // would make it five.
    EXPECT_EQ(proxy.requests().size(), 4u);

    std::string longHost(CUT_HTTPClient::kMaxProxyHost + 1, 'h');
    EXPECT_EQ(client.SetProxy(longHost.c_str()), UTE_PARAMETER_TOO_LONG);
    // The name that was too long is refused whole, and the earlier host stays in place.
    EXPECT_EQ(client.ProxyHost(), "127.0.0.1");
}

class CountingLogin : public CUT_HTTPClient {
public:
    int asked = 0;

protected:
    // Counts the call and hands over to the base class, so the client behaves as it would without
    // the counter.
    bool SupplyProxyLogin(const char* realm, char* user, int userSize, char* password, int passwordSize) override {
        ++asked;
        return CUT_HTTPClient::SupplyProxyLogin(realm, user, userSize, password, passwordSize);
    }
};

TEST_F(HttpClient, ASiteAskingForALoginGetsNone) {
    HttpResponder site;
    // A 401 comes from the site itself, unlike the proxy's 407, so the proxy login set below must
    // not be used to answer it.
    site.setReply(Reply(401, "login", {{"WWW-Authenticate", "Basic realm=\"site\""}}));
    CountingLogin client;
    client.SetProxyUserName("alice");
    client.SetProxyPassword("s3cret");
    EXPECT_EQ(client.GET(site.url("/Letter.dot").c_str(), Local("l").c_str()), UTE_AUTH_REQUIRED);
    // The hook is not even called, which rules out a login that was fetched and then dropped.
    EXPECT_EQ(client.asked, 0);
    for (const HttpRequest& r : site.requests()) EXPECT_FALSE(r.hasHeader("Authorization"));
    EXPECT_FALSE(Exists(dir.file("l")));
}

}  // namespace
