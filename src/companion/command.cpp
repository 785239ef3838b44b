#include "companion/command.h"

#include <algorithm>
#include <cstring>

#include "companion/competition_files.h"
#include "companion/handicap_start.h"
#include "companion/participant_import.h"
#include "companion/result_export.h"
#include "companion/result_page.h"
#include "companion/spreadsheet_csv.h"
#include "companion/standings.h"
#include "companion/text_forms.h"
#include "competition/competition_state.h"
#include "datafile/data_file.h"

namespace mv {

namespace {

constexpr const char* PROGRAM = "malvetrin-daten";
// An entry list of 200 participants is a few ten thousand bytes; far more is no entry list.
constexpr std::size_t LIST_SIZE_LIMIT = 16u * 1024 * 1024;

constexpr const char* OVERVIEW_HELP =
    R"(malvetrin-daten – Teilnehmerlisten und Ergebnisse der Datendateien von Malvetrin

Aufruf:
  malvetrin-daten import LISTE.csv WETTKAMPF.dat
  malvetrin-daten export WETTKAMPF.dat ERGEBNIS.csv
  malvetrin-daten html WETTKAMPF.dat ERGEBNIS.html
  malvetrin-daten jagdstart WETTKAMPF.dat [--kategorie N] [--csv|--html DATEI]

  import     übernimmt die Teilnehmer einer Tabelle (CSV) in eine Datendatei
  export     schreibt die Ergebnisse als CSV-Datei für Excel und LibreOffice
  html       schreibt die Ergebnisse als Webseite
  jagdstart  berechnet die Startzeiten des Laufs im Jagdstart

„malvetrin-daten BEFEHL --help“ erklärt einen Befehl.
Fehler stehen auf der Standardfehlerausgabe; der Rückgabewert ist dann nicht 0.
)";

constexpr const char* IMPORT_HELP = R"(Aufruf: malvetrin-daten import LISTE.csv WETTKAMPF.dat

Übernimmt die Teilnehmer aus LISTE.csv, so wie Excel oder LibreOffice eine Tabelle als CSV
speichern (UTF-8 oder Windows-1252; Trennzeichen ; , oder Tabulator). Die erste Zeile nennt
die Spalten, in beliebiger Reihenfolge:
  Name (oder Nachname)  höchstens 13 Zeichen, muss gefüllt sein
  Vorname               höchstens 13 Zeichen
  Geschlecht            m oder w (auch M, W, männlich, weiblich)
  Jahrgang              85 oder 1985 (gespeichert wird 85)
  Gruppe                m Mini, C Jugend C, B Jugend B, A Jugend A, J Junioren, S Senioren
  Laufbestzeit          zum Beispiel 4:35,2 oder 4-35,2, oder leer
  Verein                höchstens 12 Zeichen
Andere Spalten werden mit einem Hinweis übergangen.

Gibt es WETTKAMPF.dat noch nicht, wird sie neu angelegt (mit der eingebauten
Bewertungsgrundlage und dem heutigen Datum). Sonst kommen die Teilnehmer hinter die
vorhandenen, deren Ergebnisse bleiben, und die vorige Fassung bleibt als Sicherung mit der
Endung .bak (wie beim Speichern im Programm).
Hat eine Zeile einen Fehler, werden alle Fehler mit ihrer Zeile genannt und nichts geschrieben.
Höchstens 200 Teilnehmer passen in einen Wettkampf.
)";

constexpr const char* EXPORT_HELP = R"(Aufruf: malvetrin-daten export WETTKAMPF.dat ERGEBNIS.csv

Schreibt die Ergebnisse als CSV-Datei, die Excel und LibreOffice mit Doppelklick richtig öffnen
(UTF-8 mit Byte-Order-Mark, Trennzeichen ;). Eine Zeile je Teilnehmer, Kategorie für Kategorie
in der Reihenfolge der Ergebnisliste, alle Disziplinen zählen:
  Kategorie, Platz, Name, Vorname, Geschlecht, Jahrgang, Verein, Ergebnis und Punkte jeder
  Disziplin (Zeiten wie 04:35,20), Gesamt.
Teilnehmer ohne Kategorie stehen am Ende, ohne Platz.
)";

