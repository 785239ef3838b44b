/*
 * Appends station results to an inbox file while the table editor waits for keys on a headless
 * screen, and checks what reaches the participants, the screen, the notice and the book files. The
 * fixture puts three participants in the global competition, saves them as wett.dat and hangs
 * keep_inbox into the key wait, so entries are taken in while edit_table runs. Each test calls
 * inbox_after_load first; inbox_after_save comes last, when the book beside the data file is
 * looked at.
 */
#include "filemenu/inbox_keeping.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "competition/competition_state.h"
#include "datafile/data_file.h"
#include "datafile/inbox.h"
#include "datafile/inbox_book.h"
#include "fields/table_editor.h"
#include "platform/code_page.h"
#include "screen/headless.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "support/data_file_builder.h"
#include "support/inbox_entries.h"
#include "support/temp_directory.h"

namespace mv {
namespace {

// The table's row: name, swimming time, running time.
constexpr const char* FORMAT = "%j%10S %8z %8z";
constexpr int TOP = 3;
// The name fills columns 0 to 9 and a blank column 10, so the swimming time starts at 11; its 8
// characters and one more blank put the running time at 20. A change to FORMAT must be carried
// over here.
constexpr int SWIM_COLUMN = 11;
constexpr int RUN_COLUMN = 20;

InboxEntry sent(const char* name, InboxField field, std::int32_t hundredths) {
    return test::station_entry(name, "", field, hundredths, 11);
}

class InboxKeepingTest : public ::testing::Test {
protected:
    void SetUp() override {
        competition.participant_count = 3;
        ASSERT_EQ(grow_participant_table(), 0);
        const char* names[] = {"Aal", "B\x84r", "Cremer"};
        for (int i = 0; i < 3; ++i) {
            test::set_text(participant(i).name, names[i]);
            participant(i).group = 'S';
            participant(i).sex = 'M';
        }
        std::strcpy(competition.data_file_name, "wett.dat");
        // Encoded only after the participants are filled in, so the file on disk and the
        // competition in memory agree when a test begins.
        const std::vector<unsigned char> bytes = encode_data_file(competition);
        std::ofstream("wett.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        set_edit_region(TOP, 0, 20, 79, -1, 0);
        set_key_wait_work(keep_inbox);
    }

    void append(const InboxEntry& entry) {
        int error = 0;
        ASSERT_EQ(append_inbox_line("wett.ein", entry_line(entry), error), 0);
    }

    std::string cell(int record, int column) {
        // Reads the 8 characters of a time and cuts them at the first blank. A full cell such as
        // "01:10,12" has no blank: find gives npos and the whole text is returned.
        std::string text = session.screen().text_at(TOP + record, column, 8);
        return text.substr(0, text.find(' '));
    }

    TempDirectory dir;
    HeadlessSession session;
};

TEST_F(InboxKeepingTest, EntriesShowInTheTableAtOnceAndTheFieldTypedInKeepsItsOwn) {
    inbox_after_load("wett.dat");
    EXPECT_EQ(inbox_notice(), "");
    int refills = 0;
    std::string shown_bar;
    std::string shown_cremer;
    std::string shown_aal;
    // The refill supplies keys in rounds, counted by refills. The cells are read inside it, in the
    // second round, because the table is then still being edited and the entries of the first
    // round have been through a key wait.
    session.keys().set_refill([&](HeadlessBackend& keys) {
        switch (refills++) {
            case 0:
                // The cursor is in Aal's swimming time.
                append(sent("Aal", InboxField::swim_time, 6530));
                // The entry's name is UTF-8 while the participant's is stored in code page 437,
                // with \x84 for the ä; the two must still be matched.
                append(sent("Bär", InboxField::swim_time, 7012));
                append(sent("Cremer", InboxField::run_time, 28010));
                keys.press(KEY_F1);  // a key that leaves nothing typed
                break;
            case 1:
                shown_aal = cell(0, SWIM_COLUMN);
                shown_bar = cell(1, SWIM_COLUMN);
                shown_cremer = cell(2, RUN_COLUMN);
                keys.press(KEY_ESC);
                break;
            default:
                keys.press(KEY_ESC);
        }
    });
    edit_table(3, FORMAT,
               {static_cast<int>(PARTICIPANT_SIZE), participant(0).name, &participant(0).swim_time,
                &participant(0).run_time});
    EXPECT_EQ(shown_bar, "01:10,12");
    EXPECT_EQ(shown_cremer, "04:40,10");
    EXPECT_EQ(shown_aal, "0") << "the field being typed in shows what the editor has";
    EXPECT_EQ(participant(0).swim_time, 0);
    // 7012 hundredths are 70.12 seconds, shown above as 01:10,12; 28010 are 280.10 seconds,
    // 04:40,10.
    EXPECT_EQ(participant(1).swim_time, 7012);
    EXPECT_EQ(participant(2).run_time, 28010);
    EXPECT_EQ(inbox_notice(), "Stationen: 2 Ergebnisse übernommen, 1 Widerspruch wartet"_cp);

    // The desk settles it by typing the time it wants, here its own once more.
    refills = 0;
    session.keys().set_refill([&](HeadlessBackend& keys) {
        if (refills++ == 0) {
            keys.press_text("1:11");
            keys.press(KEY_DOWN);
        } else {
            keys.press(KEY_ESC);
        }
    });
    edit_table(3, FORMAT,
               {static_cast<int>(PARTICIPANT_SIZE), participant(0).name, &participant(0).swim_time,
                &participant(0).run_time});
    // 1:11 is 71 seconds, 7100 hundredths. The typed time stands, not the 6530 the station sent,
    // and the count of results taken in stays at 2.
    EXPECT_EQ(participant(0).swim_time, 7100);
    EXPECT_EQ(inbox_notice(), "Stationen: 2 Ergebnisse übernommen"_cp);

    // The companion's view holds no conflict now; a save writes the book beside the file.
    InboxBook view;
    std::vector<KeptEntry> kept;
    ASSERT_EQ(read_book("wett.ewi", view, kept), 0);
    EXPECT_TRUE(kept.empty());
    inbox_after_save("wett.dat");
    InboxBook book;
    ASSERT_EQ(read_book("wett.eok", book, kept), 0);
    EXPECT_EQ(book.taken_in, 2);
    EXPECT_GT(book.taken, 0);
}

TEST_F(InboxKeepingTest, WithoutAnInboxNothingIsWritten) {
    inbox_after_load("wett.dat");
    EXPECT_GE(keep_inbox(0), 0) << "it looks for the inbox now and then";
    inbox_after_save("wett.dat");
    EXPECT_FALSE(std::ifstream("wett.eok").good());
    EXPECT_FALSE(std::ifstream("wett.ewi").good());
    EXPECT_EQ(inbox_notice(), "");
}

}  // namespace
}  // namespace mv
