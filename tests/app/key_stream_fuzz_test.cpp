// Long random streams of keys through the whole program on the headless backend: every menu,
// screen, list and the viewer, with the program ended, hung up and started again along the way,
// in a directory of sound, damaged, hostile and write-protected data files. After every key the
// state must still be sound:
// - the participant count within its limits and the table's capacity, no Mini left out of its
//   category once a result list is over;
// - a load takes every field of the file (decoded and compared field by field with the
//   competition in memory, the records behind the count untouched, the data file name the one
//   typed); a refused load changes nothing but the name;
// - a save writes every field of the competition, keeps the previous bytes as the backup, never
//   replaces a write-protected file, and no file the stream saved or found vanishes or changes
//   but by a save of its own;
// - the journal, when there is one, holds the competition as it stood at its last write, which
//   the key wait brings up to date before every key;
// - after a hang-up the rescue file holds the competition;
// - a window made too small for a few keys shows the notice in place of the screen, its keys
//   wait behind it (the competition and the screen unchanged until it grows), and once it is
//   large again the terminal shows exactly the screen, the first key that waited acts and the
//   others arrive as keys typed ahead. Every frame's bytes go through a model of the terminal,
//   which must show the screen exactly whenever the window is large enough.
//
// The test command runs it for a few seconds; a long run by hand:
//   MALVETRIN_KEY_FUZZ_SECONDS=600 build-sanitize/tests/app_tests --gtest_filter='KeyStream*'
// MALVETRIN_KEY_FUZZ_SEED=N starts at seed N (parallel runs take different bases), and with
// MALVETRIN_KEY_FUZZ_SECONDS=0 it runs seed N alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "competition/competition_state.h"
#include "competition/defaults.h"
#include "competition/packed_int.h"
#include "datafile/data_file.h"
#include "datafile/journal_trailer.h"
#include "datafile/rescue_file.h"
#include "filemenu/journal_keeping.h"
#include "screen/headless.h"
#include "screen/keyboard.h"
#include "support/participants.h"
#include "support/program_state.h"
#include "support/temp_directory.h"
#include "support/terminal_model.h"

