// The station service's request handling, from a request to its reply and the inbox lines it
// leads to; no network.
#include "web/station_service.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "competition/category.h"
#include "competition/competition_state.h"
#include "datafile/inbox.h"
#include "platform/code_page.h"
#include "web/form_fields.h"

namespace mv {
namespace {

// Sends hand-built requests straight into the station service and looks at two results: the reply,
// and the entries and bouts the service passed to its append callbacks. The fixture supplies those
// callbacks, the codes, a clock the tests move by hand and a fixed local time, so no inbox file or
// real time is involved. The competition goes along with each request, while the service itself
// remembers wrong codes per address, wins already sent and bouts, so the order of requests within
// a test matters. gtest builds a new fixture, and with it a new service, for each test.
constexpr const char* SWIM = "swimcode2345";
constexpr const char* SHOOT = "shootcode234";
constexpr const char* FENCE = "fencecode234";
constexpr const char* RIDE = "ridecode2345";
constexpr const char* RUN = "runcode23456";

// The record is zeroed first and each copy leaves the field's last byte alone, so a name too long
// for its field is cut and still ends in a zero.
Participant entrant(const char* name, const char* first_name, char group, char sex) {
    Participant p{};
    std::strncpy(p.name, name, sizeof p.name - 1);
    std::strncpy(p.first_name, first_name, sizeof p.first_name - 1);
    p.group = group;
    p.sex = sex;
    return p;
}

class StationServiceTest : public ::testing::Test {
protected:
    StationServiceTest() {
        // Jugend C weibl. is category 2 as the companion counts; Meier twice in Jugend B weibl.
        add(entrant("M\x81ller", "Anna", 'C', 'W'));  // Müller in code page 437
        add(entrant("Schmidt", "Eva", 'C', 'W'));
        add(entrant("Van Dyk", "Lena", 'C', 'W'));
        add(entrant("Meier", "Jo", 'B', 'W'));
        add(entrant("Meier", "Jo", 'B', 'W'));
        add(entrant("Klein", "Tom", 'C', 'M'));
        // One bout per pairing gives each of the three fencers in this category two bouts, the
        // number after which the bout test expects their wins to be sent.
        contest.rating_basis.bouts_per_pairing[CATEGORY_C_FEMALE] = 1;

        StationSetup setup;
        // Follows the numbering of Station, since the loop puts element i at codes.code[i]:
        // fencing has to stay third and riding fourth. The codes go in directly, not through the
        // parser of the codes file, and hold letters such as o and i that are outside
        // STATION_CODE_ALPHABET.
        const char* codes[] = {SWIM, SHOOT, FENCE, RIDE, RUN};
        for (int i = 0; i < STATION_COUNT; ++i) setup.codes.code[i] = codes[i];
        // Takes the place of writing to the inbox: 0 means the entry is kept, -1 with a text means
        // it is not. With fail_appends set nothing is recorded, so entries holds just what was
        // accepted.
        setup.append_entry = [this](const InboxEntry& e, std::string& error) {
            if (fail_appends) {
                error = "Datenträger voll";
                return -1;
            }
            entries.push_back(e);
            return 0;
        };
        setup.append_bout = [this](const InboxBout& b, std::string&) {
            bouts.push_back(b);
            return 0;
        };
        // Reads the member at each call instead of copying it, so a test that adds 60'000 to now
        // moves the service's clock on by one minute.
        setup.now_ms = [this] { return now; };
        setup.local_time = [] { return std::string("2026-12-31T01:02:03"); };
        // Has to be set before the service is built from setup. Riding is turned off here, so
        // requests with its right code are refused with 403.
        setup.open[static_cast<int>(Station::riding)] = false;
        service = std::make_unique<StationService>(setup);
    }

    // Keeps count and capacity equal to the vector's size. A test may call it after the service
    // was built, since handle is given the competition with each request.
    void add(const Participant& p) {
        contest.participants.push_back(p);
        contest.participant_count = static_cast<std::int16_t>(contest.participants.size());
        contest.capacity = contest.participant_count;
    }

