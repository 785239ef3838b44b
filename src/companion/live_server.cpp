/*
 * Serves the rendered pages of one data file over HTTP and replaces them while running when the
 * file changes. The thread that calls run_live_display watches the file, renders it through
 * LiveRun and puts a finished, constant LiveState into the StateBox; the workers of BoundedPool
 * take the current state from there and answer requests with it. The order at the start matters:
 * address settings before the first rendering, a readable file before the port is opened, signals
 * blocked before any thread starts. One atomic flag, set at the end, cuts short the workers' waits
 * on their sockets.
 */
#include "companion/live_server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "companion/command.h"
#include "companion/competition_files.h"
#include "companion/live_pages.h"
#include "companion/qr_code.h"
#include "companion/text_forms.h"

namespace mv {

namespace {

using Clock = std::chrono::steady_clock;

// How often the data file is looked at: a save shows on the pages well within two seconds.
constexpr int WATCH_INTERVAL_MS = 200;
// The slice in which waiting workers look whether the server is ending.
constexpr int WAIT_SLICE_MS = 100;
// The longest single wait for incoming bytes; while a request head is being read, the time left
// for the head may shorten it.
constexpr int READ_TIMEOUT_MS = 5000;
// Applies to each wait for room in the socket's send buffer, not to a whole response.
constexpr int WRITE_TIMEOUT_MS = 5000;
// A request's line and headers arrive within this time of its first byte.
constexpr int REQUEST_HEAD_TIME_MS = 10000;
// An open page asks every second; its connection stays open between two questions.
constexpr int KEEP_ALIVE_MS = 2000;
// A connection occupies its worker for as long as it lives, so this count makes it give the worker
// back to waiting connections now and then.
constexpr int KEEP_ALIVE_REQUESTS = 50;

// -- One state of the pages -----------------------------------------------------------------

// Everything the pages show of one state of the data file, finished; never changed once made.
struct LiveState {
    // Names this state: it is handed to the finishing of each page and is what /stand answers, so
    // the two can be compared.
    std::string token;
    std::string overview;
    // Indexed by category number minus one; an empty string means there is no page, and the route
    // answers 404.
    std::string categories[CATEGORY_COUNT];
    std::vector<std::string> board;
};

// The one place where the watching thread and the workers meet. The lock covers the exchange of a
// pointer, not the rendering or the sending, so a new state does not wait for slow clients.
class StateBox {
public:
    // Returns a share in the state, which keeps it alive even if a newer one is set meanwhile. A
    // handler that needs two things from the same state must call this once and hold the result.
    std::shared_ptr<const LiveState> get() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_state;
    }
    void set(std::shared_ptr<const LiveState> state) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_state = std::move(state);
    }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const LiveState> m_state;
};

// Stamps one token and one note on all pages of a state. The pages given stay unchanged, so the
// same rendering can be finished again later with another note.
std::shared_ptr<const LiveState> finished(const LivePages& pages, const std::string& token,
                                          const std::string& note) {
    auto state = std::make_shared<LiveState>();
    state->token = token;
    state->overview = finish_live_page(pages.overview, token, note);
    for (int c = 0; c < CATEGORY_COUNT; ++c) {
        // An empty category must stay empty, since the route takes emptiness as the sign for 404.
        if (!pages.categories[c].empty())
            state->categories[c] = finish_live_page(pages.categories[c], token, note);
    }
    for (const std::string& page : pages.board) state->board.push_back(finish_live_page(page, token, note));
    return state;
}

// -- The data file --------------------------------------------------------------------------

// What tells one file under the name from the next: a save renames a new file over the name.
struct FileMark {
    // False when stat failed; the other fields then keep their defaults, so two looks at a missing
    // file compare equal and its absence is reported once.
    bool present = false;
    dev_t device = 0;
    // A new file renamed over the name has another inode than the one it replaces, even if size
    // and times happen to agree.
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified_ns = 0;
    // The inode change time also moves when a program sets the modification time back after
    // writing.
    std::int64_t changed_ns = 0;
    std::time_t modified = 0;
    bool operator==(const FileMark&) const = default;
};

