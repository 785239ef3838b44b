// The live display's routes answered without a socket, the address it shows, and its pages
// written as files: each from one state of a small competition.
#include "web/live_routes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "companion/companion_support.h"
#include "competition/competition_state.h"
#include "web/addresses.h"
#include "web/page_directory.h"

namespace mv {
namespace {

using test::set_field;

// Drives the live display from the global competition, filled with two participants, without
// opening a network connection. The fixture renders the pages once under the token 17-3, puts them
// in a state box and adds the routes to a router; its tests then send requests straight to that
// router and compare status, body and etag. The directory test renders the same two categories
// with file links instead and checks what lands on disk. The competition has to be filled before
// the pages are rendered from it.
Participant entrant(const char* name, char group, char sex) {
    Participant p{};
    set_field(p.name, name);
    p.sex = sex;
    p.group = group;
    p.birth_year = 60;
    p.shooting_rings = 150;
    return p;
}

// Jugend B männl. (5) and Senioren männl. (11), the last category of all.
void set_two_categories() {
    start_new_competition(competition);
    const std::vector<Participant> field = {entrant("Bauer", 'B', 'M'), entrant("Senior", 'S', 'M')};
    competition.participant_count = static_cast<std::int16_t>(field.size());
    ASSERT_EQ(grow_participant_table(), 0);
    // The table must have room for both entries by now, because std::copy writes into existing
    // elements and does not enlarge its destination.
    std::copy(field.begin(), field.end(), competition.participants.begin());
}

class LiveRoutesTest : public ::testing::Test {
protected:
    void SetUp() override {
        set_two_categories();
        m_box.set(finished_state(render_live_pages(competition, LivePageSettings{}), "17-3", ""));
        add_live_routes(m_router, m_box);
    }
    // Hands the path to the router as written, so a %00 in it arrives undecoded, and passes the
    // query as separate fields rather than after a question mark.
    HttpResponse get(const std::string& path, HttpFields query = {}) const {
        HttpRequest request;
        request.method = "GET";
        request.path = path;
        request.query = std::move(query);
        HttpResponse response;
        m_router.answer(request, response);
        return response;
    }

    // Declared before the router and therefore destroyed after it, so handlers held by the router
    // can refer to the box for as long as they exist.
    StateBox m_box;
    HttpRouter m_router;
};

TEST_F(LiveRoutesTest, CategoriesCountFromOneToElevenAndNothingElseIsAPage) {
    // A category page has one spelling of its address: 5 is a page, while 05, 5/ and a 5 followed
    // by an encoded zero byte are not found.
    const struct {
        const char* path;
        int status;
    } cases[] = {
        {"/", 200},
        {"/kategorie/5", 200},
        {"/kategorie/11", 200},
        {"/kategorie/1", 404},  // no participants
        {"/kategorie/12", 404},
        {"/kategorie/0", 404},
        {"/kategorie/05", 404},
        {"/kategorie/5%00", 404},
        {"/kategorie/", 404},
        {"/kategorie/5/", 404},
        {"/index.html", 404},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(get(c.path).status, c.status);
    }
    const HttpResponse last = get("/kategorie/11");
    ASSERT_NE(last.body, nullptr);
    EXPECT_NE(last.body->find("<h1>Senioren männl.</h1>"), std::string::npos);
    // The quotes are part of the etag's value in HTTP. Inside them the token comes first, so a new
    // token changes the etag of a page whose name stays the same.
    EXPECT_EQ(last.etag, "\"17-3-kategorie-11\"");
    ASSERT_NE(last.gzip_body, nullptr);
    EXPECT_LT(last.gzip_body->size(), last.body->size());
}

TEST_F(LiveRoutesTest, StandIsTheTokenNeverStoredAndTheBoardGoesRound) {
    const HttpResponse stand = get("/stand");
    ASSERT_NE(stand.body, nullptr);
    EXPECT_EQ(*stand.body, "17-3");
    EXPECT_EQ(stand.cache_control, "no-store");
    EXPECT_EQ(stand.etag, "\"17-3-stand\"");
    // Two categories: two board pages; the third is the first again, nonsense the first.
    EXPECT_EQ(get("/tafel", {{"seite", "3"}}).etag, "\"17-3-tafel-1\"");
    EXPECT_EQ(get("/tafel", {{"seite", "2"}}).etag, "\"17-3-tafel-2\"");
    EXPECT_EQ(get("/tafel", {{"seite", "-1"}}).etag, "\"17-3-tafel-1\"");
    // The path is one that GET answers with 200, so the 405 is due to the method alone.
    HttpRequest post;
    post.method = "POST";
    post.path = "/";
    HttpResponse refused;
    m_router.answer(post, refused);
    EXPECT_EQ(refused.status, 405);
}

TEST(LiveAddress, AnIpv6AddressStandsInBrackets) {
    // In a bare fe80::1:8080 the port could not be told from a last group of the address; the
    // brackets mark where the address ends.
    EXPECT_EQ(url_of("192.168.0.20", 8080), "http://192.168.0.20:8080/");
    EXPECT_EQ(url_of("fe80::1", 8080), "http://[fe80::1]:8080/");
    EXPECT_EQ(url_of("::1", 9000), "http://[::1]:9000/");
}

TEST(PageDirectory, PagesAreFilesWhoseLinksNameFilesBesideThem) {
    set_two_categories();
    test::ScratchDirectory directory;
    const std::string dir = directory / "";
    test::put_file(directory / "tafel-7.html", "alt");  // from a longer board before
    test::put_file(directory / "kategorie-1.html", "alt");
    LivePageSettings settings;
    settings.links = LiveLinks::files;
    std::string error;
    ASSERT_EQ(write_page_directory(dir, *finished_state(render_live_pages(competition, settings), "17-4", ""),
                                   error),
              0)
        << error;
    const std::set<std::string> names = {"index.html",   "kategorie-5.html", "kategorie-11.html",
                                         "tafel-1.html", "tafel-2.html",     "stand.txt"};
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) found.insert(entry.path().filename());
    // Equal sets show both directions: the six files are there, and the two old ones put in above
    // are gone.
    EXPECT_EQ(found, names);
    EXPECT_EQ(test::file_text(directory / "stand.txt"), "17-4");
    // Every link and the token's address of every page is a file of the directory.
    const std::regex link(R"((?:href="|url=|fetch\(')([^"'#?]+))");
    for (const std::string& name : names) {
        const std::string page = test::file_text(directory / name);
        // The capture stops at a quote, an apostrophe, # or ?, so tafel-2.html?x would be looked
        // up as tafel-2.html. stand.txt goes through the loop too, but its 17-4 holds no link.
        for (auto it = std::sregex_iterator(page.begin(), page.end(), link); it != std::sregex_iterator();
             ++it) {
            SCOPED_TRACE(name + ": " + (*it)[1].str());
            EXPECT_EQ(names.count((*it)[1].str()), 1u);
        }
    }
    EXPECT_FALSE(is_page_directory(directory / "fehlt", error));
    EXPECT_NE(error.find("dieses Verzeichnis gibt es nicht"), std::string::npos);
}

}  // namespace
}  // namespace mv