    StationReply post(const std::string& path, const std::vector<std::pair<std::string, std::string>>& form,
                      const std::string& client = "192.168.1.20") {
        StationRequest request;
        request.method = "POST";
        request.path = path;
        request.client = client;
        // The header name is in lower case here and capitalised in GuardsTheFormPost; both
        // spellings have to be recognised.
        request.headers = {{"Host", "10.0.0.1:8080"}, {"content-type", "application/x-www-form-urlencoded"}};
        for (const auto& [name, value] : form) {
            // Name and value are encoded before they are joined with = and &, so umlauts, colons
            // and a tab reach the service as part of the value.
            request.body +=
                (request.body.empty() ? "" : "&") + form_encoded(name) + "=" + form_encoded(value);
        }
        return service->handle(contest, request);
    }

    StationReply entry(const char* code, const char* feld, const char* wert, const char* name = "Müller",
                       const char* vorname = "Anna", const char* kategorie = "2") {
        return post(
            std::string("/station/") + code,
            {{"name", name}, {"vorname", vorname}, {"kategorie", kategorie}, {"feld", feld}, {"wert", wert}});
    }

    StationReply get(const std::string& path, const std::string& client = "192.168.1.20") {
        StationRequest request;
        request.method = "GET";
        request.path = path;
        request.client = client;
        return service->handle(contest, request);
    }

    Competition contest;
    std::unique_ptr<StationService> service;
    std::vector<InboxEntry> entries;
    std::vector<InboxBout> bouts;
    std::int64_t now = 1'000'000;
    bool fail_appends = false;
};

TEST_F(StationServiceTest, TakesAResultIntoTheInboxWithStationAddressAndTime) {
    // The value is 4 minutes 35.2 seconds: 4 x 60 + 35.2 = 275.2 seconds, kept as 27520
    // hundredths. The hyphen is read like a colon, the point like a comma, and the blanks around
    // are dropped.
    const StationReply reply = entry(SWIM, "schwimmen", " 4-35.2 ", "MÜLLER", "anna");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "übernommen\n");
    ASSERT_EQ(entries.size(), 1u);
    // The reference points into entries, whose elements may move when another entry is pushed, so
    // it is used only before the next result is sent.
    const InboxEntry& e = entries[0];
    EXPECT_EQ(e.station, "schwimmen");
    EXPECT_EQ(e.address, "192.168.1.20");
    EXPECT_EQ(e.time, "2026-12-31T01:02:03");
    EXPECT_EQ(e.category, 2);
    EXPECT_EQ(e.name, "Müller");  // as the record has it
    EXPECT_EQ(e.first_name, "Anna");
    EXPECT_EQ(e.field, InboxField::swim_time);
    EXPECT_EQ(e.number, 27520);
    // The line the inbox gets reads back as the same entry.
    InboxEntry read;
    InboxBout unused;
    const std::string line = entry_line(e);
    // entry_line ends its line with a newline, which is cut off for the parser. The line is kept
    // in a variable because the view points into its characters.
    ASSERT_EQ(parse_inbox_line(std::string_view(line).substr(0, line.size() - 1), 0, read, unused),
              InboxLineKind::entry);
    EXPECT_EQ(read.number, 27520);
    // Names compare as the entry screens compare them: without blanks and case.
    EXPECT_EQ(entry(SWIM, "schwimmen", "1:10", "vandyk", "LENA").status, 200);
    EXPECT_EQ(entries.back().name, "Van Dyk");

