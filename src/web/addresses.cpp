/*
 * Sorts IP addresses given as text into kinds, builds the page's URL from them, lists the
 * machine's IPv4 addresses and opens the server's listening socket. The checks look at the text
 * alone and resolve no names; is_ipv6 decides both the brackets in the URL and the address family
 * of the socket. A failed open hands back its errno as a plain number, which listening_error_text
 * turns into a German sentence for the user.
 */
#include "web/addresses.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "companion/competition_files.h"
#include "companion/text_forms.h"

namespace mv {

namespace {

// Phones of a hall that open the page at once wait in the kernel's queue, not in a retry.
constexpr int LISTEN_BACKLOG = 1024;

}  // namespace

// A colon is enough to tell the families apart, since dotted IPv4 text has none. Whether the rest
// is well formed is left to inet_pton in open_listening_socket, which gives EINVAL for a host
// name.
bool is_ipv6(const std::string& address) { return address.find(':') != std::string::npos; }
bool is_any(const std::string& address) { return address == "0.0.0.0" || address == "::"; }
bool is_loopback(const std::string& address) { return address.rfind("127.", 0) == 0 || address == "::1"; }

std::string url_of(const std::string& address, int port) {
    return "http://" + (is_ipv6(address) ? "[" + address + "]" : address) + ":" + std::to_string(port) + "/";
}

std::vector<std::string> network_addresses() {
    std::vector<std::string> found;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return found;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // An interface without an address has a null ifa_addr, so that is tested before the family
        // is read.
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

int open_listening_socket(const std::string& address, int port, int& socket) {
    // Large enough for either family, so one bind below serves both; length tells it how much was
    // filled in.
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (is_ipv6(address)) {
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        a.sin6_port = htons(static_cast<std::uint16_t>(port));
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
    const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return errno;
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&storage), length) != 0 ||
        ::listen(fd, LISTEN_BACKLOG) != 0) {
        // close may overwrite errno, so the reason is saved first.
        const int error = errno;
        ::close(fd);
        return error;
    }
    // Set on success only; from here the caller owns the descriptor, which is non-blocking.
    socket = fd;
    return 0;
}

std::string listening_error_text(const std::string& address, int port, int error) {
    const std::string where = "Port " + std::to_string(port);
    if (error == EADDRINUSE) {
        return where +
               " ist schon belegt (läuft die Anzeige schon?); bitte mit --port eine andere Nummer wählen";
    }
    if (error == EADDRNOTAVAIL)
        return "die Adresse " + printable(address) + " gehört nicht zu diesem Rechner";
    if (error == EACCES)
        return where + " darf nur der Systemverwalter öffnen; bitte eine Nummer ab 1024 wählen";
    return where + " an der Adresse " + printable(address) + " geht nicht: " + error_text(error);
}

}  // namespace mv
