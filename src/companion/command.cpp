#include "companion/command.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "companion/certificates.h"
#include "companion/competition_files.h"
#include "companion/handicap_start.h"
#include "companion/live_options.h"
#include "companion/participant_import.h"
#include "companion/ranked_entries.h"
#include "companion/result_export.h"
#include "companion/result_page.h"
#include "companion/spreadsheet_csv.h"
#include "companion/station_conflicts.h"
#include "companion/team_lists.h"
#include "companion/text_forms.h"
#include "competition/competition_state.h"
#include "datafile/data_file.h"
#include "scoring/ranking.h"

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
  malvetrin-daten html WETTKAMPF.dat ERGEBNIS.html [--mannschaft K]
  malvetrin-daten jagdstart WETTKAMPF.dat [--kategorie N] [--csv|--html DATEI]
  malvetrin-daten mannschaft WETTKAMPF.dat [--wertung K] [--kategorie N] [--csv DATEI] [--html DATEI]
  malvetrin-daten urkunden WETTKAMPF.dat URKUNDEN.html [--kategorie N] [--bis-platz P] [--vorlage DATEI]
  malvetrin-daten anzeige WETTKAMPF.dat [--port N] [--adresse A] [--wechsel S] [--mannschaft K]
                          [--verzeichnis DIR]
  malvetrin-daten stationen WETTKAMPF.dat --widersprueche

  import      übernimmt die Teilnehmer einer Tabelle (CSV) in eine Datendatei
  export      schreibt die Ergebnisse als CSV-Datei für Excel und LibreOffice
  html        schreibt die Ergebnisse als Webseite
  jagdstart   berechnet die Startzeiten des Laufs im Jagdstart
  mannschaft  die Mannschaftswertung der Vereine je Kategorie
  urkunden    schreibt eine Urkunde je Teilnehmer, zum Drucken aus dem Browser
  anzeige     zeigt die Ergebnisse live im Browser, für Beamer, Fernseher und Handys
  stationen   die Ergebnisse der Stationen: was das Programm nicht übernehmen konnte

„malvetrin-daten BEFEHL --help“ erklärt einen Befehl.
Fehler stehen auf der Standardfehlerausgabe; der Rückgabewert ist dann nicht 0.
Lizenz: GNU General Public License, Version 3 oder später (GPL-3+), ohne Gewährleistung.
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

constexpr const char* HTML_HELP = R"(Aufruf: malvetrin-daten html WETTKAMPF.dat ERGEBNIS.html [--mannschaft K]

Schreibt die Ergebnislisten aller Kategorien als eine Webseite: Titel, Datum, ein
Inhaltsverzeichnis der Kategorien und je Kategorie Platz, Name, Verein, die Punkte jeder
Disziplin und die Summe. Die Seite braucht keine weiteren Dateien und kein Skript; sie lässt
sich so wie sie ist auf die Webseite des Vereins stellen, auf dem Handy lesen und aus dem
Browser drucken (jede Kategorie auf einer eigenen Seite).
  --mannschaft K  unter jeder Liste die Mannschaftswertung, die besten K je Verein zählen
                  (1 bis 10; siehe „malvetrin-daten mannschaft --help“)
)";

constexpr const char* TEAM_HELP =
    R"(Aufruf: malvetrin-daten mannschaft WETTKAMPF.dat [--wertung K] [--kategorie N] [--csv DATEI] [--html DATEI]

Die Mannschaftswertung: in jeder Kategorie bilden die Teilnehmer desselben Vereins eine
Mannschaft (Groß- und Kleinschreibung und Leerzeichen am Rand zählen nicht; wer keinen Verein
hat, ist in keiner Mannschaft; Mini ist eine Kategorie). Die Punkte der Mannschaft sind die
Gesamtpunkte ihrer besten K Mitglieder, genau wie in der Ergebnisliste mit allen Disziplinen.
Mehr Punkte zuerst; bei gleichen Punkten entscheidet das beste gewertete Mitglied; sonst teilen
sich die Mannschaften den Platz (1, 2, 2, 4). Ein Verein mit weniger als K Teilnehmern steht
am Ende mit „nicht gewertet“.