    // Checking only reads the value and answers it as the lists print it.
    const StationReply check = post(std::string("/station/") + SWIM, {{"name", "Müller"},
                                                                      {"vorname", "Anna"},
                                                                      {"kategorie", "2"},
                                                                      {"feld", "schwimmen"},
                                                                      {"wert", "4:35,2"},
                                                                      {"pruefen", "1"}});
    EXPECT_EQ(check.status, 200);
    EXPECT_EQ(check.body, "04:35,20\n");
    EXPECT_EQ(entries.size(), 2u);
}

TEST_F(StationServiceTest, RefusesWithTheRightStatusAndAGermanReason) {
    struct Case {
        const char* code;
        const char* feld;
        const char* wert;
        const char* name;
        const char* vorname;
        const char* kategorie;
        int status;
        const char* reason;  // a piece of the body
    };
    // The status separates cases that look alike: category 12 is outside the range and gives 400,
    // while 3 is within it but has no Müller and gives 404. An unknown code, the code of another
    // station and a station turned off share 403 and are told apart by the text.
    const Case cases[] = {
        {"wrongcode234", "schwimmen", "4:35", "Müller", "Anna", "2", 403, "Falscher Code"},
        {SHOOT, "schwimmen", "4:35", "Müller", "Anna", "2", 403, "gehört nicht zur Station Schießen"},
        {RIDE, "reitpunkte", "1100", "Müller", "Anna", "2", 403, "ausgeschaltet"},
        {SWIM, "zeit", "4:35", "Müller", "Anna", "2", 400, "Unbekanntes Feld"},
        {SWIM, "schwimmen", "4:35", "Müller", "Anna", "12", 400, "Zahl von 1 bis 11"},
        {SWIM, "schwimmen", "4:35", "Müller", "Anna", "3", 404, "Nicht gefunden"},
        {SWIM, "schwimmen", "4:35", "Müller", "", "2", 404, "Nicht gefunden"},
        {SWIM, "schwimmen", "4:35", "Meier", "Jo", "4", 404, "Mehrfach gefunden"},
        {SWIM, "schwimmen", "4:35", "", "Anna", "2", 400, "Es fehlt der Name"},
        {SWIM, "schwimmen", "4:35:10:2", "Müller", "Anna", "2", 400, "Höchstens zwei Doppelpunkte"},
        {SWIM, "schwimmen", "1:02:03,45", "Müller", "Anna", "2", 400, "Zu lang"},
        {SWIM, "schwimmen", "4;35", "Müller", "Anna", "2", 400, "„;“ gehört nicht in eine Zeit"},
        {SWIM, "schwimmen", "0", "Müller", "Anna", "2", 400, "0 ist keine Zeit"},
        {SWIM, "schwimmen", "", "Müller", "Anna", "2", 400, "Es fehlt der Wert"},
        {SWIM, "schwimmen", "4:35\t1", "Müller", "Anna", "2", 400, "Steuerzeichen"},
        {SHOOT, "ringe", "1000", "Müller", "Anna", "2", 400, "höchstens 3 Ziffern"},
        {SHOOT, "ringe", "-5", "Müller", "Anna", "2", 400, "weniger als 0"},
        {SHOOT, "ringe", "9,5", "Müller", "Anna", "2", 400, "„,“ gehört nicht in diese Zahl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.feld + " " + c.wert + " " + c.name);
        const StationReply reply = entry(c.code, c.feld, c.wert, c.name, c.vorname, c.kategorie);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_NE(reply.body.find(c.reason), std::string::npos) << reply.body;
    }
    EXPECT_TRUE(entries.empty());
    // The shooting station takes rings, the riding field's negative points are no concern here.
    EXPECT_EQ(entry(SHOOT, "ringe", "172").status, 200);
}

TEST_F(StationServiceTest, TenWrongCodesFromOneAddressShutItOutForAMinute) {
    // The wrong codes fall at 0 to 9 seconds, and the tenth itself still gets 403; the shut-out
    // shows from the next request on.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(entry("guess0000000", "schwimmen", "4:35").status, 403);
        now += 1000;
    }
    // Now even the right code waits, and so do its pages; another address does not.
    const StationReply shut = entry(SWIM, "schwimmen", "4:35");
    EXPECT_EQ(shut.status, 429);
    EXPECT_EQ(get(std::string("/station/") + SWIM).status, 429);
    ASSERT_FALSE(shut.headers.empty());
    EXPECT_EQ(post(std::string("/station/") + SWIM,
                   {{"name", "Müller"},
                    {"vorname", "Anna"},
                    {"kategorie", "2"},
                    {"feld", "schwimmen"},
                    {"wert", "4:35"}},
                   "192.168.1.21")
                  .status,
              200);
    // The clock now stands 61 seconds after the tenth wrong code.
    now += 60'000;
    EXPECT_EQ(entry(SWIM, "schwimmen", "4:35").status, 200);

    // Wrong codes spread over more than a minute never add up to ten.
    for (int i = 0; i < 30; ++i) {
        // At 7 seconds apart, a minute holds at most nine of them, at 0, 7 and so on up to 56
        // seconds; the tenth comes at 63. Thirty in all must therefore not shut the address out.
        EXPECT_EQ(get("/station/guess0000000", "192.168.1.30").status, 403);
        now += 7'000;
    }
    EXPECT_EQ(get(std::string("/station/") + SWIM, "192.168.1.30").status, 200);
}

TEST_F(StationServiceTest, GuardsTheFormPost) {
    StationRequest request;
    request.method = "POST";
    request.path = std::string("/station/") + SWIM;
    request.client = "192.168.1.20";
    // Already encoded: %C3%BC is the ü in UTF-8 and %3A the colon of 4:35. The variants below are
    // copies of this request, so the change made for one does not carry over to the next.
    request.body = "name=M%C3%BCller&vorname=Anna&kategorie=2&feld=schwimmen&wert=4%3A35";
    request.headers = {{"Host", "10.0.0.1:8080"},
                       {"Content-Type", "application/x-www-form-urlencoded; charset=UTF-8"}};
    EXPECT_EQ(service->handle(contest, request).status, 200);

    // A browser on a page elsewhere is refused; its own page is not.
    StationRequest foreign = request;
    // An origin passes when it names the same host and port as the Host header, and is refused
    // when it names another host. A Sec-Fetch-Site of cross-site is refused even where no Origin
    // is sent.
    foreign.headers.push_back({"Origin", "http://evil.example"});
    EXPECT_EQ(service->handle(contest, foreign).status, 403);
    StationRequest own = request;
    own.headers.push_back({"Origin", "http://10.0.0.1:8080"});
    EXPECT_EQ(service->handle(contest, own).status, 200);
    StationRequest cross = request;
    cross.headers.push_back({"Sec-Fetch-Site", "cross-site"});
    EXPECT_EQ(service->handle(contest, cross).status, 403);

    StationRequest big = request;
    big.body += "&x=" + std::string(1024, 'a');
    EXPECT_EQ(service->handle(contest, big).status, 413);
    StationRequest json = request;
    // Index 1 is the content type only through the order of the header list above.
    json.headers[1].second = "application/json";
    EXPECT_EQ(service->handle(contest, json).status, 415);
    StationRequest broken = request;
    broken.body += "&wert=%zz";
    EXPECT_EQ(service->handle(contest, broken).status, 400);
    StationRequest twice = request;
    // The second value would be valid on its own; the request is refused rather than one of the
    // two being chosen.
    twice.body += "&wert=5:00";
    EXPECT_EQ(service->handle(contest, twice).status, 400);
    StationRequest put = request;
    put.method = "PUT";
    EXPECT_EQ(service->handle(contest, put).status, 405);
    EXPECT_EQ(entries.size(), 2u);
    // None of these was a wrong code.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(service->handle(contest, json).status, 415);
    // Twelve refusals from one address exceed the ten wrong codes that would shut it out, yet the
    // right request still gets 200.
    EXPECT_EQ(service->handle(contest, request).status, 200);

    // Nothing reaches the station before the inbox has it.
    fail_appends = true;
    const StationReply failed = service->handle(contest, request);
    EXPECT_EQ(failed.status, 503);
    EXPECT_NE(failed.body.find("Datenträger voll"), std::string::npos);
}

TEST_F(StationServiceTest, PagesShowTheCategoriesAndTheParticipantsInStartListOrder) {
    const StationReply start = get(std::string("/station/") + SWIM);
    EXPECT_EQ(start.status, 200);
    EXPECT_EQ(start.content_type, "text/html; charset=utf-8");
    EXPECT_NE(start.body.find("Station Schwimmen"), std::string::npos);
    EXPECT_NE(start.body.find("/station/swimcode2345/2\""), std::string::npos);
    // The quote after the number is part of the search; without it the 1 would also be found in
    // the addresses of categories 10 and 11.
    EXPECT_EQ(start.body.find("/station/swimcode2345/1\""), std::string::npos);  // no Mini

    ASSERT_EQ(entry(SWIM, "schwimmen", "4:35,2").status, 200);
    const StationReply page = get(std::string("/station/") + SWIM + "/2");
    EXPECT_EQ(page.status, 200);
    const std::size_t mueller = page.body.find("data-name=\"Müller\"");
    const std::size_t schmidt = page.body.find("data-name=\"Schmidt\"");
    const std::size_t van_dyk = page.body.find("data-name=\"Van Dyk\"");
    ASSERT_NE(mueller, std::string::npos);
    EXPECT_LT(mueller, schmidt);
    EXPECT_LT(schmidt, van_dyk);
    EXPECT_EQ(page.body.find("Klein"), std::string::npos);  // Jugend C männl.
    EXPECT_NE(page.body.find("inputmode=\"decimal\""), std::string::npos);
    EXPECT_NE(page.body.find("Gesendet: 04:35,20"), std::string::npos);

    EXPECT_EQ(get("/station/Swimcode2345/2").status, 200);  // a capital from the phone's keyboard
    EXPECT_EQ(get(std::string("/station/") + SWIM + "/12").status, 404);
    EXPECT_EQ(get(std::string("/station/") + SWIM + "/02").status, 404);
    EXPECT_EQ(get(std::string("/station/") + RIDE).status, 403);
    EXPECT_EQ(get("/station/").status, 403);
}

TEST_F(StationServiceTest, EscapesWhatTheDataFileBrings) {
    add(entrant("<b>&\"x", "'y", 'C', 'W'));
    const StationReply page = get(std::string("/station/") + SWIM + "/2");
    EXPECT_EQ(page.body.find("<b>&"), std::string::npos);
    EXPECT_NE(page.body.find("&lt;b&gt;&amp;&quot;x"), std::string::npos);
}

TEST_F(StationServiceTest, BoutsCountTheWinsAndSendThemWhenAFencersBoutsAreIn) {
    // The result refers to the pair as named in the request: A is a win for the first, B for the
    // second, doppel a win for neither, and - takes the bout back.
    const auto bout = [this](const char* a, const char* va, const char* b, const char* vb,
                             const char* result) {
        return post(std::string("/station/") + FENCE + "/gefecht", {{"kategorie", "2"},
                                                                    {"name_a", a},
                                                                    {"vorname_a", va},
                                                                    {"name_b", b},
                                                                    {"vorname_b", vb},
                                                                    {"gefecht", "1"},
                                                                    {"ergebnis", result}});
    };
    // Three fencers in Jugend C weibl.: each has two bouts.
    EXPECT_EQ(bout("Müller", "Anna", "Schmidt", "Eva", "A").status, 200);
    EXPECT_TRUE(entries.empty());
    const StationReply second = bout("Van Dyk", "Lena", "Müller", "Anna", "doppel");
    EXPECT_EQ(second.status, 200);
    EXPECT_NE(second.body.find("Siege gesendet: Müller Anna 1"), std::string::npos) << second.body;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].station, "fechten");
    EXPECT_EQ(entries[0].field, InboxField::fencing_wins);
    // One win over Schmidt and none from the double make 1. Van Dyk still has a bout to fence, so
    // only Müller is sent.
    EXPECT_EQ(entries[0].number, 1);

    // The bout between Schmidt and Van Dyk completes both; named the other way round.
    EXPECT_EQ(bout("Schmidt", "Eva", "Van Dyk", "Lena", "B").status, 200);
    // Schmidt lost both bouts and is sent with 0, since a finished fencer without a win has a
    // result too. Van Dyk has none from the double and one from this bout, which makes 1.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].name, "Schmidt");
    EXPECT_EQ(entries[1].number, 0);
    EXPECT_EQ(entries[2].name, "Van Dyk");
    EXPECT_EQ(entries[2].number, 1);
    ASSERT_EQ(bouts.size(), 3u);
    EXPECT_EQ(bouts[2].name_a, "Schmidt");
    EXPECT_EQ(bouts[2].result, BoutResult::second_won);

    // A corrected bout sends the changed wins; one taken back sends nothing until it is in again.
    EXPECT_EQ(bout("Schmidt", "Eva", "Müller", "Anna", "A").status, 200);
    // This is the first bout with the names swapped, so it replaces that one instead of adding
    // another: Müller falls from 1 to 0 and Schmidt rises from 0 to 1. Van Dyk's 1 is unchanged
    // and not sent again. Müller's entry comes first although the request names Schmidt first.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[3].name, "Müller");
    EXPECT_EQ(entries[3].number, 0);
    EXPECT_EQ(entries[4].number, 1);
    EXPECT_EQ(bout("Schmidt", "Eva", "Müller", "Anna", "-").status, 200);
    // Taking the bout back leaves both fencers with one of their two bouts.
    EXPECT_EQ(entries.size(), 5u);

    EXPECT_EQ(bout("Schmidt", "Eva", "Schmidt", "Eva", "A").status, 400);
    EXPECT_EQ(bout("Schmidt", "Eva", "Klein", "Tom", "A").status, 404);
    EXPECT_EQ(post(std::string("/station/") + SWIM + "/gefecht", {{"kategorie", "2"}}).status, 404);

    const StationReply page = get(std::string("/station/") + FENCE + "/2");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("class=\"gefecht\""), std::string::npos);
}

