/*
 * Loads the data file, sets up the station service and hangs it on the live display's server
 * through three callbacks: adding the routes, looking for a changed data file and announcing the
 * addresses. prepare has to succeed before any of them runs, since it builds the service and loads
 * the contest that the request handler dereferences. A request is copied into the service's own
 * type, answered, and the reply copied back. One mutex covers both the answering and the swap to a
 * newly read contest, so a request works on one contest from beginning to end.
 */
#include "web/station_run.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <memory>
#include <mutex>

#include "companion/command.h"
#include "companion/competition_files.h"
#include "companion/text_forms.h"
#include "datafile/inbox.h"
#include "web/addresses.h"
#include "web/file_watch.h"
#include "web/live_display.h"
#include "web/station_service.h"
#include "web/station_sheet.h"

namespace mv {

namespace {

constexpr const char* PREFIX = "/station/";

// Local time without a zone offset; its 19 characters and the terminator fit well within the
// buffer.
std::string local_now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// Counts from an arbitrary start, so only differences between two calls mean something. Setting
// the computer's clock does not disturb them.
std::int64_t steady_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

StationRequest station_request(const HttpRequest& request) {
    StationRequest asked;
    asked.method = request.method;
    asked.path = request.path;
    asked.headers = request.headers;
    asked.body = request.body;
    asked.client = request.client;
    return asked;
}

void put_reply(const StationReply& reply, HttpResponse& response) {
    response.status = reply.status;
    response.content_type = reply.content_type;
    response.body = std::make_shared<const std::string>(reply.body);
    for (const auto& [name, value] : reply.headers) {
        // The response keeps Cache-Control in a field of its own. The comparison is exact, so a
        // reply has to spell the name just like this to end up there.
        if (name == "Cache-Control") {
            response.cache_control = value;
        } else {
            response.headers.push_back({name, value});
        }
    }
}

// Holds the options by reference, so they have to outlive the object.
class StationRun {
public:
    explicit StationRun(const StationOptions& options)
        : m_options(options), m_inbox(inbox_path_of(options.path)) {}

    // The order matters: the contest is needed for the sheet, the codes for the setup, the service
    // for taking in the inbox, and the addresses for the sheet. The first failure ends it with the
    // reason in error.
    int prepare(std::string& error) {
        if (load(error) != 0) return -1;
        StationSetup setup;
        bool made = false;
        if (station_codes_for(m_options.path, m_options.renew, setup.codes, made, error) != 0) return -1;
        for (const StationRule& rule : station_rules) {
            // A station is open unless the options leave out its discipline. The two arrays are
            // indexed differently, one by station and the other by discipline.
            setup.open[static_cast<int>(rule.station)] = !m_options.without[rule.discipline];
        }
        // The callbacks take their own copy of the path, so they do not depend on this object.
        const std::string inbox = m_inbox;
        setup.append_entry = [inbox](const InboxEntry& entry, std::string& reason) {
            return append(inbox, entry_line(entry), reason);
        };
        setup.append_bout = [inbox](const InboxBout& bout, std::string& reason) {
            return append(inbox, bout_line(bout), reason);
        };
        setup.now_ms = steady_ms;
        setup.local_time = local_now;
        m_codes = setup.codes;
        m_open_stations.clear();
        for (const StationRule& rule : station_rules) {
            if (setup.open[static_cast<int>(rule.station)]) m_open_stations.push_back(rule.station);
        }
        m_service = std::make_unique<StationService>(setup);

        // What the stations sent before a restart: the values shown as sent, the bouts counted on.
        InboxRead read;
        if (read_inbox(m_inbox.c_str(), 0, read) != 0) {
            error = printable(m_inbox) + ": kann nicht gelesen werden: " + error_text(errno);
            return -1;
        }
        // Replayed in the order read, so a later value for the same participant and field replaces
        // an earlier one.
        for (const InboxEntry& entry : read.entries) m_service->recall_entry(entry);
        for (const InboxBout& bout : read.bouts) m_service->recall_bout(bout);
        if (read.skipped > 0) {
            m_options.note(printable(m_inbox) + ": " + std::to_string(read.skipped) +
                           " beschädigte Zeilen übergangen\n");
        }
        if (made) {
            m_options.note("Neue Codes für die Stationen in " +
                           printable(station_codes_path(m_options.path)) +
                           (m_options.renew ? "; die Adressen mit den alten gelten nicht mehr.\n" : ".\n"));
        }

        const std::string shown = shown_address(m_options.address);
        for (const Station station : m_open_stations) {
            const std::string& code = m_codes.code[static_cast<int>(station)];
            // The path has to come out as /station/CODE, which is what the routes match; url_of
            // therefore has to end with the slash.
            m_addresses.push_back({station, url_of(shown, m_options.port) + "station/" + code, code});
        }
        if (!m_options.sheet.empty() &&
            write_private_file(m_options.sheet, station_sheet(*m_contest, m_addresses), error) != 0) {
            error = printable(error);
            return -1;
        }
        return 0;
    }

