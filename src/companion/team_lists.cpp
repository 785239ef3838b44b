/*
 * Groups ranked entries into club teams per category and renders the result as text, CSV or HTML.
 * team_rankings filters the entries by category and leaves the scoring to rank_teams; the
 * renderers take its CategoryTeams and do not reorder the teams. They share teams_note for the
 * summary sentence and member_text for naming a member, so the wording agrees between the formats.
 * Teams too small to be ranked stay in the data and are marked as not counted.
 */
#include "companion/team_lists.h"

#include "companion/html_page.h"
#include "companion/text_forms.h"

namespace mv {

namespace {

constexpr char SEPARATOR = ';';
constexpr const char* LINE_END = "\r\n";

int ranked_count(const CategoryTeams& teams) {
    int count = 0;
    for (const Team& team : teams.teams) count += team.ranked ? 1 : 0;
    return count;
}

std::string not_ranked_text(const Team& team) {
    return std::to_string(team.members.size()) + " Teilnehmer, nicht gewertet";
}

}  // namespace

// Entries keep their relative order, so the members come out in result list order only if the
// entries arrive that way.
std::vector<TeamMember> team_members(const std::vector<RankedEntry>& entries, Category category) {
    std::vector<TeamMember> members;
    for (const RankedEntry& entry : entries) {
        if (entry.category == category)
            members.push_back({entry.name, entry.first_name, entry.club, entry.total});
    }
    return members;
}

std::vector<CategoryTeams> team_rankings(const std::vector<RankedEntry>& entries, Category only,
                                         int counting_size) {
    std::vector<CategoryTeams> rankings;
    for (Category category = CATEGORY_MINI; category < CATEGORY_COUNT; ++category) {
        if (only != CATEGORY_NONE && category != only) continue;
        const std::vector<TeamMember> members = team_members(entries, category);
        // An empty category is skipped when all are listed, but kept when it was asked for by
        // name, so that the caller still gets a heading and a note for it.
        if (members.empty() && only == CATEGORY_NONE) continue;
        rankings.push_back(
            {category, static_cast<int>(members.size()), counting_size, rank_teams(members, counting_size)});
    }
    return rankings;
}

std::string member_text(const TeamMember& member) {
    std::string name = member.name;
    // The blank is added only between two names, so a member with just a first name gets no
    // leading space.
    if (!member.first_name.empty()) name += (name.empty() ? "" : " ") + member.first_name;
    return name + " (" + std::to_string(member.total) + ")";
}

std::string members_text(const Team& team) {
    std::string out;
    for (const TeamMember& member : listed_members(team)) {
        if (!out.empty()) out += ", ";
        out += member_text(member);
    }
    return out;
}

// Two cases end early: no club at all, and clubs of which none is large enough. Otherwise the
// ranked teams are counted and the rest appended. With a counting size of 3 and three teams, two
// of them ranked, this gives "2 Mannschaften, die besten 3 zählen; 1 Verein mit weniger als 3
// Teilnehmern nicht gewertet".
std::string teams_note(const CategoryTeams& teams) {
    if (teams.teams.empty()) return "keine Mannschaft: kein Teilnehmer nennt einen Verein";
    const std::string size = std::to_string(teams.counting_size);
    const int ranked = ranked_count(teams);
    if (ranked == 0) return "keine Mannschaft: kein Verein hat " + size + " Teilnehmer";
    std::string out =
        std::to_string(ranked) + (ranked == 1 ? " Mannschaft, " : " Mannschaften, ") +
        (teams.counting_size == 1 ? std::string("der Beste zählt") : "die besten " + size + " zählen");
    const int not_ranked = static_cast<int>(teams.teams.size()) - ranked;
    if (not_ranked > 0) {
        out += "; " + std::to_string(not_ranked) + (not_ranked == 1 ? " Verein" : " Vereine") +
               " mit weniger als " + size + " Teilnehmern nicht gewertet";
    }
    return out;
}

std::string teams_text(const Competition& c, const std::vector<CategoryTeams>& rankings) {
    std::string out = text_list_heading(c, "Mannschaftswertung");
    for (const CategoryTeams& category : rankings) {
        out += "\n" + category_name(category.category) + ", " + std::to_string(category.participants) +
               " Teilnehmer\n" + teams_note(category) + "\n";
        if (category.teams.empty()) continue;
        out += "\n" + padded("Platz", 5, false) + "  " + padded("Verein", 13) + padded("Punkte", 6, false) +
               "  Gewertet\n";
        for (const Team& team : category.teams) {
            // An unranked team keeps its line with place and points blank; the reason stands
            // before its members instead.
            const std::string place = team.ranked ? std::to_string(team.place) + "." : "";
            const std::string points = team.ranked ? std::to_string(team.points) : "";
            const std::string members =
                team.ranked ? members_text(team) : not_ranked_text(team) + ": " + members_text(team);
            out += padded(place, 5, false) + "  " + padded(team.club, 13) + padded(points, 6, false) + "  " +
                   members + "\n";
        }
    }
    return out;
}

std::string teams_csv(const std::vector<CategoryTeams>& rankings) {
    // The byte order mark must be the very first bytes of the output, before the header row.
    std::string out = "\xEF\xBB\xBF";
    out += std::string("Kategorie;Platz;Verein;Punkte;Mitglieder;Gewertet") + LINE_END;
    for (const CategoryTeams& category : rankings) {
        // Unlike the text list, an unranked team's points are written here too; the empty place
        // and "nein" in the last column mark it. A category without teams yields no row.
        for (const Team& team : category.teams) {
            out += csv_field(category_name(category.category), SEPARATOR) + SEPARATOR +
                   (team.ranked ? std::to_string(team.place) : "") + SEPARATOR +
                   csv_text_field(team.club, SEPARATOR) + SEPARATOR + std::to_string(team.points) +
                   SEPARATOR + csv_text_field(members_text(team), SEPARATOR) + SEPARATOR +
                   (team.ranked ? "ja" : "nein") + LINE_END;
        }
    }
    return out;
}

// Texts are escaped piece by piece before the markup is put around them; escaping the finished
// cell would turn its tags into visible text.
std::string team_table_html(const CategoryTeams& teams) {
    if (teams.teams.empty()) return "<p class=\"note\">" + html_escaped(teams_note(teams)) + "</p>\n";
    static const std::vector<HtmlColumn> columns = {
        {"Platz", "Pl.", true, false},
        {"Verein", nullptr, false, false},
        {"Punkte", nullptr, true, false},
        {"Gewertet", nullptr, false, false},
    };
    std::vector<std::vector<std::string>> cells;
    for (const Team& team : teams.teams) {
        std::string members = team.ranked ? "" : html_escaped(not_ranked_text(team)) + ": ";
        // The comma stays with the member before it, so that a line breaks only between two.
        const std::vector<TeamMember> listed = listed_members(team);
        // Each member gets an element of its own, with the blank outside it. Of three members the
        // first two carry a comma and the last does not.
        for (std::size_t i = 0; i < listed.size(); ++i) {
            members += std::string(i > 0 ? " " : "") + "<span class=\"nw\">" +
                       html_escaped(member_text(listed[i])) + (i + 1 < listed.size() ? "," : "") + "</span>";
        }
        cells.push_back({team.ranked ? std::to_string(team.place) + "." : "",
                         "<span class=\"nw\">" + html_escaped(team.club) + "</span>",
                         team.ranked ? std::to_string(team.points) : "", members});
    }
    return html_table(columns, cells, false);
}

std::string team_section_html(const CategoryTeams& teams) {
    std::string html =
        "<h3>Mannschaftswertung</h3>\n<p class=\"note\">" + html_escaped(teams_note(teams)) + "</p>\n";
    // team_table_html answers an empty list with the same note as above, so calling it then would
    // print the sentence twice.
    if (!teams.teams.empty()) html += team_table_html(teams);
    return html;
}

std::string teams_html(const Competition& c, const std::vector<CategoryTeams>& rankings) {
    std::vector<HtmlSection> sections;
    for (const CategoryTeams& category : rankings) {
        // Without a team the note under the heading says all.
        const std::string body = category.teams.empty() ? "" : team_table_html(category);
        sections.push_back({category_name(category.category), teams_note(category), body});
    }
    return html_document(c, "Mannschaftswertung", sections, "Noch kein Teilnehmer hat eine Kategorie.");
}

}  // namespace mv
