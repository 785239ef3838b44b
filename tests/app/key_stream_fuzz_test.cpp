// Long random streams of keys through the whole program on the headless backend: every menu,
// screen, list and the viewer, with the program ended and started again along the way. After
// every key the state must still be sound: the participant count within its limits and the
// table's capacity, no Mini left out of its category once a result list is over, every saved
// file loading back as exactly the competition that was saved, a refused load changing nothing.
//
// The test command runs it for a few seconds; a long run by hand:
//   MALVETRIN_KEY_FUZZ_SECONDS=600 build-sanitize/tests/app_tests --gtest_filter='KeyStream*'
// and one seed again: MALVETRIN_KEY_FUZZ_SEED=17.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "competition/competition_state.h"
#include "competition/defaults.h"
#include "datafile/data_file.h"
#include "screen/headless.h"
#include "screen/keyboard.h"
#include "support/participants.h"
#include "support/program_state.h"
#include "support/temp_directory.h"

namespace mv {
namespace {

using Bytes = std::vector<unsigned char>;
using Clock = std::chrono::steady_clock;

constexpr int KEYS_PER_SEED = 3000;
constexpr double DEFAULT_SECONDS = 4.0;

const KeyCode NAVIGATION_KEYS[] = {KEY_UP,   KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_TAB,      KEY_PGUP,
                                   KEY_PGDN, KEY_HOME, KEY_END,  KEY_SPACE, KEY_BACKSPACE};
const KeyCode RARE_KEYS[] = {KEY_F1,  KEY_F2,     KEY_F5, KEY_F10, KEY_F12, KEY_INS,
                             KEY_DEL, KEY_CTRL_G, 1,      4,       26,      31};
const KeyCode UMLAUTS[] = {0x84, 0x94, 0x81, 0x8E, 0x99, 0x9A, 0xE1};
const char* const FIXTURE_NAMES[] = {"wett.dat", "voll.dat", "kaputt.dat", "fremd.dat", "neu.dat"};

// The competitions the key streams find in their directory: a small one with every category
// and Mini girls and boys, a full one of 200, a damaged one, and a file of another program.
void write_fixtures() {
    Competition c;
    std::strcpy(c.title, "Kreismeisterschaft");
    std::strcpy(c.date, "07.03.94");
    const char groups[] = "mmmCCBBAAJJSS";
    for (int i = 0; i < 13; ++i) {
        Participant p = test::make_participant(groups[i], i % 2 == 0 ? 'W' : 'M');
        p.name[0] = static_cast<char>('A' + i);
        p.swim_time = 9000 + 37 * i;
        p.run_time = 24000 + 101 * i;
        p.shooting_rings = static_cast<std::int16_t>(150 + i);
        p.fencing_wins = static_cast<std::int16_t>(i % 5);
        p.riding_points = static_cast<std::int16_t>(900 + i);
        c.participants.push_back(p);
    }
    c.participant_count = 13;
    c.capacity = 13;
    const Bytes small = encode_data_file(c);
    write_file_bytes("wett.dat", small);
    write_file_bytes("kaputt.dat", Bytes(small.begin(), small.end() - 40));
    write_file_bytes("fremd.dat", {'N', 'i', 'c', 'h', 't', 's', '\n'});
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

struct FileState {
    std::filesystem::file_time_type time;
    std::uintmax_t size;
    bool operator==(const FileState&) const = default;
};

std::map<std::string, FileState> directory_state() {
    std::map<std::string, FileState> state;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        if (!entry.is_regular_file()) continue;
        state[entry.path().filename().string()] = {entry.last_write_time(), entry.file_size()};
    }
    return state;
}

bool screen_shows(const HeadlessBackend& screen, const char* text) {
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        if (screen.row_text(row).find(text) != std::string::npos) return true;
    }
    return false;
}

// One seed's run: the keys it presses, the checks after each, and what went wrong.
class KeyStream {
public:
    explicit KeyStream(unsigned seed) : m_seed(seed), m_random(seed) {}

