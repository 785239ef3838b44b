/* Loaded into a load client (LD_PRELOAD) by bench/live_display_bench.py: every connection to a
 * loopback address is bound first to the next of 250 loopback source addresses (127.10.0.1 to
 * 127.10.0.250), so that the client's connections come from a hall of phones, not from one
 * address, which the live display would hold to its connections per address. */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <stdatomic.h>
#include <string.h>
#include <sys/socket.h>

static atomic_uint next_source;

int connect(int fd, const struct sockaddr *address, socklen_t length) {
    static int (*real_connect)(int, const struct sockaddr *, socklen_t);
    if (real_connect == NULL) real_connect = (int (*)(int, const struct sockaddr *, socklen_t))dlsym(RTLD_NEXT, "connect");
    if (address != NULL && address->sa_family == AF_INET && length >= (socklen_t)sizeof(struct sockaddr_in)) {
        struct sockaddr_in to;
        memcpy(&to, address, sizeof to);
        if ((ntohl(to.sin_addr.s_addr) >> 24) == 127) {
            const unsigned number = atomic_fetch_add(&next_source, 1) % 250;
            struct sockaddr_in from;
            memset(&from, 0, sizeof from);
            from.sin_family = AF_INET;
            from.sin_addr.s_addr = htonl((127u << 24) | (10u << 16) | (number + 1));
            bind(fd, (const struct sockaddr *)&from, sizeof from);
        }
    }
    return real_connect(fd, address, length);
}
