/*
 * Holds the German help texts as plain constants, with no logic of their own. The constants are
 * const at namespace scope and would be private to this unit, so the extern declarations in the
 * included header are what let other units link to them. Each text is a raw string literal, so
 * line breaks and leading spaces reach the reader exactly as typed. The first words follow the
 * opening parenthesis directly, so no blank line comes first, and a line break before the closing
 * parenthesis ends the last line. The texts lean on each other for category numbers, port ranges
 * and options, so a changed rule often has to be changed in several of them.
 */
#include "companion/command_help.h"

namespace mv {

// Lists ten commands twice, first with their arguments and then with one line of purpose each, and
// each has its own constant below. A new command or option therefore needs an entry in both lists
// here as well as in its own text. The quotation marks inside the text are typographic ones. A
// plain double quote may stand in a raw string too, but directly after a closing parenthesis it
// would end the literal. The columns are aligned with spaces by hand, so a longer command name
// means shifting the whole block.
const char* const OVERVIEW_HELP =
    R"(malvetrin-daten – Teilnehmerlisten und Ergebnisse der Datendateien von Malvetrin

Aufruf:
  malvetrin-daten import LISTE.csv WETTKAMPF.dat
  malvetrin-daten export WETTKAMPF.dat ERGEBNIS.csv
  malvetrin-daten html WETTKAMPF.dat ERGEBNIS.html [--mannschaft K]
  malvetrin-daten jagdstart WETTKAMPF.dat [--kategorie N] [--csv|--html DATEI]
  malvetrin-daten mannschaft WETTKAMPF.dat [--wertung K] [--kategorie N] [--csv DATEI] [--html DATEI]
  malvetrin-daten urkunden WETTKAMPF.dat URKUNDEN.html [--kategorie N] [--bis-platz P] [--vorlage DATEI]
  malvetrin-daten anzeige WETTKAMPF.dat [--port N] [--adresse A] [--wechsel S] [--mannschaft K]
                          [--verzeichnis DIR] [--laufend]
  malvetrin-daten pruefen WETTKAMPF.dat [--kategorie N] [--html AUSGABE]
  malvetrin-daten freigabe WETTKAMPF.dat --kategorie N [--einspruch MINUTEN] [--trotzdem] [--zuruecknehmen]
  malvetrin-daten stationen WETTKAMPF.dat [--port N] [--adresse A] [--blatt DATEI] [--neu]
                            [--ohne DISZIPLINEN] [--laufend]
  malvetrin-daten stationen WETTKAMPF.dat --widersprueche

  import      übernimmt die Teilnehmer einer Tabelle (CSV) in eine Datendatei
  export      schreibt die Ergebnisse als CSV-Datei für Excel und LibreOffice
  html        schreibt die Ergebnisse als Webseite
  jagdstart   berechnet die Startzeiten des Laufs im Jagdstart
  mannschaft  die Mannschaftswertung der Vereine je Kategorie
  urkunden    schreibt eine Urkunde je Teilnehmer, zum Drucken aus dem Browser
  anzeige     zeigt die Ergebnisse live im Browser, für Beamer, Fernseher und Handys
  pruefen     listet Ergebnisse, die nicht stimmen können, vor dem Aushang
  freigabe    gibt das Ergebnis einer Kategorie frei: aus vorläufig wird offiziell
  stationen   nimmt die Ergebnisse der Kampfrichter an den Stationen vom Handy an; mit
              --widersprueche: was das Programm von ihnen nicht übernehmen konnte

„malvetrin-daten BEFEHL --help“ erklärt einen Befehl.
Fehler stehen auf der Standardfehlerausgabe; der Rückgabewert ist dann nicht 0.
Lizenz: GNU General Public License, Version 3 oder später (GPL-3+), ohne Gewährleistung.
)";

// The limits named here return elsewhere. At most 13 characters for each name and 12 for the club
// is what the column widths of the text start list are built on, and 200 participants is the
// number load_competition reports when a file holds more. The year is stored with two digits, so
// 1985 and 85 give the same entry. A missing target starts from the built-in rating basis and
// today's date, the state start_new_competition sets up. An existing target is kept as a backup,
// because save_competition asks for one only when the file is already there.
const char* const IMPORT_HELP = R"(Aufruf: malvetrin-daten import LISTE.csv WETTKAMPF.dat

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