namespace mv {
namespace {

using Bytes = std::vector<unsigned char>;
using Clock = std::chrono::steady_clock;

constexpr int KEYS_PER_SEED = 3000;
constexpr double DEFAULT_SECONDS = 4.0;
constexpr double HANG_UP_CHANCE = 0.002;
constexpr double RESIZE_CHANCE = 0.01;
// The most keys typed while the window is too small.
constexpr int MOST_KEYS_BEHIND_THE_NOTICE = 4;

const KeyCode NAVIGATION_KEYS[] = {KEY_UP,   KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_TAB,      KEY_PGUP,
                                   KEY_PGDN, KEY_HOME, KEY_END,  KEY_SPACE, KEY_BACKSPACE};
const KeyCode RARE_KEYS[] = {KEY_F1,  KEY_F2,     KEY_F5, KEY_F10, KEY_F12, KEY_INS,
                             KEY_DEL, KEY_CTRL_G, 1,      4,       26,      31};
const KeyCode UMLAUTS[] = {0x84, 0x94, 0x81, 0x8E, 0x99, 0x9A, 0xE1};
// The names typed at the name prompts: the fixtures, what the program itself writes, and new ones.
const char* const TYPED_NAMES[] = {"wett.dat",   "voll.dat",    "kaputt.dat",  "fremd.dat", "alt.dat",
                                   "riesig.dat", "minus.dat",   "nan.dat",     "offen.dat", "schutz.dat",
                                   "neu.dat",    "journal.jnl", "rettung.dat", "wett.bak"};

const char* const REFUSED_NAMES[] = {"kaputt.dat", "fremd.dat", "riesig.dat", "nan.dat", "fehlt.dat"};

// The competitions the key streams find in their directory: a small one with every category
// and Mini girls and boys, a full one of 200, a damaged and a hostile one of every kind, a file
// of another program, and a write-protected one.
void write_fixtures() {
    Competition c;
    std::strcpy(c.title, "Kreismeisterschaft");
    std::strcpy(c.date, "07.03.94");
    std::strcpy(c.riding_jump_labels[0], "Okx");
    std::strcpy(c.riding_jump_labels[8], "Wa");
    const char groups[] = "mmmCCBBAAJJSS";
    for (int i = 0; i < 13; ++i) {
        Participant p = test::make_participant(groups[i], i % 2 == 0 ? 'W' : 'M');
        p.name[0] = static_cast<char>('A' + i);
        p.swim_time = 9000 + 37 * i;
        p.run_time = 24000 + 101 * i;
        p.shooting_rings = static_cast<std::int16_t>(150 + i);
        p.fencing_wins = static_cast<std::int16_t>(i % 5);
        p.riding_points = static_cast<std::int16_t>(900 + i);
        p.reserved_tail[1] = static_cast<std::int16_t>(i);
        c.participants.push_back(p);
    }
    c.participant_count = 13;
    c.capacity = 13;
    const Bytes small = encode_data_file(c);
    write_file_bytes("wett.dat", small);
    write_file_bytes("kaputt.dat", Bytes(small.begin(), small.end() - 40));
    write_file_bytes("fremd.dat", {'N', 'i', 'c', 'h', 't', 's', '\n'});

    // Version 1.0: 84-byte records and no fencing settings.
    Bytes old(small.begin(), small.begin() + static_cast<std::ptrdiff_t>(DATA_FILE_RECORDS_OFFSET));
    const double version = 1.0;
    std::memcpy(old.data() + 20, &version, sizeof version);
    for (int i = 0; i < 13; ++i) {
        const auto* record =
            small.data() + DATA_FILE_RECORDS_OFFSET + PARTICIPANT_SIZE * static_cast<std::size_t>(i);
        old.insert(old.end(), record, record + OLD_PARTICIPANT_SIZE);
    }
    const auto tail =
        small.begin() + static_cast<std::ptrdiff_t>(DATA_FILE_RECORDS_OFFSET + PARTICIPANT_SIZE * 13);
    old.insert(old.end(), tail, tail + 220);
    write_file_bytes("alt.dat", old);

    Bytes hostile = small;
    store_int16(hostile.data() + 28, 30000);  // far more records than the file holds
    write_file_bytes("riesig.dat", hostile);
    hostile = small;
    store_int16(hostile.data() + 28, -13);  // a negative count, taken as positive
    write_file_bytes("minus.dat", hostile);
    hostile = small;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::memcpy(hostile.data() + 20, &nan, sizeof nan);
    write_file_bytes("nan.dat", hostile);
    hostile = small;
    // Texts without their zero bytes, all the way.
    std::memset(hostile.data() + 30, 0xDB, 75);
    std::memset(hostile.data() + DATA_FILE_RECORDS_OFFSET, 0xB0, PARTICIPANT_SIZE * 13);
    write_file_bytes("offen.dat", hostile);
    write_file_bytes("schutz.dat", small);
    ::chmod("schutz.dat", 0444);

    c.participants.resize(MAX_PARTICIPANTS, c.participants[3]);
    c.participant_count = MAX_PARTICIPANTS;
    c.capacity = MAX_PARTICIPANTS;
    write_file_bytes("voll.dat", encode_data_file(c));
}

// A print command that takes the list and prints nothing, first on PATH, and a shell that
// ends at once, so that no key stream reaches a printer or waits for a shell.
void install_stand_ins(const std::filesystem::path& bin) {
    std::filesystem::create_directories(bin);
    const std::string lp = (bin / "lp").string();
    std::ofstream(lp) << "#!/bin/sh\ncat > /dev/null\n";
    ::chmod(lp.c_str(), 0755);
    setenv("SHELL", "/bin/true", 1);
}

std::optional<Bytes> bytes_of(const std::string& name) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(name, error)) return std::nullopt;
    return read_file_bytes(name);
}

bool screen_shows(const HeadlessBackend& screen, const char* text) {
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        if (screen.row_text(row).find(text) != std::string::npos) return true;
    }
    return false;
}

// The name prompt of a load or save waits, its field under its line (a message after it, as of
// a load that failed, leaves the line on the screen but waits elsewhere).
bool waits_for_a_file_name(const HeadlessBackend& screen) {
    int row = 0;
    int col = 0;
    get_cursor(row, col);
    return row > 0 && screen.row_text(row - 1).find("Bitte den Dateinamen eingeben :") != std::string::npos;
}

