/*
 * Runs the command stationen with --widersprueche on a scratch data file and its inbox, and checks
 * which station entries the listing calls open. SetUp saves three participants and then appends
 * four entries, and both tests read the listing through the same helper. The second test adds a
 * third file, wett.ewi, and changes its file time, since its age against the data file decides
 * which state is listed.
 */
#include "companion/station_conflicts.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "companion/command.h"
#include "companion/companion_support.h"
#include "datafile/inbox.h"
#include "datafile/inbox_book.h"
#include "support/inbox_entries.h"

namespace mv {
namespace {

using test::file_text;
using test::put_file;
using test::rider;
using test::run_command;
using test::ScratchDirectory;

// 11 is the category Senioren männl. as the companion counts; it has to match group S and sex M of
// the saved riders.
InboxEntry sent(const char* name, const char* first_name, InboxField field, std::int32_t number) {
    return test::station_entry(name, first_name, field, number, 11);
}

class StationConflicts : public ::testing::Test {
protected:
    void SetUp() override {
        Participant aal = rider("Aal", "Ida", 'M', 'S', "SV", 0);
        aal.swim_time = 7111;
        aal.shooting_rings = 170;
        // Two riders share name, first name and category and differ only in the club, so an entry
        // for Bär Jan fits both.
        test::save_with_participants(
            {aal, rider("B\x84r", "Jan", 'M', 'S', "SV", 0), rider("B\x84r", "Jan", 'M', 'S', "TV", 0)},
            data);
        for (const InboxEntry& e : {sent("Aal", "Ida", InboxField::swim_time, 6530),
                                    sent("Aal", "Ida", InboxField::shooting_rings, 170),
                                    sent("Bär", "Jan", InboxField::run_time, 28010),
                                    sent("Aal", "Ida", InboxField::run_time, 28020)}) {
            int error = 0;
            ASSERT_EQ(append_inbox_line(inbox.c_str(), entry_line(e), error), 0);
        }
    }

    std::string listing() {
        CommandOutput output;
        EXPECT_EQ(run_command({"stationen", data, "--widersprueche"}, output), EXIT_DONE) << output.err;
        return output.out;
    }

    ScratchDirectory dir;
    std::string data = dir / "wett.dat";
    std::string inbox = dir / "wett.ein";
};

TEST_F(StationConflicts, WithoutTheDeskTheEntriesAreJudgedAgainstTheDataFile) {
    const std::string out = listing();
    EXPECT_NE(out.find("Schwimmen Aal Ida, Senioren männl.       Zeit       01:11,11   01:05,30   10:15:00 "
                       "192.168.1.20\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("Ringe"), std::string::npos) << "the same value is no conflict";
    EXPECT_EQ(out.find("04:40,20"), std::string::npos) << "an empty field takes the value";
    EXPECT_NE(out.find("Laufen    Bär Jan, Senioren männl.       Zeit       04:40,10   mehrmals gefunden"),
              std::string::npos)
        << out;
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"wett.dat", "wett.ein"}))
        << "the listing writes nothing";
}

TEST_F(StationConflicts, TheRunningDesksViewCountsWhenItIsNewerThanTheFile) {
    // The desk has taken everything in and settled the conflict (not yet saved): nothing open.
    InboxBook book;
    // Taken is a position in bytes, so the inbox's full size leaves no line to be judged anew; the
    // first line ties the book to this inbox.
    book.taken = static_cast<std::int64_t>(file_text(inbox).size());
    book.taken_in = 4;
    book.first_line = inbox_first_line(inbox.c_str());
    put_file(dir / "wett.ewi", book_text(book));
    std::string out = listing();
    EXPECT_NE(out.find("Keine Widersprüche."), std::string::npos) << out;

    // An older view is the desk's of before the last save: the saved file's book counts.
    struct timespec old[2] = {{1, 0}, {1, 0}};
    // Both times are set to one second after the epoch, which makes the view older than the data
    // file without any waiting.
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "wett.ewi").c_str(), old, 0), 0);
    out = listing();
    EXPECT_NE(out.find("01:05,30"), std::string::npos) << out;

    CommandOutput output;
    EXPECT_EQ(run_command({"stationen", dir / "fehlt.dat", "--widersprueche"}, output), EXIT_FAILED);
}

}  // namespace
}  // namespace mv