    void add_routes(HttpRouter& router) {
        // The lock is held through the whole answer, including the write to the inbox, because
        // answering also changes the service's counts, sent values and bouts. Posts from several
        // stations are thus written one after another.
        const HttpHandler handler = [this](const HttpRequest& request, HttpResponse& response) {
            std::lock_guard<std::mutex> lock(m_mutex);
            put_reply(m_service->handle(*m_contest, station_request(request)), response);
        };
        router.get_prefix(PREFIX, handler);
        router.post_prefix(PREFIX, handler);
    }

    // The data file read again once it is another file or changed; a file that cannot be read
    // keeps the last good state.
    void look() {
        if (mark_of(m_options.path) == m_mark) return;
        // The reason is dropped. After a failed read m_mark stays as it was, so the next look
        // finds the difference again and retries.
        std::string unused;
        load(unused);
    }

    void started() {
        std::string lines;
        for (const StationAddress& address : m_addresses) {
            lines += std::string(rule_of(address.station).label) + ": " + address.url + "\n";
        }
        m_options.say(lines);
        if (is_loopback(shown_address(m_options.address))) {
            m_options.note(
                "Die Stationen sind nur auf diesem Rechner zu erreichen; für die Handys in der Halle mit "
                "--adresse 0.0.0.0 starten.\n");
        }
        if (!m_options.sheet.empty()) {
            m_options.say("Das Blatt der Stationen steht in " + printable(m_options.sheet) +
                          " (mit den Codes: nicht aushängen).\n");
        }
    }

private:
    static int append(const std::string& inbox, const std::string& line, std::string& reason) {
        int error = 0;
        if (append_inbox_line(inbox.c_str(), line, error) == 0) return 0;
        reason = printable(inbox) + " kann nicht geschrieben werden: " + error_text(error);
        return -1;
    }

    // Reads into a fresh object without the lock, so requests go on being answered from the old
    // contest meanwhile; only the swap at the end is locked. Returns 0 also when the old contest
    // is kept because the file was changing.
    int load(std::string& error) {
        const FileMark before = mark_of(m_options.path);
        auto contest = std::make_shared<Competition>();
        if (load_competition(m_options.path, *contest, error) != 0) {
            error = printable(error);
            return -1;
        }
        // A file written in place may have changed while it was read: it is read again at the next
        // look, and what was read serves only when there is nothing yet.
        const bool still = mark_of(m_options.path) == before;
        if (!still && m_contest != nullptr) return 0;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_contest = std::move(contest);
        // An empty mark stands for a first read that was not steady, so that the next look does
        // not take the file as already read.
        m_mark = still ? before : FileMark{};
        return 0;
    }

    const StationOptions& m_options;
    std::string m_inbox;
    StationCodes m_codes;
    std::vector<Station> m_open_stations;
    std::vector<StationAddress> m_addresses;
    std::unique_ptr<StationService> m_service;
    std::shared_ptr<const Competition> m_contest;
    FileMark m_mark;
    std::mutex m_mutex;
};

}  // namespace

int run_station_service(const StationOptions& options, std::string& error) {
    // The callbacks below refer to this local object, which lives until serve_live_display
    // returns.
    StationRun run(options);
    if (run.prepare(error) != 0) return EXIT_FAILED;
    LiveOptions live;
    live.path = options.path;
    live.address = options.address;
    live.port = options.port;
    live.journal = options.journal;
    live.say = options.say;
    live.note = options.note;
    LiveAdditions additions;
    additions.add_routes = [&run](HttpRouter& router) { run.add_routes(router); };
    additions.look = [&run] { run.look(); };
    additions.started = [&run] { run.started(); };
    return serve_live_display(live, additions, error);
}

}  // namespace mv