// Thrown from the key stream where the terminal would hang up; the next start follows.
struct HungUp {};

bool same_screen(const Screen& a, const Screen& b) {
    if (a.cursor_row != b.cursor_row || a.cursor_col != b.cursor_col) return false;
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int col = 0; col < SCREEN_COLS; ++col) {
            if (!(a.cells[row][col] == b.cells[row][col])) return false;
        }
    }
    return true;
}

// A window too small for a few keys, from its shrinking until the keys that waited are taken:
// the competition and the screen as they were, and the backend's counts of held bytes then.
struct PendingResize {
    bool under_way = false;
    bool notice_shown = false;
    bool grown = false;
    Competition competition;
    Screen screen;
    std::size_t first_key_bytes = 0;
    std::size_t held = 0;
    std::size_t read = 0;
    std::size_t dropped = 0;
};

// The differences between two competitions, by field.
class Differences {
public:
    template <typename T>
    void field(const char* what, const T& expected, const T& actual) {
        if (std::memcmp(&expected, &actual, sizeof expected) != 0) m_fields.push_back(what);
    }
    void bytes(const std::string& what, const void* expected, const void* actual, std::size_t size) {
        if (size > 0 && std::memcmp(expected, actual, size) != 0) m_fields.push_back(what);
    }
    void note(const std::string& what) { m_fields.push_back(what); }
    std::string text() const {
        std::string all;
        for (const std::string& f : m_fields) all += (all.empty() ? "" : ", ") + f;
        return all;
    }
    bool empty() const { return m_fields.empty(); }

private:
    std::vector<std::string> m_fields;
};

// The settings after the records as the content and the competition hold them; without the
// fencing arrays or page sizes in the content, the competition keeps those of before.
void compare_settings(Differences& d, const DataFileContent& content, const Competition& c,
                      const Competition& before) {
    const RatingBasis& file = content.rating_basis;
    const RatingBasis& held = c.rating_basis;
    d.field("run_reference", file.run_reference, held.run_reference);
    d.field("run_points_per_second", file.run_points_per_second, held.run_points_per_second);
    d.field("swim_reference", file.swim_reference, held.swim_reference);
    d.field("swim_points_per_half_second", file.swim_points_per_half_second,
            held.swim_points_per_half_second);
    d.field("shooting_reference_rings", file.shooting_reference_rings, held.shooting_reference_rings);
    d.field("shooting_points_per_ring", file.shooting_points_per_ring, held.shooting_points_per_ring);
    const RatingBasis& fencing = content.has_fencing ? file : before.rating_basis;
    d.field("bouts_per_pairing", fencing.bouts_per_pairing, held.bouts_per_pairing);
    d.field("fencers", fencing.fencers, held.fencers);
    d.field("fencing_base_number", fencing.fencing_base_number, held.fencing_base_number);
    d.field("runners_per_start", content.runners_per_start, c.runners_per_start);
    d.field("swim_lanes", content.swim_lanes, c.swim_lanes);
    d.field("shooting_stands", content.shooting_stands, c.shooting_stands);
    d.field("riding_jump_count", content.riding_jump_count, c.riding_jump_count);
    d.field("riding_jump_labels", content.riding_jump_labels, c.riding_jump_labels);
    d.field("fencing_columns_per_page",
            content.has_page_sizes ? content.fencing_columns_per_page : before.fencing_columns_per_page,
            c.fencing_columns_per_page);
    d.field("fencing_rows_per_page",
            content.has_page_sizes ? content.fencing_rows_per_page : before.fencing_rows_per_page,
            c.fencing_rows_per_page);
}

// A file's decoded content against the competition in memory, field by field; before is the
// competition as it was when the file was taken over (for what the file does not carry).
Differences compare_content(const DataFileContent& content, const Competition& c, const Competition& before) {
    Differences d;
    d.field("title", content.header.title, c.title);
    d.field("date", content.header.date, c.date);
    d.field("header_reserved", content.header_reserved, c.header_reserved);
    d.field("participant_count", content.participant_count, c.participant_count);
    for (int i = 0; i < content.participant_count && i < c.capacity; ++i) {
        const auto at = static_cast<std::size_t>(i);
        d.bytes("record " + std::to_string(i), content.records.data() + at * content.record_size,
                &c.participants[at], content.record_size);
    }
    compare_settings(d, content, c, before);
    return d;
}