// The cast comes before the multiplication, so the product is formed in 64 bits whatever the width
// of time_t; that holds about 9.2 billion seconds.
std::int64_t nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// On failure the default mark is returned and errno is left as stat set it; look() builds its
// message from that, so nothing that changes errno may come in between.
FileMark mark_of(const std::string& path) {
    struct stat info {};
    FileMark mark;
    if (::stat(path.c_str(), &info) != 0) return mark;
    mark.present = true;
    mark.device = info.st_dev;
    mark.inode = info.st_ino;
    mark.size = info.st_size;
    mark.modified_ns = nanoseconds(info.st_mtim);
    mark.changed_ns = nanoseconds(info.st_ctim);
    mark.modified = info.st_mtim.tv_sec;
    return mark;
}

// The text takes 20 characters for a four-digit year and fits the buffer; a question mark stands
// in when the conversion fails.
std::string local_time(std::time_t time) {
    std::tm parts{};
    if (::localtime_r(&time, &parts) == nullptr) return "?";
    char text[32];
    if (std::strftime(text, sizeof text, "%d.%m.%Y, %H:%M:%S", &parts) == 0) return "?";
    return text;
}

// -- Addresses ------------------------------------------------------------------------------

bool is_ipv6(const std::string& address) { return address.find(':') != std::string::npos; }

std::string url_of(const std::string& address, int port) {
    return "http://" + (is_ipv6(address) ? "[" + address + "]" : address) + ":" + std::to_string(port) + "/";
}

// The machine's own IPv4 addresses on the networks it is on, loopback left out.
std::vector<std::string> network_addresses() {
    // Returns an empty list when the system gives none. The order is that of getifaddrs, and
    // prepare_address shows the first entry.
    std::vector<std::string> found;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return found;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // An interface without an address has a null ifa_addr, which must be tested before its
        // family is read.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
        if ((entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0) continue;
        sockaddr_in address{};
        std::memcpy(&address, entry->ifa_addr, sizeof address);
        char text[INET_ADDRSTRLEN];
        if (::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text) != nullptr) found.emplace_back(text);
    }
    ::freeifaddrs(list);
    return found;
}

bool is_any(const std::string& address) { return address == "0.0.0.0" || address == "::"; }
// The whole 127 block is loopback, hence the test for the beginning of the text.
bool is_loopback(const std::string& address) { return address.rfind("127.", 0) == 0 || address == "::1"; }

// Whether the address and port can be had, and if not errno; the server binds right after.
int probe_bind(const std::string& address, int port) {
    // Binds a socket of its own and closes it again without listening; 0 means the bind worked.
    // The error number lets run_live_display choose a fitting sentence, where the library's bind
    // gives just true or false.
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (is_ipv6(address)) {
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        a.sin6_port = htons(static_cast<std::uint16_t>(port));
        // inet_pton takes numeric addresses, not host names; a name such as localhost ends here
        // with EINVAL.
        if (::inet_pton(AF_INET6, address.c_str(), &a.sin6_addr) != 1) return EINVAL;
        std::memcpy(&storage, &a, sizeof a);
        length = sizeof a;
    } else {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        if (::inet_pton(AF_INET, address.c_str(), &a.sin_addr) != 1) return EINVAL;
        std::memcpy(&storage, &a, sizeof a);
        length = sizeof a;
    }
    const int probe = ::socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return errno;
    int yes = 1;
    ::setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    int result = 0;
    // errno is saved before close, which could overwrite it.
    if (::bind(probe, reinterpret_cast<const sockaddr*>(&storage), length) != 0) result = errno;
    ::close(probe);
    return result;
}

// -- Connections ----------------------------------------------------------------------------

