#include "entry/participant_entry.h"

#include "competition/competition_state.h"
#include "entry/participant_table.h"
#include "fields/field_format.h"
#include "fields/table_editor.h"
#include "platform/code_page.h"
#include "screen/heading.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

namespace mv {

namespace {

constexpr const char* HEADING = "\n    Eingabe der Teilnehmer ";
constexpr const char* TABLE_FORMAT = "%j%13s %13s %2t       %4d     %2g   %11z   %12s";

struct HelpText {
    int row;
    int col;
    const char* text;
};

// The group letters and the two ways of typing a time, below the table.
const HelpText help_texts[] = {
    {21, 1, "Folgende Kürzel zur Eingruppierung :"_cp},
    {22, 2, " m = Mini"},
    {23, 2, " J = Junioren"},
    {24, 2, " S = Senioren"},
    {22, 20, " C = Jugend C"},
    {23, 20, " B = Jugend B"},
    {24, 20, " A = Jugend A"},
    {21, 45, " Eingabe der Zeit :"},
    {23, 46, " Std:Min:Sek,Hunderstel oder"},
    {24, 46, " Std-Min-Sek,Hunderstel"},
};

// The count as the table can take it: a negative count is meant as positive, and no more
// than MAX_PARTICIPANTS are scored.
std::int16_t clamped_count(std::int16_t typed) {
    int count = typed < 0 ? -static_cast<int>(typed) : typed;
    if (count > MAX_PARTICIPANTS) count = MAX_PARTICIPANTS;
    return static_cast<std::int16_t>(count);
}

// Title, date and count; false when the user left with Esc before the count.
bool ask_competition_header() {
    write_text("\n\nTitel des Wettkampfes               : ");
    if (edit_field('s', Competition::TITLE_LENGTH, competition.title) == KEY_ESC) return false;
    write_text("\n\nWelches Datum                       : ");
    if (edit_field('s', Competition::DATE_LENGTH, competition.date) == KEY_ESC) return false;
    write_text("\n\nAnzahl der Teilnehmer (maximal 200) : ");
    // Esc here still means "use this count": the key is not looked at.
    edit_field('i', 5, &competition.participant_count);
    return true;
}

void draw_table_frame(int count) {
    show_heading(HEADING);
    console_print("\n\nAnzahl der Teilnehmer : %d       Teilnehmernr.:", count);
    write_text("\n\nName         Vorname    Geschlecht Jahrgang Gruppe Laufbestzeit  Verein");
    for (const HelpText& help : help_texts) write_at(help.row, help.col, help.text);
}

}  // namespace

int participant_entry() {
    show_heading(HEADING);
    if (!ask_competition_header()) return 0;
    competition.participant_count = clamped_count(competition.participant_count);
    if (ensure_capacity() < 0) return -1;
    const int count = competition.participant_count;
    if (count == 0) return 0;

    draw_table_frame(count);
    set_edit_region(6, 0, 20, 79, 3, 47);
    Participant* first = competition.participants.data();
    return edit_table(count, TABLE_FORMAT,
                      {static_cast<int>(PARTICIPANT_SIZE), first->name, first->first_name, &first->sex,
                       &first->birth_year, &first->group, &first->best_run_time, first->club});
}

}  // namespace mv
