/*
 * Runs the ranking once for the whole competition and copies each participant ranked in a category
 * into a RankedEntry of plain strings and numbers, so that the entries stay valid when the
 * participant table of c is sorted again or changed.
 */
#include "companion/ranked_entries.h"

#include "companion/text_forms.h"
#include "competition/competition_state.h"
#include "scoring/ranking.h"

namespace mv {

std::string certificate_time(Hundredths time) {
    std::string text = time_or_empty(time);
    // One zero goes at most, and only in front of a digit: "02:20,40" becomes "2:20,40" and
    // "00:59,10" becomes "0:59,10". An empty text passes unchanged.
    if (text.size() > 1 && text[0] == '0' && text[1] >= '0' && text[1] <= '9') text.erase(0, 1);
    return text;
}

std::vector<RankedEntry> ranked_entries(Competition& c) {
    std::vector<RankedEntry> entries;
    const Ranking ranking = rank_participants(c, RankingOptions{});
    for (const RankedParticipant& row : ranking.rows) {
        // Participants whom no category takes have no place in a result list.
        if (row.category == CATEGORY_NONE) continue;
        const Participant& p = *row.participant;
        const ListPoints& points = row.points;
        RankedEntry entry;
        entry.category = row.category;
        entry.place = row.place;
        entry.name = utf8_of_field(p.name);
        entry.first_name = utf8_of_field(p.first_name);
        entry.club = utf8_of_field(p.club);
        entry.birth_year = p.birth_year;
        entry.swim_time = certificate_time(p.swim_time);
        entry.ride_time = certificate_time(p.ride_time);
        entry.run_time = certificate_time(p.run_time);
        entry.shooting_rings = p.shooting_rings;
        entry.fencing_wins = p.fencing_wins;
        entry.swimming = points.swimming;
        entry.shooting = points.shooting;
        entry.fencing = points.fencing;
        entry.riding = points.riding;
        entry.running = points.running;
        entry.total = points.total;
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace mv
