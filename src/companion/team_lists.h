// The team ranking of every category as a text list, a CSV file and a web page, and the team
// table of one category as a piece of HTML for other pages (the results page, the live
// results).
#pragma once

#include <string>
#include <vector>

#include "companion/ranked_entries.h"
#include "companion/team_ranking.h"
#include "competition/category.h"

namespace mv {

struct CategoryTeams {
    Category category = CATEGORY_NONE;
    int participants = 0;   // in the category
    int counting_size = 0;  // the best this many of a club count
    std::vector<Team> teams;
};

// The members of one category's teams, in the order of its result list.
std::vector<TeamMember> team_members(const std::vector<RankedEntry>& entries, Category category);

// The team ranking of every category with participants, or of the one given (CATEGORY_NONE:
// all), from entries as ranked_entries gives them.
std::vector<CategoryTeams> team_rankings(const std::vector<RankedEntry>& entries, Category only,
                                         int counting_size);

// A member as the lists name him: "Name Vorname (Punkte)".
std::string member_text(const TeamMember& member);

// A team's members for its line: "Bäcker Jonas (5585), Weiß Mia (3180)".
std::string members_text(const Team& team);

// The sentence under a category's heading: "2 Mannschaften, die besten 3 zählen".
std::string teams_note(const CategoryTeams& teams);

// Text list for the terminal and the printer (UTF-8); title and date of c.
std::string teams_text(const Competition& c, const std::vector<CategoryTeams>& rankings);

// Kategorie;Platz;Verein;Punkte;Mitglieder;Gewertet, UTF-8 with byte order mark, ';', CRLF.
std::string teams_csv(const std::vector<CategoryTeams>& rankings);

// The team table of one category (Platz, Verein, Punkte, Gewertet), or a short paragraph when
// no participant of it names a club. Uses the classes of html_page's style.
std::string team_table_html(const CategoryTeams& teams);

// The team part of a category's section on another page: its heading, the sentence that says
// who counts, and the table.
std::string team_section_html(const CategoryTeams& teams);

// The whole self-contained page, one section per category.
std::string teams_html(const Competition& c, const std::vector<CategoryTeams>& rankings);

}  // namespace mv
