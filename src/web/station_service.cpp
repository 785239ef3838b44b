/*
 * Answers the requests of the stations in a fixed order of checks: method, wrong-code limit, size,
 * address, code, whether the station is open, and for posts also origin and form type. Reads then
 * get a page, posts an entry or a fencing bout. What is posted goes to the inbox first and is
 * remembered in m_sent or m_bouts only once that has succeeded; the pages show it from there. A
 * bout that leaves a fencer's tally complete also sends the wins as an entry. Nothing here locks,
 * so the caller has to let in one call at a time.
 */
#include "web/station_service.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "companion/text_forms.h"
#include "web/form_fields.h"
#include "web/station_pages.h"
#include "web/station_values.h"

namespace mv {

namespace {

constexpr const char* PREFIX = "/station/";
// No code is longer; a longer one is wrong without being compared.
constexpr std::size_t CODE_TEXT_LIMIT = 64;

// Ends the text with a line break, so callers pass theirs without one. The reply must not be
// cached, since the same address can answer differently a moment later.
StationReply text_reply(int status, const std::string& text) {
    StationReply reply;
    reply.status = status;
    reply.body = text + "\n";
    reply.headers.push_back({"Cache-Control", "no-store"});
    return reply;
}

StationReply html_reply(int status, const std::string& html) {
    StationReply reply;
    reply.status = status;
    reply.content_type = "text/html; charset=utf-8";
    reply.body = html;
    reply.headers.push_back({"Cache-Control", "no-store"});
    return reply;
}

// Header names are compared without regard to case. The casts are needed because std::tolower is
// undefined for negative char values, which bytes above 127 can be.
bool same_name(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The value of a header, and whether it was there.
bool header(const StationRequest& request, const char* name, std::string& value) {
    for (const auto& [key, text] : request.headers) {
        if (same_name(key, name)) {
            value = text;
            return true;
        }
    }
    return false;
}

// A browser names the page a post comes from: it must be a page of this server, so that no
// page elsewhere on the network can make a judge's browser send results.
bool from_own_page(const StationRequest& request) {
    std::string site;
    // A missing header is not refused here but left to the Origin check below.
    if (header(request, "Sec-Fetch-Site", site) && site != "same-origin" && site != "none") return false;
    std::string origin;
    if (!header(request, "Origin", origin)) return true;
    std::string host;
    // Host carries a port just as Origin does, so the two are compared as they stand. An origin
    // with another scheme, or the word null, does not match.
    return header(request, "Host", host) && !host.empty() && origin == "http://" + host;
}

bool is_form(const StationRequest& request) {
    std::string type;
    if (!header(request, "Content-Type", type)) return false;
    // Cuts off parameters such as a charset; without a semicolon find gives npos and the whole
    // value is kept.
    const std::string media = type.substr(0, type.find(';'));
    std::string trimmed;
    for (const char c : media) {
        if (c != ' ' && c != '\t') trimmed += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return trimmed == "application/x-www-form-urlencoded";
}

// 1 to 11 written as digits without a leading zero; 0 for anything else.
int category_number(const std::string& text) {
    // Length and digits are checked before std::stoi, so it can neither throw nor overflow. For
    // example \"7\" gives 7, while \"07\", \"+7\" and \"12\" all give 0.
    if (text.empty() || text.size() > 2 || text[0] == '0' ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const int number = std::stoi(text);
    return number >= 1 && number <= CATEGORY_COUNT ? number : 0;
}

// Lists the field names for a refusal, each in German quotation marks and separated by commas.
std::string fields_of_station(Station station) {
    std::string names;
    for (const ResultField field : station_fields(station)) {
        names += (names.empty() ? "„" : ", „") + std::string(rule_of(field).name) + "“";
    }
    return names;
}

// Finds the one participant of the category with the form's names (fields name_field and
// first_field); the reply for none or several.
bool find_participant(const Competition& contest, Category category, const FormFields& form,
                      const std::string& name_field, const std::string& first_field, int& row,
                      StationReply& refusal) {
    // Sets row only on success and refusal only on failure, so the caller reads one or the other
    // by the result. The first name may be left empty; the name may not.
    const std::string name = form_value(form, name_field);
    const std::string first_name = form_value(form, first_field);
    if (name.empty()) {
        refusal = text_reply(400, "Es fehlt der Name („" + name_field + "“).");
        return false;
    }
    const std::vector<int> rows = rows_with_names(contest, category, name_key_of_utf8(name, first_name));
    const std::string who =
        printable(name + (first_name.empty() ? "" : " " + first_name)) + " in " + category_name(category);
    if (rows.empty()) {
        refusal = text_reply(404, "Nicht gefunden: " + who + ".");
        return false;
    }
    // Two people with the same names in one category cannot be told apart by the form, so neither
    // is picked: a guess could credit the wrong one.
    if (rows.size() > 1) {
        refusal = text_reply(404, "Mehrfach gefunden: " + who + " steht " + std::to_string(rows.size()) +
                                      "-mal in der Datei; bitte am Tisch eintragen.");
        return false;
    }
    row = rows.front();
    return true;
}

}  // namespace

// The request path taken apart: /station/abc/3 gives the base /station/abc and the rest 3. The
// station comes from the code, not from the path's wording.
struct StationService::Target {
    Station station{};
    std::string base;  // /station/CODE
    std::string rest;  // what follows it, without the slash
};

// Searching backwards from position 0 can match only at the very start, so this tests for the
// prefix without scanning the path.
bool StationService::serves(const std::string& path) { return path.rfind(PREFIX, 0) == 0; }

// Used for lines read back at a restart and for entries just written, so both end up under the
// same key. An entry with an unknown station, field or category is passed over silently.
void StationService::recall_entry(const InboxEntry& entry) {
    Station station{};
    ResultField field{};
    if (!station_named(entry.station, station) || !result_field_of(entry.field, field)) return;
    if (entry.category < 1 || entry.category > CATEGORY_COUNT) return;
    // The inbox counts categories from 1, the enum from 0: category 1 becomes 0 and 11 becomes 10.
    const auto category = static_cast<Category>(entry.category - 1);
    // Stores the printed text rather than the number, and overwrites what was sent before for the
    // same participant and field.
    m_sent[{station, category, name_key_of_utf8(entry.name, entry.first_name), field}] =
        shown_inbox_value(entry);
}

// Takes one recorded bout into the count, from the inbox at a restart or straight after it was
// written. Category and bout number are checked first because a line read back has not been
// through the form's checks.
void StationService::recall_bout(const InboxBout& bout) {
    if (bout.category < 1 || bout.category > CATEGORY_COUNT || bout.bout < 1) return;
    m_bouts.take(static_cast<Category>(bout.category - 1), name_key_of_utf8(bout.name_a, bout.first_name_a),
                 name_key_of_utf8(bout.name_b, bout.first_name_b), bout.bout, bout.result);
}

int StationService::append(const InboxEntry& entry, std::string& error) {
    // The write comes first: if it fails, nothing is remembered and no page shows the value as
    // sent. Without a callback this also counts as failed, with error left as it was.
    if (!m_setup.append_entry || m_setup.append_entry(entry, error) != 0) return -1;
    recall_entry(entry);
    return 0;
}

StationReply StationService::handle(const Competition& contest, const StationRequest& request) {
    const bool read = request.method == "GET" || request.method == "HEAD";
    if (!read && request.method != "POST") {
        StationReply reply = text_reply(405, "Hier gibt es nur GET und POST.");
        reply.headers.push_back({"Allow", "GET, HEAD, POST"});
        return reply;
    }
    // Without a clock the time stands still at 0.
    const std::int64_t now = m_setup.now_ms ? m_setup.now_ms() : 0;
    int seconds = 0;
    // Asked before the code is looked at, so a client that is shut out gets 429 even with a right
    // code, until the seconds have passed.
    if (m_limit.shut_out(request.client, now, seconds)) {
        StationReply reply = text_reply(429, "Zu viele falsche Codes von dieser Adresse; bitte " +
                                                 std::to_string(seconds) + " Sekunden warten.");
        reply.headers.push_back({"Retry-After", std::to_string(seconds)});
        return reply;
    }
    if (request.body.size() > STATION_BODY_LIMIT) {
        return text_reply(413, "Die Anfrage ist zu groß (höchstens 1 KB).");
    }

    if (!serves(request.path)) return text_reply(404, "Diese Adresse gibt es hier nicht.");
    Target target;
    const std::string after = request.path.substr(std::string(PREFIX).size());
    const std::size_t slash = after.find('/');
    // A code typed by hand may have got a capital letter from the phone; codes are lower case.
    std::string code = after.substr(0, slash);
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A trailing slash leaves the rest empty, so /station/abc/ is the same page as /station/abc.
    target.rest = slash == std::string::npos ? "" : after.substr(slash + 1);
    const bool plausible = !code.empty() && code.size() <= CODE_TEXT_LIMIT;
    // An empty or overlong code counts as a wrong try just like an unknown one.
    if (!plausible || !station_of_code(m_setup.codes, code, target.station)) {
        m_limit.count_wrong(request.client, now);
        if (read)
            return html_reply(403, station_message_page("Falscher Code",
                                                        "Diese Adresse gehört zu keiner Station. Bitte die "
                                                        "Adresse vom Blatt der Station nehmen."));
        return text_reply(403, "Falscher Code.");
    }
    // Built from the lowered code, so the page's links are in lower case even if the address was
    // typed with a capital.
    target.base = PREFIX + code;
    const StationRule& station = rule_of(target.station);
    // The code was right, so this refusal does not count towards the limit.
    if (!m_setup.open[static_cast<int>(target.station)]) {
        const std::string text = "Die Station " + std::string(station.label) +
                                 " ist ausgeschaltet: die Disziplin wird in diesem Wettkampf nicht gewertet.";
        if (read) return html_reply(403, station_message_page("Station ausgeschaltet", text));
        return text_reply(403, text);
    }
    // Reads leave here because they change nothing; the origin and form checks concern only posts.
    if (read) return handle_page(contest, target);
    if (!from_own_page(request)) {
        return text_reply(403, "Abgelehnt: die Anfrage kommt von einer fremden Seite.");
    }
    if (!is_form(request)) {
        return text_reply(415, "Erwartet werden Formulardaten (application/x-www-form-urlencoded).");
    }
    if (target.rest.empty()) return handle_entry(contest, request, target);
    // At any other station this path falls through to the 404 below.
    if (target.rest == "gefecht" && target.station == Station::fencing) {
        return handle_bout(contest, request, target);
    }
    return text_reply(404, "Diese Adresse gibt es hier nicht.");
}

// An empty rest is the start page and a number from 1 to 11 a category; anything else is not
// found.
StationReply StationService::handle_page(const Competition& contest, const Target& target) {
    if (target.rest.empty()) return html_reply(200, station_start_page(contest, target.station, target.base));
    const int number = category_number(target.rest);
    if (number == 0) {
        return html_reply(404, station_message_page("Nicht gefunden", "Diese Seite gibt es hier nicht."));
    }
    const auto category = static_cast<Category>(number - 1);
    if (target.station == Station::fencing) {
        return html_reply(200, fencing_page(contest, category, target.base, m_bouts));
    }
    // Holds target and category by reference, which is fine because it is called only while the
    // page is being built. A value never sent comes back as empty text.
    const auto sent = [&](const NameKey& key, ResultField field) {
        const auto found = m_sent.find({target.station, category, key, field});
        return found == m_sent.end() ? std::string() : found->second;
    };
    return html_reply(200, station_category_page(contest, target.station, category, target.base, sent));
}

// Checks the field, the station's right to it, the category, the participant and the value in
// turn. The first failure is the reply, and nothing is stored before all have passed.
StationReply StationService::handle_entry(const Competition& contest, const StationRequest& request,
                                          const Target& target) {
    FormFields form;
    std::string reason;
    if (read_form_fields(request.body, form, reason) != 0) return text_reply(400, reason);
    const StationRule& station = rule_of(target.station);
    const std::string field_name = form_value(form, "feld");
    const ResultFieldRule* field = result_field_named(field_name.c_str());
    if (field == nullptr) {
        return text_reply(400, "Unbekanntes Feld „" + printable(field_name) + "“; die Station " +
                                   station.label + " hat " + fields_of_station(target.station) + ".");
    }
    // A field can exist and still belong to another station, so a known name alone is not enough.
    if (!station_enters(target.station, field->field)) {
        return text_reply(403, "Das Feld „" + std::string(field->name) + "“ gehört nicht zur Station " +
                                   station.label + "; sie hat " + fields_of_station(target.station) + ".");
    }
    const int number = category_number(form_value(form, "kategorie"));
    if (number == 0) return text_reply(400, "Die Kategorie ist eine Zahl von 1 bis 11.");
    const auto category = static_cast<Category>(number - 1);
    int row = 0;
    StationReply refusal;
    if (!find_participant(contest, category, form, "name", "vorname", row, refusal)) return refusal;

    StationValue value;
    if (read_station_value(field->field, form_value(form, "wert"), value, reason) != 0) {
        return text_reply(400, reason);
    }
    // With pruefen set to 1 the value is only read and shown back as it will be printed. This has
    // to stand before the entry is built, so that a check leaves nothing in the inbox; participant
    // and value have been verified by then all the same.
    if (form_value(form, "pruefen") == "1") return text_reply(200, shown_value(field->field, value));

    const Participant& p = contest.participants[static_cast<std::size_t>(row)];
    InboxEntry entry;
    entry.time = m_setup.local_time ? m_setup.local_time() : "";
    entry.station = station.name;
    entry.address = request.client;
    entry.category = number;
    // The names are taken from the data file, not from the form, so the inbox holds the file's
    // spelling whatever way the request wrote them.
    entry.name = utf8_of_field(p.name);
    entry.first_name = utf8_of_field(p.first_name);
    put_inbox_value(field->field, value, entry);
    std::string error;
    // A failed write is reported as 503, and the value does not count as sent.
    if (append(entry, error) != 0) return text_reply(503, "Nicht übernommen: " + error);
    return text_reply(200, "übernommen");
}

StationReply StationService::handle_bout(const Competition& contest, const StationRequest& request,
                                         const Target& target) {
    (void)target;
    FormFields form;
    std::string reason;
    if (read_form_fields(request.body, form, reason) != 0) return text_reply(400, reason);
    const int number = category_number(form_value(form, "kategorie"));
    if (number == 0) return text_reply(400, "Die Kategorie ist eine Zahl von 1 bis 11.");
    const auto category = static_cast<Category>(number - 1);
    int row_a = 0;
    int row_b = 0;
    StationReply refusal;
    // The second fencer is looked up only if the first was found, so refusal speaks of the first
    // one that failed.
    if (!find_participant(contest, category, form, "name_a", "vorname_a", row_a, refusal) ||
        !find_participant(contest, category, form, "name_b", "vorname_b", row_b, refusal))
        return refusal;
    // Compares the rows rather than the typed names, so two spellings that lead to the same person
    // are caught as well.
    if (row_a == row_b) return text_reply(400, "Ein Gefecht hat zwei verschiedene Fechter.");
    const std::string bout_text = form_value(form, "gefecht");
    const int bouts = bouts_per_pairing(contest, category);
    // Takes a single digit from 1 to 9; anything else, such as \"10\" or an empty field, becomes 0
    // and is refused below. With three bouts to a pairing, \"3\" passes and \"4\" does not.
    const int bout =
        bout_text.size() == 1 && bout_text[0] >= '1' && bout_text[0] <= '9' ? bout_text[0] - '0' : 0;
    if (bout < 1 || bout > bouts) {
        return text_reply(400, "Das Gefecht ist eine Zahl von 1 bis " + std::to_string(bouts) + ".");
    }
    // Taking a bout back is a result too: it is appended as a further record, and the earlier line
    // stays in the inbox.
    BoutResult result{};
    if (!bout_result_of_word(form_value(form, "ergebnis"), result)) {
        return text_reply(400, "Das Ergebnis ist A, B, doppel oder - (zurückgenommen).");
    }

    const Participant& a = contest.participants[static_cast<std::size_t>(row_a)];
    const Participant& b = contest.participants[static_cast<std::size_t>(row_b)];
    InboxBout record;
    record.time = m_setup.local_time ? m_setup.local_time() : "";
    record.address = request.client;
    record.category = number;
    record.name_a = utf8_of_field(a.name);
    record.first_name_a = utf8_of_field(a.first_name);
    record.name_b = utf8_of_field(b.name);
    record.first_name_b = utf8_of_field(b.first_name);
    record.bout = bout;
    record.result = result;
    std::string error;
    if (!m_setup.append_bout || m_setup.append_bout(record, error) != 0) {
        return text_reply(503, "Nicht übernommen: " + error);
    }
    // Has to come after the write and before the wins are counted, because send_counted_wins
    // tallies from m_bouts and would otherwise miss this bout.
    recall_bout(record);
    return text_reply(200,
                      "übernommen" + send_counted_wins(contest, category, {row_a, row_b}, request.client));
}

// Sends the wins of the given fencers once their bouts are complete, and returns one line for each
// attempt, to be added to the reply. It gets both rows of a pairing because one bout can complete
// the tally of either. Returns empty text if nothing was due.
std::string StationService::send_counted_wins(const Competition& contest, Category category,
                                              const std::vector<int>& rows, const std::string& address) {
    const std::vector<Fencer> fencers = category_fencers(contest, category);
    const int bouts = bouts_per_pairing(contest, category);
    std::string lines;
    for (std::size_t i = 0; i < fencers.size(); ++i) {
        if (std::find(rows.begin(), rows.end(), fencers[i].row) == rows.end()) continue;
        // The tally takes the place in fencers, not the row in the contest; the two are different
        // numbers.
        const FencerTally tally = m_bouts.tally(fencers, i, bouts, category);
        if (!tally.complete()) continue;
        const std::string wins = std::to_string(tally.wins);
        const auto sent =
            m_sent.find({Station::fencing, category, fencers[i].key, ResultField::fencing_wins});
        // Wins already sent are not sent again. If 4 was sent and a corrected bout makes it 5, a
        // new entry follows; if it stays at 4, none does. The comparison is of texts, so it relies
        // on the stored value being the bare number.
        if (sent != m_sent.end() && sent->second == wins) continue;
        const Participant& p = contest.participants[static_cast<std::size_t>(fencers[i].row)];
        InboxEntry entry;
        entry.time = m_setup.local_time ? m_setup.local_time() : "";
        entry.station = rule_of(Station::fencing).name;
        entry.address = address;
        entry.category = category + 1;
        entry.name = utf8_of_field(p.name);
        entry.first_name = utf8_of_field(p.first_name);
        entry.field = InboxField::fencing_wins;
        entry.number = tally.wins;
        std::string error;
        // A failure here does not undo the bout, which is already recorded, and the loop goes on
        // to the other fencer. As append has remembered nothing, the wins still count as unsent,
        // and the next bout posted for this fencer tries again if the tally is complete.
        if (append(entry, error) != 0) {
            lines += "\nSiege nicht gesendet: " + entry.name + " " + entry.first_name + ": " + error;
        } else {
            lines += "\nSiege gesendet: " + entry.name + " " + entry.first_name + " " + wins;
        }
    }
    return lines;
}

}  // namespace mv