// Waits until fd is ready for events, for at most timeout_ms, giving up early when the server ends.
bool wait_for(int fd, short events, int timeout_ms, const std::atomic<bool>& ending) {
    // The end is fixed once and the time left is worked out anew in each round, so neither slices
    // nor interrupted polls lengthen the wait. A timeout of 5000 ms is waited in slices of at most
    // 100 ms.
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (ending.load()) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) return false;
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(std::min<long long>(left, WAIT_SLICE_MS)));
        // A hangup or socket error counts as ready too: the recv or send that follows then reports
        // it at once instead of the wait running to its end.
        if (ready > 0) return (entry.revents & (events | POLLHUP | POLLERR)) != 0;
        if (ready < 0 && errno != EINTR) return false;
    }
}

// A connection's socket as the library reads and writes it, with a budget for each request's
// head: the library takes a header line of up to 8 KB, but any number of them; the budget ends
// the head, the library then answers 400.
class BoundedSocketStream final : public httplib::Stream {
public:
    BoundedSocketStream(int fd, const std::atomic<bool>& ending) : m_fd(fd), m_ending(ending) {}

    // A new request starts: its head gets the whole budget and its time.
    void start_request() {
        // Bytes of this request that arrived together with the previous one are already in the
        // buffer and are not charged to the new budget.
        m_budget = LIVE_REQUEST_HEAD_LIMIT;
        m_deadline = Clock::now() + std::chrono::milliseconds(REQUEST_HEAD_TIME_MS);
    }
    // The head is read; what follows (a body the library skips or refuses) is no longer counted.
    void head_read() { m_budget = SIZE_MAX; }
    // Tested before polling: a client may send its next request early, and once that lies in the
    // buffer the socket itself may have nothing more to report.
    bool has_buffered() const { return m_begin < m_end; }

    bool is_readable() const override {
        return has_buffered() || wait_for(m_fd, POLLIN, READ_TIMEOUT_MS, m_ending);
    }
    bool is_writable() const override { return wait_for(m_fd, POLLOUT, WRITE_TIMEOUT_MS, m_ending); }

