/*
 * Runs one command of the command line program, from the words typed to an exit code.
 * run_companion finds the command in a table, Run::parse sorts the words into Arguments, and one
 * method of Run does the work: it checks the option values, loads the competition, makes its
 * result and writes or prints it. Messages collect in the caller's CommandOutput, except for the
 * two services, which print while they run. Exit codes keep wrong calls, failures and findings
 * apart. Commands that make lists or pages test the output path before they write, so that a
 * competition is not replaced by a list.
 */
#include "companion/command.h"

#include <arpa/inet.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>

#include "companion/certificates.h"
#include "companion/command_help.h"
#include "companion/competition_files.h"
#include "companion/handicap_start.h"
#include "companion/live_options.h"
#include "companion/participant_import.h"
#include "companion/plausibility.h"
#include "companion/ranked_entries.h"
#include "companion/release_state.h"
#include "companion/result_export.h"
#include "companion/result_page.h"
#include "companion/spreadsheet_csv.h"
#include "companion/station_conflicts.h"
#include "companion/station_options.h"
#include "companion/team_lists.h"
#include "companion/text_forms.h"
#include "competition/competition_state.h"
#include "datafile/data_file.h"
#include "platform/file_lock.h"
#include "scoring/ranking.h"

namespace mv {

namespace {

constexpr const char* PROGRAM = "malvetrin-daten";
// An entry list of 200 participants is a few ten thousand bytes; far more is no entry list.
constexpr std::size_t LIST_SIZE_LIMIT = 16u * 1024 * 1024;

// One row of the command table. parse reads options, run_companion reads name, files and help, and
// wrong_call prints usage.
struct Command {
    const char* name;
    const char* help;
    const char* usage;
    // An exact number: run_companion refuses fewer as well as more, which lets the methods index
    // Arguments::files without a test of their own.
    std::size_t files;    // positional arguments
    const char* options;  // the options it takes, each followed by a blank
};

// A new row also needs its own test at the end of run_companion. A name that is not tested there
// falls through to publish_results, which expects two file names.
const Command commands[] = {
    {"import", IMPORT_HELP, "import LISTE.csv WETTKAMPF.dat", 2, ""},
    {"export", EXPORT_HELP, "export WETTKAMPF.dat ERGEBNIS.csv", 2, ""},
    {"html", HTML_HELP, "html WETTKAMPF.dat ERGEBNIS.html [--mannschaft K]", 2, "--mannschaft "},
    {"jagdstart", HANDICAP_HELP, "jagdstart WETTKAMPF.dat [--kategorie N] [--csv|--html DATEI]", 1,
     "--kategorie --csv --html "},
    {"mannschaft", TEAM_HELP,
     "mannschaft WETTKAMPF.dat [--wertung K] [--kategorie N] [--csv DATEI] [--html DATEI]", 1,
     "--wertung --kategorie --csv --html "},
    {"urkunden", CERTIFICATE_HELP,
     "urkunden WETTKAMPF.dat URKUNDEN.html [--kategorie N] [--bis-platz P] [--vorlage VORLAGE.html]", 2,
     "--kategorie --bis-platz --vorlage "},
    {"anzeige", DISPLAY_HELP,
     "anzeige WETTKAMPF.dat [--port N] [--adresse A] [--wechsel S] [--mannschaft K] [--verzeichnis DIR] "
     "[--laufend]",
     1, "--port --adresse --wechsel --mannschaft --verzeichnis --laufend "},
    {"pruefen", CHECK_HELP, "pruefen WETTKAMPF.dat [--kategorie N] [--html AUSGABE]", 1,
     "--kategorie --html "},
    {"freigabe", RELEASE_HELP,
     "freigabe WETTKAMPF.dat --kategorie N [--einspruch MINUTEN] [--trotzdem] [--zuruecknehmen]", 1,
     "--kategorie --einspruch --trotzdem --zuruecknehmen "},
    {"stationen", STATIONS_HELP,
     "stationen WETTKAMPF.dat [--port N] [--adresse A] [--blatt DATEI] [--neu] [--ohne DISZIPLINEN] "
     "[--laufend]",
     1, "--port --adresse --blatt --neu --ohne --laufend --widersprueche "},
};

// Whole words count, nothing shorter or longer. The bare word "hilfe" is accepted by run_companion
// as a command, but inside a command it is a file name.
bool is_help(const std::string& argument) {
    return argument == "--help" || argument == "-h" || argument == "--hilfe";
}

// The arguments of one command: positional ones, and options with their values.
struct Arguments {
    std::vector<std::string> files;
    // For the options with a value, an empty text means "not given". parse refuses an empty value,
    // so the two cases cannot be confused. An option given twice keeps its last value.
    std::string category;    // --kategorie
    std::string csv;         // --csv
    std::string html;        // --html
    // Two options share this field; no command in the table takes both, so it is clear which one
    // was meant.
    std::string counting;    // --wertung, --mannschaft
    std::string up_to;       // --bis-platz
    std::string form;        // --vorlage
    std::string port;        // --port
    std::string address;     // --adresse
    std::string change;      // --wechsel
    std::string directory;   // --verzeichnis
    std::string protest;     // --einspruch
    std::string sheet;       // --blatt
    std::string without;     // --ohne
    bool anyway = false;     // --trotzdem
    bool withdraw = false;   // --zuruecknehmen
    bool renew = false;      // --neu
    bool following = false;  // --laufend
    bool conflicts = false;  // --widersprueche
    bool help = false;
};

// A service that runs until it is ended (the display, the stations) speaks at once, not at its end:
// its lines go straight to standard output, its notes to standard error.
template <typename ServiceOptions>
void speak_at_once(ServiceOptions& options) {
    // Flushed after each text because standard output into a pipe or file is buffered in blocks; a
    // line of a running service could otherwise stay unseen for as long as it runs.
    options.say = [](const std::string& text) {
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
    };
    options.note = [](const std::string& text) {
        std::fputs(text.c_str(), stderr);
        std::fflush(stderr);
    };
}

// A whole number from first to last written in at most five digits, or -1.
int number_in(const std::string& text, int first, int last) {
    // The digit test refuses signs and blanks, so -1 cannot come from the text itself. Five digits
    // reach 99999 at most, which keeps std::stoi from throwing. Leading zeros count as digits:
    // "007" gives 7, while "000007" is too long and gives -1.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    const int number = std::stoi(text);
    return number >= first && number <= last ? number : -1;
}

// The work of one call. The methods return an exit code, and EXIT_DONE from a helper means "go
// on"; any other code has its message already written, so a caller just passes it up or returns
// the code that belongs to it. No competition is kept between methods: each command loads its own.
class Run {
public:
    // output is held by reference and must outlive this object. Either function may be null;
    // display and stations test for that before they call.
    Run(CommandOutput& output, LiveDisplay live, StationServer station_server)
        : m_output(output), m_live(live), m_stations(station_server) {}