Ohne --csv und --html kommt die Liste als Text auf die Standardausgabe (zum Drucken „| lp“).
  --wertung K     die besten K Mitglieder zählen, 1 bis 10 (ohne Angabe 3)
  --kategorie N   nur eine Kategorie: 1 Mini, 2 Jugend C weibl., 3 Jugend C männl.,
                  4 Jugend B weibl., 5 Jugend B männl., 6 Jugend A weibl., 7 Jugend A männl.,
                  8 Junioren weibl., 9 Junioren männl., 10 Senioren weibl., 11 Senioren männl.
  --csv DATEI     als CSV-Datei für Excel und LibreOffice
                  (Kategorie;Platz;Verein;Punkte;Mitglieder;Gewertet)
  --html DATEI    als Webseite
)";

constexpr const char* CERTIFICATE_HELP =
    R"(Aufruf: malvetrin-daten urkunden WETTKAMPF.dat URKUNDEN.html [--kategorie N] [--bis-platz P] [--vorlage VORLAGE.html]

Schreibt eine Webseite mit einer Urkunde je Teilnehmer, Kategorie für Kategorie in der
Reihenfolge der Ergebnisliste: Titel und Datum des Wettkampfs, Name, Verein, Kategorie, Platz,
Gesamtpunkte und die Punkte jeder Disziplin mit ihrem Ergebnis, eine Zeile für die
Unterschrift. Im Browser gedruckt (Hochformat A4) ergibt jede Urkunde genau ein Blatt.
  --kategorie N   nur eine Kategorie (1 Mini ... 11 Senioren männl., wie bei jagdstart)
  --bis-platz P   nur die ersten P Plätze jeder Kategorie
  --vorlage DATEI eine eigene Seite des Vereins (UTF-8) mit Platzhaltern, die für jeden
                  Teilnehmer ausgefüllt werden: {{Name}} {{Vorname}} {{Verein}} {{Kategorie}}
                  {{Platz}} {{Punkte}} {{Jahrgang}} {{Titel}} {{Datum}}, die Punkte
                  {{Schwimmen}} {{Schießen}} {{Fechten}} {{Reiten}} {{Laufen}} und die
                  Ergebnisse {{Schwimmzeit}} {{Ringe}} {{Siege}} {{Reitzeit}} {{Laufzeit}}.
                  Was zwischen <body> und </body> steht, wird eine Urkunde. Ein unbekannter
                  Platzhalter wird mit seiner Zeile genannt, und es wird nichts geschrieben.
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

constexpr const char* DISPLAY_HELP =
    R"(Aufruf: malvetrin-daten anzeige WETTKAMPF.dat [--port N] [--adresse A] [--wechsel S] [--mannschaft K]
                                [--verzeichnis DIR]

Zeigt die Ergebnisse von WETTKAMPF.dat als Webseiten, bis die Anzeige mit Strg+C beendet wird.
Nach jedem Speichern im Programm sind die Seiten binnen zwei Sekunden von selbst auf dem
neuen Stand; niemand muss neu laden. Die Datei wird nur gelesen, nie geschrieben.
  /              Übersicht: Titel, Datum, Stand, die Kategorien und ein QR-Code der Adresse
  /kategorie/N   die Ergebnisliste einer Kategorie (N wie bei jagdstart --kategorie)
  /tafel         die Anzeigetafel für Beamer und Fernseher: große Schrift, eine Kategorie
                 nach der anderen
  --port N        die Portnummer (1024 bis 65535, sonst 8080)
  --adresse A     die Adresse, an der die Anzeige erreichbar ist: 127.0.0.1 (so ohne Option)
                  nur auf diesem Rechner, 0.0.0.0 auch für alle im Netz der Halle
  --wechsel S     Sekunden je Seite der Anzeigetafel (3 bis 600, sonst 15)
  --mannschaft K  zeigt auf den Seiten der Kategorien auch die Mannschaftswertung
                  (K Teilnehmer je Mannschaft zählen, 1 bis 10)
  --verzeichnis DIR  schreibt dieselben Seiten nach jeder Änderung auch als Dateien nach DIR
                  (index.html, kategorie-N.html, tafel-N.html), für einen Webserver wie
                  lighttpd oder nginx, der sie an beliebig viele Handys ausliefert
Mit --adresse 0.0.0.0 kann jedes Gerät im selben Netz die Seiten abrufen; die Adresse steht
beim Start da und als QR-Code auf der Übersicht zum Aushängen.
)";

constexpr const char* STATIONS_HELP = R"(Aufruf: malvetrin-daten stationen WETTKAMPF.dat --widersprueche