    // Serves small reads from a 4 KB buffer and goes to the socket when the buffer is empty. It
    // may return fewer bytes than asked for; 0 means the other side has closed, -1 an error, a
    // timeout or a used-up budget.
    ssize_t read(char* ptr, size_t size) override {
        if (!has_buffered()) {
            if (m_budget == 0) return -1;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now()).count();
            // The deadline counts for the head alone; after head_read() the budget is SIZE_MAX and
            // each wait has the plain read timeout.
            if (m_budget != SIZE_MAX && left <= 0) return -1;
            // With 1200 ms left for the head the wait is 1200 ms; with 8000 ms left it is 5000 ms.
            // A client sending single bytes therefore cannot stretch the head beyond its deadline.
            const int timeout = m_budget == SIZE_MAX
                                    ? READ_TIMEOUT_MS
                                    : static_cast<int>(std::min<long long>(left, READ_TIMEOUT_MS));
            if (!wait_for(m_fd, POLLIN, timeout, m_ending)) return -1;
            ssize_t got = 0;
            do {
                // Asking for no more than the budget keeps the subtraction below from wrapping:
                // with 1000 bytes left, at most 1000 are received although the buffer holds 4096.
                got = ::recv(m_fd, m_buffer, std::min(sizeof m_buffer, m_budget), 0);
            } while (got < 0 && errno == EINTR);
            if (got <= 0) return got;
            if (m_budget != SIZE_MAX) m_budget -= static_cast<std::size_t>(got);
            m_begin = 0;
            m_end = static_cast<std::size_t>(got);
        }
        const std::size_t count = std::min(size, m_end - m_begin);
        std::memcpy(ptr, m_buffer + m_begin, count);
        m_begin += count;
        return static_cast<ssize_t>(count);
    }

    // May send a part and returns how much; the caller has to send the rest.
    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        ssize_t sent = 0;
        do {
            // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise
            // SIGPIPE, whose default action ends the process.
            sent = ::send(m_fd, ptr, size, MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        return sent;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { address(false, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { address(true, ip, port); }
    socket_t socket() const override { return m_fd; }

private:
    // Leaves the address empty and the port at -1 when the socket cannot tell, for instance after
    // the other side is gone.
    void address(bool local, std::string& ip, int& port) const {
        sockaddr_storage storage{};
        socklen_t length = sizeof storage;
        sockaddr* a = reinterpret_cast<sockaddr*>(&storage);
        const int got = local ? ::getsockname(m_fd, a, &length) : ::getpeername(m_fd, a, &length);
        ip.clear();
        port = -1;
        if (got != 0) return;
        char text[INET6_ADDRSTRLEN];
        if (storage.ss_family == AF_INET) {
            sockaddr_in in{};
            std::memcpy(&in, &storage, sizeof in);
            if (::inet_ntop(AF_INET, &in.sin_addr, text, sizeof text) != nullptr) ip = text;
            port = ntohs(in.sin_port);
        } else if (storage.ss_family == AF_INET6) {
            sockaddr_in6 in6{};
            std::memcpy(&in6, &storage, sizeof in6);
            if (::inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text) != nullptr) ip = text;
            port = ntohs(in6.sin6_port);
        }
    }

    // Borrowed: the stream does not close it, process_and_close_socket does.
    int m_fd;
    const std::atomic<bool>& m_ending;
    char m_buffer[4096];
    // The unread bytes of m_buffer are those from m_begin up to, but not including, m_end.
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    // SIZE_MAX means that bytes are not counted and the deadline does not apply.
    std::size_t m_budget = LIVE_REQUEST_HEAD_LIMIT;
    Clock::time_point m_deadline = Clock::now();
};

// Set while the accepting thread hands over a connection that finds no room.
thread_local bool refuse_connection = false;

// A fixed number of workers and a bounded queue of waiting connections. A connection beyond
// them is run at once on the accepting thread with refuse_connection set, which answers 503.
class BoundedPool final : public httplib::TaskQueue {
public:
    // The threads start in the body, when all members, including those declared after m_threads,
    // are already initialized.
    BoundedPool() {
        for (int i = 0; i < LIVE_WORKERS; ++i) m_threads.emplace_back([this] { work(); });
    }
    // shutdown() must have run before: destroying a std::thread that was not joined ends the
    // program.
    ~BoundedPool() override = default;

    void enqueue(std::function<void()> job) override {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Counts the connections waiting, not those being served, so up to LIVE_WORKERS +
            // LIVE_WAITING find room.
            if (m_jobs.size() < static_cast<std::size_t>(LIVE_WAITING)) {
                m_jobs.push_back(std::move(job));
                lock.unlock();
                m_wake.notify_one();
                return;
            }
        }
        // The flag is thread-local, so jobs running on the workers at the same time do not see it.
        // It must be cleared after the job, because the same thread goes on accepting.
        refuse_connection = true;
        job();
        refuse_connection = false;
    }

    void shutdown() override {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Set under the lock: a worker that has just found nothing to do would otherwise miss
            // the wake-up and sleep on, and the join below would hang.
            m_ending = true;
        }
        m_wake.notify_all();
        for (std::thread& thread : m_threads) thread.join();
    }

private:
    void work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return m_ending || !m_jobs.empty(); });
                // An empty queue after the wait means the pool is ending. Connections still queued
                // are taken first, so that their sockets get closed too; their waits fail quickly
                // once the server's ending flag is set.
                if (m_jobs.empty()) return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            // Runs outside the lock, or the workers would serve one connection at a time.
            job();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::thread> m_threads;
    bool m_ending = false;
};

constexpr char BUSY_RESPONSE[] =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 38\r\n"
    "Retry-After: 2\r\nConnection: close\r\n\r\nZu viele Verbindungen; gleich wieder.\n";
