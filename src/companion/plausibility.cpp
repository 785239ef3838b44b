/*
 * Goes through the participant table category by category, collects a Finding for each value out
 * of range, missing discipline or repeated name, and turns the collected findings into text lines
 * or a web page. plausibility_findings recounts the categories, then hands the competition and an
 * empty list to a Checker, which appends to that list through add. Within a category it first
 * notes which disciplines have results at all, since a missing result is judged by that.
 */
#include "companion/plausibility.h"

#include <cstdint>

#include "companion/html_page.h"
#include "companion/text_forms.h"
#include "scoring/ordering.h"

namespace mv {

namespace {

// check_missing indexes this with the Discipline value, so the order must be that of the enum.
// check_values spells the names out itself.
constexpr const char* DISCIPLINE_NAMES[DISCIPLINE_COUNT] = {"Schwimmen", "Fechten", "Schießen", "Reiten",
                                                            "Laufen"};

std::string person(const Participant& p) {
    const std::string name = utf8_of_field(p.name);
    const std::string first_name = utf8_of_field(p.first_name);
    if (name.empty() && first_name.empty()) return "(ohne Namen)";
    return first_name.empty() ? name : name.empty() ? first_name : name + " " + first_name;
}

// The time as the lists show it, also where it is no time at all ("0" then).
std::string list_time(Hundredths time) {
    char text[TIME_TEXT_SIZE];
    format_time(time, text);
    return text;
}

// Zero means not entered. Riding is judged by the points alone, not by the riding time, and a
// fencer without a win has no result here, so check_missing passes over fencing.
bool has_result(const Participant& p, Discipline discipline) {
    switch (discipline) {
        case DISCIPLINE_SWIMMING:
            return p.swim_time != 0;
        case DISCIPLINE_FENCING:
            return p.fencing_wins != 0;
        case DISCIPLINE_SHOOTING:
            return p.shooting_rings != 0;
        case DISCIPLINE_RIDING:
            return p.riding_points != 0;
        case DISCIPLINE_RUNNING:
            return p.run_time != 0;
    }
    return false;
}

// The bouts a fencer of the category fights, as the fencing points count them.
std::int64_t bouts_of(const Competition& c, Category category) {
    // 0 fencers in the rating basis falls back to the participants counted in the category. With 8
    // fencers and 2 bouts per pairing each fights (8 - 1) * 2 = 14 bouts; an empty category would
    // come out negative and is held at 0.
    std::int64_t fencers = c.rating_basis.fencers[category];
    if (fencers == 0) fencers = c.category_counts[category];
    const std::int64_t bouts = (fencers - 1) * c.rating_basis.bouts_per_pairing[category];
    return bouts < 0 ? 0 : bouts;
}

// A time against its reference: under half or over twice it.
std::string time_reason(Hundredths time, Hundredths reference) {
    // A time of 0 is no entry and a reference of 0 gives nothing to measure by, so both end
    // without a reason; a negative time is reported whatever the reference.
    if (time <= 0 || reference <= 0) return time < 0 ? "eine Zeit unter null" : "";
    if (time < reference / 2)
        return "unter der Hälfte der Bewertungsgrundlage (" + list_time(reference) + ")";
    // Halving the time cannot overflow as doubling the reference could. The odd hundredth is
    // dropped: against a reference of 7000, a time of 14001 passes and 14002 is reported.
    if (time / 2 > reference)
        return "über dem Doppelten der Bewertungsgrundlage (" + list_time(reference) + ")";
    return {};
}

// Keeps references, so the competition and the list must outlive it. The members are pointers into
// the participant table, which must not be sorted or resized during a check.
class Checker {
public:
    Checker(const Competition& c, std::vector<Finding>& findings) : m_c(c), m_findings(findings) {}

    void check_category(Category category) {
        const std::vector<const Participant*> members = members_of(category);
        // One participant with a result marks the discipline as held. The whole category is gone
        // through first, or check_missing would judge by an incomplete picture.
        bool held[DISCIPLINE_COUNT]{};
        for (const Participant* p : members) {
            for (int d = 0; d < DISCIPLINE_COUNT; ++d) held[d] = held[d] || has_result(*p, Discipline(d));
        }
        for (std::size_t i = 0; i < members.size(); ++i) {
            const Participant& p = *members[i];
            check_values(category, p);
            check_missing(category, p, held);
            // Comparing with earlier members only and stopping at the first match gives a name
            // that stands three times two findings, on the second and the third record.
            for (std::size_t j = 0; j < i; ++j) {
                if (!same_person(*members[j], p)) continue;
                add(category, p, "", "", "steht zweimal in der Kategorie (gleicher Name und Vorname)");
                break;
            }
        }
    }

