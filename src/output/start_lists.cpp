#include "output/start_lists.h"

#include <cstdint>
#include <cstdio>

#include "competition/competition_state.h"
#include "fields/field_format.h"
#include "output/choosers.h"
#include "output/empty_list.h"
#include "output/output_channel.h"
#include "platform/code_page.h"
#include "scoring/points.h"
#include "screen/heading.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

namespace mv {

namespace {

// The group size used when none (0 or less) is set.
constexpr int DEFAULT_GROUP_SIZE = 6;
// What swimming and shooting store for a group size below 1.
constexpr std::int16_t CORRECTED_GROUP_SIZE = 8;
// Sign position and two digits.
constexpr int GROUP_SIZE_WIDTH = 3;

// The heading of the group being written. One buffer for all groups: the channel repeats it
// as page header, so a new page always shows the current group.
char group_heading[160];

// What tells the three start lists apart.
struct StartList {
    const char* chooser_title;
    const char* question_heading;
    const char* output_heading;
    const char* question;
    std::int16_t* group_size;
    bool corrected_below_one;  // a size below 1 is stored as 8
    const char* person_word;
    const char* result_word;
};

int start_list_action(const StartList& list) {
    const int chosen = choose_category(list.chooser_title);
    if (chosen < 0) return -1;
    const auto category = static_cast<Category>(chosen);
    show_heading(list.question_heading);
    if (competition.category_counts[category] <= 0) return report_nobody(NOBODY_NOTICE_LOW);
    write_text(list.question);
    // The ending key is not looked at: Esc keeps the size typed and the list follows.
    edit_field('i', GROUP_SIZE_WIDTH, list.group_size);
    if (list.corrected_below_one && *list.group_size < 1) *list.group_size = CORRECTED_GROUP_SIZE;
    show_heading(list.output_heading);
    if (open_output() != 0) return -1;
    write_start_list(category, *list.group_size, list.person_word, list.result_word);
    return close_output();
}

}  // namespace

int swimming_list_action() {
    return start_list_action({"Schwimmliste", "\n     Schwimmliste ", "\n     Schwimmliste \n\n\n\n",
                              "\n\nAnzahl der Bahnen : ", &competition.swim_lanes, true, "Schwimmer",
                              "Zeit"});
}

int shooting_list_action() {
    return start_list_action({"Schießliste"_cp, "\n    Schießliste "_cp, "\n    Schießliste \n\n\n\n"_cp,
                              "\n\nAnzahl der Stände : "_cp, &competition.shooting_stands, true,
                              "Schützen"_cp, "Ringe"});
}

int running_list_action() {
    return start_list_action({"Laufliste", "\n    Laufliste ", "\n    Laufliste \n\n\n\n",
                              "\n\nAnzahl der Läufer je Start : "_cp, &competition.runners_per_start, false,
                              "Läufer"_cp, "Zeit"});
}

void write_start_list(Category category, int group_size, const char* person_word, const char* result_word) {
    if (group_size <= 0) group_size = DEFAULT_GROUP_SIZE;
    const char* label = category_labels[category];
    output_format(" %slisten f\x81r %s\n", person_word, label);
    output_text("===================================\n");
    int group = 0;
    int position = 0;
    const int count = table_count();
    for (int i = 0; i < count; ++i) {
        const Participant& p = participant(i);
        if (category_of(p) != category) continue;
        if (position == 0) {
            ++group;
            std::snprintf(group_heading, sizeof group_heading,
                          "\n%2d. %sliste f\x81r %s\nNr  Name       Vorname         Punkte(z.Zt.)    %s\n",
                          group, person_word, label, result_word);
            set_page_header(group_heading);
            keep_lines(group_size + 2);
        }
        output_format("%2d %-13s %-13s   %5d         ........\n", position + 1, p.name, p.first_name,
                      total_points(competition, p));
        position = position < group_size - 1 ? position + 1 : 0;
    }
}

}  // namespace mv