// Everything the competition holds, the records behind the count and the capacity included.
Differences compare_competitions(const Competition& expected, const Competition& actual) {
    Differences d;
    d.field("title", expected.title, actual.title);
    d.field("date", expected.date, actual.date);
    d.field("participant_count", expected.participant_count, actual.participant_count);
    d.field("capacity", expected.capacity, actual.capacity);
    d.field("header_reserved", expected.header_reserved, actual.header_reserved);
    d.field("data_file_name", expected.data_file_name, actual.data_file_name);
    d.field("spool_file_name", expected.spool_file_name, actual.spool_file_name);
    d.field("discipline_off", expected.discipline_off, actual.discipline_off);
    if (expected.participants.size() != actual.participants.size()) {
        d.note("table size");
    } else {
        for (std::size_t i = 0; i < expected.participants.size(); ++i)
            d.field(("record " + std::to_string(i)).c_str(), expected.participants[i],
                    actual.participants[i]);
    }
    DataFileContent as_file;
    as_file.runners_per_start = expected.runners_per_start;
    as_file.swim_lanes = expected.swim_lanes;
    as_file.shooting_stands = expected.shooting_stands;
    as_file.riding_jump_count = expected.riding_jump_count;
    std::memcpy(as_file.riding_jump_labels, expected.riding_jump_labels, sizeof as_file.riding_jump_labels);
    as_file.has_fencing = true;
    as_file.has_page_sizes = true;
    as_file.fencing_columns_per_page = expected.fencing_columns_per_page;
    as_file.fencing_rows_per_page = expected.fencing_rows_per_page;
    as_file.rating_basis = expected.rating_basis;
    compare_settings(d, as_file, actual, expected);
    return d;
}

// A load or save under way: from its screen's first wait for a key until it is seen to end.
// The name is the one the screen ends with; before, the files as they were.
struct PendingFileAction {
    enum Kind { none, load, save } kind = none;
    std::map<std::string, Bytes> files;
    Competition competition;
    bool failed = false;
};

std::map<std::string, Bytes> regular_files() {
    std::map<std::string, Bytes> files;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = read_file_bytes(entry.path().string());
    }
    return files;
}

// One seed's run: the keys it presses, the checks after each, and what went wrong.
class KeyStream {
public:
    explicit KeyStream(unsigned seed) : m_seed(seed), m_random(seed) {}

    std::vector<std::string> run() {
        test::reset_program_state();
        for (const char* name : TYPED_NAMES) {
            if (std::optional<Bytes> bytes = bytes_of(name)) m_files[name] = *bytes;
        }
        HeadlessSession session;
        m_backend = &session.keys();
        session.keys().set_refill([this](HeadlessBackend& keys) { next_keys(keys); });
        session.keys().set_display(
            [this](int rows, int cols, const std::string& bytes) { show(rows, cols, bytes); });
        // Ctrl-C on the notice: the terminal keeps what was typed and ends, as on a hang-up.
        session.keys().set_outside_end([this] {
            m_resize = PendingResize{};
            hang_up();
        });
        while (m_keys < KEYS_PER_SEED && m_faults.empty()) {
            start_journal();
            try {
                run_program();
                finish_journal();  // through E, the program's end at exit
            } catch (const ProgramEnded&) {
                finish_journal();  // through Ctrl-C and "ja"
            } catch (const HungUp&) {
                // The rescue has been written and checked; the next start finds the files.
            } catch (const HeadlessInputExhausted&) {
                break;
            }
            stop_journal();
            reset_keyboard();
            competition = Competition{};
            m_pending = PendingFileAction{};
            m_resize = PendingResize{};
        }
        stop_journal();
        session.keys().set_refill(nullptr);
        session.keys().set_display(nullptr);
        session.keys().set_outside_end(nullptr);
        m_backend = nullptr;
        return m_faults;
    }

private:
    void fault(const std::string& what) {
        m_faults.push_back("seed " + std::to_string(m_seed) + ", key " + std::to_string(m_keys) + ": " +
                           what);
    }