    // Adds the usage line, which wrong_value leaves out. text goes out unchanged, so callers pass
    // the user's own words through printable first.
    int wrong_call(const Command& command, const std::string& text) {
        m_output.err += std::string(PROGRAM) + " " + command.name + ": " + text + "\nAufruf: " + PROGRAM +
                        " " + command.usage + "\n";
        return EXIT_WRONG_CALL;
    }
    // Ends a command with a message. The whole text goes through printable because it often holds
    // a file name, and the code is returned so that callers can write "return failed(...)".
    int failed(const std::string& text) {
        m_output.err += printable(text) + "\n";
        return EXIT_FAILED;
    }
    // Writes a line to standard error without ending the command; the caller decides whether to go
    // on.
    void note(const std::string& text) { m_output.err += printable(text) + "\n"; }
    // A line on standard output; a file name in it may hold control characters, as in the
    // messages on standard error.
    void say(const std::string& text) { m_output.out += printable(text) + "\n"; }

    // A value of an option that does not fit: one line, and the call is wrong.
    int wrong_value(const Command& command, const std::string& text) {
        m_output.err += std::string(PROGRAM) + " " + command.name + ": " + text + "\n";
        return EXIT_WRONG_CALL;
    }

    // --kategorie N into only (CATEGORY_NONE when not given).
    int parse_category(const Command& command, const std::string& text, Category& only) {
        // Set before anything else, so that a missing option means all categories and a refused
        // one leaves no stale value.
        only = CATEGORY_NONE;
        if (text.empty()) return EXIT_DONE;
        const int number = number_in(text, 1, CATEGORY_COUNT);
        if (number < 0) {
            return wrong_value(command,
                               "unbekannte Kategorie „" + printable(text) + "“ (1 bis 11, siehe --help)");
        }
        // The user counts from 1 and Category from 0: "1" becomes 0 and "3" becomes 2.
        only = static_cast<Category>(number - 1);
        return EXIT_DONE;
    }

    // --wertung K or --mannschaft K; absent gives fallback.
    int parse_counting(const Command& command, const std::string& option, const std::string& text,
                       int fallback, int& counting) {
        // The fallback carries meaning: publish_results and display pass 0 for "no team list",
        // teams passes the usual team size. A refused text leaves -1 here, and callers stop on the
        // returned code before they use it.
        counting = fallback;
        if (text.empty()) return EXIT_DONE;
        counting = number_in(text, TEAM_SIZE_MIN, TEAM_SIZE_MAX);
        if (counting < 0) {
            return wrong_value(command, option + " „" + printable(text) +
                                            "“: es zählen 1 bis 10 Mitglieder einer Mannschaft");
        }
        return EXIT_DONE;
    }

