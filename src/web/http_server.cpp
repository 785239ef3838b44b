/*
 * Serves the router's replies over HTTP through libmicrohttpd, which calls the static functions of
 * Access from its own threads. connection_event makes a Client for a connection, target_seen notes
 * the raw target of a request in it, and answer is then called several times for an accepted
 * request: for the head, for the pieces of a body and once more for the reply. What must last
 * between those calls is kept in the Exchange, which request_done deletes. Replies, errors among
 * them, leave through send_reply, which settles compression, entity tag and headers.
 */
#include "web/http_server.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string_view>

namespace mv {

namespace {

// What the server keeps of one connection, from its start to its close.
struct Client {
    bool refused = false;  // beyond HttpLimits::connections: 503 at its first request
    std::string address;
    // Overwritten by the next request on a connection kept open, so answer splits it into the
    // Exchange at its first call.
    std::string target;  // the request line's target of the request being read, as sent
};

// What the server keeps of one request while its body (if any) comes in.
struct Exchange {
    HttpRequest request;
    // Set when a piece would take the body past the limit; the 413 goes out only when the upload
    // has been read to its end.
    bool too_large = false;
};

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Calls each(item) for every comma-separated item of a header's value, trimmed.
template <typename Each>
void for_each_item(std::string_view value, Each each) {
    while (true) {
        const std::size_t comma = value.find(',');
        const std::string_view item = trimmed(value.substr(0, comma));
        if (!item.empty()) each(item);
        if (comma == std::string_view::npos) return;
        value.remove_prefix(comma + 1);
    }
}

bool accepts_gzip(const HttpRequest& request) {
    const std::string* accepted = request.header("Accept-Encoding");
    if (accepted == nullptr) return false;
    bool gzip = false;
    for_each_item(*accepted, [&gzip](std::string_view item) {
        const std::size_t semicolon = item.find(';');
        const std::string_view name = trimmed(item.substr(0, semicolon));
        if (name != "gzip" && name != "x-gzip") return;
        std::string_view weight =
            semicolon == std::string_view::npos ? std::string_view() : trimmed(item.substr(semicolon + 1));
        // Only a weight of zero refuses gzip: "q=0" and "q=0.000" consist of these characters
        // alone, while "q=0.5" leaves the 5 and still accepts.
        const bool zero =
            weight.rfind("q=0", 0) == 0 && weight.find_first_not_of("q=0.") == std::string_view::npos;
        gzip = !zero;
    });
    return gzip;
}

bool etag_matches(const HttpRequest& request, const std::string& etag) {
    const std::string* asked = request.header("If-None-Match");
    if (asked == nullptr || etag.empty()) return false;
    bool match = false;
    for_each_item(*asked, [&](std::string_view item) {
        if (item.rfind("W/", 0) == 0) item.remove_prefix(2);
        if (item == "*" || item == etag) match = true;
    });
    return match;
}

// The gzip variant's tag: the tag with "-gz" inside its quotes.
std::string gzip_etag(const std::string& etag) {
    // A tag of fewer than two characters, the empty one included, has no pair of quotes to write
    // into. Otherwise the closing quote is cut off and put back after the suffix: "17-3" becomes
    // "17-3-gz", quotes kept.
    if (etag.size() < 2) return etag;
    return etag.substr(0, etag.size() - 1) + "-gz\"";
}

void free_shared_text(void* shared) { delete static_cast<SharedText*>(shared); }

MHD_Response* response_of(const SharedText& body) {
    if (body == nullptr || body->empty()) {
        return MHD_create_response_from_buffer(0, const_cast<char*>(""), MHD_RESPMEM_PERSISTENT);
    }
    // The library sends from the state's own text, which it keeps alive until the reply is gone.
    auto* kept = new SharedText(body);
    MHD_Response* response = MHD_create_response_from_buffer_with_free_callback_cls(
        body->size(), const_cast<char*>(body->data()), &free_shared_text, kept);
    // Without a response nothing would call free_shared_text, so the reference to the text is
    // given back here.
    if (response == nullptr) delete kept;
    return response;
}

MHD_Result send_reply(MHD_Connection* connection, const HttpRouter& router, const HttpRequest& request,
                      const HttpResponse& reply) {
    const bool compressed = reply.gzip_body != nullptr && accepts_gzip(request);
    const std::string etag = compressed ? gzip_etag(reply.etag) : reply.etag;
    // The tag compared is that of the variant about to be sent: a client that holds the plain
    // "17-3" and now accepts gzip gets the full reply, as its tag lacks the "-gz".
    const bool unchanged = reply.status == 200 && etag_matches(request, etag);
    MHD_Response* response = response_of(unchanged ? nullptr : compressed ? reply.gzip_body : reply.body);
    if (response == nullptr) return MHD_NO;
    const auto add = [response](const std::string& name, const std::string& value) {
        MHD_add_response_header(response, name.c_str(), value.c_str());
    };
    if (!unchanged) add("Content-Type", reply.content_type);
    if (compressed && !unchanged) add("Content-Encoding", "gzip");
    // Said on the uncompressed reply too, or a shared cache could hand the stored variant to a
    // client that asked for the other.
    if (reply.gzip_body != nullptr) add("Vary", "Accept-Encoding");
    if (!etag.empty()) add("ETag", etag);
    add("Cache-Control", reply.cache_control);
    for (const auto& [name, value] : router.reply_headers()) add(name, value);
    for (const auto& [name, value] : reply.headers) add(name, value);
    // After an error the connection is not used again, so the unread rest of a refused request
    // cannot be taken for the start of the next one.
    if (reply.status >= 400) add("Connection", "close");
    const MHD_Result queued = MHD_queue_response(
        connection, unchanged ? MHD_HTTP_NOT_MODIFIED : static_cast<unsigned>(reply.status), response);
    // Gives up only the reference held here; a queued reply keeps its own until it is sent.
    MHD_destroy_response(response);
    return queued;
}

MHD_Result send_error(MHD_Connection* connection, const HttpRouter& router, const HttpRequest& request,
                      int status) {
    HttpResponse reply;
    reply.set_text(status, http_error_text(status) + "\n");
    if (status == 503) reply.headers.emplace_back("Retry-After", "2");
    return send_reply(connection, router, request, reply);
}

Client* client_of(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info == nullptr ? nullptr : static_cast<Client*>(info->socket_context);
}

std::string address_text(const sockaddr* address) {
    char text[INET6_ADDRSTRLEN] = "";
    if (address == nullptr) return {};
    if (address->sa_family == AF_INET) {
        sockaddr_in in{};
        // Copied rather than cast, so the alignment of the given address does not matter. A family
        // other than these two leaves the text empty.
        std::memcpy(&in, address, sizeof in);
        ::inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
    } else if (address->sa_family == AF_INET6) {
        sockaddr_in6 in6{};
        std::memcpy(&in6, address, sizeof in6);
        ::inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
    }
    return text;
}

MHD_Result add_header(void* cls, MHD_ValueKind, const char* key, const char* value) {
    static_cast<HttpFields*>(cls)->emplace_back(key, value == nullptr ? "" : value);
    return MHD_YES;
}

// The request's target split into its path (as sent) and its query's decoded arguments.
void split_target(const std::string& target, HttpRequest& request) {
    const std::size_t question = target.find('?');
    request.path = target.substr(0, question);
    if (question != std::string::npos)
        request.query = form_fields(std::string_view(target).substr(question + 1));
}

// What the request's head forbids before any route is asked: a status, or 0. A request whose
// method no route of its path takes is left to the router (404 or 405, and closed).
int refusal_of(const HttpRequest& request, const char* version, const HttpRouter& router,
               std::size_t body_limit) {
    int lengths = 0;
    bool too_long = false;
    bool transfer_encoding = false;
    bool some_body = false;
    for (const auto& [name, value] : request.headers) {
        if (::strcasecmp(name.c_str(), "Content-Length") == 0) {
            ++lengths;
            const std::string_view length = trimmed(value);
            some_body = some_body || length != "0";
            // The order of the tests matters: only one to nine digits reach std::stoul, so it
            // neither throws nor overflows, and 999999999 is the largest value compared with the
            // limit.
            too_long = length.empty() || length.size() > 9 ||
                       length.find_first_not_of("0123456789") != std::string_view::npos ||
                       std::stoul(std::string(length)) > body_limit;
        } else if (::strcasecmp(name.c_str(), "Transfer-Encoding") == 0) {
            transfer_encoding = true;
        }
    }
    // Two lengths, or a length beside a chunked body: where one request ends is in doubt.
    if (lengths > 1 || (lengths == 1 && transfer_encoding)) return 400;
    if (std::strcmp(version, MHD_HTTP_VERSION_1_1) == 0 && request.header("Host") == nullptr) return 400;
    const bool reading = request.method == "GET" || request.method == "HEAD";
    // Leaves before the body rules below, so that a DELETE with a body can get the router's 405
    // instead of a 400 from here.
    if (!reading && !router.takes_body(request.method, request.path)) return 0;
    // A body comes with its length, and only where a form is taken.
    if (transfer_encoding || (some_body && reading)) return 400;
    return too_long ? 413 : 0;
}

}  // namespace

// Nested in HttpServer so that callbacks of a C library can use its private members. Their cls is
// the server itself, given as this in start, so the object must stay in its place while the daemon
// runs.
struct HttpServer::Access {
    static void connection_event(void* cls, MHD_Connection* connection, void** socket_context,
                                 MHD_ConnectionNotificationCode code) {
        HttpServer& server = *static_cast<HttpServer*>(cls);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            auto* client = new Client;
            // fetch_add returns the count before this connection, hence the 1: with a limit of 100
            // the 100th connection is taken and the 101st refused. A refused one stays counted
            // until it closes.
            client->refused = server.m_open.fetch_add(1) + 1 > server.m_limits.connections;
            const MHD_ConnectionInfo* info =
                MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
            if (info != nullptr) client->address = address_text(info->client_addr);
            *socket_context = client;
        } else if (code == MHD_CONNECTION_NOTIFY_CLOSED) {
            server.m_open.fetch_sub(1);
            delete static_cast<Client*>(*socket_context);
            *socket_context = nullptr;
        }
    }