TEST_F(StationServiceTest, TheBoutsOfTheInboxCountOnAfterARestart) {
    InboxBout a;
    a.category = 2;
    a.name_a = "Müller";
    a.first_name_a = "Anna";
    a.name_b = "Schmidt";
    a.first_name_b = "Eva";
    a.bout = 1;
    a.result = BoutResult::first_won;
    service->recall_bout(a);
    InboxEntry sent;
    sent.station = "fechten";
    sent.category = 2;
    sent.name = "Schmidt";
    sent.first_name = "Eva";
    sent.field = InboxField::fencing_wins;
    sent.number = 0;
    // Tells the service that Schmidt's 0 has gone out. Without it, the bout below would complete
    // Schmidt's two bouts and send the 0 again.
    service->recall_entry(sent);
    const StationReply reply = post(std::string("/station/") + FENCE + "/gefecht", {{"kategorie", "2"},
                                                                                    {"name_a", "Schmidt"},
                                                                                    {"vorname_a", "Eva"},
                                                                                    {"name_b", "Van Dyk"},
                                                                                    {"vorname_b", "Lena"},
                                                                                    {"gefecht", "1"},
                                                                                    {"ergebnis", "B"}});
    EXPECT_EQ(reply.status, 200);
    // Schmidt's 0 was sent before the restart; Van Dyk still waits for the bout with Müller.
    EXPECT_TRUE(entries.empty()) << reply.body;
}

}  // namespace
}  // namespace mv