    // Options a command does not take are wrong calls.
    int parse(const Command& command, const std::vector<std::string>& words, Arguments& args) {
        // Set by "--", after which each word is a file name, even one that begins with a dash:
        // "export -- -a.dat b.csv" names the files -a.dat and b.csv. A second "--" is then a file
        // name too.
        bool options_end = false;
        for (std::size_t i = 0; i < words.size(); ++i) {
            const std::string& word = words[i];
            if (!options_end && word == "--") {
                options_end = true;
                continue;
            }
            // An empty word and a lone "-" count as file names and not as options.
            if (options_end || word.empty() || word[0] != '-' || word == "-") {
                args.files.push_back(word);
                continue;
            }
            // Help is noted and the loop goes on, so an unknown option beside --help is still
            // refused.
            if (is_help(word)) {
                args.help = true;
                continue;
            }
            std::string name = word;
            std::string value;
            bool has_value = false;
            const std::size_t equals = word.find('=');
            // The options without a value.
            bool* flag = word == "--trotzdem"        ? &args.anyway
                         : word == "--zuruecknehmen" ? &args.withdraw
                         : word == "--neu"           ? &args.renew
                         : word == "--laufend"       ? &args.following
                         : word == "--widersprueche" ? &args.conflicts
                                                     : nullptr;
            // The flags are compared as whole words, so "--neu=1" is not taken for one; it goes on
            // to the options with values, matches none of them and is refused as unknown.
            if (flag != nullptr) {
                // The table decides per command: --neu is known here, yet "export" refuses it. The
                // flag is set after this test.
                if (std::string_view(command.options).find(word + " ") == std::string_view::npos) {
                    return wrong_call(command, "unbekannte Option „" + printable(word) + "“");
                }
                *flag = true;
                continue;
            }
            if (equals != std::string::npos) {
                // Split at the first "=", so the value may hold more of them: "--csv=a=b.csv"
                // gives the file name "a=b.csv".
                name = word.substr(0, equals);
                value = word.substr(equals + 1);
                has_value = true;
            }
            std::string* target = name == "--kategorie"                           ? &args.category
                                  : name == "--csv"                               ? &args.csv
                                  : name == "--html"                              ? &args.html
                                  : name == "--wertung" || name == "--mannschaft" ? &args.counting
                                  : name == "--bis-platz"                         ? &args.up_to
                                  : name == "--vorlage"                           ? &args.form
                                  : name == "--port"                              ? &args.port
                                  : name == "--adresse"                           ? &args.address
                                  : name == "--wechsel"                           ? &args.change
                                  : name == "--verzeichnis"                       ? &args.directory
                                  : name == "--einspruch"                         ? &args.protest
                                  : name == "--blatt"                             ? &args.sheet
                                  : name == "--ohne"                              ? &args.without
                                                                                  : nullptr;
            // Both tests are needed. The table alone is searched as text and would find "-html"
            // inside "--html "; the exact comparison above leaves target null for it. target alone
            // would accept an option that belongs to another command. The blank behind the name
            // keeps a beginning such as "--kat" from matching.
            const bool taken = std::string_view(command.options).find(name + " ") != std::string_view::npos;
            if (!taken || target == nullptr) {
                return wrong_call(command, "unbekannte Option „" + printable(word) + "“");
            }
            if (!has_value) {
                if (i + 1 >= words.size()) return wrong_call(command, "zu " + name + " fehlt der Wert");
                // The next word is the value whatever it looks like, so in "--csv --help" the help
                // option becomes a file name. The raised index keeps the loop from reading it
                // again.
                value = words[++i];
            }
            // Covers both "--csv=" and an empty word after "--csv". Without it the option would
            // look as if it had not been given.
            if (value.empty()) return wrong_call(command, "zu " + name + " fehlt der Wert");
            *target = value;
        }
        return EXIT_DONE;
    }

    // The output file must not be a data file: a slip of the order of the arguments would
    // otherwise replace a competition by a list.
    int check_output(const std::string& path) {
        // A result of 0 means the path holds a data file. It is refused even when it is the
        // competition the command has just read, so input and output cannot be the same file by
        // mistake.
        DataFileHeader header;
        if (probe_data_file(path.c_str(), header) == 0) {
            return failed(path + ": ist eine Datendatei von Malvetrin und wird nicht überschrieben");
        }
        return EXIT_DONE;
    }

    // Puts the writer's error into a message and an exit code. It does not look at what the path
    // holds; callers run check_output beforehand.
    int write(const std::string& path, const std::string& bytes) {
        std::string error;
        if (write_output_file(path, bytes, error) != 0) return failed(error);
        return EXIT_DONE;
    }

    // Explains why a participant is missing from the lists. Commands limited to one category skip
    // this note, since the others are left out there on purpose.
    void note_without_category(const Competition& c, const std::string& data_path) {
        int without = 0;
        for (int i = 0; i < table_count(c); ++i) {
            if (category_of(c.participants[static_cast<std::size_t>(i)]) == CATEGORY_NONE) ++without;
        }
        if (without > 0) {
            note(data_path + ": Hinweis: " + std::to_string(without) +
                 " Teilnehmer ohne Kategorie (Gruppe fehlt) " + (without == 1 ? "steht" : "stehen") +
                 " in keiner Liste");
        }
    }