constexpr const char* HTML_HELP = R"(Aufruf: malvetrin-daten html WETTKAMPF.dat ERGEBNIS.html

Schreibt die Ergebnislisten aller Kategorien als eine Webseite: Titel, Datum, ein
Inhaltsverzeichnis der Kategorien und je Kategorie Platz, Name, Verein, die Punkte jeder
Disziplin und die Summe. Die Seite braucht keine weiteren Dateien und kein Skript; sie lässt
sich so wie sie ist auf die Webseite des Vereins stellen, auf dem Handy lesen und aus dem
Browser drucken (jede Kategorie auf einer eigenen Seite).
)";

constexpr const char* HANDICAP_HELP =
    R"(Aufruf: malvetrin-daten jagdstart WETTKAMPF.dat [--kategorie N] [--csv DATEI | --html DATEI]

Berechnet den Jagdstart des Laufs: je Kategorie startet, wer nach Schwimmen, Fechten, Schießen
und Reiten die meisten Punkte hat, bei 0:00; jeder andere so viele Sekunden später, wie sein
Rückstand in Punkten geteilt durch die Punkte je Sekunde beim Laufen ergibt (auf ganze
Sekunden gerundet, eine halbe Sekunde aufwärts). Gleiche Punkte starten zusammen. Wer als
Erster ins Ziel kommt, hat gewonnen.

Ohne Option kommt die Liste als Text auf die Standardausgabe (zum Drucken etwa mit „| lp“).
  --kategorie N   nur eine Kategorie: 1 Mini, 2 Jugend C weibl., 3 Jugend C männl.,
                  4 Jugend B weibl., 5 Jugend B männl., 6 Jugend A weibl., 7 Jugend A männl.,
                  8 Junioren weibl., 9 Junioren männl., 10 Senioren weibl., 11 Senioren männl.
  --csv DATEI     die Liste als CSV-Datei für Excel und LibreOffice
  --html DATEI    die Liste als Webseite
Eine Kategorie ohne Punkte je Sekunde beim Laufen hat keinen Jagdstart; das wird gesagt.
)";

struct Command {
    const char* name;
    const char* help;
    const char* usage;
};

constexpr Command commands[] = {
    {"import", IMPORT_HELP, "import LISTE.csv WETTKAMPF.dat"},
    {"export", EXPORT_HELP, "export WETTKAMPF.dat ERGEBNIS.csv"},
    {"html", HTML_HELP, "html WETTKAMPF.dat ERGEBNIS.html"},
    {"jagdstart", HANDICAP_HELP, "jagdstart WETTKAMPF.dat [--kategorie N] [--csv|--html DATEI]"},
};

bool is_help(const std::string& argument) {
    return argument == "--help" || argument == "-h" || argument == "--hilfe";
}

// The arguments of one command: positional ones, and options with their values.
struct Arguments {
    std::vector<std::string> files;
    std::string category;  // --kategorie
    std::string csv;       // --csv
    std::string html;      // --html
    bool help = false;
};

class Run {
public:
    explicit Run(CommandOutput& output) : m_output(output) {}

    int wrong_call(const Command& command, const std::string& text) {
        m_output.err += std::string(PROGRAM) + " " + command.name + ": " + text + "\nAufruf: " + PROGRAM +
                        " " + command.usage + "\n";
        return EXIT_WRONG_CALL;
    }
    int failed(const std::string& text) {
        m_output.err += printable(text) + "\n";
        return EXIT_FAILED;
    }
    void note(const std::string& text) { m_output.err += printable(text) + "\n"; }
    // A line on standard output; a file name in it may hold control characters, as in the
    // messages on standard error.
    void say(const std::string& text) { m_output.out += printable(text) + "\n"; }