// The byte order mark and the semicolon described here are also what handicap_csv writes, so the
// two exports open alike in a spreadsheet. The mark tells the reader that the bytes are UTF-8,
// which keeps umlauts intact. The column order is a promise to anyone who processes the file by
// script, so a new column changes what those scripts see. Participants without a category come
// last and have no place, so a script must expect an empty place.
const char* const EXPORT_HELP = R"(Aufruf: malvetrin-daten export WETTKAMPF.dat ERGEBNIS.csv

Schreibt die Ergebnisse als CSV-Datei, die Excel und LibreOffice mit Doppelklick richtig öffnen
(UTF-8 mit Byte-Order-Mark, Trennzeichen ;). Eine Zeile je Teilnehmer, Kategorie für Kategorie
in der Reihenfolge der Ergebnisliste, alle Disziplinen zählen:
  Kategorie, Platz, Name, Vorname, Geschlecht, Jahrgang, Verein, Ergebnis und Punkte jeder
  Disziplin (Zeiten wie 04:35,20), Gesamt.
Teilnehmer ohne Kategorie stehen am Ende, ohne Platz.
)";

// Explains the team option only briefly and sends the reader to the text of the mannschaft command
// for the rules. The range 1 to 10 is repeated here, in that text and in the one for anzeige, so
// all three have to change together. Unlike mannschaft, which counts 3 members when no number is
// given, this page is described as showing teams only when the option is present.
const char* const HTML_HELP = R"(Aufruf: malvetrin-daten html WETTKAMPF.dat ERGEBNIS.html [--mannschaft K]

Schreibt die Ergebnislisten aller Kategorien als eine Webseite: Titel, Datum, ein
Inhaltsverzeichnis der Kategorien und je Kategorie Platz, Name, Verein, die Punkte jeder
Disziplin und die Summe. Die Seite braucht keine weiteren Dateien und kein Skript; sie lässt
sich so wie sie ist auf die Webseite des Vereins stellen, auf dem Handy lesen und aus dem
Browser drucken (jede Kategorie auf einer eigenen Seite).
  --mannschaft K  unter jeder Liste die Mannschaftswertung, die besten K je Verein zählen
                  (1 bis 10; siehe „malvetrin-daten mannschaft --help“)
)";

// States the complete team rules that the other texts refer to. With K = 3, members at 5000, 4800,
// 4700 and 4100 points give 5000 + 4800 + 4700 = 14500, and the fourth counts for nothing. Another
// club with 14500 whose best counted member has 4900 comes behind. If the best members are equal
// too, both share a place and the next place is skipped, hence 1, 2, 2, 4. A club with only two
// members is listed last as not scored, whatever its points. Here --csv and --html are bracketed
// separately, so they may be given together.
const char* const TEAM_HELP =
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

// The placeholder names are an interface to pages that clubs write themselves: renaming one makes
// existing templates fail, since an unknown placeholder is reported with its line and nothing is
// written. Points and results have separate names for each discipline, for example {{Schwimmen}}
// for the points and {{Schwimmzeit}} for the time. The doubled braces are ordinary characters in
// this literal and are printed as they stand. Limiting by place is not the same as limiting by
// number: with places 1, 2, 2, 4, a limit of 2 covers three participants.
const char* const CERTIFICATE_HELP =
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

// Describes in words what handicap_starts and start_delay compute, so a change to the rounding or
// to the disciplines that count has to be made in both. A deficit of 10 points at 4 points per
// second is 2.5 seconds and becomes 3. This text and the one for mannschaft spell out the category
// numbers 1 to 11, and the other texts point here for them, so the list must not be shortened to a
// reference. The vertical bar in the call marks --csv and --html as alternatives.
const char* const HANDICAP_HELP =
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

const char* const DISPLAY_HELP =
    R"(Aufruf: malvetrin-daten anzeige WETTKAMPF.dat [--port N] [--adresse A] [--wechsel S] [--mannschaft K]
                                [--verzeichnis DIR] [--laufend]

Zeigt die Ergebnisse von WETTKAMPF.dat als Webseiten, bis die Anzeige mit Strg+C beendet wird.
Nach jedem Speichern im Programm sind die Seiten binnen zwei Sekunden von selbst auf dem
neuen Stand; niemand muss neu laden. Die Datei wird nur gelesen, nie geschrieben. Jede
Kategorie zeigt ihren Stand (vorläufig, offiziell, nach der Freigabe geändert; siehe
„malvetrin-daten freigabe --help“), und eine Freigabe ist ebenso schnell zu sehen.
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
  --laufend       folgt auch dem Journal des Programms: eine Änderung am Tisch (auch ein
                  Ergebnis der Stationen) ist binnen Sekunden zu sehen, ohne Speichern, mit
                  „Vorläufiges Ergebnis“ beim Stand, bis gespeichert ist
