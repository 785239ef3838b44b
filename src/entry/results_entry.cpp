/*
 * Warns about participants who share a name, then opens a table in which the results of each
 * participant are typed. The check only informs: results_entry drops its count and opens the table
 * either way. Both steps work on the global competition, and the table editor gets addresses
 * inside its participant records, so no result is copied back here.
 */
#include "entry/results_entry.h"

#include <cstring>

#include "competition/competition_state.h"
#include "fields/field_format.h"
#include "fields/table_editor.h"
#include "platform/code_page.h"
#include "scoring/ordering.h"
#include "screen/heading.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

namespace mv {

namespace {

// Names are compared on their 13 significant characters.
constexpr int NAME_LENGTH = 13;

// A page of warnings is enough to show that something went wrong with the entry.
constexpr int MAX_WARNINGS = 50;

// The comparison forms of one participant's names.
struct NormalisedNames {
    char first_name[NAME_LENGTH + 1];
    char name[NAME_LENGTH + 1];
};

NormalisedNames normalised_names(const Participant& p) {
    NormalisedNames n{};
    normalise_name(n.first_name, p.first_name, NAME_LENGTH);
    normalise_name(n.name, p.name, NAME_LENGTH);
    return n;
}

bool same_names(const NormalisedNames& a, const NormalisedNames& b) {
    return std::strcmp(a.first_name, b.first_name) == 0 && std::strcmp(a.name, b.name) == 0;
}

void draw_table_frame(int count) {
    show_heading("\n    Eingabe der Ergebnisse ");
    console_print("\n\nAnzahl der Teilnehmer : %d       Teilnehmernr.:", count);
    write_text("\nName          Schwimmen Schiessen Fechten Reiten                    Laufen");
    write_text("\n                Zeit      Ringe    Siege  Punkte/Zeit   /   Gaul    Zeit ");
    write_at(22, 0, " Eingabe der Zeit :");
    write_at(23, 1, " Std:Min:Sek,Hunderstel oder");
    write_at(24, 1, " Std-Min-Sek,Hunderstel");
}

}  // namespace

int check_duplicate_names() {
    show_heading("\n   Test auf Namensgleichheit\n\n");
    const int count = competition.participant_count;
    int warnings = 0;
    // Each pair is visited once until the limit ends both loops, so three participants of one name
    // give three warnings: (0,1), (0,2) and (1,2).
    for (int j = 0; j + 1 < count && warnings <= MAX_WARNINGS; ++j) {
        const NormalisedNames names_j = normalised_names(participant(j));
        for (int k = j + 1; k < count && warnings <= MAX_WARNINGS; ++k) {
            if (!same_names(names_j, normalised_names(participant(k)))) continue;
            ++warnings;
            console_print("Warnung : Der Teilnehmer %s %s kommt mehrfach vor\n", names_j.first_name,
                          names_j.name);
            // Only the group letter is compared: the same person twice may differ in sex.
            if (participant(j).group == participant(k).group) {
                write_text("          sogar in der selben Kategorie !\n");
            }
        }
    }
    // results_entry draws its table right after this, so the wait gives the user time to read the
    // warnings.
    if (warnings > 0) {
        write_text("---- Bitte eine Taste drücken"_cp);
        read_key_flush();
    }
    return warnings;
}

int results_entry() {
    const int count = competition.participant_count;
    if (count <= 0) return 0;
    check_duplicate_names();

    draw_table_frame(count);
    set_edit_region(6, 0, 20, 79, 3, 47);
    Participant* first = competition.participants.data();
    // Arguments are matched to the format by position alone: the stride for "%j" first, then one
    // address in record 0 per conversion, so a changed order would put values into the wrong
    // member. The stride must stay within 255, or the format is rejected. Both names are "S"
    // fields, which are shown but take no typing.
    return edit_table(count, RESULTS_TABLE_FORMAT,
                      {static_cast<int>(PARTICIPANT_SIZE), first->name, first->first_name, &first->swim_time,
                       &first->shooting_rings, &first->fencing_wins, &first->riding_points, &first->ride_time,
                       first->horse, &first->run_time});
}

}  // namespace mv
