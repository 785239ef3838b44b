"""The live display following the desk's journal (anzeige --laufend): a journal newer than the
data file, as the screen program writes it after every change, is on the pages within two
seconds, marked "Vorläufiges Ergebnis"; a save (the data file renamed into place, the journal
removed) takes the mark away; a journal that does not read is passed over for the data file;
without --laufend the journal is never read.

Usage: test_live_following.py PATH_TO_MALVETRIN (malvetrin-daten from $MALVETRIN_DATEN)
"""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_live_display import LiveDisplay, competition, save_by_rename  # noqa: E402

# The stand line of the desk's change not yet saved (every category not released also says
# "Vorläufiges Ergebnis" in its state line).
PROVISIONAL = "Vorläufiges Ergebnis, am Tisch noch nicht gespeichert"


class Following(LiveDisplay):
    def journal(self, data):
        time.sleep(0.05)  # a later modification time than the data file's
        save_by_rename(os.path.join(self.workdir, "wett.jnl"), data)

    def test_the_journal_is_shown_as_provisional_until_the_save(self):
        self.start("--laufend")
        page = self.get("/kategorie/5")[2]
        self.assertIn('<td class="n strong">6410</td>', page)
        self.assertNotIn(PROVISIONAL, page)

        self.journal(competition(baecker_swim=13540))  # 5 s faster in the program: 50 points more
        written = time.monotonic()
        page = self.wait_for("/kategorie/5", '<td class="n strong">6460</td>', within=2.0)
        self.assertLess(time.monotonic() - written, 2.0)
        self.assertIn(PROVISIONAL, page)

        save_by_rename(self.path, competition(baecker_swim=13040))
        os.remove(os.path.join(self.workdir, "wett.jnl"))
        page = self.wait_for("/kategorie/5", '<td class="n strong">6510</td>', within=2.0)
        self.assertNotIn(PROVISIONAL, page)

        self.journal(b"kein Wettkampf")
        time.sleep(0.6)
        page = self.get("/kategorie/5")[2]
        self.assertIn('<td class="n strong">6510</td>', page)
        self.assertNotIn(PROVISIONAL, page)
        self.assertNotIn('class="warn"', page)

    def test_without_the_option_the_journal_is_not_read(self):
        self.start()
        self.journal(competition(baecker_swim=13540))
        time.sleep(0.6)
        page = self.get("/kategorie/5")[2]
        self.assertIn('<td class="n strong">6410</td>', page)
        self.assertNotIn(PROVISIONAL, page)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    sys.argv.pop(1)
    suite = unittest.TestLoader().loadTestsFromTestCase(Following)
    suite = unittest.TestSuite(t for t in suite if t.id().split(".")[-1] in
                               ("test_the_journal_is_shown_as_provisional_until_the_save",
                                "test_without_the_option_the_journal_is_not_read"))
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)