Mit --adresse 0.0.0.0 kann jedes Gerät im selben Netz die Seiten abrufen; die Adresse steht
beim Start da und als QR-Code auf der Übersicht zum Aushängen.
)";

// The limits are relative to the rating basis of the category. With a basis of 2:30,00 a swim
// below 1:15,00 or above 5:00,00 is listed, while exactly half or double is not. With 150 rings as
// the basis the limit is 187.5, so 188 is listed; with 170 it would be 212.5, and the fixed
// ceiling of 200 applies first. The return values are for scripts: 3 means that something was
// found and 1 that the file could not be read, so neither may take over the meaning of the other.
const char* const CHECK_HELP =
    R"(Aufruf: malvetrin-daten pruefen WETTKAMPF.dat [--kategorie N] [--html AUSGABE]

Listet je Kategorie jedes Ergebnis, das nicht stimmen kann oder weit neben der
Bewertungsgrundlage der Kategorie liegt, auf einer Zeile mit Teilnehmer, Disziplin, dem Wert wie
in den Listen und dem Grund:
  Schwimmen, Laufen  eine Zeit unter der Hälfte oder über dem Doppelten der Bewertungsgrundlage
  Schießen           mehr als 200 Ringe (20 Schuss zu höchstens 10 Ringen) oder mehr als das
                     1,25fache der Bewertungsgrundlage
  Fechten            mehr Siege als Gefechte in der Kategorie
  Reiten             weniger als 0 oder mehr als 1200 Punkte
  kein Ergebnis      in einer Disziplin, in der andere der Kategorie eines haben, bei einem
                     Teilnehmer mit Ergebnissen in anderen Disziplinen (beim Fechten nicht:
                     kein Sieg kann ein Ergebnis sein)
Dazu derselbe Name mit demselben Vornamen zweimal in einer Kategorie und Teilnehmer ohne
Kategorie (sie stehen in keiner Liste). Die Datei wird nur gelesen.
  --kategorie N   nur eine Kategorie (1 Mini ... 11 Senioren männl., wie bei jagdstart)
  --html AUSGABE  die Liste auch als Webseite
Rückgabewert: 0 und „Keine Auffälligkeiten.“, wenn nichts gefunden wird; 3, wenn etwas
gefunden wird; 1, wenn die Datei nicht gelesen werden kann.
)";

// Here --kategorie stands without brackets because a release concerns one category and the number
// is required, whereas in the other commands it narrows a list. The refusal returns 3, the same
// value pruefen gives for findings, and --trotzdem lifts it. The release lives in its own file
// beside the data file, so moving or copying the data file alone leaves the release behind. The
// appeal period may be 0, which means none, and ends at 1440 minutes, which is 24 hours.
const char* const RELEASE_HELP =
    R"(Aufruf: malvetrin-daten freigabe WETTKAMPF.dat --kategorie N [--einspruch MINUTEN] [--trotzdem] [--zuruecknehmen]

Gibt das Ergebnis einer Kategorie frei: die Ergebnisseite (html) und die Live-Anzeige zeigen
es dann als „Offizielles Ergebnis“ mit der Zeit der Freigabe und, solange sie läuft, der
Einspruchsfrist; vorher als „Vorläufiges Ergebnis“. Ändert sich danach ein Ergebnis der
Kategorie, zeigen sie „Nach der Freigabe geändert“ mit jeder Änderung, bis zur nächsten
Freigabe. Die Freigabe steht mit der Zeit, der Frist und den Ergebnissen der Kategorie in der
Datei WETTKAMPF.frg neben der Datendatei; die Datendatei selbst bleibt unverändert.
Findet „pruefen“ in der Kategorie etwas, wird nicht freigegeben (Rückgabewert 3, mit der Liste).
  --kategorie N        die Kategorie (1 Mini ... 11 Senioren männl., wie bei jagdstart)
  --einspruch MINUTEN  die Einspruchsfrist, 0 bis 1440 Minuten (ohne Angabe 30)
  --trotzdem           gibt frei, auch wenn „pruefen“ etwas findet
  --zuruecknehmen      nimmt die Freigabe der Kategorie zurück: wieder vorläufig
)";