    // Adds the list to the competition as a whole or not at all: each refusal returns before
    // save_competition, and until then the changes exist in the local c alone. data_path is not
    // given to check_output, because here a data file is the expected target.
    int import_list(const std::string& list_path, const std::string& data_path) {
        std::string bytes;
        std::string error;
        // Names typed the wrong way round would read a competition as a table of rubbish.
        DataFileHeader header;
        if (probe_data_file(list_path.c_str(), header) == 0) {
            return failed(list_path +
                          ": ist eine Datendatei von Malvetrin und keine Tabelle; erst die Tabelle " +
                          "(CSV), dann die Datendatei angeben");
        }
        if (read_input_file(list_path, LIST_SIZE_LIMIT, bytes, error) != 0) return failed(error);
        CsvTable table;
        int quote_line = 0;
        // An open quote takes the text behind it into one field, so the import stops and names the
        // line quote_line reports instead of reading rows from what is left.
        switch (read_csv(bytes, table, quote_line)) {
            case CsvResult::ok:
                break;
            case CsvResult::open_quote:
                return failed(list_path + ":" + std::to_string(quote_line) +
                              ": das Anführungszeichen am Anfang dieses Feldes wird nie geschlossen; " +
                              data_path + " bleibt unverändert");
            case CsvResult::utf16:
                return failed(
                    list_path +
                    ": ist als Unicode-Text (UTF-16) gespeichert; bitte als „CSV (Trennzeichen-getrennt)“ "
                    "oder „CSV UTF-8“ speichern");
        }

        // The program works on the file: its next save would replace what the import added.
        if (int holder = 0; locked_elsewhere(data_path.c_str(), holder)) {
            return failed(data_path + ": wird schon in einem anderen Fenster bearbeitet" +
                          (holder > 0 ? " (Prozess " + std::to_string(holder) + ")" : std::string()) +
                          "; nichts geschrieben, erst dort speichern und beenden");
        }
        // Decides between loading and starting anew, and later the wording of the messages. A file
        // that exists but does not load ends the import, so it is not replaced by a new
        // competition.
        const bool existing = file_exists(data_path);
        Competition c;
        if (existing) {
            if (load_competition(data_path, c, error) != 0) return failed(error + "; nichts geschrieben");
        } else {
            start_new_competition(c);
        }
        // The number of rows already there, and so the index of the first new one.
        const int before = c.participant_count;
        const ImportResult result = import_participants(table, c.participants.data(), before);
        // Warnings and errors in the order of the lines they concern.
        std::vector<ImportNote> notes;
        // Warnings get their word in front here, because after the merge nothing else tells them
        // from errors.
        for (const ImportNote& warning : result.warnings)
            notes.push_back({warning.line, "Hinweis: " + warning.text});
        notes.insert(notes.end(), result.errors.begin(), result.errors.end());
        std::stable_sort(notes.begin(), notes.end(),
                         [](const ImportNote& a, const ImportNote& b) { return a.line < b.line; });
        for (const ImportNote& n : notes) {
            note(list_path + (n.line > 0 ? ":" + std::to_string(n.line) : "") + ": " + n.text);
        }
        // One error is enough to drop the import, the correct rows included. The user can then
        // mend the list and run it again without getting participants twice.
        if (!result.errors.empty()) {
            return failed(list_path + ": " + std::to_string(result.errors.size()) + " Fehler, " + data_path +
                          (existing ? " bleibt unverändert" : " wurde nicht angelegt"));
        }

        const int added = static_cast<int>(result.participants.size());
        // The count is raised first because grow_participant_table is given nothing but c and has
        // to find the new size there. The rows are copied after it, once there is room for them.
        c.participant_count = static_cast<std::int16_t>(before + added);
        if (grow_participant_table(c) != 0)
            return failed(data_path + ": nicht genug Speicher; nichts geschrieben");
        // With 40 participants before and 3 added, the new ones go to the indexes 40, 41 and 42,
        // and the count is 43.
        for (int i = 0; i < added; ++i)
            c.participants[static_cast<std::size_t>(before + i)] =
                result.participants[static_cast<std::size_t>(i)];
        if (save_competition(c, data_path, error) != 0) return failed(error);
        say(std::to_string(added) + " Teilnehmer aus " + list_path + " übernommen; " + data_path +
            (existing ? "" : " neu angelegt,") + " hat jetzt " + std::to_string(c.participant_count) +
            " Teilnehmer.");
        return EXIT_DONE;
    }

    int export_results(const std::string& data_path, const std::string& csv_path) {
        std::string error;
        Competition c;
        if (load_competition(data_path, c, error) != 0) return failed(error);
        if (check_output(csv_path) != EXIT_DONE) return EXIT_FAILED;
        // The same default options as in publish_results, so the table and the web page rank
        // alike.
        const Ranking ranking = rank_participants(c, RankingOptions{});
        if (write(csv_path, results_csv(ranking)) != EXIT_DONE) return EXIT_FAILED;
        say("Ergebnisse von " + std::to_string(ranking.rows.size()) +
            (ranking.rows.size() == 1 ? " Teilnehmer" : " Teilnehmern") + " in " + csv_path +
            " geschrieben.");
        return EXIT_DONE;
    }

    // Runs the "html" command. The notes and the release states come from the same loaded
    // competition as the ranking, so the page shows one state of the data.
    int publish_results(const Command& command, const Arguments& args) {
        int counting = 0;
        if (parse_counting(command, "--mannschaft", args.counting, 0, counting) != EXIT_DONE)
            return EXIT_WRONG_CALL;
        const std::string& data_path = args.files[0];
        const std::string& html_path = args.files[1];
        std::string error;
        Competition c;
        if (load_competition(data_path, c, error) != 0) return failed(error);
        if (check_output(html_path) != EXIT_DONE) return EXIT_FAILED;
        note_without_category(c, data_path);
        // Without --mannschaft counting is 0 and results_html gets an empty list of teams.
        // CATEGORY_NONE asks for the teams of each category.
        const std::vector<CategoryTeams> teams =
            counting > 0 ? team_rankings(ranked_entries(c), CATEGORY_NONE, counting)
                         : std::vector<CategoryTeams>{};
        const std::vector<CategoryState> states = category_states(c, data_path);
        if (write(html_path, results_html(c, rank_participants(c, RankingOptions{}), teams, states)) !=
            EXIT_DONE)
            return EXIT_FAILED;
        say("Ergebnisseite " + html_path + " geschrieben.");
        return EXIT_DONE;
    }