Die Stationen der Disziplinen schreiben ihre Ergebnisse in den Eingang neben der Datendatei
(WETTKAMPF.ein). Das Programm übernimmt sie, sobald die Datei geladen ist: in ein leeres Feld,
oder wenn das Feld schon denselben Wert hat. Steht im Feld ein anderer Wert, oder wird es gerade
eingetippt, bleibt der Wert des Pults, und der Eintrag wartet als Widerspruch.
  --widersprueche  listet die Widersprüche: Station, Teilnehmer, Feld, der Wert des Pults und
                   der der Station, wie die Listen sie drucken, und wann und von wo er kam;
                   dazu die Einträge, deren Teilnehmer (Name, Vorname und Kategorie) es nicht
                   oder mehrmals gibt. Beigelegt ist ein Widerspruch, sobald im Programm der
                   gewünschte Wert eingetippt ist (auch der, der schon dasteht) oder das Feld den
                   Wert der Station hat.
)";

struct Command {
    const char* name;
    const char* help;
    const char* usage;
    std::size_t files;    // positional arguments
    const char* options;  // the options it takes, each followed by a blank
};

constexpr Command commands[] = {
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
     "anzeige WETTKAMPF.dat [--port N] [--adresse A] [--wechsel S] [--mannschaft K] [--verzeichnis DIR]", 1,
     "--port --adresse --wechsel --mannschaft --verzeichnis "},
    {"stationen", STATIONS_HELP, "stationen WETTKAMPF.dat --widersprueche", 1, "--widersprueche "},
};

bool is_help(const std::string& argument) {
    return argument == "--help" || argument == "-h" || argument == "--hilfe";
}

// The arguments of one command: positional ones, and options with their values.
struct Arguments {
    std::vector<std::string> files;
    std::string category;    // --kategorie
    std::string csv;         // --csv
    std::string html;        // --html
    std::string counting;    // --wertung, --mannschaft
    std::string up_to;       // --bis-platz
    std::string form;        // --vorlage
    std::string port;        // --port
    std::string address;     // --adresse
    std::string change;      // --wechsel
    std::string directory;   // --verzeichnis
    bool conflicts = false;  // --widersprueche
    bool help = false;
};

// A whole number from first to last written in at most five digits, or -1.
int number_in(const std::string& text, int first, int last) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    const int number = std::stoi(text);
    return number >= first && number <= last ? number : -1;
}

class Run {
public:
    Run(CommandOutput& output, LiveDisplay live) : m_output(output), m_live(live) {}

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

    // A value of an option that does not fit: one line, and the call is wrong.
    int wrong_value(const Command& command, const std::string& text) {
        m_output.err += std::string(PROGRAM) + " " + command.name + ": " + text + "\n";
        return EXIT_WRONG_CALL;
    }

    // --kategorie N into only (CATEGORY_NONE when not given).
    int parse_category(const Command& command, const std::string& text, Category& only) {
        only = CATEGORY_NONE;
        if (text.empty()) return EXIT_DONE;
        const int number = number_in(text, 1, CATEGORY_COUNT);
        if (number < 0) {
            return wrong_value(command,
                               "unbekannte Kategorie „" + printable(text) + "“ (1 bis 11, siehe --help)");
        }
        only = static_cast<Category>(number - 1);
        return EXIT_DONE;
    }