    // Options a command does not take are wrong calls.
    int parse(const Command& command, const std::vector<std::string>& words, bool takes_options,
              Arguments& args) {
        bool options_end = false;
        for (std::size_t i = 0; i < words.size(); ++i) {
            const std::string& word = words[i];
            if (!options_end && word == "--") {
                options_end = true;
                continue;
            }
            if (options_end || word.empty() || word[0] != '-' || word == "-") {
                args.files.push_back(word);
                continue;
            }
            if (is_help(word)) {
                args.help = true;
                continue;
            }
            std::string name = word;
            std::string value;
            bool has_value = false;
            const std::size_t equals = word.find('=');
            if (equals != std::string::npos) {
                name = word.substr(0, equals);
                value = word.substr(equals + 1);
                has_value = true;
            }
            std::string* target = name == "--kategorie" ? &args.category
                                  : name == "--csv"     ? &args.csv
                                  : name == "--html"    ? &args.html
                                                        : nullptr;
            if (!takes_options || target == nullptr) {
                return wrong_call(command, "unbekannte Option „" + printable(word) + "“");
            }
            if (!has_value) {
                if (i + 1 >= words.size()) return wrong_call(command, "zu " + name + " fehlt der Wert");
                value = words[++i];
            }
            if (value.empty()) return wrong_call(command, "zu " + name + " fehlt der Wert");
            *target = value;
        }
        return EXIT_DONE;
    }

    // The output file must not be a data file: a slip of the order of the arguments would
    // otherwise replace a competition by a list.
    int check_output(const std::string& path) {
        DataFileHeader header;
        if (probe_data_file(path.c_str(), header) == 0) {
            return failed(path + ": ist eine Datendatei von Malvetrin und wird nicht überschrieben");
        }
        return EXIT_DONE;
    }

    int write(const std::string& path, const std::string& bytes) {
        std::string error;
        if (write_output_file(path, bytes, error) != 0) return failed(error);
        return EXIT_DONE;
    }

    void note_without_category(const std::string& data_path) {
        int without = 0;
        for (int i = 0; i < competition.participant_count; ++i) {
            if (category_of(participant(i)) == CATEGORY_NONE) ++without;
        }
        if (without > 0) {
            note(data_path + ": Hinweis: " + std::to_string(without) +
                 " Teilnehmer ohne Kategorie (Gruppe fehlt) " + (without == 1 ? "steht" : "stehen") +
                 " in keiner Liste");
        }
    }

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

        const bool existing = file_exists(data_path);
        if (existing) {
            if (load_competition(data_path, error) != 0) return failed(error + "; nichts geschrieben");
        } else {
            start_new_competition();
        }
        const int before = competition.participant_count;
        const ImportResult result = import_participants(table, competition.participants.data(), before);
        // Warnings and errors in the order of the lines they concern.
        std::vector<ImportNote> notes;
        for (const ImportNote& warning : result.warnings)
            notes.push_back({warning.line, "Hinweis: " + warning.text});
        notes.insert(notes.end(), result.errors.begin(), result.errors.end());
        std::stable_sort(notes.begin(), notes.end(),
                         [](const ImportNote& a, const ImportNote& b) { return a.line < b.line; });
        for (const ImportNote& n : notes) {
            note(list_path + (n.line > 0 ? ":" + std::to_string(n.line) : "") + ": " + n.text);
        }
        if (!result.errors.empty()) {
            return failed(list_path + ": " + std::to_string(result.errors.size()) + " Fehler, " + data_path +
                          (existing ? " bleibt unverändert" : " wurde nicht angelegt"));
        }