    std::vector<std::string> run() {
        test::reset_program_state();
        m_files = directory_state();
        HeadlessSession session;
        session.keys().set_refill([this](HeadlessBackend& keys) { next_keys(keys); });
        while (m_keys < KEYS_PER_SEED && m_faults.empty()) {
            try {
                run_program();
            } catch (const ProgramEnded&) {
                // Ended through the quit dialog: the next start finds the files as they are.
            } catch (const HeadlessInputExhausted&) {
                break;
            }
            reset_keyboard();
            competition = Competition{};
        }
        session.keys().set_refill(nullptr);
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

        const Bytes now = encode_data_file(c);
        const auto files = directory_state();
        for (const auto& [name, state] : files) {
            const auto before = m_files.find(name);
            if (before != m_files.end() && before->second == state) continue;
            if (name != c.data_file_name) continue;
            // A save just happened: the file is exactly the competition and loads back as it.
            const Bytes saved = read_file_bytes(name);
            DataFileContent content;
            if (saved != now) fault("saved file " + name + " differs from the competition");
            if (decode_data_file(saved.data(), saved.size(), content) != DecodeResult::ok)
                fault("saved file " + name + " does not decode");
        }
        m_files = files;

        const bool refused = screen_shows(screen, "Dies ist kein geeignetes Datenformat") ||
                             screen_shows(screen, "Datei konnte nicht geladen werden");
        if (refused && now != m_competition) fault("a refused load changed the competition");
        m_competition = now;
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
        if (m_keys >= KEYS_PER_SEED || !m_faults.empty()) return;
        ++m_keys;
        // A change of directory could take the key stream out of its own directory.
        if (keys.row_text(1).find("Arbeitsverzeichnis wechseln") != std::string::npos) {
            keys.press(KEY_ESC);
            return;
        }
        if (screen_shows(keys, "Bitte den Dateinamen eingeben :") && chance(0.6)) {
            for (int i = 0; i < Competition::DATA_FILE_NAME_LENGTH; ++i) keys.press(KEY_BACKSPACE);
            keys.press_text(FIXTURE_NAMES[std::uniform_int_distribution<int>(0, 4)(m_random)]);
            keys.press(KEY_ENTER);
            return;
        }
        keys.press(random_key());
    }

    unsigned m_seed;
    std::mt19937 m_random;
    int m_keys = 0;
    std::vector<std::string> m_faults;
    std::map<std::string, FileState> m_files;
    Bytes m_competition;
};

double fuzz_seconds() {
    const char* text = std::getenv("MALVETRIN_KEY_FUZZ_SECONDS");
    return text != nullptr ? std::atof(text) : DEFAULT_SECONDS;
}

TEST(KeyStreamFuzz, EveryScreenStaysSoundUnderRandomKeys) {
    const char* one_seed = std::getenv("MALVETRIN_KEY_FUZZ_SEED");
    const auto end = Clock::now() + std::chrono::duration<double>(fuzz_seconds());
    const std::string old_path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    const char* old_shell = std::getenv("SHELL");
    const std::string saved_shell = old_shell != nullptr ? old_shell : "";
    int seeds = 0;
    std::vector<std::string> faults;
    for (unsigned seed = one_seed != nullptr ? static_cast<unsigned>(std::atoi(one_seed)) : 1;; ++seed) {
        TempDirectory dir;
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
        ++seeds;
        if (!faults.empty() || one_seed != nullptr || Clock::now() >= end) break;
    }
    setenv("PATH", old_path.c_str(), 1);
    if (old_shell != nullptr) setenv("SHELL", saved_shell.c_str(), 1);
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
    RecordProperty("seeds", seeds);
    std::printf("%d seeds of %d keys\n", seeds, KEYS_PER_SEED);
}

}  // namespace
}  // namespace mv