    void check(const HeadlessBackend& screen) {
        const Competition& c = competition;
        if (c.participant_count < 0 || c.participant_count > MAX_PARTICIPANTS)
            fault("participant_count " + std::to_string(c.participant_count));
        if (c.participant_count > c.capacity || static_cast<std::size_t>(c.capacity) != c.participants.size())
            fault("count above the table's capacity");
        bool left_out = false;
        for (int i = 0; i < c.participant_count && i < c.capacity; ++i)
            left_out = left_out || participant(i).group == 'X';
        if (left_out && screen.row_text(1).find("Ergebnisliste") == std::string::npos)
            fault("a Mini still marked X outside the result list");

        check_file_action(screen);
        check_kept_files();
        check_journal();
    }

    // A load ends with its refusal or when its screen is left, a save when its screen is left.
    void check_file_action(const HeadlessBackend& screen) {
        PendingFileAction& p = m_pending;
        const std::string heading = screen.row_text(1);
        const bool loading = heading.find("Laden der Daten") != std::string::npos;
        const bool saving = heading.find("Speichern der Daten") != std::string::npos;
        if (p.kind == PendingFileAction::none) {
            if (loading) p = PendingFileAction{PendingFileAction::load, {}, competition, false};
            if (saving) p = PendingFileAction{PendingFileAction::save, regular_files(), competition, false};
            return;
        }
        if (p.kind == PendingFileAction::load) {
            const bool refused = screen_shows(screen, "Dies ist kein geeignetes Datenformat") ||
                                 screen_shows(screen, "Datei konnte nicht geladen werden") ||
                                 screen_shows(screen, "Nicht genug Speicher");
            if (loading && !refused) return;
            check_load(p);
        } else {
            if (saving) {
                p.failed = p.failed || screen_shows(screen, "Datei konnte nicht angelegt werden") ||
                           screen_shows(screen, "Fehler beim Schreiben") ||
                           screen_shows(screen, "schreibgesch");
                return;
            }
            check_save(p);
        }
        p = PendingFileAction{};
    }

    void check_load(const PendingFileAction& p) {
        const Competition& c = competition;
        const Competition& before = p.competition;
        const std::string name = c.data_file_name;
        // Esc at the name, or nothing loaded: nothing but the name changed.
        Competition unchanged = before;
        std::memcpy(unchanged.data_file_name, c.data_file_name, sizeof unchanged.data_file_name);
        const Differences changed = compare_competitions(unchanged, c);
        if (changed.empty()) return;
        // The file loaded bears the name, or is a journal or a rescue file kept for it.
        std::optional<DataFileContent> loaded;
        Differences d;
        for (const auto& [file_name, bytes] : regular_files()) {
            JournalTrailer trailer;
            std::size_t data_size = 0;
            const TrailerCheck check = check_journal_trailer(bytes.data(), bytes.size(), trailer, data_size);
            if (file_name != name && !(check == TrailerCheck::ok && trailer.kept_for == name)) continue;
            DataFileContent content;
            if (decode_data_file(bytes.data(), data_size, content) != DecodeResult::ok) continue;
            d = compare_content(content, c, before);
            loaded = content;
            if (d.empty()) break;
        }
        if (!loaded) {
            fault("a refused load of " + name + " changed " + changed.text());
            return;
        }
        if (!d.empty()) fault("loaded " + name + " differs in " + d.text());
        const DataFileContent& content = *loaded;
        // Behind the count the table keeps its records; grown, it is zero; a record of an old
        // file keeps the tail it had.
        const Participant zero{};
        for (int i = 0; i < c.capacity; ++i) {
            const auto at = static_cast<std::size_t>(i);
            const Participant& had = at < before.participants.size() ? before.participants[at] : zero;
            const std::size_t from = i < content.participant_count ? content.record_size : 0;
            if (from < PARTICIPANT_SIZE &&
                std::memcmp(reinterpret_cast<const unsigned char*>(&had) + from,
                            reinterpret_cast<const unsigned char*>(&c.participants[at]) + from,
                            PARTICIPANT_SIZE - from) != 0) {
                fault("a load of " + name + " changed record " + std::to_string(i) + " behind the count");
                break;
            }
        }
    }