    // --wertung K or --mannschaft K; absent gives fallback.
    int parse_counting(const Command& command, const std::string& option, const std::string& text,
                       int fallback, int& counting) {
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
            // The options without a value.
            if (bool* flag = word == "--widersprueche" ? &args.conflicts : nullptr; flag != nullptr) {
                if (std::string_view(command.options).find(word + " ") == std::string_view::npos)
                    return wrong_call(command, "unbekannte Option „" + printable(word) + "“");
                *flag = true;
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
                                                                                  : nullptr;
            const bool taken = std::string_view(command.options).find(name + " ") != std::string_view::npos;
            if (!taken || target == nullptr) {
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
        const Ranking ranking = rank_participants(competition, RankingOptions{});
        if (write(csv_path, results_csv(ranking)) != EXIT_DONE) return EXIT_FAILED;
        say("Ergebnisse von " + std::to_string(ranking.rows.size()) +
            (ranking.rows.size() == 1 ? " Teilnehmer" : " Teilnehmern") + " in " + csv_path +
            " geschrieben.");
        return EXIT_DONE;
    }

    int publish_results(const Command& command, const Arguments& args) {
        int counting = 0;
        if (parse_counting(command, "--mannschaft", args.counting, 0, counting) != EXIT_DONE)
            return EXIT_WRONG_CALL;
        const std::string& data_path = args.files[0];
        const std::string& html_path = args.files[1];
        std::string error;
        if (load_competition(data_path, error) != 0) return failed(error);
        if (check_output(html_path) != EXIT_DONE) return EXIT_FAILED;
        note_without_category(data_path);
        const std::vector<CategoryTeams> teams =
            counting > 0 ? team_rankings(ranked_entries(), CATEGORY_NONE, counting)
                         : std::vector<CategoryTeams>{};
        if (write(html_path, results_html(rank_participants(competition, RankingOptions{}), teams)) !=
            EXIT_DONE)
            return EXIT_FAILED;
        say("Ergebnisseite " + html_path + " geschrieben.");
        return EXIT_DONE;
    }

    int handicap(const Command& command, const Arguments& args) {
        if (!args.csv.empty() && !args.html.empty()) {
            return wrong_call(command, "--csv und --html gehen nicht zusammen");
        }
        Category only = CATEGORY_NONE;
        if (parse_category(command, args.category, only) != EXIT_DONE) return EXIT_WRONG_CALL;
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

    int teams(const Command& command, const Arguments& args) {
        int counting = 0;
        Category only = CATEGORY_NONE;
        if (parse_counting(command, "--wertung", args.counting, TEAM_SIZE_DEFAULT, counting) != EXIT_DONE ||
            parse_category(command, args.category, only) != EXIT_DONE) {
            return EXIT_WRONG_CALL;
        }
        if (!args.csv.empty() && args.csv == args.html) {
            return wrong_call(command, "--csv und --html nennen dieselbe Datei");
        }
        const std::string& data_path = args.files[0];
        std::string error;
        if (load_competition(data_path, error) != 0) return failed(error);
        for (const std::string* path : {&args.csv, &args.html}) {
            if (!path->empty() && check_output(*path) != EXIT_DONE) return EXIT_FAILED;
        }
        const std::vector<CategoryTeams> rankings = team_rankings(ranked_entries(), only, counting);
        if (rankings.empty()) {
            return failed(data_path +
                          ": kein Teilnehmer hat eine Kategorie, es gibt keine Mannschaftswertung");
        }
        if (only != CATEGORY_NONE && rankings.front().participants == 0) {
            return failed(data_path + ": die Kategorie " + category_name(only) + " hat keine Teilnehmer");
        }
        if (only == CATEGORY_NONE) note_without_category(data_path);
        if (args.csv.empty() && args.html.empty()) {
            // Names and clubs come from the data file as code page 437 glyphs: nothing to escape.
            m_output.out += teams_text(rankings);
            return EXIT_DONE;
        }
        if (!args.csv.empty()) {
            if (write(args.csv, teams_csv(rankings)) != EXIT_DONE) return EXIT_FAILED;
            say("Mannschaftswertung in " + args.csv + " geschrieben.");
        }
        if (!args.html.empty()) {
            if (write(args.html, teams_html(rankings)) != EXIT_DONE) return EXIT_FAILED;
            say("Mannschaftswertung in " + args.html + " geschrieben.");
        }
        return EXIT_DONE;
    }

    int certificates(const Command& command, const Arguments& args) {
        Category only = CATEGORY_NONE;
        if (parse_category(command, args.category, only) != EXIT_DONE) return EXIT_WRONG_CALL;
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
        if (load_competition(data_path, error) != 0) return failed(error);
        if (check_output(page_path) != EXIT_DONE) return EXIT_FAILED;
        if (!args.form.empty() && same_file(args.form, page_path)) {
            return failed(page_path + ": ist die Vorlage und wird nicht überschrieben");
        }
        const std::vector<RankedEntry> entries = certificate_entries(ranked_entries(), only, up_to);
        if (entries.empty()) {
            return failed(data_path +
                          (only == CATEGORY_NONE
                               ? ": kein Teilnehmer hat eine Kategorie, es gibt keine Urkunde"
                               : ": die Kategorie " + category_name(only) + " hat keine Teilnehmer"));
        }
        std::string page;
        if (args.form.empty()) {
            page = certificates_html(entries);
        } else {
            std::vector<TemplateProblem> problems;
            if (certificates_from_template(form, entries, page, problems) != 0) {
                for (const TemplateProblem& problem : problems) {
                    note(args.form + (problem.line > 0 ? ":" + std::to_string(problem.line) : "") + ": " +
                         problem.text);
                }
                return failed(args.form + ": " + std::to_string(problems.size()) +
                              " Fehler in der Vorlage, " + page_path + " wurde nicht geschrieben");
            }
        }
        if (only == CATEGORY_NONE) note_without_category(data_path);
        if (write(page_path, page) != EXIT_DONE) return EXIT_FAILED;
        say(std::to_string(entries.size()) + (entries.size() == 1 ? " Urkunde" : " Urkunden") + " in " +
            page_path + " geschrieben.");
        return EXIT_DONE;
    }

    // A whole number from lowest to highest, or a wrong call naming the option.
    int number_option(const Command& command, const char* option, const std::string& text, int lowest,
                      int highest, int& number) {
        number = number_in(text, lowest, highest);
        if (number < 0) {
            return wrong_call(command, std::string(option) + " „" + printable(text) +
                                           "“: erwartet wird eine Zahl von " + std::to_string(lowest) +
                                           " bis " + std::to_string(highest));
        }
        return EXIT_DONE;
    }

    int display(const Command& command, const Arguments& args) {
        LiveOptions options;
        options.path = args.files[0];
        if (!args.port.empty() &&
            number_option(command, "--port", args.port, 1024, 65535, options.port) != EXIT_DONE)
            return EXIT_WRONG_CALL;
        if (!args.change.empty() &&
            number_option(command, "--wechsel", args.change, 3, 600, options.change_seconds) != EXIT_DONE)
            return EXIT_WRONG_CALL;
        if (parse_counting(command, "--mannschaft", args.counting, 0, options.team_size) != EXIT_DONE)
            return EXIT_WRONG_CALL;
        if (!args.address.empty()) {
            unsigned char bytes[16];
            const bool ipv4 = ::inet_pton(AF_INET, args.address.c_str(), bytes) == 1;
            if (!ipv4 && ::inet_pton(AF_INET6, args.address.c_str(), bytes) != 1) {
                return wrong_call(command, "--adresse „" + printable(args.address) +
                                               "“ ist keine IP-Adresse (etwa 127.0.0.1 oder 0.0.0.0)");
            }
            options.address = args.address;
        }
        options.directory = args.directory;
        // While it runs the display speaks at once, not at its end.
        options.say = [](const std::string& text) {
            std::fputs(text.c_str(), stdout);
            std::fflush(stdout);
        };
        options.note = [](const std::string& text) {
            std::fputs(text.c_str(), stderr);
            std::fflush(stderr);
        };
        std::string error = "die Anzeige ist in diesem Programm nicht enthalten";
        if (m_live == nullptr || m_live(options, error) != EXIT_DONE) {
            return failed(std::string(PROGRAM) + " anzeige: " + error);
        }
        return EXIT_DONE;
    }

    // The station service; until it is built the command only lists the conflicts.
    int stations(const Command& command, const Arguments&) {
        return wrong_call(command, "ohne --widersprueche gibt es nichts zu tun");
    }

private:
    CommandOutput& m_output;
    LiveDisplay m_live;
};

}  // namespace

int run_companion(const std::vector<std::string>& arguments, CommandOutput& output, LiveDisplay live) {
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
                      "“ (import, export, html, jagdstart, mannschaft, urkunden, anzeige oder stationen; "
                      "--help erklärt "
                      "sie)\n";
        return EXIT_WRONG_CALL;
    }

    Run run(output, live);
    Arguments args;
    const std::vector<std::string> words(arguments.begin() + 1, arguments.end());
    if (const int code = run.parse(*command, words, args); code != EXIT_DONE) return code;
    if (args.help) {
        output.out += command->help;
        return EXIT_DONE;
    }
    const std::size_t wanted = command->files;
    if (args.files.size() != wanted) {
        return run.wrong_call(*command,
                              args.files.size() < wanted ? "es fehlen Dateinamen" : "zu viele Dateinamen");
    }
    const auto is = [&](const char* name) { return std::strcmp(command->name, name) == 0; };
    if (is("jagdstart")) return run.handicap(*command, args);
    if (is("mannschaft")) return run.teams(*command, args);
    if (is("urkunden")) return run.certificates(*command, args);
    if (is("anzeige")) return run.display(*command, args);
    if (is("stationen")) {
        if (args.conflicts) return list_station_conflicts(args.files[0], output.out, output.err);
        return run.stations(*command, args);
    }
    if (is("import")) return run.import_list(args.files[0], args.files[1]);
    if (is("export")) return run.export_results(args.files[0], args.files[1]);
    return run.publish_results(*command, args);
}

}  // namespace mv