    // Gives the start list in one of three forms: a CSV file, a web page, or text on standard
    // output when neither option is given.
    int handicap(const Command& command, const Arguments& args) {
        if (!args.csv.empty() && !args.html.empty()) {
            return wrong_call(command, "--csv und --html gehen nicht zusammen");
        }
        Category only = CATEGORY_NONE;
        if (parse_category(command, args.category, only) != EXIT_DONE) return EXIT_WRONG_CALL;
        const std::string& data_path = args.files[0];
        std::string error;
        Competition c;
        if (load_competition(data_path, c, error) != 0) return failed(error);
        // At most one of the two is set after the test above, so this is the file to write, or an
        // empty text for standard output.
        const std::string& output_path = !args.csv.empty() ? args.csv : args.html;
        if (!output_path.empty() && check_output(output_path) != EXIT_DONE) return EXIT_FAILED;

        const std::vector<HandicapStart> starts = handicap_starts(c, only);
        if (starts.empty())
            return failed(data_path + ": kein Teilnehmer hat eine Kategorie, es gibt keinen Jagdstart");
        // front() needs the test for an empty list before it. With one category asked for, the
        // first entry is that category.
        if (only != CATEGORY_NONE && starts.front().starters.empty()) {
            return failed(data_path + ": die Kategorie " + category_name(only) + " hat keine Teilnehmer");
        }
        if (only == CATEGORY_NONE) note_without_category(c, data_path);
        if (!args.csv.empty()) {
            // A category for which no start is possible is named on standard error in this branch;
            // the page and the text get the same list without such a note.
            for (const HandicapStart& start : starts) {
                if (!start.possible) note(data_path + ": Hinweis: " + no_handicap_text(start));
            }
            if (write(args.csv, handicap_csv(starts)) != EXIT_DONE) return EXIT_FAILED;
            say("Jagdstart in " + args.csv + " geschrieben.");
        } else if (!args.html.empty()) {
            if (write(args.html, handicap_html(c, starts)) != EXIT_DONE) return EXIT_FAILED;
            say("Jagdstart in " + args.html + " geschrieben.");
        } else {
            // The list's names come from the data file as code page 437 glyphs: nothing to escape.
            m_output.out += handicap_text(c, starts);
        }
        return EXIT_DONE;
    }

    int teams(const Command& command, const Arguments& args) {
        int counting = 0;
        Category only = CATEGORY_NONE;
        // The second option is not looked at when the first is refused, so the user sees one
        // message at a time.
        if (parse_counting(command, "--wertung", args.counting, TEAM_SIZE_DEFAULT, counting) != EXIT_DONE ||
            parse_category(command, args.category, only) != EXIT_DONE) {
            return EXIT_WRONG_CALL;
        }
        // With one name for both, the second write would replace the first.
        if (!args.csv.empty() && args.csv == args.html) {
            return wrong_call(command, "--csv und --html nennen dieselbe Datei");
        }
        const std::string& data_path = args.files[0];
        std::string error;
        Competition c;
        if (load_competition(data_path, c, error) != 0) return failed(error);
        // Both paths are tested before either file is written; a refused second name therefore
        // leaves no half result behind.
        for (const std::string* path : {&args.csv, &args.html}) {
            if (!path->empty() && check_output(*path) != EXIT_DONE) return EXIT_FAILED;
        }
        const std::vector<CategoryTeams> rankings = team_rankings(ranked_entries(c), only, counting);
        if (rankings.empty()) {
            return failed(data_path +
                          ": kein Teilnehmer hat eine Kategorie, es gibt keine Mannschaftswertung");
        }
        // Read after the empty test, since front() of an empty list is undefined.
        if (only != CATEGORY_NONE && rankings.front().participants == 0) {
            return failed(data_path + ": die Kategorie " + category_name(only) + " hat keine Teilnehmer");
        }
        if (only == CATEGORY_NONE) note_without_category(c, data_path);
        if (args.csv.empty() && args.html.empty()) {
            // Names and clubs come from the data file as code page 437 glyphs: nothing to escape.
            m_output.out += teams_text(c, rankings);
            return EXIT_DONE;
        }
        if (!args.csv.empty()) {
            if (write(args.csv, teams_csv(rankings)) != EXIT_DONE) return EXIT_FAILED;
            say("Mannschaftswertung in " + args.csv + " geschrieben.");
        }
        if (!args.html.empty()) {
            if (write(args.html, teams_html(c, rankings)) != EXIT_DONE) return EXIT_FAILED;
            say("Mannschaftswertung in " + args.html + " geschrieben.");
        }
        return EXIT_DONE;
    }

