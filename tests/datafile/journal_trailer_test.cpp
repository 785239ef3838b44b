// The trailer of journals and rescue files: whole, it gives the data back and names the data
// file and the writer; any byte changed, or the file cut, and it does not pass.
#include "datafile/journal_trailer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "competition/competition_state.h"
#include "datafile/data_file.h"
#include "datafile/journal.h"
#include "support/data_file_builder.h"

namespace mv {
namespace {

using Bytes = std::vector<unsigned char>;

TEST(JournalTrailer, NamesItsDataFileAndTellsEveryDamage) {
    const std::string check_value = "123456789";
    EXPECT_EQ(crc32_of(reinterpret_cast<const unsigned char*>(check_value.data()), check_value.size()),
              0xCBF43926u);

    const Bytes data = encode_data_file(test::sample_competition(3));
    const Bytes file = with_journal_trailer(data, {"abend.dat", {4711, 123456789012ULL}});
    ASSERT_EQ(file.size(), data.size() + JOURNAL_TRAILER_SIZE);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), file.begin())) << "the data file's bytes come first";
    JournalTrailer trailer;
    std::size_t data_size = 0;
    ASSERT_EQ(check_journal_trailer(file.data(), file.size(), trailer, data_size), TrailerCheck::ok);
    EXPECT_EQ(data_size, data.size());
    EXPECT_EQ(trailer.kept_for, "abend.dat");
    EXPECT_EQ(trailer.writer.pid, 4711);
    EXPECT_EQ(trailer.writer.start_time, 123456789012ULL);

    // The program's loader, and any that reads the fields of its version, reads the data.
    DataFileContent content;
    EXPECT_EQ(decode_data_file(file.data(), file.size(), content), DecodeResult::ok);
    EXPECT_EQ(content.participant_count, 3);

    for (std::size_t at = 0; at < file.size(); ++at) {
        Bytes damaged = file;
        damaged[at] ^= 0x20;
        const TrailerCheck check = check_journal_trailer(damaged.data(), damaged.size(), trailer, data_size);
        // Only a hit on the trailer's tag leaves no trailer to be seen; the loader refuses a
        // journal without one.
        if (at >= data.size() && at < data.size() + 8) {
            EXPECT_EQ(check, TrailerCheck::none) << "byte " << at;
        } else {
            EXPECT_EQ(check, TrailerCheck::damaged) << "byte " << at;
        }
    }
    Bytes overwritten = file;
    std::fill(overwritten.begin() + 200, overwritten.begin() + 234, 'x');  // 34 bytes
    EXPECT_EQ(check_journal_trailer(overwritten.data(), overwritten.size(), trailer, data_size),
              TrailerCheck::damaged);
    Bytes longer = data;
    longer.insert(longer.end(), file.end() - JOURNAL_TRAILER_SIZE - 1, file.end());
    EXPECT_EQ(check_journal_trailer(longer.data(), longer.size(), trailer, data_size), TrailerCheck::damaged);
    EXPECT_EQ(check_journal_trailer(data.data(), data.size(), trailer, data_size), TrailerCheck::none);
    EXPECT_EQ(data_size, data.size());
}

TEST(JournalName, TellsTheDataFileItWasKeptFor) {
    struct Case {
        const char* journal;
        const char* data_file;
        bool belongs;
    };
    const Case cases[] = {
        {"wett.jnl", "wett.dat", true},
        {"wett.j07", "wett.dat", true},
        {"wett.jnl", "wett", true},
        {"journal.jnl", "", true},
        {"wett.jnl", "abend.dat", false},
        {"journal.jnl", "wett.dat", false},
        {"wettkamp.jnl", "wettkampf.dat", true},
        {"wett.jnl", "", false},
        {"wett.dat", "wett.dat", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.journal) + " " + c.data_file);
        EXPECT_EQ(is_journal_of(c.journal, c.data_file), c.belongs);
    }
}

}  // namespace
}  // namespace mv
