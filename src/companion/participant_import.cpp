/*
 * Turns a table of text cells into participants, with errors and warnings tied to the lines of the
 * list. The header row is read first and gives each known column its index; every later row that
 * is not empty is then read through these indexes. Functions for single cells turn text into
 * stored values and use 0 for an empty cell and -1 for one they cannot read, while names and the
 * club go through a conversion to code page 437. Errors do not stop the reading of rows, so one
 * pass reports them together, and a result with errors can still hold half-filled participants.
 */
#include "companion/participant_import.h"

#include <array>
#include <cstring>
#include <set>
#include <string>

#include "companion/text_forms.h"
#include "competition/competition_state.h"
#include "competition/time_value.h"
#include "platform/code_page.h"
#include "scoring/ordering.h"

namespace mv {

namespace {

// The most characters of a cell that a message quotes.
constexpr std::size_t MOST_QUOTED_CHARACTERS = 40;

// Lower case, without blanks, '-', '_' and '.', with ä ö ü ß and ae oe ue all as a o u ss: the
// form in which headers and the words for the sexes are compared.
std::string folded(std::string_view text) {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t ch = 0;
        if (!next_code_point(text, pos, ch)) {
            // A byte that is not UTF-8 is dropped; the step keeps the loop from standing still on
            // it.
            ++pos;
            continue;
        }
        if (ch >= 'A' && ch <= 'Z') ch = ch - 'A' + 'a';
        switch (ch) {
            case ' ':
            case '-':
            case '_':
            case '.':
            case 0xA0:
                continue;
            case U'ä':
            case U'Ä':
                out += 'a';
                continue;
            case U'ö':
            case U'Ö':
                out += 'o';
                continue;
            case U'ü':
            case U'Ü':
                out += 'u';
                continue;
            case U'ß':
                out += "ss";
                continue;
            default:
                break;
        }
        // An 'e' behind a, o or u is dropped, so "Männlich" and "Maennlich" both become
        // "mannlich". This also hits words without an umlaut: "steuer" becomes "steur".
        if ((ch == 'e') && !out.empty() && (out.back() == 'a' || out.back() == 'o' || out.back() == 'u')) {
            continue;
        }
        append_utf8(ch, out);
    }
    return out;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool all_digits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The words of the header row's cells, with their column.
struct HeaderWord {
    const char* word;
    ImportColumn column;
};
// The words must stand here in the form folded gives, or they can never match. Two words may lead
// to the same column.
constexpr HeaderWord header_words[] = {
    {"name", ImportColumn::name},           {"nachname", ImportColumn::name},
    {"vorname", ImportColumn::first_name},  {"geschlecht", ImportColumn::sex},
    {"jahrgang", ImportColumn::birth_year}, {"jg", ImportColumn::birth_year},
    {"gruppe", ImportColumn::group},        {"laufbestzeit", ImportColumn::best_run_time},
    {"verein", ImportColumn::club},
};

// The columns other than unknown must have the values 0 to 6, in the order of column_names,
// because slot uses the value as an index. unknown must never be passed to slot for a lookup.
constexpr std::size_t COLUMN_COUNT = 7;
constexpr std::size_t slot(ImportColumn column) { return static_cast<std::size_t>(column); }
constexpr std::array<const char*, COLUMN_COUNT> column_names = {
    "Name", "Vorname", "Geschlecht", "Jahrgang", "Gruppe", "Laufbestzeit", "Verein",
};

// A cell in a message: at most its first MOST_QUOTED_CHARACTERS characters, so that a cell of
// megabytes still makes a message of one line.
std::string quoted(std::string_view text) {
    std::size_t end = 0;
    for (std::size_t count = 0; end < text.size() && count < MOST_QUOTED_CHARACTERS; ++count) {
        char32_t ch = 0;
        // A byte that cannot be decoded counts as one character.
        if (!next_code_point(text, end, ch)) ++end;
    }
    if (end >= text.size()) return "„" + printable(text) + "“";
    return "„" + printable(text.substr(0, end)) + "…“";
}

std::string separator_name(char separator) {
    if (separator == '\t') return "ein Tabulator";
    return std::string("ein „") + separator + "“";
}

// A record's field, or empty when the row is shorter.
std::string_view field_of(const CsvRecord& record, int index) {
    // Index -1 stands for a column the header does not have, so a missing column reads like an
    // empty cell. The view points into record and must not outlive it.
    if (index < 0 || static_cast<std::size_t>(index) >= record.fields.size()) return {};
    return trimmed(record.fields[static_cast<std::size_t>(index)]);
}

// A row of nothing but separators and blanks counts as empty too, and the import passes over it
// without a message.
bool is_empty_row(const CsvRecord& record) {
    for (const std::string& field : record.fields) {
        if (!trimmed(field).empty()) return false;
    }
    return true;
}

// The key under which two participants count as the same person.
std::string person_key(const Participant& p) {
    char name[sizeof p.name];
    char first_name[sizeof p.first_name];
    normalise_name(name, p.name, 13);
    normalise_name(first_name, p.first_name, 13);
    // The line break keeps the two parts apart: without it "AB" with "C" and "A" with "BC" could
    // give one key. Year and club do not count.
    return std::string(name) + '\n' + first_name;
}

// Reads one row into participant; its problems go to result.
void read_row(const CsvRecord& record, const std::array<int, COLUMN_COUNT>& columns, std::size_t header_width,
              char separator, Participant& participant, ImportResult& result) {
    // Each problem is added and the reading goes on, so one row can give several errors. The
    // caller sees a bad row only by the grown number of errors.
    auto error = [&](std::string text) { result.errors.push_back({record.line, std::move(text)}); };
    auto cell = [&](ImportColumn column) { return field_of(record, columns[slot(column)]); };

    struct TextColumn {
        ImportColumn column;
        char* field;
        std::size_t width;
    };
    // text_of_cell writes one byte more than the width given here, so each field needs room for
    // width + 1 bytes.
    const TextColumn texts[] = {
        {ImportColumn::name, participant.name, 13},
        {ImportColumn::first_name, participant.first_name, 13},
        {ImportColumn::club, participant.club, 12},
    };
    for (const TextColumn& text : texts) {
        const std::string problem = text_of_cell(cell(text.column), text.field, text.width);
        if (!problem.empty()) error(std::string(column_names[slot(text.column)]) + ": " + problem);
    }
    // This asks the cell, not the converted field: a name refused for its length or a character is
    // not reported as missing as well.
    if (cell(ImportColumn::name).empty()) error("Name fehlt");

    // An empty cell gives 0, which is stored as "not given" and is no error here; only a negative
    // result is. The group, year and time below follow the same pattern.
    const int sex = sex_of_cell(cell(ImportColumn::sex));
    if (sex < 0) {
        error("unbekanntes Geschlecht " + quoted(cell(ImportColumn::sex)) +
              " (m, w, männlich oder weiblich)");
    } else {
        participant.sex = static_cast<char>(sex);
    }
    const int group = group_of_cell(cell(ImportColumn::group));
    if (group < 0) {
        error("unbekannte Gruppe " + quoted(cell(ImportColumn::group)) + " (m, C, B, A, J oder S)");
    } else {
        participant.group = static_cast<char>(group);
    }
    const int year = birth_year_of_cell(cell(ImportColumn::birth_year));
    if (year < 0) {
        error("ungültiger Jahrgang " + quoted(cell(ImportColumn::birth_year)) +
              " (zum Beispiel 85 oder 1985)");
    } else {
        participant.birth_year = static_cast<std::int16_t>(year);
    }
    const std::int32_t best = best_run_time_of_cell(cell(ImportColumn::best_run_time));
    if (best < 0) {
        error("ungültige Laufbestzeit " + quoted(cell(ImportColumn::best_run_time)) +
              " (Min:Sek,Hundertstel, zum Beispiel 4:35,2)");
    } else {
        participant.best_run_time = best;
    }

    // Data beyond the header's columns is a shifted row, most often a separator inside a
    // field without quotes: taking it would put values into the wrong columns.
    for (std::size_t i = header_width; i < record.fields.size(); ++i) {
        // Empty extra fields, as from separators at the end of a row, are accepted. With three
        // header columns, a fourth field holding "x" is an error, reported once per row.
        if (!trimmed(record.fields[i]).empty()) {
            error("mehr Felder als Spalten in der Kopfzeile (" + separator_name(separator) +
                  " in einem Feld ohne Anführungszeichen?)");
            break;
        }
    }
}

}  // namespace

ImportColumn column_of_header(std::string_view header) {
    // "Jg." folds to "jg" and "Nach-Name" to "nachname", so both are recognised.
    const std::string word = folded(trimmed(header));
    for (const HeaderWord& known : header_words) {
        if (word == known.word) return known.column;
    }
    return ImportColumn::unknown;
}

// Returns 'M' or 'W', 0 for an empty cell and -1 for an unknown word. The dot goes in folding, so
// "männl." arrives as "mannl".
int sex_of_cell(std::string_view cell) {
    const std::string word = folded(trimmed(cell));
    if (word.empty()) return 0;
    if (word == "m" || word == "mannlich" || word == "mannl") return 'M';
    if (word == "w" || word == "weiblich" || word == "weibl") return 'W';
    return -1;
}

int group_of_cell(std::string_view cell) {
    cell = trimmed(cell);
    if (cell.empty()) return 0;
    if (cell.size() != 1) return -1;
    // As the group field maps a typed letter: either case, stored as the category table has it.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (char stored : std::string_view("mCBAJS")) {
        // Returns the stored letter, not the typed one: "b" gives 'B', and "M" gives 'm'.
        if (lower(cell.front()) == lower(stored)) return stored;
    }
    return -1;
}