// Ties the Content-Length written by hand above to the text: 37 characters and the line break. A
// changed sentence has to be changed here as well.
static_assert(sizeof "Zu viele Verbindungen; gleich wieder.\n" - 1 == 38);

// The library's server with its connections handled here: the keep-alive loop over the library's
// request processing, on the bounded stream.
class LiveHttpServer final : public httplib::Server {
public:
    explicit LiveHttpServer(const std::atomic<bool>& ending) : m_ending(ending) {}

    // The library listens with a backlog of 5: a burst of phones opening the page at once would
    // wait for the second try of their connect. Linux takes a new backlog for a listening socket.
    void widen_backlog() { ::listen(svr_sock_.load(), LIVE_WORKERS + LIVE_WAITING); }

private:
    // Runs once for each accepted connection, normally on a worker, and closes the socket on every
    // path. For a connection without room it runs on the accepting thread and must not wait.
    bool process_and_close_socket(socket_t sock) override {
        if (refuse_connection) {
            // MSG_DONTWAIT keeps the accepting thread from blocking on this client; if the answer
            // does not fit at once, it is dropped and the connection closed all the same.
            [[maybe_unused]] const ssize_t sent =
                ::send(sock, BUSY_RESPONSE, sizeof BUSY_RESPONSE - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            close_socket(sock);
            return false;
        }
        // One stream for the whole connection, since its buffer may already hold the beginning of
        // the next request.
        BoundedSocketStream stream(sock, m_ending);
        bool served = true;
        for (int count = KEEP_ALIVE_REQUESTS; count > 0 && served; --count) {
            // Between two requests the shorter keep-alive time applies; silence then ends the
            // connection normally, with served still true.
            if (!stream.has_buffered() && !wait_for(sock, POLLIN, KEEP_ALIVE_MS, m_ending)) break;
            stream.start_request();
            bool closed = false;
            // On the last permitted request, or when the server is ending, the library is told to
            // close, so the client learns it from the response. The callback lifts the byte budget
            // once the head has been read.
            served = process_request(stream, count == 1 || m_ending.load(), closed,
                                     [&stream](httplib::Request&) { stream.head_read(); });
            if (closed) break;
        }
        close_socket(sock);
        return served;
    }

    static void close_socket(int sock) {
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
    }

    const std::atomic<bool>& m_ending;
};

// -- Routes ---------------------------------------------------------------------------------

const char* status_text(int status) {
    switch (status) {
        case 400:
            return "400 – Diese Anfrage versteht der Server nicht.";
        case 404:
            return "404 – Diese Seite gibt es hier nicht.";
        case 405:
            return "405 – Hier kann man nur Seiten abrufen (GET und HEAD).";
        case 413:
            return "413 – Die Anfrage ist zu groß.";
        case 414:
            return "414 – Die Adresse ist zu lang.";
        default:
            return "Fehler.";
    }
}

// no-cache lets a browser keep the page but makes it ask the server before showing it again. The
// text is copied into the response.
void page(httplib::Response& response, const std::string& html) {
    response.set_header("Cache-Control", "no-cache");
    response.set_content(html, "text/html; charset=utf-8");
}

// A page number of the board, 1 or more; 1 for anything else.
std::size_t board_page(const httplib::Request& request, std::size_t count) {
    // The result is an index from 0, while the address counts from 1. Numbers past the end wrap
    // around: seite=5 with 3 pages gives (5 - 1) % 3 = 1, the second page.
    const std::string text = request.has_param("seite") ? request.get_param_value("seite") : "1";
    std::size_t number = 0;
    // Four digits at most keep the number at 9999 or less, so the loop below cannot overflow.
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    for (const char digit : text) number = number * 10 + static_cast<std::size_t>(digit - '0');
    return number >= 1 ? (number - 1) % count : 0;
}

// The handlers keep a reference to box, which must outlive the server. They run on several workers
// at once and get by without a lock of their own, because they just read finished states.
void set_routes(LiveHttpServer& server, const StateBox& box) {
    // The policy allows style and script written inside the page, images as data URLs and requests
    // back to this server; anything from elsewhere is refused by the browser.
    server.set_default_headers({
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
        {"X-Frame-Options", "DENY"},
        {"Content-Security-Policy",
         "default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; connect-src 'self'; "
         "img-src data:; base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
    });
    // Runs before the routes, so another method gets 405 even on an address that does not exist.
    // HEAD is answered through the Get routes.
    server.set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
        if (request.method == "GET" || request.method == "HEAD")
            return httplib::Server::HandlerResponse::Unhandled;
        response.status = 405;
        response.set_header("Allow", "GET, HEAD");
        response.set_header("Connection", "close");
        return httplib::Server::HandlerResponse::Handled;
    });
    // Gives a response with an error status its German text, including the 404 that the category
    // route sets without a body.
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(status_text(response.status)) + "\n", "text/plain; charset=utf-8");
    });
    server.Get("/", [&box](const httplib::Request&, httplib::Response& response) {
        // The temporary share returned by get() lives until the end of this statement, by which
        // time the page has been copied.
        page(response, box.get()->overview);
    });
    server.Get(
        "/kategorie/([0-9]{1,2})", [&box](const httplib::Request& request, httplib::Response& response) {
            const std::string& text = request.matches[1].str();
            // The pattern admits one or two digits: "7" gives 7, "12" gives 1 * 10 + 2 = 12, and
            // "07" is 7 again.
            const int number = text.size() == 1 ? text[0] - '0' : (text[0] - '0') * 10 + (text[1] - '0');
            const std::shared_ptr<const LiveState> state = box.get();
            // The range is tested first, since it guards the index. Test and answer use the same
            // held state, so the page cannot vanish between them.
            if (number < 1 || number > CATEGORY_COUNT || state->categories[number - 1].empty()) {
                response.status = 404;
                return;
            }
            page(response, state->categories[number - 1]);
        });
    server.Get("/tafel", [&box](const httplib::Request& request, httplib::Response& response) {
        // Page count and page must come from one state: after a change the board may have fewer
        // pages, and an index worked out for the old one could lie beyond its end.
        const std::shared_ptr<const LiveState> state = box.get();
        page(response, state->board[board_page(request, state->board.size())]);
    });
    server.Get("/stand", [&box](const httplib::Request&, httplib::Response& response) {
        // A stored answer would give an old token and hide a change, so nothing may keep it.
        response.set_header("Cache-Control", "no-store");
        response.set_content(box.get()->token, "text/plain; charset=utf-8");
    });
}