// Serves two readers: judges with a phone, and programs that send results as a form and depend on
// the field names and status codes listed here. Results wait in the .ein file and the codes are
// kept in the .stationen file, both beside the data file. The conflict rule protects what was
// typed at the desk. A station value of 4:35,2 fills an empty field and agrees with a field that
// already holds it, but against 4:36,0 it waits as a conflict and the desk's value stays. Typing
// the wanted value settles it, even if that value is already there.
const char* const STATIONS_HELP =
    R"(Aufruf: malvetrin-daten stationen WETTKAMPF.dat [--port N] [--adresse A] [--blatt DATEI] [--neu] [--ohne DISZIPLINEN] [--laufend]
       malvetrin-daten stationen WETTKAMPF.dat --widersprueche

Nimmt die Ergebnisse der Stationen an, bis der Dienst mit Strg+C beendet wird: die
Kampfrichter jeder Disziplin tragen sie auf dem Handy ein (Schwimmen und Laufen die Zeit,
Schießen die Ringe, Fechten die Gefechte, Reiten Punkte, Zeit und Pferd). Jede Station hat ihre
eigene Adresse mit einem Code; beim Start steht je Station eine Zeile da, etwa
  Schwimmen: http://192.168.0.20:8080/station/CODE
Jeder Wert wird gelesen wie im Programm (Zeiten wie 4:35,2 oder 4-35,2) und so gezeigt, wie ihn
die Listen drucken, bevor er gesendet wird. Was übernommen ist, steht in WETTKAMPF.ein neben der
Datendatei; das Programm am Tisch übernimmt es von dort. Die Datendatei wird nie geschrieben.
Unter derselben Adresse läuft auch die Live-Anzeige (siehe anzeige).
Andere Programme (eine Zeitmessung, ein Skript) senden ein Ergebnis als Formular:
  POST /station/CODE mit name, vorname, kategorie (1 bis 11 wie bei jagdstart), feld
  (schwimmen, ringe, siege, reitpunkte, reitzeit, pferd oder lauf) und wert. Antwort: 200
  „übernommen“, 400 mit dem Grund, 404 Teilnehmer nicht oder mehrfach gefunden, 403 falscher
  Code oder Feld einer anderen Station, 429 nach 10 falschen Codes in einer Minute.
  --port N        die Portnummer (1024 bis 65535, sonst 8080)
  --adresse A     127.0.0.1 (so ohne Option) nur auf diesem Rechner, 0.0.0.0 auch für die
                  Handys im Netz der Halle
  --blatt DATEI   schreibt ein Blatt zum Ausdrucken (A4): je Station Adresse, Code und QR-Code
  --neu           neue Codes für alle Stationen; die alten gelten nicht mehr
  --ohne DISZIPLINEN  Disziplinen ohne Station, die in diesem Wettkampf nicht zählen, durch
                  Komma getrennt: schwimmen, schiessen, fechten, reiten, laufen
  --laufend       die Seiten der Live-Anzeige folgen auch dem Journal des Programms (wie bei
                  anzeige --laufend)
  --widersprueche  listet die Widersprüche: Station, Teilnehmer, Feld, der Wert des Pults und
                   der der Station, wie die Listen sie drucken, und wann und von wo er kam;
                   dazu die Einträge, deren Teilnehmer (Name, Vorname und Kategorie) es nicht
                   oder mehrmals gibt. Beigelegt ist ein Widerspruch, sobald im Programm der
                   gewünschte Wert eingetippt ist (auch der, der schon dasteht) oder das Feld den
                   Wert der Station hat.
Die Codes stehen in WETTKAMPF.stationen neben der Datendatei, nur für den Besitzer lesbar, und
gelten nach einem Neustart weiter.
Die Stationen der Disziplinen schreiben ihre Ergebnisse in den Eingang neben der Datendatei
(WETTKAMPF.ein). Das Programm übernimmt sie, sobald die Datei geladen ist: in ein leeres Feld,
oder wenn das Feld schon denselben Wert hat. Steht im Feld ein anderer Wert, oder wird es gerade
eingetippt, bleibt der Wert des Pults, und der Eintrag wartet als Widerspruch.
)";

}  // namespace mv
