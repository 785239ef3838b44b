"""A whole competition typed in the real program: 16 participants on two pages, their results,
and a changed rating basis; every screen is checked at its columns.

Usage: test_entry_screens.py PATH_TO_MALVETRIN
"""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_driver import ESC_PAUSE, TmuxSession, Typist  # noqa: E402

BINARY = None

# Surname, first name, sex as typed, year, group as typed, best running time as typed, club.
PARTICIPANTS = [
    ("Schönbrunner", "Friedrich", "m", "82", "J", "4-35", "SV Öhringen"),
    ("Müller", "Jürgen", "M", "85", "a", "5:02", "TSV Süd"),
    ("Köhler", "Änne", "w", "88", "B", "6:10,5", "Bären"),
    ("Weiß", "Lena", "W", "90", "c", "7-01", "SC Tölz"),
    ("Bäcker", "Ute", "W", "91", "m", "3:58", "TV Füssen"),
    ("Dörr", "Uwe", "M", "70", "S", "14-15", "Gießen"),
    ("Fuß", "Björn", "M", "84", "J", "4:40", "Lübeck"),
    ("Hölzl", "Käthe", "W", "86", "A", "5:55", "Jülich"),
    ("Jäger", "Sören", "M", "89", "b", "6:01", "Görlitz"),
    ("Lösch", "Grete", "W", "92", "C", "7:30", "Köln"),
    ("Nüßlein", "Max", "M", "93", "m", "4:02", "Fürth"),
    ("Pröll", "Gisela", "W", "68", "S", "8-10", "Würzburg"),
    ("Rößler", "Jörg", "M", "83", "J", "4:25,3", "Düren"),
    ("Süß", "Ida", "W", "87", "A", "6:06", "Mölln"),
    ("Thür", "Otto", "M", "90", "B", "5:45", "Tübingen"),
    ("Völler", "Zoë", "W", "91", "C", "7:12", "Überlingen"),
]

# Column of every field in the participant table, and in the results table.
PARTICIPANT_COLUMNS = (0, 14, 28, 37, 46, 51, 65)
RESULT_COLUMNS = (0, 11, 17, 26, 35, 42, 48, 57, 68)


def row_with(*pieces):
    """An 80-column row with each (column, text) in place, trailing blanks removed."""
    row = [" "] * 80
    for col, text in pieces:
        row[col:col + len(text)] = list(text)
    return "".join(row).rstrip()


def shown_time(typed):
    """The time as the program shows it after it was typed with ":" or "-"."""
    whole, _, fraction = typed.replace("-", ":").partition(",")
    pieces = ["%02d" % int(piece) for piece in whole.split(":")]
    text = ":".join(pieces)
    return text + ("," + fraction.ljust(2, "0") if fraction else "")


def participant_row(p):
    name, first, sex, year, group, best, club = p
    values = (name, first, sex.upper(), " " + year, group if group == "m" else group.upper(), shown_time(best), club)
    return row_with(*zip(PARTICIPANT_COLUMNS, values))


