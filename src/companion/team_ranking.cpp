#include "companion/team_ranking.h"

#include <algorithm>
#include <map>

namespace mv {

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// Two bytes of UTF-8 for U+00C0 to U+00FF start with 0xC3; the second byte 0x80 to 0x9E is an
// upper-case letter (but 0x97, the multiplication sign) whose lower case is 0x20 further on.
bool latin_capital(unsigned char lead, unsigned char next) {
    return lead == 0xC3 && next >= 0x80 && next <= 0x9E && next != 0x97;
}

// The key by which club names are put in order: lower case, ä ö ü as a o u, ß as ss.
std::string sort_key(std::string_view club) {
    const std::string key = club_key(club);
    std::string out;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const auto lead = static_cast<unsigned char>(key[i]);
        if (lead == 0xC3 && i + 1 < key.size()) {
            const auto next = static_cast<unsigned char>(key[i + 1]);
            const char* plain = next == 0xA4   ? "a"
                                : next == 0xB6 ? "o"
                                : next == 0xBC ? "u"
                                : next == 0x9F ? "ss"
                                               : nullptr;
            if (plain != nullptr) {
                out += plain;
                ++i;
                continue;
            }
        }
        out += key[i];
    }
    return out;
}

}  // namespace

std::string club_key(std::string_view club) {
    const std::string_view text = trimmed(club);
    std::string key(text);
    for (std::size_t i = 0; i < key.size(); ++i) {
        const auto c = static_cast<unsigned char>(key[i]);
        if (c >= 'A' && c <= 'Z') {
            key[i] = static_cast<char>(c + ('a' - 'A'));
        } else if (i + 1 < key.size() && latin_capital(c, static_cast<unsigned char>(key[i + 1]))) {
            key[i + 1] = static_cast<char>(static_cast<unsigned char>(key[i + 1]) + 0x20);
            ++i;
        }
    }
    return key;
}

int compare_club_names(std::string_view a, std::string_view b) {
    const int by_letters = sort_key(a).compare(sort_key(b));
    if (by_letters != 0) return by_letters;
    // Names that differ only in umlauts or case still get one order.
    const int by_key = club_key(a).compare(club_key(b));
    if (by_key != 0) return by_key;
    return std::string(trimmed(a)).compare(std::string(trimmed(b)));
}

std::vector<Team> rank_teams(const std::vector<TeamMember>& members, int counting_size) {
    const std::size_t size =
        static_cast<std::size_t>(std::clamp(counting_size, TEAM_SIZE_MIN, TEAM_SIZE_MAX));
    std::vector<Team> teams;
    std::map<std::string, std::size_t> index_of;
    for (const TeamMember& member : members) {
        const std::string key = club_key(member.club);
        if (key.empty()) continue;
        const auto [found, added] = index_of.try_emplace(key, teams.size());
        if (added) {
            teams.emplace_back();
            teams.back().club = std::string(trimmed(member.club));
        }
        teams[found->second].members.push_back(member);
    }
    for (Team& team : teams) {
        // The list's order already runs from the highest total; sorting again keeps a list
        // that comes in another order right, and equal totals stay as the list has them.
        std::stable_sort(team.members.begin(), team.members.end(),
                         [](const TeamMember& a, const TeamMember& b) { return a.total > b.total; });
        team.club = std::string(trimmed(team.members.front().club));
        team.ranked = team.members.size() >= size;
        team.counting = team.ranked ? size : 0;
        team.best = team.members.front().total;
        const std::size_t summed = team.ranked ? size : team.members.size();
        for (std::size_t i = 0; i < summed; ++i) team.points += team.members[i].total;
    }
    std::sort(teams.begin(), teams.end(), [](const Team& a, const Team& b) {
        if (a.ranked != b.ranked) return a.ranked;
        if (a.ranked && a.points != b.points) return a.points > b.points;
        if (a.ranked && a.best != b.best) return a.best > b.best;
        return compare_club_names(a.club, b.club) < 0;
    });
    for (std::size_t i = 0; i < teams.size() && teams[i].ranked; ++i) {
        const bool shared =
            i > 0 && teams[i].points == teams[i - 1].points && teams[i].best == teams[i - 1].best;
        teams[i].place = shared ? teams[i - 1].place : static_cast<int>(i) + 1;
    }
    return teams;
}

std::vector<TeamMember> listed_members(const Team& team) {
    if (!team.ranked) return team.members;
    return std::vector<TeamMember>(team.members.begin(),
                                   team.members.begin() + static_cast<std::ptrdiff_t>(team.counting));
}

}  // namespace mv