        const int added = static_cast<int>(result.participants.size());
        competition.participant_count = static_cast<std::int16_t>(before + added);
        if (grow_participant_table() != 0)
            return failed(data_path + ": nicht genug Speicher; nichts geschrieben");
        for (int i = 0; i < added; ++i)
            participant(before + i) = result.participants[static_cast<std::size_t>(i)];
        if (save_competition(data_path, error) != 0) return failed(error);
        say(std::to_string(added) + " Teilnehmer aus " + list_path + " übernommen; " + data_path +
            (existing ? "" : " neu angelegt,") + " hat jetzt " +
            std::to_string(competition.participant_count) + " Teilnehmer.");
        return EXIT_DONE;
    }

    int export_results(const std::string& data_path, const std::string& csv_path) {
        std::string error;
        if (load_competition(data_path, error) != 0) return failed(error);
        if (check_output(csv_path) != EXIT_DONE) return EXIT_FAILED;
        const std::vector<StandingRow> rows = all_standings();
        if (write(csv_path, results_csv(rows)) != EXIT_DONE) return EXIT_FAILED;
        say("Ergebnisse von " + std::to_string(rows.size()) +
            (rows.size() == 1 ? " Teilnehmer" : " Teilnehmern") + " in " + csv_path + " geschrieben.");
        return EXIT_DONE;
    }

    int publish_results(const std::string& data_path, const std::string& html_path) {
        std::string error;
        if (load_competition(data_path, error) != 0) return failed(error);
        if (check_output(html_path) != EXIT_DONE) return EXIT_FAILED;
        note_without_category(data_path);
        if (write(html_path, results_html(all_standings())) != EXIT_DONE) return EXIT_FAILED;
        say("Ergebnisseite " + html_path + " geschrieben.");
        return EXIT_DONE;
    }

    int handicap(const Command& command, const Arguments& args) {
        if (!args.csv.empty() && !args.html.empty()) {
            return wrong_call(command, "--csv und --html gehen nicht zusammen");
        }
        Category only = CATEGORY_NONE;
        if (!args.category.empty()) {
            const std::string& text = args.category;
            const bool digits = text.size() <= 2 && text.find_first_not_of("0123456789") == std::string::npos;
            const int number = digits ? std::stoi(text) : 0;
            if (number < 1 || number > CATEGORY_COUNT) {
                return wrong_call(command,
                                  "unbekannte Kategorie „" + printable(text) + "“ (1 bis 11, siehe --help)");
            }
            only = static_cast<Category>(number - 1);
        }
        const std::string& data_path = args.files[0];
        std::string error;
        if (load_competition(data_path, error) != 0) return failed(error);
        const std::string& output_path = !args.csv.empty() ? args.csv : args.html;
        if (!output_path.empty() && check_output(output_path) != EXIT_DONE) return EXIT_FAILED;

        const std::vector<HandicapStart> starts = handicap_starts(only);
        if (starts.empty())
            return failed(data_path + ": kein Teilnehmer hat eine Kategorie, es gibt keinen Jagdstart");
        if (only != CATEGORY_NONE && starts.front().starters.empty()) {
            return failed(data_path + ": die Kategorie " + category_name(only) + " hat keine Teilnehmer");
        }
        if (only == CATEGORY_NONE) note_without_category(data_path);
        if (!args.csv.empty()) {
            for (const HandicapStart& start : starts) {
                if (!start.possible) note(data_path + ": Hinweis: " + no_handicap_text(start));
            }
            if (write(args.csv, handicap_csv(starts)) != EXIT_DONE) return EXIT_FAILED;
            say("Jagdstart in " + args.csv + " geschrieben.");
        } else if (!args.html.empty()) {
            if (write(args.html, handicap_html(starts)) != EXIT_DONE) return EXIT_FAILED;
            say("Jagdstart in " + args.html + " geschrieben.");
        } else {
            // The list's names come from the data file as code page 437 glyphs: nothing to escape.
            m_output.out += handicap_text(starts);
        }
        return EXIT_DONE;
    }

private:
    CommandOutput& m_output;
};

}  // namespace

int run_companion(const std::vector<std::string>& arguments, CommandOutput& output) {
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
                      "“ (import, export, html oder jagdstart; --help erklärt sie)\n";
        return EXIT_WRONG_CALL;
    }

    Run run(output);
    const bool handicap = std::strcmp(command->name, "jagdstart") == 0;
    Arguments args;
    const std::vector<std::string> words(arguments.begin() + 1, arguments.end());
    if (const int code = run.parse(*command, words, handicap, args); code != EXIT_DONE) return code;
    if (args.help) {
        output.out += command->help;
        return EXIT_DONE;
    }
    const std::size_t wanted = handicap ? 1 : 2;
    if (args.files.size() != wanted) {
        return run.wrong_call(*command,
                              args.files.size() < wanted ? "es fehlen Dateinamen" : "zu viele Dateinamen");
    }
    if (handicap) return run.handicap(*command, args);
    if (std::strcmp(command->name, "import") == 0) return run.import_list(args.files[0], args.files[1]);
    if (std::strcmp(command->name, "export") == 0) return run.export_results(args.files[0], args.files[1]);
    return run.publish_results(args.files[0], args.files[1]);
}

}  // namespace mv
