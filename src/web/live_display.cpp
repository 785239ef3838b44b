/*
 * Runs the display from its first checks to the ending signal in one call. serve_live_display
 * takes a first look at the data file, binds the socket, blocks the ending signals, fills the
 * router and only then starts the server, whose threads rely on all of it. From then on the
 * calling thread alternates between waiting for a signal and looking at the file, while the routes
 * read the current state from the one StateBox.
 */
#include "web/live_display.h"

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>

#include "companion/command.h"
#include "companion/text_forms.h"
#include "web/addresses.h"
#include "web/file_watch.h"
#include "web/http_server.h"
#include "web/live_routes.h"
#include "web/page_directory.h"
#include "web/qr_code.h"

namespace mv {

namespace {

// How often the data file is looked at: a save shows on the pages well within two seconds.
constexpr int WATCH_INTERVAL_MS = 200;

std::string started_line(const LiveOptions& options) {
    std::string started = "Anzeige von " + printable(options.path) + " läuft: ";
    if (is_any(options.address)) {
        started += "auf diesem Rechner " + url_of("127.0.0.1", options.port);
        for (const std::string& address : network_addresses())
            started += ", im Netz " + url_of(address, options.port);
    } else {
        started += url_of(options.address, options.port);
    }
    if (!options.directory.empty()) started += "; die Seiten auch in " + printable(options.directory);
    return started + "\nBeenden mit Strg+C.\n";
}

// A connection is a descriptor: the hall's thousands need more than the usual soft limit.
void allow_descriptors(const HttpLimits& limits) {
    rlimit now{};
    if (::getrlimit(RLIMIT_NOFILE, &now) != 0) return;
    // With the default limits this is 4000 + 256 + 64 = 4320. A soft limit of 1024 is raised to
    // 4320 under a hard limit of 524288, but only to 4096 under a hard limit of 4096. A failure is
    // not reported: the server then starts with the limit it has.
    const rlim_t wanted = static_cast<rlim_t>(limits.connections + limits.refusing + 64);
    if (now.rlim_cur >= wanted) return;
    now.rlim_cur = now.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, now.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &now);
}

}  // namespace

std::string shown_address(const std::string& address) {
    if (!is_any(address)) return address;
    const std::vector<std::string> found = network_addresses();
    return found.empty() ? "127.0.0.1" : found.front();
}

LivePageSettings live_page_settings(const LiveOptions& options) {
    LivePageSettings settings;
    const std::string shown = shown_address(options.address);
    settings.address_url = url_of(shown, options.port);
    settings.qr_svg = qr_svg(settings.address_url, "QR-Code der Adresse " + settings.address_url);
    if (is_loopback(shown)) {
        settings.address_note =
            "Nur auf diesem Rechner zu öffnen. Für die Handys in der Halle die Anzeige mit --adresse 0.0.0.0 "
            "starten.";
    } else {
        settings.address_note = "Im WLAN der Halle mit der Kamera des Handys den QR-Code scannen.";
    }
    settings.change_seconds = options.change_seconds;
    settings.team_size = options.team_size;
    return settings;
}

int run_live_display(const LiveOptions& options, std::string& error) {
    return serve_live_display(options, LiveAdditions{}, error);
}

int serve_live_display(const LiveOptions& options, const LiveAdditions& additions, std::string& error) {
    if (!options.directory.empty() && !is_page_directory(options.directory, error)) {
        error = printable(error);
        return EXIT_FAILED;
    }
    // The routes hold box by reference and the server holds router the same way, so both must stay
    // declared before server: locals are destroyed in reverse order.
    StateBox box;
    const std::string token_base = std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                      std::chrono::system_clock::now().time_since_epoch())
                                                      .count());
    LiveWatch watch(options, live_page_settings(options), box, token_base);
    if (!watch.look(true, error)) return EXIT_FAILED;

    int listening = -1;
    if (const int bind_error = open_listening_socket(options.address, options.port, listening);
        bind_error != 0) {
        error = listening_error_text(options.address, options.port, bind_error);
        return EXIT_FAILED;
    }

    // SIGINT and SIGTERM are taken by this thread alone, in its wait between two looks at the
    // file; every thread started from here on inherits the blocked mask.
    sigset_t ending_signals;
    sigemptyset(&ending_signals);
    sigaddset(&ending_signals, SIGINT);
    sigaddset(&ending_signals, SIGTERM);
    sigset_t previous;
    // sigtimedwait needs the signals blocked; unblocked, either one could end the process by its
    // default action before the orderly stop. The old mask is kept to be restored on the ways out
    // below.
    pthread_sigmask(SIG_BLOCK, &ending_signals, &previous);

    HttpRouter router;
    router.set_reply_headers(live_reply_headers());
    add_live_routes(router, box);
    if (additions.add_routes) additions.add_routes(router);
    const HttpLimits limits;
    allow_descriptors(limits);
    HttpServer server(router, limits);
    if (server.start(listening) != 0) {
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        error = "Port " + std::to_string(options.port) + " an der Adresse " + printable(options.address) +
                " kann nicht geöffnet werden";
        return EXIT_FAILED;
    }
    options.say(started_line(options));
    if (additions.started) additions.started();

    // 200 ms is 200000000 ns. tv_nsec must stay below 1000000000, so an interval of a second or
    // more would have to use the seconds field.
    const timespec interval{0, WATCH_INTERVAL_MS * 1000000L};
    for (;;) {
        siginfo_t info{};
        const int got = sigtimedwait(&ending_signals, &info, &interval);
        // After a timeout got is -1, as it is when another signal interrupts the wait; both simply
        // lead to the next look.
        if (got == SIGINT || got == SIGTERM) break;
        if (additions.look) additions.look();
        std::string unused;
        // A failed look after the start does not end the display: its text is dropped and the next
        // round looks again.
        watch.look(false, unused);
    }
    server.stop();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    options.say("Anzeige beendet.\n");
    return EXIT_DONE;
}

}  // namespace mv