// -- The run --------------------------------------------------------------------------------

class LiveRun {
public:
    // The start time in milliseconds sets the tokens of this run apart from those of an earlier
    // one, whose counter also began at 1: with a base of 5000 they are 5000-1, 5000-2 and so on.
    // The options are kept by reference and must outlive the object.
    explicit LiveRun(const LiveOptions& options) : m_options(options) {
        m_token_base = std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
    }

    // Must run before the first look(), which renders the pages with these settings.
    void prepare_address() {
        std::string shown = m_options.address;
        // The wildcard address is good for listening but cannot be opened from a phone, so the
        // first network address is shown in its place, or loopback when the machine is on no
        // network.
        if (is_any(m_options.address)) {
            const std::vector<std::string> found = network_addresses();
            m_network = found;
            shown = found.empty() ? "127.0.0.1" : found.front();
        }
        m_settings.address_url = url_of(shown, m_options.port);
        m_settings.qr_svg = qr_svg(m_settings.address_url, "QR-Code der Adresse " + m_settings.address_url);
        // Judges the address shown, not the one given: a wildcard without a network also gets the
        // note that the page opens on this machine alone.
        if (is_loopback(shown)) {
            m_settings.address_note =
                "Nur auf diesem Rechner zu öffnen. Für die Handys in der Halle die Anzeige mit --adresse "
                "0.0.0.0 "
                "starten.";
        } else {
            m_settings.address_note = "Im WLAN der Halle mit der Kamera des Handys den QR-Code scannen.";
        }
        m_settings.change_seconds = m_options.change_seconds;
        m_settings.team_size = m_options.team_size;
    }

