// The team ranking of the clubs in one category: a pure function of the category's result list.
//
// A team is the participants of one category whose club is the same text, compared after
// trimming blanks and ignoring case; a participant without a club is in no team. The team's
// points are the sum of the totals of its best `counting_size` members. A club with fewer
// members is not ranked: it follows the ranked teams. The ranked teams stand by more points
// first, then by the higher total of the best counting member; teams still equal share the
// place (1, 2, 2, 4) and stand in the order of their club names.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

inline constexpr int TEAM_SIZE_MIN = 1;
inline constexpr int TEAM_SIZE_MAX = 10;
inline constexpr int TEAM_SIZE_DEFAULT = 3;

// A participant of the category as the team ranking sees him. Texts in UTF-8.
struct TeamMember {
    std::string name;
    std::string first_name;
    std::string club;  // as written; blank or empty: no club
    int total = 0;     // the result list's total
};

struct Team {
    std::string club;                 // trimmed, spelled as its best member has it
    std::vector<TeamMember> members;  // every member, best total first (list order among equals)
    bool ranked = false;              // at least counting_size members
    int place = 0;                    // 0 when not ranked
    int points = 0;                   // counting members' totals; every member's when not ranked
    int best = 0;                     // total of the best member
    std::size_t counting = 0;         // the first `counting` of members count; 0 when not ranked
};

// The teams of one category. members: the category's participants in the order of its result
// list (that order decides which of equal totals count). counting_size: 1 to 10. Ranked teams
// first in their order, then the teams not ranked in the order of their club names.
std::vector<Team> rank_teams(const std::vector<TeamMember>& members, int counting_size);

// The form in which two clubs are the same: blanks at both ends dropped, upper-case letters
// (A to Z and the accented Latin ones, as Ä Ö Ü É) made lower case.
std::string club_key(std::string_view club);

// Orders club names as a German list does: umlauts as their plain vowels, ß as ss, case
// ignored. Negative, 0 or positive.
int compare_club_names(std::string_view a, std::string_view b);

// The members that a team's line names: the counting ones of a ranked team, all of a team not
// ranked.
std::vector<TeamMember> listed_members(const Team& team);

}  // namespace mv