    // The library hands the returned pointer to answer as the first value of the request's state;
    // null is what marks the first call there.
    static void* target_seen(void*, const char* uri, MHD_Connection* connection) {
        if (Client* client = client_of(connection); client != nullptr) client->target = uri;
        return nullptr;
    }

    // Runs for requests broken off midway too, so the Exchange is freed however the request ends.
    // The state is still null if answer was never reached, which delete allows.
    static void request_done(void*, MHD_Connection*, void** request, MHD_RequestTerminationCode) {
        delete static_cast<Exchange*>(*request);
        *request = nullptr;
    }

    // Paths and arguments stay as sent: the routes compare paths byte for byte, and the
    // arguments are decoded once, from the target the client sent.
    static std::size_t unescape_nothing(void*, MHD_Connection*, char* text) { return std::strlen(text); }

    static MHD_Result answer(void* cls, MHD_Connection* connection, const char*, const char* method,
                             const char* version, const char* upload, std::size_t* upload_size,
                             void** request_state) {
        HttpServer& server = *static_cast<HttpServer*>(cls);
        auto* exchange = static_cast<Exchange*>(*request_state);
        if (exchange == nullptr) {
            exchange = new Exchange;
            *request_state = exchange;
            HttpRequest& request = exchange->request;
            request.method = method;
            const Client* client = client_of(connection);
            if (client != nullptr) {
                request.client = client->address;
                split_target(client->target, request);
            }
            MHD_get_connection_values(connection, MHD_HEADER_KIND, &add_header, &request.headers);
            if (client == nullptr || client->refused)
                return send_error(connection, server.m_router, request, 503);
            if (const int status = refusal_of(request, version, server.m_router, server.m_limits.body_bytes);
                status != 0)
                return send_error(connection, server.m_router, request, status);
            // An answer queued now would end the connection: the library answers early only
            // to refuse. It calls again once the request (and a form's body) is read.
            return MHD_YES;
        }
        // A piece of the body. Setting its size to 0 tells the library that it was taken; no reply
        // can be queued while the upload is still running.
        if (*upload_size > 0) {
            // A POST with a route has had its length checked by refusal_of, so this limit acts on
            // requests left to the router, such as a chunked PUT. A body of exactly body_bytes
            // still passes.
            if (exchange->request.body.size() + *upload_size > server.m_limits.body_bytes) {
                exchange->too_large = true;
            } else {
                exchange->request.body.append(upload, *upload_size);
            }
            *upload_size = 0;
            return MHD_YES;
        }
        // A later call without upload data means the request is complete; from here on the reply
        // is queued.
        if (exchange->too_large) return send_error(connection, server.m_router, exchange->request, 413);
        return answer_request(server, connection, *exchange);
    }