    void check_save(const PendingFileAction& p) {
        const std::string name = competition.data_file_name;
        const auto found = p.files.find(name);
        const std::optional<Bytes> before =
            found != p.files.end() ? std::optional<Bytes>(found->second) : std::nullopt;
        const std::optional<Bytes> after = bytes_of(name);
        if (!after) {
            // Without a file before, Esc at the name and a save that lost its file look alike.
            if (!p.failed && before) fault("saved file " + name + " is not there");
            return;
        }
        std::string backup;
        const bool has_backup = before && backup_name_of(name.c_str(), "bak", backup);
        if (before && *after == *before) {
            // Esc at the notice, a refusal, or the same bytes saved again over their backup.
            if (has_backup && bytes_of(backup) == before) m_files[backup] = *before;
            return;
        }
        if (p.failed) fault("a failed save changed " + name);
        if (before && name == "schutz.dat") fault("the write-protected schutz.dat was replaced");
        DataFileContent content;
        if (decode_data_file(after->data(), after->size(), content) != DecodeResult::ok ||
            !content.has_fencing || !content.has_page_sizes) {
            fault("saved file " + name + " does not decode as a file of this version");
        } else if (const Differences d = compare_content(content, competition, competition); !d.empty()) {
            fault("saved file " + name + " differs from the competition in " + d.text());
        }
        if (has_backup) {
            if (bytes_of(backup) != before)
                fault("the backup " + backup + " does not hold the previous " + name);
            m_files[backup] = *before;
        }
        m_files[name] = *after;
    }

    // No file the stream found or saved vanishes or changes but by a save of the stream.
    void check_kept_files() {
        for (const auto& [name, bytes] : m_files) {
            if (m_pending.kind == PendingFileAction::save) break;  // a save is under way
            const std::optional<Bytes> now = bytes_of(name);
            if (!now) {
                fault(name + " vanished");
            } else if (*now != bytes) {
                fault(name + " changed without a save");
            }
        }
    }

    void check_journal() {
        journal_settle();  // the writer is done with what the key wait handed it
        const std::string path = journal_path();
        if (path.empty() || !journal_problem().empty()) return;
        const std::optional<Bytes> bytes = bytes_of(path);
        DataFileContent content;
        if (!bytes) {
            fault("the journal " + path + " vanished");
        } else if (decode_data_file(bytes->data(), bytes->size(), content) != DecodeResult::ok) {
            fault("the journal does not decode");
        } else if (const Differences d = compare_content(content, competition, competition); !d.empty()) {
            fault("the journal lacks the competition's " + d.text());
        }
    }

    // A frame as the terminal gets it, in a window of rows x cols.
    void show(int rows, int cols, const std::string& bytes) {
        if (rows != m_window_rows || cols != m_window_cols) {
            m_terminal.resize(rows, cols);
            m_window_rows = rows;
            m_window_cols = cols;
        }
        m_terminal.feed(bytes);
        PendingResize& r = m_resize;
        if (rows < SCREEN_ROWS || cols < SCREEN_COLS) {
            r.notice_shown = r.notice_shown || bytes.find("Das Fenster") != std::string::npos;
            return;
        }
        if (r.under_way && !r.grown) grown_back(*m_backend);
        if (const std::string d = m_terminal.differences(mv::screen()); !d.empty()) {
            fault(std::string(r.under_way ? "after the window grew back" : "in a window large enough") +
                  ", the terminal differs from the screen in " + d);
        }
    }

    // The window shrinks below 80 x 25, a few keys are typed, and it grows back.
    void shrink(HeadlessBackend& keys) {
        PendingResize& r = m_resize;
        r = PendingResize{};
        r.under_way = true;
        r.competition = competition;
        r.screen = mv::screen();
        r.held = keys.held_bytes();
        r.read = keys.held_bytes_read();
        r.dropped = keys.held_bytes_dropped();
        auto small_size = [this] {
            const int shape = between(0, 2);
            return std::pair<int, int>(shape == 1 ? SCREEN_ROWS : between(5, SCREEN_ROWS - 1),
                                       shape == 0 ? SCREEN_COLS : between(20, SCREEN_COLS - 1));
        };
        const auto [rows, cols] = small_size();
        keys.resize(rows, cols);
        const int count = between(1, MOST_KEYS_BEHIND_THE_NOTICE);
        for (int i = 0; i < count; ++i) {
            const KeyCode key = random_key();
            if (i == 0) r.first_key_bytes = terminal_bytes_of(key).size();
            keys.press(key);
            if (chance(0.2)) {
                const auto [other_rows, other_cols] = small_size();
                keys.resize(other_rows, other_cols);
            }
        }
        keys.resize(SCREEN_ROWS, SCREEN_COLS);
    }