    // Reads the data file when it is a new one; true when the pages changed.
    bool look(bool first, std::string& error) {
        // Taken before reading: if the file is replaced afterwards, the next look finds a
        // different mark and reads again.
        const FileMark before = mark_of(m_options.path);
        if (!first && before == m_mark) return false;
        std::string failure;
        if (!before.present) {
            failure = m_options.path + ": kann nicht gelesen werden: " + error_text(errno);
        } else if (load_competition(m_options.path, m_competition, failure) == 0) {
            // A file written in place (not by a save of the program) may have changed while it was
            // read; it is read again once it stands still.
            if (!(mark_of(m_options.path) == before)) return false;
            m_settings.stand = local_time(before.modified);
            m_pages = render_live_pages(m_competition, m_settings);
            // Stored only now, after the second comparison; the early return above leaves the old
            // mark in place, so the next look tries the file again.
            m_mark = before;
            m_good = true;
            // An empty note removes the notice that an earlier failure put on the pages.
            publish("");
            if (!first && m_noted)
                m_options.note("Die Datendatei ist wieder lesbar; Stand " + m_settings.stand + ".\n");
            m_noted = false;
            return true;
        }
        // At the start there is no earlier state to go on showing, so the failure goes to the
        // caller.
        if (first) {
            error = printable(failure);
            return false;
        }
        // The mark of an unreadable file is kept as well, or the same failure would be published
        // and reported at each look, five times a second.
        m_mark = before;
        const std::string prefix = m_options.path + ": ";
        // The pages give the reason without the file's path, which stands in front of it in the
        // message; the note on the terminal keeps the path.
        std::string reason = failure.rfind(prefix, 0) == 0 ? failure.substr(prefix.size()) : failure;
        // m_pages and the stand in m_settings still belong to the last good reading, so the old
        // content goes out again with the notice and a new token.
        publish("Die Datendatei " + reason + ". Gezeigt wird der zuletzt gelesene Stand vom " +
                m_settings.stand + ".");
        m_options.note(printable(failure) + "; die Seiten zeigen weiter den Stand vom " + m_settings.stand +
                       ".\n");
        m_noted = true;
        return true;
    }

    bool good() const { return m_good; }
    const StateBox& box() const { return m_box; }
    const std::vector<std::string>& network() const { return m_network; }
    const LivePageSettings& settings() const { return m_settings; }

private:
    void publish(const std::string& note) {
        // Each publication gets a new token, even when just the note differs, so an open page can
        // notice that too.
        m_box.set(finished(m_pages, m_token_base + "-" + std::to_string(++m_generation), note));
    }

    // Apart from m_box, these members are used by the watching thread alone and need no lock.
    const LiveOptions& m_options;
    LivePageSettings m_settings;
    // Kept unfinished, without token and note, so that a failure can publish them once more.
    LivePages m_pages;
    Competition m_competition;  // the data file as last read
    FileMark m_mark;
    StateBox m_box;
    std::string m_token_base;
    std::vector<std::string> m_network;
    long m_generation = 0;
    bool m_good = false;
    bool m_noted = false;
};

}  // namespace

