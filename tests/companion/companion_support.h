// A scratch directory for the companion command's files, and the command run on them.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "companion/command.h"
#include "companion/competition_files.h"
#include "competition/competition_state.h"
#include "competition/time_value.h"

namespace mv::test {

// A fresh directory that is removed with everything in it at the end; the current directory
// stays where it is, so the command is given full paths.
class ScratchDirectory {
public:
    ScratchDirectory() {
        char pattern[] = "/tmp/malvetrin-daten-test-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        m_path = made != nullptr ? made : "/tmp";
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

    // The names in the directory, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
            found.push_back(entry.path().filename().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

private:
    std::filesystem::path m_path;
};

// Sets a text field of a record, the rest of it zero.
template <std::size_t N>
void set_field(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    std::memcpy(field, text, std::min(std::strlen(text), N - 1));
}

// A participant whose only result is riding points: without other results his total is those
// points, as typed.
inline Participant rider(const char* name, const char* first_name, char sex, char group, const char* club,
                         int points, int birth_year = 10) {
    Participant p{};
    set_field(p.name, name);
    set_field(p.first_name, first_name);
    set_field(p.club, club);
    p.sex = sex;
    p.birth_year = static_cast<std::int16_t>(birth_year);
    p.group = group;
    p.riding_points = static_cast<std::int16_t>(points);
    return p;
}

// A participant with a result in each discipline, as an evening's results entry leaves them.
struct ResultsEntered {
    Hundredths swim_time = 0;
    int rings = 0, wins = 0, riding = 0;
    Hundredths run_time = 0;
};
inline Participant athlete(const char* name, const char* first_name, char sex, char group, ResultsEntered r) {
    Participant p = rider(name, first_name, sex, group, "", r.riding);
    p.swim_time = r.swim_time;
    p.shooting_rings = static_cast<std::int16_t>(r.rings);
    p.fencing_wins = static_cast<std::int16_t>(r.wins);
    p.run_time = r.run_time;
    return p;
}

// A fresh competition (built-in rating basis) holding participants.
inline Competition competition_of(const std::vector<Participant>& participants) {
    Competition c;
    start_new_competition(c);
    c.participant_count = static_cast<std::int16_t>(participants.size());
    EXPECT_EQ(grow_participant_table(c), 0);
    std::copy(participants.begin(), participants.end(), c.participants.begin());
    return c;
}

// The evening's slips: 909 rings in Jugend B männl. (90 and 95 typed behind each other), a run of
// 19:06:04 in Senioren männl., 99 fencing wins, a participant without a category and a name
// twice in a category; with them participants whose results are plausible.
inline std::vector<Participant> evening_with_slips() {
    return {
        athlete("Adler", "Tom", 'M', 'B', {15000, 909, 3, 1000, 40000}),
        athlete("Brandt", "Eli", 'M', 'B', {15500, 160, 2, 1050, 41000}),
        athlete("Cramer", "Nils", 'M', 'B', {14900, 170, 99, 990, 39000}),
        athlete("Dietz", "Leo", 'M', 'S', {23000, 170, 1, 1000, 6876400}),
        athlete("Ebert", "Jan", 'M', 'S', {23500, 168, 1, 1000, 86000}),
        athlete("Engel", "Noah", 'M', 'J', {23500, 168, 1, 1000, 63000}),
        athlete("Engel", "Noah", 'M', 'J', {23600, 169, 0, 1000, 64000}),
        athlete("Fuchs", "Emil", 'M', ' ', {23600, 0, 0, 0, 0}),
        athlete("Gerber", "Anna", 'W', 'A', {17400, 172, 0, 1100, 46000}),
    };
}

// Makes participants the table of the global competition and saves it as the data file path.
inline void save_with_participants(const std::vector<Participant>& participants, const std::string& path) {
    competition.participant_count = static_cast<std::int16_t>(participants.size());
    ASSERT_EQ(grow_participant_table(), 0);
    std::copy(participants.begin(), participants.end(), competition.participants.begin());
    std::string error;
    ASSERT_EQ(save_competition(competition, path, error), 0) << error;
}

inline std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void put_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A file of tests/companion/files.
inline std::string fixture_path(const std::string& name) {
    return std::string(MV_COMPANION_TEST_FILES) + "/" + name;
}

// The body rows of every table of an HTML page, each as the texts of its cells: tags become
// blanks, runs of blanks one, entities stay as written.
inline std::vector<std::vector<std::string>> table_rows(const std::string& page) {
    std::vector<std::vector<std::string>> rows;
    for (std::size_t body = page.find("<tbody>"); body != std::string::npos;
         body = page.find("<tbody>", body + 1)) {
        const std::size_t end = page.find("</tbody>", body);
        for (std::size_t row = page.find("<tr>", body); row < end; row = page.find("<tr>", row + 1)) {
            const std::size_t row_end = page.find("</tr>", row);
            std::vector<std::string> cells;
            for (std::size_t cell = page.find("<td", row); cell < row_end;
                 cell = page.find("<td", cell + 1)) {
                const std::size_t open_end = page.find('>', cell) + 1;
                const std::string inner = page.substr(open_end, page.find("</td>", cell) - open_end);
                std::string text;
                bool tag = false;
                for (char c : inner) {
                    if (c == '<') tag = true;
                    const char shown = tag ? ' ' : c;
                    if (shown != ' ' || (!text.empty() && text.back() != ' ')) text += shown;
                    if (c == '>') tag = false;
                }
                while (!text.empty() && text.back() == ' ') text.pop_back();
                cells.push_back(text);
            }
            rows.push_back(cells);
        }
    }
    return rows;
}

inline int run_command(const std::vector<std::string>& arguments, CommandOutput& output) {
    output = CommandOutput{};
    return run_companion(arguments, output);
}

}  // namespace mv::test