int birth_year_of_cell(std::string_view cell) {
    cell = trimmed(cell);
    if (cell.empty()) return 0;
    if (!all_digits(cell)) return -1;
    // The length is checked before each conversion, so std::stoi sees at most four digits and
    // cannot overflow.
    if (cell.size() <= 2) return std::stoi(std::string(cell));
    if (cell.size() == 4) {
        const int year = std::stoi(std::string(cell));
        // Only the last two digits are kept: 1985 gives 85, as the cell "85" does. Three digits,
        // or a year outside 1900 to 2099, are refused.
        if (year >= 1900 && year <= 2099) return year % 100;
    }
    return -1;
}

std::int32_t best_run_time_of_cell(std::string_view cell) {
    cell = trimmed(cell);
    if (cell.empty()) return 0;
    constexpr std::size_t FIELD_WIDTH = 11;
    if (cell.size() > FIELD_WIDTH) return -1;
    std::string text(cell);
    for (char& c : text) {
        // A '-' is taken as the colon, so "4-35,2" is read as "4:35,2".
        if (c == '-') c = ':';
    }
    const std::size_t decimal = text.find_first_of(",.");
    // At most two decimals are allowed: "4:35,2" has 6 - 4 - 1 = 1 and passes, "4:35,234" has 8 -
    // 4 - 1 = 3 and is refused.
    if (decimal != std::string::npos && text.size() - decimal - 1 > 2) return -1;
    const Hundredths time = parse_time(text.c_str());
    return time < 0 ? -1 : time;
}