    // Reads the template and the competition, chooses the entries and builds the whole page in
    // memory before writing. A mistake in any of these steps leaves an existing page as it was.
    int certificates(const Command& command, const Arguments& args) {
        Category only = CATEGORY_NONE;
        if (parse_category(command, args.category, only) != EXIT_DONE) return EXIT_WRONG_CALL;
        // 0 stands for all places in certificate_entries. The option itself starts at 1, so a
        // typed 0 is refused and does not turn into "all".
        int up_to = 0;
        if (!args.up_to.empty()) {
            up_to = number_in(args.up_to, 1, MAX_PARTICIPANTS);
            if (up_to < 0) {
                return wrong_value(command, "--bis-platz „" + printable(args.up_to) +
                                                "“: ein Platz von 1 bis " + std::to_string(MAX_PARTICIPANTS));
            }
        }
        const std::string& data_path = args.files[0];
        const std::string& page_path = args.files[1];
        std::string form;
        std::string error;
        if (!args.form.empty() && read_input_file(args.form, LIST_SIZE_LIMIT, form, error) != 0) {
            return failed(error);
        }
        Competition c;
        if (load_competition(data_path, c, error) != 0) return failed(error);
        if (check_output(page_path) != EXIT_DONE) return EXIT_FAILED;
        // check_output knows data files only. A template given as the output as well would be lost
        // to the filled page, so it is tested by itself.
        if (!args.form.empty() && same_file(args.form, page_path)) {
            return failed(page_path + ": ist die Vorlage und wird nicht überschrieben");
        }
        const std::vector<RankedEntry> entries = certificate_entries(ranked_entries(c), only, up_to);
        if (entries.empty()) {
            return failed(data_path +
                          (only == CATEGORY_NONE
                               ? ": kein Teilnehmer hat eine Kategorie, es gibt keine Urkunde"
                               : ": die Kategorie " + category_name(only) + " hat keine Teilnehmer"));
        }
        std::string page;
        // The path is tested and not the text read from it: an empty template file still goes
        // through the template reader.
        if (args.form.empty()) {
            page = certificates_html(c, entries);
        } else {
            std::vector<TemplateProblem> problems;
            if (certificates_from_template(c, form, entries, page, problems) != 0) {
                // All problems are listed at once, each with its line where it has one, so that
                // the template can be mended in one go.
                for (const TemplateProblem& problem : problems) {
                    note(args.form + (problem.line > 0 ? ":" + std::to_string(problem.line) : "") + ": " +
                         problem.text);
                }
                return failed(args.form + ": " + std::to_string(problems.size()) +
                              " Fehler in der Vorlage, " + page_path + " wurde nicht geschrieben");
            }
        }
        if (only == CATEGORY_NONE) note_without_category(c, data_path);
        // A note and no refusal: certificates of a category that is not released are still
        // written.
        note_not_released(c, data_path, entries);
        if (write(page_path, page) != EXIT_DONE) return EXIT_FAILED;
        say(std::to_string(entries.size()) + (entries.size() == 1 ? " Urkunde" : " Urkunden") + " in " +
            page_path + " geschrieben.");
        return EXIT_DONE;
    }

    // A whole number from lowest to highest, or a wrong call naming the option.
    int number_option(const Command& command, const char* option, const std::string& text, int lowest,
                      int highest, int& number) {
        // Callers come here only with a text that was given, so a default they hold in number
        // survives a missing option. After a refusal it holds -1 and must not be used.
        number = number_in(text, lowest, highest);
        if (number < 0) {
            return wrong_call(command, std::string(option) + " „" + printable(text) +
                                           "“: erwartet wird eine Zahl von " + std::to_string(lowest) +
                                           " bis " + std::to_string(highest));
        }
        return EXIT_DONE;
    }

    // Collects the options and hands control to m_live. Port, address and change time keep the
    // defaults of LiveOptions when they are not given.
    int display(const Command& command, const Arguments& args) {
        LiveOptions options;
        options.path = args.files[0];
        if (network_options(command, args, options.port, options.address) != EXIT_DONE)
            return EXIT_WRONG_CALL;
        if (!args.change.empty() &&
            number_option(command, "--wechsel", args.change, 3, 600, options.change_seconds) != EXIT_DONE)
            return EXIT_WRONG_CALL;
        if (parse_counting(command, "--mannschaft", args.counting, 0, options.team_size) != EXIT_DONE)
            return EXIT_WRONG_CALL;
        options.directory = args.directory;
        options.journal = args.following;
        speak_at_once(options);
        // Holds the text for a program without the display, where m_live is null. Otherwise the
        // same string goes to the display, which can put its own reason into it.
        std::string error = "die Anzeige ist in diesem Programm nicht enthalten";
        if (m_live == nullptr || m_live(options, error) != EXIT_DONE) {
            return failed(std::string(PROGRAM) + " anzeige: " + error);
        }
        return EXIT_DONE;
    }

    // --port N and --adresse A of a service on the network, each kept where it is given.
    int network_options(const Command& command, const Arguments& args, int& port, std::string& address) {
        // Ports below 1024 are left out; on Unix systems they commonly need special rights.
        if (!args.port.empty() && number_option(command, "--port", args.port, 1024, 65535, port) != EXIT_DONE)
            return EXIT_WRONG_CALL;
        return address_option(command, args.address, address);
    }

    // --adresse A: an IP address (kept in address), or nothing given.
    int address_option(const Command& command, const std::string& text, std::string& address) {
        if (text.empty()) return EXIT_DONE;
        // Sixteen bytes hold an IPv6 address, the longer of the two forms. They serve the check
        // alone; the text is what is kept. Names such as "localhost" are refused, because
        // inet_pton reads numeric addresses.
        unsigned char bytes[16];
        const bool ipv4 = ::inet_pton(AF_INET, text.c_str(), bytes) == 1;
        if (!ipv4 && ::inet_pton(AF_INET6, text.c_str(), bytes) != 1) {
            return wrong_call(command, "--adresse „" + printable(text) +
                                           "“ ist keine IP-Adresse (etwa 127.0.0.1 oder 0.0.0.0)");
        }
        address = text;
        return EXIT_DONE;
    }