class EntryScreensInTerminal(unittest.TestCase):
    def setUp(self):
        self.session = TmuxSession(BINARY)
        self.session.start()
        self.addCleanup(self.session.stop)
        self.session.wait_for_text("Dateiverwaltung", row=6)
        self.typist = Typist(self.session)

    def rows(self):
        return [line.rstrip() for line in self.session.screen()]

    def open_item(self, moves, heading):
        """Moves the main menu's bar with the given keys and opens the item."""
        self.typist.keys(*moves)
        self.session.send_keys("Enter")
        self.session.wait_for_text(heading, row=1)
        time.sleep(ESC_PAUSE)

    def enter_participants(self):
        t = self.typist
        self.open_item(["Down", "Down"], "Eingabe der Teilnehmer")
        self.session.wait_for_text("Titel des Wettkampfes               : ", row=3)
        t.field("Kreismeisterschaft Fünfkampf")
        t.keys(*["BSpace"] * 8)  # today's date
        t.field("12.06.94")
        t.field("16")
        self.session.wait_for_text("Name         Vorname", row=5)
        for number, p in enumerate(PARTICIPANTS, 1):
            for value in p[:-1]:
                t.field(value)
            # Tab on the last participant's club stays in the table, Enter would leave it.
            t.field(p[-1], end="Tab" if number == len(PARTICIPANTS) else "Enter")

        rows = self.rows()
        self.assertEqual(rows[1], "    Eingabe der Teilnehmer")
        self.assertEqual(rows[3], "Anzahl der Teilnehmer : 16       Teilnehmernr.:  16")
        self.assertEqual(rows[5], "Name         Vorname    Geschlecht Jahrgang Gruppe Laufbestzeit  Verein")
        self.assertEqual(rows[6], "Seite   2 /   2")
        self.assertEqual(rows[7], participant_row(PARTICIPANTS[14]))
        self.assertEqual(rows[8], participant_row(PARTICIPANTS[15]))
        self.assertEqual(rows[9:21], [""] * 12)
        self.assertEqual(rows[21], row_with((1, "Folgende Kürzel zur Eingruppierung :"), (45, " Eingabe der Zeit :")))
        self.assertEqual(rows[23], row_with((2, " J = Junioren"), (20, " B = Jugend B"),
                                            (46, " Std:Min:Sek,Hunderstel oder")))

        t.key("PPage")
        rows = self.rows()
        self.assertEqual(rows[3], "Anzahl der Teilnehmer : 16       Teilnehmernr.:  14")
        self.assertEqual(rows[6], "Seite   1 /   2")
        for line, p in enumerate(PARTICIPANTS[:14], 7):
            self.assertEqual(rows[line], participant_row(p), "row %d" % line)

        self.session.send_keys("Escape")
        self.session.wait_for_text("Dateiverwaltung", row=6)

    def enter_results(self):
        t = self.typist
        # The main menu comes back with the results item highlighted.
        self.session.send_keys("Enter")
        self.session.wait_for_text("Eingabe der Ergebnisse", row=1)
        self.session.wait_for_text("Seite   1 /   2", row=6)
        for value in ("1-05,3", "185", "12", "1100", "1-10", "Blitz", "4:35"):
            t.field(value)
        for value in ("1:12,45", "170", "9", "980", "58,7", "Käthchen", "4-59,9"):
            t.field(value)
        t.key("NPage")  # the cursor stays in the swimming time
        t.field("2-01")
        t.field("192")
        t.key("Down")  # and here in the fencing wins
        t.field("7")

        rows = self.rows()
        self.assertEqual(rows[3], "Anzahl der Teilnehmer : 16       Teilnehmernr.:  16")
        self.assertEqual(rows[4], "Name          Schwimmen Schiessen Fechten Reiten                    Laufen")
        self.assertEqual(rows[5], "                Zeit      Ringe    Siege  Punkte/Zeit   /   Gaul    Zeit")
        self.assertEqual(rows[6], "Seite   2 /   2")
        self.assertEqual(rows[7], row_with(*zip(RESULT_COLUMNS, ("Thür", "Otto", "02:01", " 192", " 0", " 0", "0",
                                                                 "", "0"))))
        self.assertEqual(rows[8], row_with(*zip(RESULT_COLUMNS, ("Völler", "Zoë", "0", " 0", " 7", " 0", "0",
                                                                 "", "0"))))
        self.assertEqual(rows[22], " Eingabe der Zeit :")

        t.key("PPage")
        rows = self.rows()
        self.assertEqual(rows[7], row_with(*zip(RESULT_COLUMNS, (
            "Schönbrunn", "Fried", "01:05,30", " 185", " 12", " 1100", "01:10", "Blitz", "04:35"))))
        self.assertEqual(rows[8], row_with(*zip(RESULT_COLUMNS, (
            "Müller", "Jürge", "01:12,45", " 170", " 9", " 980", "58,70", "Käthchen", "04:59,90"))))

        self.session.send_keys("Escape")
        self.session.wait_for_text("Dateiverwaltung", row=6)

    def change_rating_basis(self):
        t = self.typist
        # Back in the main menu the first item is highlighted; the rating basis is the next.
        self.open_item(["Down"], "Eingabe der Bewertungsgrundlage")
        self.session.wait_for_text("Mini", row=8)
        rows = self.rows()
        self.assertEqual(rows[5], "     Gruppe      Schwimmen    Laufen       Schießen     Fechten")
        self.assertEqual(rows[8], row_with((0, "      Mini"), (17, "01:30"), (24, " 6"), (30, "04:00"), (37, " 6"),
                                           (42, " 85"), (49, " 12"), (56, " 2"), (64, " 2"), (70, " 1100")))
        t.keys(*["BSpace"] * 5)
        t.field("1-25")
        self.session.send_keys("Escape")
        self.session.wait_for_text("Dateiverwaltung", row=6)

        # Shown again as it was stored; the fencers still follow the category's size. The menu
        # came back with the participants highlighted, one below.
        self.open_item(["Up"], "Eingabe der Bewertungsgrundlage")
        self.session.wait_for_text("Mini", row=8)
        rows = self.rows()
        self.assertEqual(rows[8], row_with((0, "      Mini"), (17, "01:25"), (24, " 6"), (30, "04:00"), (37, " 6"),
                                           (42, " 85"), (49, " 12"), (56, " 2"), (64, " 2"), (70, " 1100")))
        self.assertEqual(rows[18][:22], " Senioren männl. 03:54")
        self.session.send_keys("Escape")
        self.session.wait_for_text("Dateiverwaltung", row=6)

    def test_a_competition_typed_from_start_to_end(self):
        self.enter_participants()
        self.enter_results()
        self.change_rating_basis()

        # The regular end: Esc moves the bar to E N D E, then the key E.
        self.typist.key("Escape")
        self.session.send_keys("Enter")
        self.session.wait_for_text("BEENDEN des Programms", row=1)
        self.session.send_text("E")
        self.assertEqual(self.session.wait_exit(), 0)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    BINARY = sys.argv.pop(1)
    unittest.main()