std::string text_of_cell(std::string_view cell, char* field, std::size_t width) {
    // Clearing width + 1 bytes first ends even a full field with a zero, and leaves the field
    // empty when one of the checks below returns a problem.
    std::memset(field, 0, width + 1);
    std::string text;
    std::size_t pos = 0;
    while (pos < cell.size()) {
        const std::size_t start = pos;
        char32_t ch = 0;
        if (!next_code_point(cell, pos, ch)) {
            ++pos;
            // The broken byte becomes the replacement character, which code page 437 does not
            // contain, instead of being dropped in silence.
            ch = 0xFFFD;
        }
        // A line break or tab inside a cell, or a no-break space, is a blank on the screen.
        if (ch == '\n' || ch == '\t' || ch == 0xA0) ch = ' ';
        // This must follow the replacement of line breaks and tabs above, or those would be
        // refused here. A carriage return is not replaced and is refused.
        if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) return "ein Steuerzeichen ist kein Text";
        // Codes below 32 are glyphs (a heart is 3) that would be control bytes in the file.
        const int code = cp437_from_unicode(ch);
        if (code < 0x20) {
            return "das Zeichen " + quoted(cell.substr(start, pos - start)) +
                   " gibt es im Zeichensatz des Programms (Codepage 437) nicht";
        }
        text += static_cast<char>(static_cast<unsigned char>(code));
    }
    // Trimmed again, because line breaks and no-break spaces at the edges have only now become
    // blanks.
    std::size_t begin = 0, end = text.size();
    while (begin < end && text[begin] == ' ') ++begin;
    while (end > begin && text[end - 1] == ' ') --end;
    // The text holds one byte per character here, so "Müller" counts 6 although it has 7 bytes in
    // UTF-8.
    const std::size_t length = end - begin;
    if (length > width) {
        return quoted(cell) + " ist länger als " + std::to_string(width) + " Zeichen (" +
               std::to_string(length) + ")";
    }
    std::memcpy(field, text.data() + begin, length);
    return {};
}