    // Works like display, with the stations to leave out as an extra. The position of a word in
    // the table below is the index into options.without, so the two orders must stay the same.
    int stations(const Command& command, const Arguments& args) {
        StationOptions options;
        options.path = args.files[0];
        if (network_options(command, args, options.port, options.address) != EXIT_DONE)
            return EXIT_WRONG_CALL;
        // --ohne schwimmen,reiten: the station words, in the order of the disciplines.
        static const char* const words[DISCIPLINE_COUNT] = {"schwimmen", "fechten", "schiessen", "reiten",
                                                            "laufen"};
        std::size_t start = 0;
        // For "schwimmen,reiten", 16 characters long, the first comma is at 9, so start moves to
        // 10 and then to 17, which ends the loop. The "<=" makes a comma at the end count:
        // "reiten," leaves an empty word, which is refused. The test for an empty text keeps a
        // missing option from being read as one empty word.
        while (!args.without.empty() && start <= args.without.size()) {
            std::size_t end = args.without.find(',', start);
            if (end == std::string::npos) end = args.without.size();
            const std::string word = args.without.substr(start, end - start);
            start = end + 1;
            int found = -1;
            // The spelling has to match exactly, in small letters and with "ss". A word given
            // twice sets the same mark again.
            for (int d = 0; d < DISCIPLINE_COUNT; ++d) {
                if (word == words[d]) found = d;
            }
            if (found < 0) {
                return wrong_call(command,
                                  "--ohne „" + printable(word) +
                                      "“: die Disziplinen heißen schwimmen, schiessen, fechten, reiten "
                                      "und laufen");
            }
            options.without[found] = true;
        }
        // Tested before the service starts, so a wrong sheet name is refused at once.
        if (!args.sheet.empty() && check_output(args.sheet) != EXIT_DONE) return EXIT_FAILED;
        options.sheet = args.sheet;
        options.renew = args.renew;
        options.journal = args.following;
        speak_at_once(options);
        std::string error = "die Stationen sind in diesem Programm nicht enthalten";
        if (m_stations == nullptr || m_stations(options, error) != EXIT_DONE) {
            return failed(std::string(PROGRAM) + " stationen: " + error);
        }
        return EXIT_DONE;
    }

    // The page is written before anything is reported, also when nothing was found. Findings are
    // no failure: the output is complete, and a code of their own lets a script tell the two
    // apart.
    int check(const Command& command, const Arguments& args) {
        Category only = CATEGORY_NONE;
        if (parse_category(command, args.category, only) != EXIT_DONE) return EXIT_WRONG_CALL;
        const std::string& data_path = args.files[0];
        std::string error;
        Competition c;
        if (load_competition(data_path, c, error) != 0) return failed(error);
        if (!args.html.empty() && check_output(args.html) != EXIT_DONE) return EXIT_FAILED;
        const std::vector<Finding> findings = plausibility_findings(c, only);
        if (!args.html.empty() && write(args.html, findings_html(c, findings)) != EXIT_DONE)
            return EXIT_FAILED;
        if (findings.empty()) {
            say("Keine Auffälligkeiten.");
        } else {
            for (const Finding& finding : findings) say(finding_line(finding));
            say(std::to_string(findings.size()) +
                (findings.size() == 1 ? " Auffälligkeit" : " Auffälligkeiten") + " in " + data_path + ".");
        }
        if (!args.html.empty()) say("Liste in " + args.html + " geschrieben.");
        return findings.empty() ? EXIT_DONE : EXIT_FINDINGS;
    }

    // Releases one category or takes its release back. In both cases the release file is read
    // whole, changed for this category and written whole.
    int release(const Command& command, const Arguments& args) {
        // Must be caught here: parse_category turns a missing option into CATEGORY_NONE, which
        // names no single category and is no index for category_counts below.
        if (args.category.empty()) return wrong_call(command, "welche Kategorie? --kategorie N fehlt");
        if (args.withdraw && (args.anyway || !args.protest.empty())) {
            return wrong_call(command, "--zuruecknehmen geht nicht mit --trotzdem oder --einspruch");
        }
        Category only = CATEGORY_NONE;
        if (parse_category(command, args.category, only) != EXIT_DONE) return EXIT_WRONG_CALL;
        int minutes = DEFAULT_PROTEST_MINUTES;
        if (!args.protest.empty() &&
            number_option(command, "--einspruch", args.protest, 0, MAX_PROTEST_MINUTES, minutes) != EXIT_DONE)
            return EXIT_WRONG_CALL;
        const std::string& data_path = args.files[0];
        const std::string release_path = release_file_path(data_path);
        std::string error;
        Competition c;
        Releases releases;
        if (load_competition(data_path, c, error) != 0) return failed(error);
        if (check_output(release_path) != EXIT_DONE) return EXIT_FAILED;
        // A release file that cannot be read stops the command. Going on would write a list with
        // this category alone and lose the releases of the others.
        if (read_releases(data_path, releases, error) != 0) return failed(error + "; nichts geschrieben");
        const std::string name = category_name(only);
        if (args.withdraw) {
            // False when the category had no release; the file is then left alone.
            if (!take_out_release(releases, only)) {
                return failed(data_path + ": " + name + " ist nicht freigegeben; nichts geändert");
            }
            if (write(release_path, encode_releases(releases)) != EXIT_DONE) return EXIT_FAILED;
            say("Freigabe von " + name + " zurückgenommen: wieder vorläufiges Ergebnis (" + release_path +
                ").");
            return EXIT_DONE;
        }
        const std::vector<Finding> findings = plausibility_findings(c, only);
        // An empty category is refused whatever the findings are, and --trotzdem does not help
        // against it.
        if (c.category_counts[only] == 0) {
            return failed(data_path + ": die Kategorie " + name +
                          " hat keine Teilnehmer; nichts freigegeben");
        }
        // Without --trotzdem a single finding holds the release back. They go to standard error,
        // nothing is written, and the code is the same as that of "pruefen".
        if (!findings.empty() && !args.anyway) {
            for (const Finding& finding : findings) note(finding_line(finding));
            note(data_path + ": " + name + " nicht freigegeben: „pruefen“ findet " +
                 std::to_string(findings.size()) +
                 (findings.size() == 1 ? " Auffälligkeit" : " Auffälligkeiten") +
                 "; erst nachsehen und verbessern, oder mit --trotzdem freigeben");
            return EXIT_FINDINGS;
        }
        // Reached with findings only under --trotzdem; they are then repeated as hints beside the
        // release.
        for (const Finding& finding : findings) note("Hinweis: " + finding_line(finding));
        // Taken once, so that the release and the line printed about it refer to the same moment.
        const std::time_t now = std::time(nullptr);
        put_release(releases, release_of_now(c, only, now, minutes));
        if (write(release_path, encode_releases(releases)) != EXIT_DONE) return EXIT_FAILED;
        const CategoryState state = category_state(c, only, releases, now, now);
        say(state_line_text(state) + " (" + release_path + ").");
        return EXIT_DONE;
    }

private:
    // The state of every category of c, the data file's releases read beside it; when they cannot
    // be read, every category is provisional and a line says why.
    std::vector<CategoryState> category_states(const Competition& c, const std::string& data_path) {
        Releases releases;
        std::string error;
        if (read_releases(data_path, releases, error) != 0) {
            note(error + "; alle Kategorien gelten als vorläufig");
        }
        struct stat info {};
        // When the file's time cannot be read, 0 is passed on. The word "struct" above is needed
        // because stat is also the name of the function.
        const std::time_t data_time = ::stat(data_path.c_str(), &info) == 0 ? info.st_mtim.tv_sec : 0;
        // The prefix is needed: inside the class the plain name means this method, which hides the
        // function of the namespace.
        return mv::category_states(c, releases, data_time, std::time(nullptr));
    }