// Blocks until a signal arrives. The caller's signal mask is put back on each return after it was
// changed.
int run_live_display(const LiveOptions& options, std::string& error) {
    LiveRun run(options);
    run.prepare_address();
    // A file that cannot be read ends the start here, before a port is touched.
    if (!run.look(true, error)) return EXIT_FAILED;

    if (const int bind_error = probe_bind(options.address, options.port); bind_error != 0) {
        const std::string where = "Port " + std::to_string(options.port);
        if (bind_error == EADDRINUSE) {
            error =
                where +
                " ist schon belegt (läuft die Anzeige schon?); bitte mit --port eine andere Nummer wählen";
        } else if (bind_error == EADDRNOTAVAIL) {
            error = "die Adresse " + printable(options.address) + " gehört nicht zu diesem Rechner";
        } else if (bind_error == EACCES) {
            error = where + " darf nur der Systemverwalter öffnen; bitte eine Nummer ab 1024 wählen";
        } else {
            error = where + " an der Adresse " + printable(options.address) +
                    " geht nicht: " + error_text(bind_error);
        }
        return EXIT_FAILED;
    }

    // SIGINT and SIGTERM are taken by this thread alone, in its wait between two looks at the
    // file; every thread started from here on inherits the blocked mask.
    sigset_t ending_signals;
    sigemptyset(&ending_signals);
    sigaddset(&ending_signals, SIGINT);
    sigaddset(&ending_signals, SIGTERM);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &ending_signals, &previous);

    // Declared before the server, which holds a reference to it, and so destroyed after it.
    std::atomic<bool> ending{false};
    LiveHttpServer server(ending);
    // Only SO_REUSEADDR (a restart right after an end finds the port free); never SO_REUSEPORT,
    // with which a second server would share the port without a word.
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // The library calls this when it starts listening and then owns the pool.
    server.new_task_queue = [] { return new BoundedPool(); };
    server.set_payload_max_length(0);
    server.set_tcp_nodelay(true);
    // What the library announces in its Keep-Alive header; the loop above holds to the same.
    server.set_keep_alive_timeout(KEEP_ALIVE_MS / 1000);
    server.set_keep_alive_max_count(KEEP_ALIVE_REQUESTS);
    set_routes(server, run.box());
    // Still has to be checked after a successful probe, because another program may take the port
    // in between.
    if (!server.bind_to_port(options.address, options.port)) {
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        error = "Port " + std::to_string(options.port) + " an der Adresse " + printable(options.address) +
                " kann nicht geöffnet werden";
        return EXIT_FAILED;
    }
    server.widen_backlog();
    // Accepting gets its own thread, so this one is free for the signals and the file.
    std::thread serving([&server] { server.listen_after_bind(); });

    std::string started = "Anzeige von " + printable(options.path) + " läuft: ";
    if (is_any(options.address)) {
        started += "auf diesem Rechner " + url_of("127.0.0.1", options.port);
        for (const std::string& address : run.network())
            started += ", im Netz " + url_of(address, options.port);
    } else {
        started += url_of(options.address, options.port);
    }
    options.say(started + "\nBeenden mit Strg+C.\n");

    // 200 * 1,000,000 = 200,000,000 ns. The nanosecond part must stay below one second, so
    // WATCH_INTERVAL_MS must be under 1000.
    const timespec interval{0, WATCH_INTERVAL_MS * 1000000L};
    for (;;) {
        siginfo_t info{};
        // Doubles as the pause between two looks: a timeout or an interruption gives -1 and leads
        // to the next look. A signal that arrives during a look stays pending, as it is blocked,
        // and is taken here afterwards.
        const int got = sigtimedwait(&ending_signals, &info, &interval);
        if (got == SIGINT || got == SIGTERM) break;
        // look() fills the error on the first reading only; later failures go to the pages and to
        // options.note.
        std::string unused;
        run.look(false, unused);
    }
    // The flag goes first, so that workers waiting on open connections give up within a slice.
    // Then stop() ends the accepting, and the join waits for the serving thread before the server
    // and the pages it refers to are destroyed.
    ending = true;
    server.stop();
    serving.join();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    options.say("Anzeige beendet.\n");
    return EXIT_DONE;
}

}  // namespace mv
