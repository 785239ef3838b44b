// The addresses of the live display: the one it is opened at, as the pages and the start line
// show it, the machine's own on the hall's network, and the listening socket.
#pragma once

#include <string>
#include <vector>

namespace mv {

bool is_ipv6(const std::string& address);
// 0.0.0.0 or ::, every address of the machine.
bool is_any(const std::string& address);
bool is_loopback(const std::string& address);

// "http://192.168.0.20:8080/", an IPv6 address in brackets: "http://[fe80::1]:8080/".
std::string url_of(const std::string& address, int port);

// The machine's own IPv4 addresses on the networks it is on, loopback left out.
std::vector<std::string> network_addresses();

// A socket listening on address and port (SO_REUSEADDR, never SO_REUSEPORT, with which a second
// server would share the port without a word). 0 with its descriptor in socket, or the errno.
int open_listening_socket(const std::string& address, int port, int& socket);

// The German reason why the address and port cannot be had, from open_listening_socket's errno.
std::string listening_error_text(const std::string& address, int port, int error);

}  // namespace mv
