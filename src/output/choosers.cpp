#include "output/choosers.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "competition/competition_state.h"
#include "platform/code_page.h"
#include "screen/heading.h"
#include "screen/keyboard.h"
#include "screen/menu.h"
#include "screen/screen.h"

namespace mv {

Category current_category = CATEGORY_MINI;

namespace {

constexpr int MINI_CHOICE_WIDTH = 30;
constexpr int MINI_CHOICE_COUNT = 3;
constexpr int FIRST_DISCIPLINE_ROW = 8;
constexpr int DISCIPLINE_COL = 10;

// Who is "X" for the length of one list: the records as they were taken out, compared
// without their group and sex bytes when they come back. The sort of the result list moves
// the records in between, so they are found by their contents, not by their place.
std::vector<Participant> excluded;

constexpr std::size_t GROUP_OFFSET = offsetof(Participant, group);
constexpr std::size_t SEX_OFFSET = offsetof(Participant, sex);
static_assert(SEX_OFFSET + 1 == GROUP_OFFSET);

bool same_but_group(const Participant& a, const Participant& b) {
    const auto* x = reinterpret_cast<const unsigned char*>(&a);
    const auto* y = reinterpret_cast<const unsigned char*>(&b);
    return std::memcmp(x, y, SEX_OFFSET) == 0 && std::memcmp(x + GROUP_OFFSET + 1, y + GROUP_OFFSET + 1,
                                                             sizeof(Participant) - GROUP_OFFSET - 1) == 0;
}

// "\n     <title><rest>", the heading of a chooser.
std::string heading_with(const char* title, const char* rest) {
    return std::string("\n     ") + title + rest;
}

void show_discipline_mark(int discipline) {
    console_print(competition.discipline_off[discipline] == 0 ? "     X" : "      ");
}

}  // namespace

int choose_category(const char* title) {
    show_heading(heading_with(title, " : Auswahl der gewünschten Kategorie\n"_cp).c_str());
    const int choice = menu_select(7, 10, 1, CATEGORY_LABEL_WIDTH, CATEGORY_LABEL_SLOTS, current_category,
                                   category_labels[0]);
    if (choice < 0 || choice >= CATEGORY_COUNT) return -1;
    current_category = static_cast<Category>(choice);
    return choice;
}

int choose_mini_part() {
    static const std::vector<char> items = make_menu_items(
        {" Mini - Mädchen + Jungs "_cp, " Mini - nur Mädchen     "_cp, " Mini - nur Jungs       "},
        MINI_CHOICE_WIDTH);
    write_at(7, 28, "───────>"_cp);
    return menu_select(7, 38, 1, MINI_CHOICE_WIDTH, MINI_CHOICE_COUNT, 0, items.data());
}

void exclude_mini_part(int choice) {
    excluded.clear();
    if (choice != 1 && choice != 2) return;
    const char taken_out = choice == 1 ? 'M' : 'W';
    for (int i = 0; i < table_count(); ++i) {
        Participant& p = participant(i);
        if (p.group != 'm' || p.sex != taken_out) continue;
        excluded.push_back(p);
        p.group = 'X';
    }
}

void include_mini_part() {
    for (int i = 0; i < table_count() && !excluded.empty(); ++i) {
        Participant& p = participant(i);
        if (p.group != 'X') continue;
        for (auto it = excluded.begin(); it != excluded.end(); ++it) {
            if (!same_but_group(p, *it)) continue;
            p.group = 'm';
            excluded.erase(it);
            break;
        }
    }
    excluded.clear();
}

int choose_disciplines(const char* title) {
    show_heading(heading_with(title, " - Welche Disziplinen werten ?\n\n").c_str());
    write_text("\n     Alle Disziplinen die gewertet werden sollen\n");
    write_text("     sind mit 'nem 'X' gekennzeichnet\n");
    write_at(21, 3, "mit der Leertaste die 'X' aus- bzw einschalten");
    write_at(22, 3, "mit ENTER         weiter");
    auto row_of = [](int discipline) { return FIRST_DISCIPLINE_ROW + 2 * discipline; };
    for (int i = 0; i < DISCIPLINE_COUNT; ++i) {
        write_at(row_of(i), DISCIPLINE_COL, discipline_labels[i]);
        if (competition.discipline_off[i] == 0) show_discipline_mark(i);
    }
    int line = 0;
    for (;;) {
        write_at_attr(row_of(line), DISCIPLINE_COL, discipline_labels[line], attr_inverse);
        const KeyCode key = read_key();
        write_at(row_of(line), DISCIPLINE_COL, discipline_labels[line]);
        switch (key) {
            case KEY_ENTER:
                return 0;
            case KEY_ESC:
                return -1;
            case KEY_SPACE:
                competition.discipline_off[line] = competition.discipline_off[line] == 0 ? 1 : 0;
                show_discipline_mark(line);
                break;
            case KEY_UP:
                line = (line + DISCIPLINE_COUNT - 1) % DISCIPLINE_COUNT;
                break;
            case KEY_DOWN:
                line = (line + 1) % DISCIPLINE_COUNT;
                break;
            default:
                break;
        }
    }
}

void reset_choosers() {
    current_category = CATEGORY_MINI;
    excluded.clear();
}

}  // namespace mv
