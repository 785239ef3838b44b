"""Captures the screens shown in the organiser's guide from the real program in tmux at 80 x 25,
so that the guide shows exactly what the program shows. Writes each screen as a text block into
OUTPUT, as the characters are: UTF-8, line ends only, and no step between that reads a backslash
as an escape. The screens hold paths such as C:\tmp\kreismeisterschaft; passed through echo -e,
printf's format, a sed replacement or a string literal that is not raw on their way into the
guide, "\t", "\v", "\a" or "\r" in them become control characters (the test of the release
files finds any in the guide). Take the blocks over from OUTPUT with an editor.

Usage: docs/capture_screens.py build/malvetrin OUTPUT
"""

import os
import re
import shutil
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from data_file_writer import Participant, data_file  # noqa: E402
from tmux_driver import TmuxSession, press, type_text  # noqa: E402

FIELD = [
    Participant("Adler", "Max", "M", "B", 88, "SC Nord", "Fuchs", 39000, 39000, 14500, 6500, 170, 3, 1100),
    Participant("Brandt", "Tim", "M", "B", 89, "TV Süd", "Lotte", 40500, 41000, 15550, 7100, 160, 1, 1000),
    Participant("Clausen", "Jan", "M", "B", 88, "SV Ost", "Max", 40000, 40000, 15000, 6800, 165, 2, 1200),
    Participant("Dörr", "Lena", "W", "C", 92, "SC Nord", "", 21500, 22000, 14000, 0, 155, 2, 950),
    Participant("Engel", "Mia", "W", "C", 93, "TV Süd", "", 22500, 22400, 14300, 0, 150, 1, 900),
    Participant("Fuß", "Ida", "W", "C", 92, "SV Ost", "", 21000, 21500, 13800, 0, 160, 3, 1000),
]


BLOCKS = []


def block(title, session):
    lines = [line.rstrip() for line in session.screen()]
    text = "\n".join(lines)
    # A screen shows no control character; one here came from the capture, not the program.
    control = re.search(r"[\x00-\x1f\x7f-\x9f]", text.replace("\n", ""))
    if control:
        raise SystemExit("screen %r holds the control character %r" % (title, control.group()))
    BLOCKS.append("### %s\n```\n%s\n```\n" % (title, text))


def main(binary, output):
    # A directory with a name an organiser would choose, shown on the load and save screens.
    workdir = os.path.join(tempfile.gettempdir(), "kreismeisterschaft")
    shutil.rmtree(workdir, True)
    os.makedirs(workdir)
    with open(os.path.join(workdir, "kreis.dat"), "wb") as f:
        f.write(data_file(FIELD, title="Kreismeisterschaft Fünfkampf", date="24.12.26"))
    s = TmuxSession(binary, workdir=workdir)
    try:
        s.start()
        s.wait_for_text("Dateiverwaltung", row=6)
        block("Hauptmenü", s)
        press(s, "Enter")
        s.wait_for_text("Dateiverwaltung", row=1)
        block("Dateiverwaltung", s)
        press(s, "Enter")
        s.wait_for_text("Bitte den Dateinamen eingeben :")
        type_text(s, "kreis.dat")
        block("Laden der Daten", s)
        press(s, "Enter")
        s.wait_for_text("  Datei : kreis.dat", row=3)
        press(s, "Down", "Enter")
        s.wait_for_text("Titel des Wettkampfes")
        press(s, "Enter", "Enter", "Enter")
        s.wait_for_text("Adler")
        block("Eingabe der Teilnehmer", s)
        press(s, "Escape")
        s.wait_for_text("Dateiverwaltung", row=6)
        press(s, "Enter")
        s.wait_for_text("Eingabe der Ergebnisse", row=1)
        s.wait_for_text("Adler")
        block("Eingabe der Ergebnisse", s)
        press(s, "Escape")
        s.wait_for_text("Dateiverwaltung", row=6)
        press(s, "Down", "Enter")
        s.wait_for_text("Eingabe der Bewertungsgrundlage", row=1)
        s.wait_for_text("Mini", row=8)
        block("Eingabe der Bewertungsgrundlage", s)
        press(s, "Escape")
        s.wait_for_text("Dateiverwaltung", row=6)
        press(s, "Down", "Down", "Enter")
        s.wait_for_text("Ausgabe der Listen", row=1)
        block("Ausgabe der Listen", s)
        press(s, *["Down"] * 6, "Enter")
        s.wait_for_text("Auswahl der gewünschten Kategorie", row=1)
        press(s, *["Down"] * 4)
        time.sleep(0.2)
        block("Auswahl der Kategorie", s)
        press(s, "Enter")
        s.wait_for_text("Welche Disziplinen werten ?", row=1)
        block("Auswahl der Disziplinen", s)
        press(s, "Enter")
        s.wait_for_text("Bitte den Dateinamen angeben :")
        block("Name der Ausgabedatei", s)
        press(s, "Enter")
        s.wait_for_text("Ergebnisliste                                               Datum")
        block("Ergebnisliste im Betrachter", s)
        press(s, "Escape")
        s.wait_for_text("Ausgabe der Listen", row=1)
        press(s, "Up", "Up", "Up", "Enter")
        s.wait_for_text("Auswahl der gewünschten Kategorie", row=1)
        press(s, "Enter")
        s.wait_for_text("Anzahl der Teilnehmer in dieser Gruppe")
        block("Fechtliste: Fragen", s)
        press(s, "Escape", "Escape", "Escape")
        s.wait_for_text("Bitte den Dateinamen angeben :")
        press(s, "Enter")
        s.wait_for_text("Fechtliste für")
        block("Fechtliste im Betrachter", s)
        press(s, "Escape")
        s.wait_for_text("Ausgabe der Listen", row=1)
        s.resize(60, 20)
        s.wait_for_text("Das Fenster ist zu klein")
        block("Fenster zu klein (60 x 20)", s)
        s.resize(80, 25)
    finally:
        s.stop()
        shutil.rmtree(workdir, True)
    with open(output, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(BLOCKS))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