    // One line for each category of the certificates whose results are not released as they are.
    void note_not_released(const Competition& c, const std::string& data_path,
                           const std::vector<RankedEntry>& entries) {
        const std::vector<CategoryState> states = category_states(c, data_path);
        for (const CategoryState& state : states) {
            // A category without a certificate on the page gets no line, whatever its state.
            // Official ones get none either, and a stage that is neither official nor provisional
            // takes the text for results changed after the release.
            const bool listed = std::any_of(entries.begin(), entries.end(), [&](const RankedEntry& e) {
                return e.category == state.category;
            });
            if (!listed || state.stage == ReleaseStage::official) continue;
            note(data_path + ": Hinweis: " + category_name(state.category) +
                 (state.stage == ReleaseStage::provisional
                      ? " ist nicht freigegeben; die Urkunden zeigen das vorläufige Ergebnis"
                      : " wurde nach der Freigabe geändert; die Urkunden zeigen den Stand jetzt"));
        }
    }

    CommandOutput& m_output;
    LiveDisplay m_live;
    StationServer m_stations;
};

}  // namespace

// Expects the words after the program's name, so arguments[0] is the command. Text comes back in
// output, and the return value is the exit code.
int run_companion(const std::vector<std::string>& arguments, CommandOutput& output, LiveDisplay live,
                  StationServer stations) {
    // A call without any word is wrong and gets the help on standard error; help that was asked
    // for goes to standard output and counts as done.
    if (arguments.empty()) {
        output.err += OVERVIEW_HELP;
        return EXIT_WRONG_CALL;
    }
    if (is_help(arguments[0]) || arguments[0] == "hilfe") {
        output.out += OVERVIEW_HELP;
        return EXIT_DONE;
    }
    const Command* command = nullptr;
    for (const Command& known : commands) {
        if (arguments[0] == known.name) command = &known;
    }
    if (command == nullptr) {
        output.err += std::string(PROGRAM) + ": unbekannter Befehl „" + printable(arguments[0]) +
                      "“ (import, export, html, jagdstart, mannschaft, urkunden, anzeige, pruefen, "
                      "freigabe oder stationen; --help erklärt sie)\n";
        return EXIT_WRONG_CALL;
    }

    Run run(output, live, stations);
    Arguments args;
    const std::vector<std::string> words(arguments.begin() + 1, arguments.end());
    // Parsed before the help is shown and before the files are counted: "import --help" works
    // without file names, while a wrong option is reported first.
    if (const int code = run.parse(*command, words, args); code != EXIT_DONE) return code;
    if (args.help) {
        output.out += command->help;
        return EXIT_DONE;
    }
    const std::size_t wanted = command->files;
    // From here on files[0], and files[1] for the commands with two files, are known to exist.
    if (args.files.size() != wanted) {
        return run.wrong_call(*command,
                              args.files.size() < wanted ? "es fehlen Dateinamen" : "zu viele Dateinamen");
    }
    // strcmp compares the letters; "==" on two const char* would compare addresses.
    const auto is = [&](const char* name) { return std::strcmp(command->name, name) == 0; };
    if (is("jagdstart")) return run.handicap(*command, args);
    if (is("mannschaft")) return run.teams(*command, args);
    if (is("urkunden")) return run.certificates(*command, args);
    if (is("anzeige")) return run.display(*command, args);
    if (is("pruefen")) return run.check(*command, args);
    if (is("freigabe")) return run.release(*command, args);
    if (is("stationen")) {
        // Lists the conflicts and ends without starting the service. Only the data file's path is
        // handed on, so the other station options have no effect beside this one.
        if (args.conflicts) return list_station_conflicts(args.files[0], output.out, output.err);
        return run.stations(*command, args);
    }
    if (is("import")) return run.import_list(args.files[0], args.files[1]);
    if (is("export")) return run.export_results(args.files[0], args.files[1]);
    // The command left over is "html".
    return run.publish_results(*command, args);
}

}  // namespace mv