    void check_without_category() {
        for (const Participant* p : members_of(CATEGORY_NONE)) {
            // Only printable ASCII goes into the text, as any other byte could break its UTF-8.
            // Such a byte, like a blank, reads as a missing group.
            const std::string group = p->group >= 0x20 && p->group < 0x7F ? std::string(1, p->group) : "";
            const std::string why =
                group.empty() || group == " " ? "(Gruppe fehlt)" : "(Gruppe „" + group + "“)";
            add(CATEGORY_NONE, *p, "", "", "keine Kategorie " + why + ", steht in keiner Liste");
        }
    }

private:
    std::vector<const Participant*> members_of(Category category) const {
        std::vector<const Participant*> members;
        for (int i = 0; i < table_count(m_c); ++i) {
            const Participant& p = m_c.participants[static_cast<std::size_t>(i)];
            if (category_of(p) == category) members.push_back(&p);
        }
        return members;
    }

    bool counts(Discipline discipline) const { return m_c.discipline_off[discipline] == 0; }

    void add(Category category, const Participant& p, std::string discipline, std::string value,
             std::string reason) {
        m_findings.push_back(
            {category, person(p), std::move(discipline), std::move(value), std::move(reason)});
    }

    void check_values(Category category, const Participant& p) {
        const RatingBasis& basis = m_c.rating_basis;
        if (counts(DISCIPLINE_SWIMMING)) {
            const std::string why = time_reason(p.swim_time, basis.swim_reference[category]);
            if (!why.empty()) add(category, p, "Schwimmen", list_time(p.swim_time), why);
        }
        if (counts(DISCIPLINE_FENCING) && p.fencing_wins != 0) {
            // A category of one fencer has 0 bouts, so even one win is too many there.
            const std::int64_t bouts = bouts_of(m_c, category);
            if (p.fencing_wins < 0) {
                add(category, p, "Fechten", std::to_string(p.fencing_wins), "weniger als kein Sieg");
            } else if (p.fencing_wins > bouts) {
                add(category, p, "Fechten", std::to_string(p.fencing_wins),
                    "mehr Siege als Gefechte in der Kategorie (" + std::to_string(bouts) + ")");
            }
        }
        if (counts(DISCIPLINE_SHOOTING) && p.shooting_rings != 0) {
            // With a reference of 150 rings the limit of the last branch is 150 * 125 = 18750: 187
            // rings (18700) pass, 188 (18800) are reported. Without a reference that branch falls
            // away.
            const int reference = basis.shooting_reference_rings[category];
            const std::string value = std::to_string(p.shooting_rings);
            if (p.shooting_rings < 0) {
                add(category, p, "Schießen", value, "weniger als kein Ring");
            } else if (p.shooting_rings > MOST_RINGS) {
                add(category, p, "Schießen", value,
                    "mehr Ringe, als man schießen kann (höchstens " + std::to_string(MOST_RINGS) + ")");
            } else if (reference > 0 && p.shooting_rings * 100 > reference * FAR_ABOVE_RINGS_PERCENT) {
                add(category, p, "Schießen", value,
                    "weit über der Bewertungsgrundlage (" + std::to_string(reference) + " Ringe)");
            }
        }
        // No test for 0 as above: points not entered lie within the range and give no finding.
        if (counts(DISCIPLINE_RIDING)) {
            const std::string value = std::to_string(p.riding_points);
            if (p.riding_points < FEWEST_RIDING_POINTS) {
                add(category, p, "Reiten", value, "weniger als 0 Punkte");
            } else if (p.riding_points > MOST_RIDING_POINTS) {
                add(category, p, "Reiten", value,
                    "mehr als " + std::to_string(MOST_RIDING_POINTS) + " Punkte (1.200 ist das Höchste)");
            }
        }
        if (counts(DISCIPLINE_RUNNING)) {
            const std::string why = time_reason(p.run_time, basis.run_reference[category]);
            if (!why.empty()) add(category, p, "Laufen", list_time(p.run_time), why);
        }
    }