    static MHD_Result answer_request(HttpServer& server, MHD_Connection* connection,
                                     const Exchange& exchange) {
        HttpResponse reply;
        server.m_router.answer(exchange.request, reply);
        return send_reply(connection, server.m_router, exchange.request, reply);
    }
};

HttpServer::HttpServer(const HttpRouter& router, HttpLimits limits) : m_router(router), m_limits(limits) {}

// The daemon's threads use this object, so they must have ended before its members go.
HttpServer::~HttpServer() { stop(); }

int HttpServer::start(int listening_socket) {
    const unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_ITC;
    // The port argument 0 has no effect, as the listening socket is given. The options are
    // variadic: a value must have exactly the type the library reads, hence the casts, and
    // MHD_OPTION_END closes the list. The library's connection limit lies above
    // m_limits.connections by m_limits.refusing, so that a connection beyond the first limit is
    // still accepted and can be told 503.
    m_daemon = MHD_start_daemon(
        flags, 0, nullptr, nullptr, &Access::answer, this,                     //
        MHD_OPTION_LISTEN_SOCKET, listening_socket,                            //
        MHD_OPTION_THREAD_POOL_SIZE, static_cast<unsigned>(m_limits.threads),  //
        MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned>(m_limits.connections + m_limits.refusing),
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, static_cast<unsigned>(m_limits.per_address),  //
        MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(m_limits.idle_seconds),      //
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, m_limits.head_bytes,                          //
        MHD_OPTION_STRICT_FOR_CLIENT, 0,                                                  //
        MHD_OPTION_NOTIFY_CONNECTION, &Access::connection_event, this,                    //
        MHD_OPTION_NOTIFY_COMPLETED, &Access::request_done, this,                         //
        MHD_OPTION_URI_LOG_CALLBACK, &Access::target_seen, this,                          //
        MHD_OPTION_UNESCAPE_CALLBACK, &Access::unescape_nothing, this,                    //
        MHD_OPTION_END);
    // The socket belongs to the server from the call of start on, so a failed start closes it and
    // the caller must not.
    if (m_daemon == nullptr) {
        ::close(listening_socket);
        return -1;
    }
    return 0;
}

void HttpServer::stop() {
    // Makes a second stop do nothing, such as the destructor's after an explicit one.
    // MHD_stop_daemon waits for the threads, so no handler is running once it returns.
    if (m_daemon == nullptr) return;
    MHD_stop_daemon(m_daemon);
    m_daemon = nullptr;
}

int HttpServer::port() const {
    if (m_daemon == nullptr) return 0;
    const MHD_DaemonInfo* info = MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_BIND_PORT);
    return info == nullptr ? 0 : info->port;
}

}  // namespace mv