    // The frame of the window grown back, before any key that waited is read.
    void grown_back(const HeadlessBackend& keys) {
        PendingResize& r = m_resize;
        r.grown = true;
        if (!r.notice_shown) fault("no notice while the window was too small");
        if (keys.held_bytes_read() != r.read)
            fault("a key typed behind the notice was read before the window grew");
        if (const Differences d = compare_competitions(r.competition, competition); !d.empty())
            fault("the competition changed while the window was too small: " + d.text());
        if (!same_screen(r.screen, mv::screen())) fault("the screen changed while the window was too small");
    }

    // At the first wait after the keys that waited have all been read or dropped.
    void check_resize(const HeadlessBackend& keys) {
        PendingResize& r = m_resize;
        if (!r.under_way) return;
        if (!r.grown) fault("no frame when the window grew back");
        const std::size_t held = keys.held_bytes() - r.held;
        const std::size_t read = keys.held_bytes_read() - r.read;
        const std::size_t dropped = keys.held_bytes_dropped() - r.dropped;
        if (read < r.first_key_bytes) fault("the first key typed behind the notice did not act");
        if (read + dropped != held)
            fault("of " + std::to_string(held) + " bytes typed behind the notice " + std::to_string(read) +
                  " were read and " + std::to_string(dropped) + " dropped");
        r = PendingResize{};
    }

    // What the terminal does on a hang-up: the rescue, and the end.
    [[noreturn]] void hang_up() {
        const bool needed = needs_rescue();
        const std::string said = rescue_competition();
        const std::string before = "malvetrin: die Daten sind in ";
        const std::size_t at = said.find(before);
        if (needed && at == std::string::npos) fault("no rescue: " + said);
        if (!needed && at != std::string::npos) fault("a rescue of nothing: " + said);
        if (at != std::string::npos) {
            const std::size_t start = at + before.size();
            const std::string path = said.substr(start, said.find(" gerettet.", start) - start);
            const std::optional<Bytes> bytes = bytes_of(path);
            DataFileContent content;
            if (!bytes || decode_data_file(bytes->data(), bytes->size(), content) != DecodeResult::ok) {
                fault("the rescue file " + path + " does not load");
            } else if (const Differences d = compare_content(content, competition, competition); !d.empty()) {
                fault("the rescue file lacks the competition's " + d.text());
            }
        }
        throw HungUp{};
    }

    bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(m_random) < p; }
    template <typename T, std::size_t N>
    T pick(const T (&items)[N]) {
        return items[std::uniform_int_distribution<std::size_t>(0, N - 1)(m_random)];
    }
    KeyCode between(int low, int high) {
        return static_cast<KeyCode>(std::uniform_int_distribution<int>(low, high)(m_random));
    }

    KeyCode random_key() {
        const double roll = std::uniform_real_distribution<double>(0.0, 1.0)(m_random);
        if (roll < 0.10) return KEY_ENTER;
        if (roll < 0.14) return KEY_ESC;
        if (roll < 0.34) return pick(NAVIGATION_KEYS);
        if (roll < 0.58) return between('0', '9');
        if (roll < 0.80) return chance(0.5) ? between('a', 'z') : between('A', 'Z');
        if (roll < 0.88) return pick_character(":,.-/ \\_");
        if (roll < 0.93) return pick(UMLAUTS);
        if (roll < 0.99) return pick(RARE_KEYS);
        return KEY_CTRL_C;
    }
    KeyCode pick_character(const char* characters) {
        const std::size_t last = std::strlen(characters) - 1;
        return static_cast<KeyCode>(
            characters[std::uniform_int_distribution<std::size_t>(0, last)(m_random)]);
    }

    // The next keys, after the checks, from what the screen shows now.
    void next_keys(HeadlessBackend& keys) {
        check(keys);
        check_resize(keys);
        if (m_keys >= KEYS_PER_SEED || !m_faults.empty()) return;
        ++m_keys;
        if (chance(HANG_UP_CHANCE)) hang_up();
        if (chance(RESIZE_CHANCE)) {
            shrink(keys);
            return;
        }
        // A change of directory could take the key stream out of its own directory.
        if (keys.row_text(1).find("Arbeitsverzeichnis wechseln") != std::string::npos) {
            keys.press(KEY_ESC);
            return;
        }
        // Now and then straight to a load, so that loads follow one another within a run.
        const std::string heading = keys.row_text(1);
        if (heading.find("Malvetrin") != std::string::npos && chance(0.08)) {
            keys.press({'D', KEY_ENTER});
            return;
        }
        if (heading.find("Dateiverwaltung") != std::string::npos && chance(0.3)) {
            keys.press({'L', KEY_ENTER});
            return;
        }
        if (waits_for_a_file_name(keys) && chance(0.6)) {
            // The large file and the refused ones more often: a load after the large one leaves
            // records behind the count, which a refused load must keep.
            const double roll = std::uniform_real_distribution<double>(0.0, 1.0)(m_random);
            const std::string name = roll < 0.25  ? "voll.dat"
                                     : roll < 0.5 ? pick(REFUSED_NAMES)
                                                  : pick(TYPED_NAMES);
            for (int i = 0; i < Competition::DATA_FILE_NAME_LENGTH; ++i) keys.press(KEY_BACKSPACE);
            keys.press_text(name.c_str());
            keys.press(KEY_ENTER);
            return;
        }
        keys.press(random_key());
    }

    unsigned m_seed;
    std::mt19937 m_random;
    int m_keys = 0;
    std::vector<std::string> m_faults;
    std::map<std::string, Bytes> m_files;
    PendingFileAction m_pending;
    PendingResize m_resize;
    HeadlessBackend* m_backend = nullptr;
    test::TerminalModel m_terminal{true};  // the headless backend erases in colour, as tmux does
    int m_window_rows = SCREEN_ROWS;
    int m_window_cols = SCREEN_COLS;
};

double fuzz_seconds() {
    const char* text = std::getenv("MALVETRIN_KEY_FUZZ_SECONDS");
    return text != nullptr ? std::atof(text) : DEFAULT_SECONDS;
}

TEST(KeyStreamFuzz, EveryScreenStaysSoundUnderRandomKeys) {
    const char* first_seed = std::getenv("MALVETRIN_KEY_FUZZ_SEED");
    const auto end = Clock::now() + std::chrono::duration<double>(fuzz_seconds());
    const std::string old_path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    const char* old_shell = std::getenv("SHELL");
    const std::string saved_shell = old_shell != nullptr ? old_shell : "";
    int seeds = 0;
    unsigned seed = first_seed != nullptr ? static_cast<unsigned>(std::atol(first_seed)) : 1;
    const unsigned first = seed;
    std::vector<std::string> faults;
    for (;; ++seed) {
        TempDirectory dir;
        StateHome state;
        install_stand_ins(dir.path() / "bin");
        setenv("PATH", ((dir.path() / "bin").string() + ":" + old_path).c_str(), 1);
        write_fixtures();
        // The shell escape writes its notice to the standard output; it is no part of the test's.
        fflush(stdout);
        const int saved_stdout = ::dup(STDOUT_FILENO);
        if (std::freopen("/dev/null", "w", stdout) == nullptr) ADD_FAILURE() << "no /dev/null";
        faults = KeyStream(seed).run();
        fflush(stdout);
        ::dup2(saved_stdout, STDOUT_FILENO);
        ::close(saved_stdout);
        ::chmod("schutz.dat", 0644);
        ++seeds;
        if (!faults.empty() || Clock::now() >= end) break;
    }
    setenv("PATH", old_path.c_str(), 1);
    if (old_shell != nullptr) setenv("SHELL", saved_shell.c_str(), 1);
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
    RecordProperty("seeds", seeds);
    std::printf("seeds %u to %u, %d of %d keys each\n", first, seed, seeds, KEYS_PER_SEED);
}

}  // namespace
}  // namespace mv