    // A participant without any result in a counting discipline gets no finding at all. If Tom has
    // only shot, others have swum and nobody has run, he is reported for swimming but not for
    // running.
    void check_missing(Category category, const Participant& p, const bool (&held)[DISCIPLINE_COUNT]) {
        bool any = false;
        for (int d = 0; d < DISCIPLINE_COUNT; ++d)
            any = any || (counts(Discipline(d)) && has_result(p, Discipline(d)));
        if (!any) return;
        for (int d = 0; d < DISCIPLINE_COUNT; ++d) {
            const auto discipline = Discipline(d);
            // No win is a result of its own: the weakest fencer of a round may win no bout.
            if (discipline == DISCIPLINE_FENCING) continue;
            if (!counts(discipline) || !held[d] || has_result(p, discipline)) continue;
            add(category, p, DISCIPLINE_NAMES[d], "",
                "kein Ergebnis, aber Ergebnisse in anderen Disziplinen");
        }
    }

    static bool same_person(const Participant& a, const Participant& b) {
        char name_a[sizeof a.name + 1], name_b[sizeof b.name + 1];
        char first_a[sizeof a.first_name + 1], first_b[sizeof b.first_name + 1];
        // Van Dyk and vandyk are one name, as the duplicate warning of the results entry says.
        normalise_name(name_a, a.name, static_cast<int>(sizeof a.name) - 1);
        normalise_name(name_b, b.name, static_cast<int>(sizeof b.name) - 1);
        normalise_name(first_a, a.first_name, static_cast<int>(sizeof a.first_name) - 1);
        normalise_name(first_b, b.first_name, static_cast<int>(sizeof b.first_name) - 1);
        return std::string_view(name_a) == name_b && std::string_view(first_a) == first_b;
    }

    const Competition& m_c;
    std::vector<Finding>& m_findings;
};

}  // namespace

std::vector<Finding> plausibility_findings(Competition& c, Category only) {
    // bouts_of may read category_counts, so the counts must match the table before the first
    // check.
    recount_categories(c);
    std::vector<Finding> findings;
    Checker checker(c, findings);
    for (Category category = CATEGORY_MINI; category < CATEGORY_COUNT; ++category) {
        if (only == CATEGORY_NONE || only == category) checker.check_category(category);
    }
    if (only == CATEGORY_NONE) checker.check_without_category();
    return findings;
}

std::string finding_line(const Finding& finding) {
    std::string line = finding.category == CATEGORY_NONE ? "ohne Kategorie" : category_name(finding.category);
    line += ": " + finding.participant;
    // A missing result has a discipline but no value: "Müller Tom, Reiten: kein Ergebnis, aber
    // Ergebnisse in anderen Disziplinen".
    if (!finding.discipline.empty()) {
        line += ", " + finding.discipline;
        if (!finding.value.empty()) line += " " + finding.value;
    }
    return line + ": " + finding.reason;
}

std::string findings_html(const Competition& c, const std::vector<Finding>& findings) {
    static const std::vector<HtmlColumn> columns = {
        {"Name", nullptr, false, false},
        {"Disziplin", nullptr, false, false},
        {"Wert", nullptr, true, false},
        {"Warum", nullptr, false, false},
    };
    std::vector<HtmlSection> sections;
    // The bound takes in CATEGORY_NONE, so participants without a category form the last section.
    // Findings are picked by category here, so the list need not be sorted.
    for (Category category = CATEGORY_MINI; category <= CATEGORY_NONE; ++category) {
        std::vector<std::vector<std::string>> rows;
        for (const Finding& f : findings) {
            if (f.category != category) continue;
            // Names come from the data file and may hold '<' or '&', so each cell is escaped.
            rows.push_back({html_escaped(f.participant), html_escaped(f.discipline), html_escaped(f.value),
                            html_escaped(f.reason)});
        }
        if (rows.empty()) continue;
        const std::string heading = category == CATEGORY_NONE ? "Ohne Kategorie" : category_name(category);
        const std::string note =
            std::to_string(rows.size()) + (rows.size() == 1 ? " Auffälligkeit" : " Auffälligkeiten");
        sections.push_back({heading, note, html_table(columns, rows, false)});
    }
    return html_document(c, "Plausibilitätsprüfung", sections, "Keine Auffälligkeiten.");
}

}  // namespace mv
