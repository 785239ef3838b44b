// The transport of the live display on real loopback sockets: its limits per address and in
// total, the idle timeout, and the shapes of request it refuses before a route is asked.
#include "web/http_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "web/addresses.h"

namespace mv {
namespace {

using namespace std::chrono_literals;

// An array and not a pointer, so that sizeof gives the length plus one for the closing zero; the
// range test counts on that.
constexpr char PAGE[] = "<p>Seite</p>";

// A connection from a loopback address of its own choosing (127.0.0.x stands for a phone).
class Client {
public:
    // The socket is bound before it connects, which fixes the source address the server sees; the
    // limits per address are tested through this. A failed step is reported, but the object is
    // still built.
    Client(int port, const char* from = "127.0.0.1") {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        // The local port is still 0 from the zeroed struct, so the kernel picks a free one and
        // several clients can share one address.
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<const sockaddr*>(&local), sizeof local), 0);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(static_cast<std::uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
        EXPECT_EQ(::connect(m_fd, reinterpret_cast<const sockaddr*>(&server), sizeof server), 0);
    }
    // Closing the socket is how a test ends its connection, so how long a Client lives decides how
    // long it counts against the limits.
    ~Client() { ::close(m_fd); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Without MSG_NOSIGNAL a connection already closed by the server could raise SIGPIPE and end
    // the whole test run; with it the send returns -1 and the expectation fails. Nothing is resent
    // after a partial send, which fails as well.
    void send(const std::string& bytes) {
        EXPECT_EQ(::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    // What arrives until the server closes or is quiet for quiet_ms; closed tells which.
    std::string receive(int quiet_ms, bool* closed = nullptr) {
        std::string got;
        bool ended = false;
        for (;;) {
            // The wait starts anew after each piece received, so the whole call can last longer
            // than quiet_ms.
            pollfd entry{m_fd, POLLIN, 0};
            // 0 is the timeout and a negative value an error of poll; both leave ended false,
            // which the caller reads as a connection still open.
            if (::poll(&entry, 1, quiet_ms) <= 0) break;
            char buffer[65536];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            // 0 is an orderly close by the server, a negative value an error such as a reset; both
            // are told as closed.
            if (n <= 0) {
                ended = true;
                break;
            }
            got.append(buffer, static_cast<std::size_t>(n));
        }
        if (closed != nullptr) *closed = ended;
        return got;
    }

private:
    int m_fd = -1;
};

// The search goes on one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// 12 characters are just the length of "HTTP/1.1 200"; a shorter reply comes back whole, an empty
// one as "".
std::string status_of(const std::string& reply) {
    return reply.substr(0, std::min<std::size_t>(12, reply.size()));
}

class HttpServerTest : public ::testing::Test {
protected:
    // Registers the routes first and starts the server last, on a socket that already listens. An
    // ASSERT that fails in here ends start() alone, not the test that called it.
    void start(HttpLimits limits) {
        m_router.set_reply_headers({{"X-Content-Type-Options", "nosniff"}});
        // The compressed body is no real gzip data, just four letters by which a test can tell
        // which of the two bodies was sent.
        m_router.get("/", [](const HttpRequest&, HttpResponse& response) {
            response.set_html(PAGE);
            response.etag = "\"7-index\"";
            response.gzip_body = std::make_shared<const std::string>("GZIP");
        });
        // Keeps a copy of the request for the test, which looks at it after the reply has come
        // back and the handler is therefore through.
        m_router.post("/eingabe", [this](const HttpRequest& request, HttpResponse& response) {
            m_seen = request;
            response.set_text(200, "ok");
        });
        int socket = -1;
        // Port 0 lets the kernel choose a free port, so test runs side by side do not collide; the
        // number chosen is asked from the server below.
        ASSERT_EQ(open_listening_socket("127.0.0.1", 0, socket), 0);
        m_server = std::make_unique<HttpServer>(m_router, limits);
        ASSERT_EQ(m_server->start(socket), 0);
        m_port = m_server->port();
        ASSERT_GT(m_port, 0);
    }
    // One request on a connection of its own, which is closed on return. If the server keeps the
    // connection open, the call takes an extra 500 ms of quiet before it comes back.
    std::string exchange(const std::string& request, bool* closed = nullptr, const char* from = "127.0.0.1") {
        Client client(m_port, from);
        client.send(request);
        return client.receive(500, closed);
    }

    // Declared before m_server and therefore destroyed after it, since the server is built on this
    // router.
    HttpRouter m_router;
    std::unique_ptr<HttpServer> m_server;
    int m_port = 0;
    HttpRequest m_seen;
};

TEST_F(HttpServerTest, RequestShapesThatLeaveTheEndOfARequestInDoubtAre400AndClose) {
    start({});
    // A complete, valid request: if the server took it for one of its own, a second status line
    // would show up in the reply.
    const std::string smuggled = "GET / HTTP/1.1\r\nHost: x\r\n\r\n";
    const struct {
        const char* what;
        std::string request;
        const char* status;
    } cases[] = {
        {"a GET whose body is a second request",
         "GET / HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(smuggled.size()) + "\r\n\r\n" +
             smuggled,
         "HTTP/1.1 400"},
        {"Content-Length beside Transfer-Encoding",
         "POST /eingabe HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\nTransfer-Encoding: "
         "chunked\r\n\r\n0\r\n\r\n",
         "HTTP/1.1 400"},
        {"two lengths",
         "POST /eingabe HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab",
         "HTTP/1.1 400"},
        {"a chunked GET", "GET / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
         "HTTP/1.1 400"},
        {"HTTP/1.1 without Host", "GET / HTTP/1.1\r\n\r\n", "HTTP/1.1 400"},
        {"a path without a page", "GET /nichts HTTP/1.1\r\nHost: x\r\n\r\n" + smuggled, "HTTP/1.1 404"},
        {"a method no route takes", "DELETE / HTTP/1.1\r\nHost: x\r\n\r\n" + smuggled, "HTTP/1.1 405"},
        {"a form too long", "POST /eingabe HTTP/1.1\r\nHost: x\r\nContent-Length: 99999\r\n\r\n",
         "HTTP/1.1 413"},
    };
    // Each case has a fresh connection, so the close that one provokes cannot touch the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool closed = false;
        const std::string reply = exchange(c.request, &closed);
        EXPECT_EQ(status_of(reply), c.status) << reply;
        EXPECT_EQ(count_of(reply, "HTTP/1.1 "), 1u) << reply;  // one reply, the rest never read
        EXPECT_NE(reply.find("Connection: close"), std::string::npos);
        EXPECT_NE(reply.find("X-Content-Type-Options: nosniff"), std::string::npos);
        EXPECT_TRUE(closed);
    }
    // HTTP/1.0 needs no Host; a connection that asks well is kept for the next request.
    EXPECT_NE(exchange("GET / HTTP/1.0\r\n\r\n").find(" 200 "), std::string::npos);
    // Both rounds use this one connection; the second gets its answer only if the first left it
    // open.
    Client client(m_port);
    for (int i = 0; i < 2; ++i) {
        client.send(smuggled);
        bool closed = false;
        EXPECT_EQ(status_of(client.receive(300, &closed)), "HTTP/1.1 200");
        EXPECT_FALSE(closed);
    }
}

TEST_F(HttpServerTest, PageCarriesItsTagAnswers304ToItAndIsNeverCutIntoRanges) {
    start({});
    const std::string reply = exchange("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_NE(reply.find("ETag: \"7-index\""), std::string::npos) << reply;
    EXPECT_NE(reply.find("Vary: Accept-Encoding"), std::string::npos);
    EXPECT_TRUE(reply.ends_with(PAGE));

    // The matching tag stands second in the list, so comparing the header's whole value with the
    // page's tag would miss it.
    const std::string unchanged =
        exchange("GET / HTTP/1.1\r\nHost: x\r\nIf-None-Match: \"1-alt\", \"7-index\"\r\n\r\n");
    EXPECT_EQ(status_of(unchanged), "HTTP/1.1 304");
    // The reply ends with the blank line after the headers: a 304 carries no body.
    EXPECT_TRUE(unchanged.ends_with("\r\n\r\n")) << unchanged;
    EXPECT_NE(unchanged.find("X-Content-Type-Options: nosniff"), std::string::npos);

    // The compressed page has a tag of its own: a cache that holds one never gets the other.
    const std::string compressed = exchange("GET / HTTP/1.1\r\nHost: x\r\nAccept-Encoding: br, gzip\r\n\r\n");
    EXPECT_NE(compressed.find("Content-Encoding: gzip"), std::string::npos) << compressed;
    // The suffix goes inside the quotes: "7-index" becomes "7-index-gz".
    EXPECT_NE(compressed.find("ETag: \"7-index-gz\""), std::string::npos);
    EXPECT_TRUE(compressed.ends_with("GZIP"));
    // A quality of 0 means that the client refuses gzip, so finding the word in the header is not
    // enough to compress.
    EXPECT_EQ(
        exchange("GET / HTTP/1.1\r\nHost: x\r\nAccept-Encoding: gzip;q=0\r\n\r\n").find("Content-Encoding"),
        std::string::npos);

    // 2001 ranges that each ask for the whole page, in a header value of 8 + 2000 * 3 = 6008
    // bytes. Honoured one by one, they would send the page 2001 times.
    std::string ranges = "bytes=0-";
    for (int i = 0; i < 2000; ++i) ranges += ",0-";
    Client client(m_port);
    client.send("GET / HTTP/1.1\r\nHost: x\r\nRange: " + ranges + "\r\n\r\n");
    const std::string whole = client.receive(500);
    EXPECT_EQ(status_of(whole), "HTTP/1.1 200");
    EXPECT_EQ(whole.find("Content-Range"), std::string::npos);
    // What follows the four bytes of the blank line is the body: 12 bytes, the page exactly once.
    EXPECT_EQ(whole.size() - whole.find("\r\n\r\n") - 4, sizeof PAGE - 1);
}

TEST_F(HttpServerTest, FormPostReachesItsRouteWithBodyClientAndHeaders) {
    start({});
    const std::string reply = exchange(
        "POST /eingabe HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
        "Content-Length: 14\r\n\r\nname=M%C3%BCll",
        nullptr, "127.0.0.9");
    EXPECT_EQ(status_of(reply), "HTTP/1.1 200") << reply;
    // The address the client bound itself to, not the one the server listens on.
    EXPECT_EQ(m_seen.client, "127.0.0.9");
    // The route gets the body as sent, all 14 bytes with the percent codes in place; form_fields
    // decodes them, %C3%BC being the UTF-8 form of ü.
    EXPECT_EQ(m_seen.body, "name=M%C3%BCll");
    // The name was sent as Content-Type and is looked up in lower case.
    ASSERT_NE(m_seen.header("content-type"), nullptr);
    EXPECT_EQ(form_fields(m_seen.body), (HttpFields{{"name", "Müll"}}));
}

TEST_F(HttpServerTest, OneAddressGetsItsShareAndBeyondTheTotalComes503) {
    // The share per address is below the total, so the two limits can be reached one after the
    // other: three connections fill the first address's share, two more from others the total.
    HttpLimits limits;
    limits.per_address = 3;
    limits.connections = 5;
    limits.refusing = 4;
    start(limits);
    std::vector<std::unique_ptr<Client>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<Client>(m_port, "127.0.0.2"));
        held.back()->send("GET / HTTP/1.1\r\n");  // a head that never ends
    }
    // The server takes connections in its own time; the pause lets it count these three before the
    // fourth comes.
    std::this_thread::sleep_for(100ms);
    bool closed = false;
    // The fourth from this address is closed without a byte, not even a status line, although the
    // total still has room.
    EXPECT_EQ(exchange("GET / HTTP/1.1\r\nHost: x\r\n\r\n", &closed, "127.0.0.2"), "");
    EXPECT_TRUE(closed);
    // Others are served beside them, up to the total.
    held.push_back(std::make_unique<Client>(m_port, "127.0.0.3"));
    held.push_back(std::make_unique<Client>(m_port, "127.0.0.4"));
    std::this_thread::sleep_for(100ms);
    // The sixth connection comes from an address that holds none, so it is the total of 3 + 2 = 5
    // that turns it away, and this time with a reply.
    const std::string busy = exchange("GET / HTTP/1.1\r\nHost: x\r\n\r\n", &closed, "127.0.0.5");
    EXPECT_EQ(status_of(busy), "HTTP/1.1 503") << busy;
    EXPECT_NE(busy.find("Retry-After: 2"), std::string::npos);
    EXPECT_NE(busy.find("X-Content-Type-Options: nosniff"), std::string::npos);
    EXPECT_TRUE(closed);
    // Destroying the clients closes all five connections; the pause after it gives the server time
    // to notice.
    held.clear();
    std::this_thread::sleep_for(200ms);
    // The address turned away before is served again, so its count went down with the closed
    // connections.
    EXPECT_EQ(status_of(exchange("GET / HTTP/1.1\r\nHost: x\r\n\r\n", nullptr, "127.0.0.2")), "HTTP/1.1 200");
}

TEST_F(HttpServerTest, QuietConnectionIsClosedAfterTheIdleTimeAndABusyOneIsKept) {
    HttpLimits limits;
    limits.idle_seconds = 1;
    start(limits);
    // Connects but never sends a byte, so its idle time runs from the start.
    Client quiet(m_port);
    Client asking(m_port);
    const auto started = std::chrono::steady_clock::now();
    // The asking one sends a request every 400 ms, as an open page does every second.
    for (int i = 0; i < 6; ++i) {
        asking.send("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
        // Each receive ends after 400 ms of quiet, which also sets the pace: six rounds take about
        // 2.4 s, more than twice the idle limit, on a connection never quiet for a full second.
        EXPECT_EQ(status_of(asking.receive(400)), "HTTP/1.1 200");
    }
    bool closed = false;
    // By now the close is normally waiting to be read, so this returns at once; 3000 ms is only
    // the upper bound.
    quiet.receive(3000, &closed);
    EXPECT_TRUE(closed);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    // The busy connection has outlived the quiet one and still answers.
    asking.send("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(status_of(asking.receive(400)), "HTTP/1.1 200");
}

}  // namespace
}  // namespace mv
