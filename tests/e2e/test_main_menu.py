"""The main menu in a real terminal: start, highlight, the regular end and the quit confirmation.

Usage: test_main_menu.py PATH_TO_MALVETRIN
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_driver import TmuxSession, appearance, highlighted_rows, same_appearance  # noqa: E402

BINARY = None
ITEM_ROWS = (6, 8, 10, 12, 14, 16, 18)


class MainMenuInTerminal(unittest.TestCase):
    def start(self):
        session = TmuxSession(BINARY)
        session.start()
        self.addCleanup(session.stop)
        session.wait_for_text("Malvetrin", row=1)
        session.wait_for_text("Dateiverwaltung", row=6)
        return session

    def wait_for_highlight(self, session, row):
        session.wait_until(lambda: highlighted_rows(session) == [row], what="the bar on row %d" % row)

    def assert_terminal_restored(self, session):
        self.assertEqual(session.display("#{alternate_on}"), "0")
        before, after = session.terminal_settings()
        self.assertEqual(before, after)

    def test_starts_on_the_main_menu_with_the_first_item_highlighted(self):
        session = self.start()
        self.assertEqual(session.row(1), "  Malvetrin                        Version 2.02")
        self.assertEqual(session.row(2), "─" * 80)
        self.assertEqual(session.row(3), "  Datei :")
        self.assertEqual(session.row(18), "           Löschen der Ergebnisse")
        self.wait_for_highlight(session, ITEM_ROWS[0])

    def test_esc_highlights_the_end_and_e_ends_with_status_0(self):
        session = self.start()
        session.send_keys("Escape")
        self.wait_for_highlight(session, ITEM_ROWS[5])
        self.assertEqual(session.row(1), "  Malvetrin                        Version 2.02")

        session.send_keys("Enter")
        session.wait_for_text("BEENDEN des Programms", row=1)
        session.wait_for_text("Zum Beenden die Taste 'E' betätigen :", row=9)
        session.send_text("E")
        self.assertEqual(session.wait_exit(), 0)
        self.assert_terminal_restored(session)

    def test_another_key_than_e_returns_to_the_menu(self):
        session = self.start()
        session.send_keys("Escape")
        self.wait_for_highlight(session, ITEM_ROWS[5])
        session.send_keys("Enter")
        session.wait_for_text("BEENDEN des Programms", row=1)
        session.send_text("J")
        session.wait_for_text("Malvetrin", row=1)
        self.wait_for_highlight(session, ITEM_ROWS[0])

        # The lower-case e ends as well.
        # The menu drops keys typed ahead: each key once the one before has shown.
        session.send_keys("Up")
        self.wait_for_highlight(session, ITEM_ROWS[6])
        session.send_keys("Up")
        self.wait_for_highlight(session, ITEM_ROWS[5])
        session.send_keys("Enter")
        session.wait_for_text("BEENDEN des Programms", row=1)
        session.send_text("e")
        self.assertEqual(session.wait_exit(), 0)

    def test_ctrl_c_then_enter_ends_at_once(self):
        session = self.start()
        session.send_keys("C-c")
        session.wait_for_text("Wirklich aussteigen ?", row=11)
        session.send_keys("Enter")
        session.wait_exit()
        self.assert_terminal_restored(session)

    def test_ctrl_c_down_enter_returns_to_the_same_screen(self):
        session = self.start()
        session.send_keys("Down")
        self.wait_for_highlight(session, ITEM_ROWS[1])
        before = appearance(session)

        session.send_keys("C-c")
        session.wait_for_text("Wirklich aussteigen ?", row=11)
        session.send_keys("Down", "Enter")
        session.wait_until(lambda: same_appearance(appearance(session), before), what="the menu as it was")

        # The menu goes on with the same item.
        session.send_keys("Up")
        self.wait_for_highlight(session, ITEM_ROWS[0])
        session.send_keys("Escape")
        self.wait_for_highlight(session, ITEM_ROWS[5])
        session.send_keys("Enter")
        session.wait_for_text("BEENDEN des Programms", row=1)
        session.send_text("E")
        self.assertEqual(session.wait_exit(), 0)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    BINARY = sys.argv.pop(1)
    unittest.main()