ImportResult import_participants(const CsvTable& table, const Participant* existing, int existing_count) {
    ImportResult result;
    if (table.records.empty()) {
        result.errors.push_back({0, "die Liste ist leer"});
        return result;
    }

    const CsvRecord& header = table.records.front();
    std::array<int, COLUMN_COUNT> columns;
    // -1 marks a column not yet seen, which the check for double columns and field_of both rely
    // on.
    columns.fill(-1);
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        const std::string_view cell = trimmed(header.fields[i]);
        if (cell.empty()) continue;
        const ImportColumn column = column_of_header(cell);
        if (column == ImportColumn::unknown) {
            // The cells of such a column are never read, but it still counts towards the header's
            // width, so its data is not taken for extra fields.
            result.warnings.push_back(
                {header.line, "unbekannte Spalte " + quoted(cell) + " wird nicht übernommen"});
            continue;
        }
        int& index = columns[slot(column)];
        // "Name" and "Nachname" lead to the same column, so a header with both ends here too. The
        // later index is kept and the rows are still checked.
        if (index >= 0) {
            result.errors.push_back({header.line, "die Spalte " + std::string(column_names[slot(column)]) +
                                                      " steht zweimal in der Kopfzeile"});
        }
        index = static_cast<int>(i);
    }
    if (columns[slot(ImportColumn::name)] < 0) {
        result.errors.push_back({header.line, "die Kopfzeile hat keine Spalte Name (oder Nachname)"});
        // Reading on would only add "Name fehlt" for every row.
        return result;
    }

    std::set<std::string> known;
    // Starting with the participants already in the competition lets one set find repeats of them
    // as well as repeats within the list.
    for (int i = 0; i < existing_count; ++i) known.insert(person_key(existing[i]));

    bool too_many_reported = false;
    for (std::size_t r = 1; r < table.records.size(); ++r) {
        const CsvRecord& record = table.records[r];
        if (is_empty_row(record)) continue;
        Participant participant{};
        const std::size_t errors_before = result.errors.size();
        read_row(record, columns, header.fields.size(), table.separator, participant, result);
        // The place this row would take, counting rows with errors. With 198 existing and two rows
        // read, the third gives 198 + 2 + 1 = 201, over the 200 the message names.
        const int total = existing_count + static_cast<int>(result.participants.size()) + 1;
        if (total > MAX_PARTICIPANTS && !too_many_reported) {
            result.errors.push_back({record.line, "mehr als 200 Teilnehmer (" +
                                                      std::to_string(existing_count) +
                                                      " stehen schon im Wettkampf)"});
            too_many_reported = true;
        }
        // The count also grows when this row goes over the limit. Such a row gets no warnings and
        // its name is not entered in known.
        if (result.errors.size() != errors_before) {
            result.participants.push_back(participant);  // counted all the same
            continue;
        }
        const bool mini = participant.group == 'm';
        // A row gets at most one of these two warnings. Group 'm' gets none for a missing sex.
        if (participant.group == 0) {
            result.warnings.push_back({record.line, "keine Gruppe: erscheint in keiner Ergebnisliste"});
        } else if (participant.sex == 0 && !mini) {
            result.warnings.push_back({record.line, "kein Geschlecht: zählt als männlich"});
        }
        // insert reports false when the key was already there. A repeat is only a warning, and the
        // participant is taken all the same.
        if (!known.insert(person_key(participant)).second) {
            result.warnings.push_back(
                {record.line, utf8_of_field(participant.name) + " " + utf8_of_field(participant.first_name) +
                                  " steht schon im Wettkampf oder weiter oben in der Liste"});
        }
        result.participants.push_back(participant);
    }
    // Reached with a header alone or with only empty rows below it. With other errors present,
    // this message would add nothing.
    if (result.participants.empty() && result.errors.empty()) {
        result.errors.push_back({0, "die Liste enthält keine Teilnehmer"});
    }
    return result;
}

}  // namespace mv
