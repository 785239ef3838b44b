// The station service's request handling: a request from a judge's phone or a script in, the
// reply out, with nothing of the transport in between, so that every rule is tested without a
// network. What is taken is appended to the inbox beside the data file (through the functions
// the setup gives) before the station hears "übernommen"; the data file is never written.
//
//   GET  /station/CODE            the station's page: its categories
//   GET  /station/CODE/N          a category's participants with the station's fields (for the
//                                 fencing station its bouts)
//   POST /station/CODE            a result: name, vorname, kategorie, feld, wert (pruefen=1
//                                 only reads the value and answers it as the lists print it)
//   POST /station/CODE/gefecht    a bout: kategorie, name_a, vorname_a, name_b, vorname_b,
//                                 gefecht, ergebnis (A, B, doppel or -)
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "competition/competition_state.h"
#include "datafile/inbox.h"
#include "web/fencing_bouts.h"
#include "web/station_codes.h"
#include "web/stations.h"
#include "web/wrong_code_limit.h"

namespace mv {

// The most a request's body may hold.
inline constexpr std::size_t STATION_BODY_LIMIT = 1024;

struct StationRequest {
    std::string method;
    std::string path;  // without the query
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string client;  // the client's address, IPv6 without brackets
};

struct StationReply {
    int status = 200;
    std::string content_type = "text/plain; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

struct StationSetup {
    StationCodes codes;
    // Per station: false for a discipline that is switched off, which has no station.
    bool open[STATION_COUNT] = {true, true, true, true, true};
    // Append to the inbox, flushed to disk: 0, or -1 with a German reason.
    std::function<int(const InboxEntry&, std::string& error)> append_entry;
    std::function<int(const InboxBout&, std::string& error)> append_bout;
    // Milliseconds of a steady clock, and the local time for the inbox.
    std::function<std::int64_t()> now_ms;
    std::function<std::string()> local_time;
};

class StationService {
public:
    explicit StationService(StationSetup setup) : m_setup(std::move(setup)) {}

    // True for the paths this service answers (everything under /station/).
    static bool serves(const std::string& path);

    // What the inbox already holds, taken in at the start in its order: the values sent (shown
    // on the pages) and the bouts (whose wins are counted on).
    void recall_entry(const InboxEntry& entry);
    void recall_bout(const InboxBout& bout);

    // The reply to one request, on the competition as the data file holds it now.
    StationReply handle(const Competition& contest, const StationRequest& request);

private:
    struct Target;
    StationReply handle_page(const Competition& contest, const Target& target);
    StationReply handle_entry(const Competition& contest, const StationRequest& request,
                              const Target& target);
    StationReply handle_bout(const Competition& contest, const StationRequest& request, const Target& target);
    // The wins of the bout's two fencers, appended as the fencing station's entries when all
    // their bouts are in and the count is not the one sent last; the lines of the reply.
    std::string send_counted_wins(const Competition& contest, Category category, const std::vector<int>& rows,
                                  const std::string& address);
    int append(const InboxEntry& entry, std::string& error);

    StationSetup m_setup;
    WrongCodeLimit m_limit;
    FencingBouts m_bouts;
    // The value each field of a participant was sent last, as the lists print it.
    std::map<std::tuple<Station, Category, NameKey, ResultField>, std::string> m_sent;
};

}  // namespace mv
