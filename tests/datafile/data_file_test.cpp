/*
 * Checks how a competition is turned into the bytes of a data file, written to disk, read back and
 * loaded into the global competition. The layout tests build files of older and newer versions in
 * memory and load them over a competition with different contents, so that each field shows
 * whether it came from the file or was kept. The disk tests work in a fresh temporary directory
 * and look at the names, contents and permissions left after a save. Failures are produced through
 * replaceable hooks for writing, linking and the steps of a replacement, and through a limit on
 * the participant table. These hooks and the competition are shared state, so a test that changes
 * them must leave them as the next one expects.
 */
#include "datafile/data_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "competition/competition_state.h"
#include "support/data_file_builder.h"
#include "support/temp_directory.h"

namespace mv {
namespace {

using test::build_data_file;
using test::sample_competition;
using Bytes = std::vector<unsigned char>;

// Everything of the global competition a load could change, the table beyond the count
// included, as bytes to compare.
Bytes snapshot() {
    // The encoded form covers the stored fields of the counted participants. The raw table is
    // added because an entry beyond the count would not show up there, and capacity and file name
    // because they are not part of the file.
    Bytes bytes = encode_data_file(competition);
    const auto* table = reinterpret_cast<const unsigned char*>(competition.participants.data());
    bytes.insert(bytes.end(), table, table + competition.participants.size() * sizeof(Participant));
    bytes.push_back(static_cast<unsigned char>(competition.capacity));
    bytes.insert(bytes.end(), competition.data_file_name, competition.data_file_name + 15);
    return bytes;
}

// A size of 84 limits the comparison to the part of a record that the short layout stores; the
// default takes the whole record, tail included.
Bytes record_bytes(const Participant& p, std::size_t size = sizeof(Participant)) {
    const auto* b = reinterpret_cast<const unsigned char*>(&p);
    return {b, b + size};
}

// Field by field: the struct has padding between its arrays.
bool same_rating_basis(const RatingBasis& a, const RatingBasis& b) {
    // The arrays are passed by reference, so sizeof x is the size of the whole array. Taken by
    // value they would decay to pointers and only the first few bytes would be compared.
    auto same = [](const auto& x, const auto& y) { return std::memcmp(x, y, sizeof x) == 0; };
    return same(a.swim_reference, b.swim_reference) &&
           same(a.swim_points_per_half_second, b.swim_points_per_half_second) &&
           same(a.run_reference, b.run_reference) && same(a.run_points_per_second, b.run_points_per_second) &&
           same(a.shooting_reference_rings, b.shooting_reference_rings) &&
           same(a.shooting_points_per_ring, b.shooting_points_per_ring) && same(a.fencers, b.fencers) &&
           same(a.bouts_per_pairing, b.bouts_per_pairing) &&
           same(a.fencing_base_number, b.fencing_base_number);
}

// Loading writes into the global competition, so each test starts from an empty one. TearDown also
// restores the allocation limit and the write call, even after a failed ASSERT has left the test
// early; other hooks are not reset here.
class DataFileTest : public ::testing::Test {
protected:
    void SetUp() override { competition = Competition{}; }
    void TearDown() override {
        competition = Competition{};
        participant_allocation_limit = 32767;
        file_write_call = ::write;
    }
    // Gives 0 after a load, -2 for a file that is refused and -3 when the table cannot grow.
    int load(const Bytes& bytes) { return load_data_bytes(bytes.data(), bytes.size()); }
};

TEST_F(DataFileTest, EncodesTheCurrentLayoutByteForByte) {
    const Competition c = sample_competition(3);
    const Bytes bytes = encode_data_file(c);

    // The fixed part takes 397 bytes and each participant 92, so three participants make 673.
    // Records start at byte 107, and the remaining settings follow the last record.
    ASSERT_EQ(bytes.size(), 397u + 92u * 3u);
    EXPECT_EQ(bytes, build_data_file(2.0201, c, 3));
    // The length of 20 is given explicitly because a string built from the literal alone would end
    // at its first zero byte.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 20),
              std::string("MALVETRIN\0\0\0\0\0\0\0\0\0\0\0", 20));
    double version = 0;
    // The version is copied out because a double at offset 20 of a byte buffer need not be
    // aligned.
    std::memcpy(&version, bytes.data() + 20, 8);
    EXPECT_EQ(version, 2.0201);
    EXPECT_EQ(load_int16(bytes.data() + 28), 3);
    // The first record's reserved word and tail, and the last field of the file.
    EXPECT_EQ(load_int16(bytes.data() + 107 + 30), 0x0102);
    // The tail starts at byte 84 of a record, which is exactly where a record of the short layout
    // ends.
    EXPECT_EQ(load_int16(bytes.data() + 107 + 84), -1);
    EXPECT_EQ(load_int16(bytes.data() + bytes.size() - 2), c.fencing_rows_per_page);
}

TEST_F(DataFileTest, RoundTripThroughAFileKeepsEveryStoredField) {
    TempDirectory dir;
    const Competition saved = sample_competition(4, 7);
    int error = 0;
    ASSERT_EQ(write_data_file("wett.dat", encode_data_file(saved), false, error), WriteResult::ok);

    Bytes bytes;
    ASSERT_EQ(read_data_file("wett.dat", bytes), 0);
    ASSERT_EQ(load(bytes), 0);

    EXPECT_EQ(encode_data_file(competition), encode_data_file(saved));
    // The reserved header value is compared on its own, so that a loader dropping it is noticed by
    // name and not just as a difference somewhere in the encoded bytes.
    EXPECT_EQ(competition.header_reserved, saved.header_reserved);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(record_bytes(participant(i)),
                  record_bytes(saved.participants[static_cast<std::size_t>(i)]));
    }
    // Only the owner's bits are compared here: a new file must be readable and writable for its
    // owner, but not executable.
    EXPECT_EQ(std::filesystem::status("wett.dat").permissions() & std::filesystem::perms::owner_all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(DataFileTest, EmptyCompetitionIs397BytesAndLoadsItsRatingBasis) {
    Competition saved = sample_competition(0, 3);
    const Bytes bytes = encode_data_file(saved);
    ASSERT_EQ(bytes.size(), 397u);

    // The competition loaded over has five participants and other settings, so a count of 0 and
    // the matching rating basis can only come from the file.
    competition = sample_competition(5, 9);
    ASSERT_EQ(load(bytes), 0);
    EXPECT_EQ(competition.participant_count, 0);
    EXPECT_TRUE(same_rating_basis(competition.rating_basis, saved.rating_basis));
    EXPECT_EQ(competition.participants.size(), 5u);  // the table never shrinks
}

TEST_F(DataFileTest, Version10HasShortRecordsAndKeepsFencingAndPageSizes) {
    const Competition file = sample_competition(2, 4);
    const Competition current = sample_competition(0, 8);
    // The current competition has no participants but its own fencing settings. The table must
    // therefore grow during the load, while the fencing values have something recognisable to
    // keep.
    competition = current;

    ASSERT_EQ(load(build_data_file(1.0, file, 2)), 0);

    EXPECT_EQ(competition.participant_count, 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(record_bytes(participant(i), 84),
                  record_bytes(file.participants[static_cast<std::size_t>(i)], 84));
        // A version 1.0 record ends before the tail, so nothing in the file fills it. The entries
        // are new in this load and their tails stay zero; entries that already existed behave
        // differently, as the next test shows.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(participant(i).reserved_tail[k], 0);
    }
    EXPECT_EQ(competition.rating_basis.run_reference[10], file.rating_basis.run_reference[10]);
    EXPECT_EQ(competition.rating_basis.shooting_points_per_ring[0],
              file.rating_basis.shooting_points_per_ring[0]);
    EXPECT_STREQ(competition.riding_jump_labels[8], file.riding_jump_labels[8]);
    EXPECT_EQ(std::memcmp(competition.rating_basis.fencers, current.rating_basis.fencers, 22), 0);
    EXPECT_EQ(
        std::memcmp(competition.rating_basis.bouts_per_pairing, current.rating_basis.bouts_per_pairing, 22),
        0);
    EXPECT_EQ(std::memcmp(competition.rating_basis.fencing_base_number,
                          current.rating_basis.fencing_base_number, 22),
              0);
    EXPECT_EQ(competition.fencing_rows_per_page, current.fencing_rows_per_page);
    EXPECT_EQ(competition.fencing_columns_per_page, current.fencing_columns_per_page);
}

TEST_F(DataFileTest, Version10KeepsTheTailsTheTableAlreadyHeld) {
    competition = sample_competition(3, 2);  // records with non-zero tails
    const Competition file = sample_competition(3, 5);
    // The table already has three entries, so none is created. Only the first 84 bytes of each are
    // replaced: the first name comes from variant 5 of the sample, while the tail is still that of
    // variant 2.
    ASSERT_EQ(load(build_data_file(1.0, file, 3)), 0);
    EXPECT_STREQ(participant(2).first_name, "Vorname5");
    EXPECT_EQ(participant(2).reserved_tail[3], -24);
}

TEST_F(DataFileTest, Version15LoadsFencingArraysButKeepsPageSizes) {
    const Competition file = sample_competition(2, 4);
    competition = sample_competition(0, 8);
    // Both page sizes must be read before the load, since the load works on this same object.
    const std::int16_t rows = competition.fencing_rows_per_page;
    const std::int16_t columns = competition.fencing_columns_per_page;

    ASSERT_EQ(load(build_data_file(1.5, file, 2)), 0);

    EXPECT_EQ(record_bytes(participant(1)), record_bytes(file.participants[1]));
    EXPECT_TRUE(same_rating_basis(competition.rating_basis, file.rating_basis));
    EXPECT_EQ(competition.fencing_rows_per_page, rows);
    EXPECT_EQ(competition.fencing_columns_per_page, columns);
}

// The layout changes at exactly 1.2 (92-byte records and the fencing arrays) and at exactly
// 2.0 (the fencing page sizes); a version just below either is read in the older layout.
TEST_F(DataFileTest, LayoutChangesAtExactlyVersions12And20) {
    // Each row says which parts the version stores. A part marked false must keep the value it had
    // before the load.
    struct Case {
        double version;
        std::size_t record_size;
        bool fencing;
        bool page_sizes;
    };
    const Case cases[] = {
        {1.1999999, 84, false, false},
        {1.2, 92, true, false},
        {1.9999999, 92, true, false},
        {2.0, 92, true, true},
    };
    const Competition file = sample_competition(3, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // The competition is rebuilt for each version, because the load of the previous row has
        // already replaced parts of it. Variants 4 and 8 differ, so a value taken from the wrong
        // source is noticed.
        competition = sample_competition(3, 8);
        const Competition before = competition;
        const Bytes bytes = build_data_file(c.version, file, 3);
        EXPECT_EQ(bytes.size(), data_file_size(c.version, 3));
        ASSERT_EQ(load(bytes), 0);
        EXPECT_EQ(record_bytes(participant(2), c.record_size),
                  record_bytes(file.participants[2], c.record_size));
        // For 84-byte records the expected tail comes from the table as it was before the load, as
        // that table already had an entry 2.
        const Participant& tail_source = c.record_size == 92 ? file.participants[2] : before.participants[2];
        EXPECT_EQ(participant(2).reserved_tail[3], tail_source.reserved_tail[3]);
        const Competition& fencing_source = c.fencing ? file : before;
        EXPECT_EQ(competition.rating_basis.fencing_base_number[10],
                  fencing_source.rating_basis.fencing_base_number[10]);
        EXPECT_EQ(competition.rating_basis.fencers[0], fencing_source.rating_basis.fencers[0]);
        const Competition& pages_source = c.page_sizes ? file : before;
        EXPECT_EQ(competition.fencing_rows_per_page, pages_source.fencing_rows_per_page);
        EXPECT_EQ(competition.fencing_columns_per_page, pages_source.fencing_columns_per_page);
        // The settings before the fencing arrays come from the file in every layout.
        EXPECT_EQ(competition.rating_basis.shooting_points_per_ring[5],
                  file.rating_basis.shooting_points_per_ring[5]);
    }
}

// The most participants the program holds go through a file and back unchanged.
TEST_F(DataFileTest, TwoHundredParticipantsRoundTripThroughAFile) {
    TempDirectory dir;
    const Competition saved = sample_competition(MAX_PARTICIPANTS, 3);
    int error = 0;
    ASSERT_EQ(write_data_file("voll.dat", encode_data_file(saved), false, error), WriteResult::ok);
    Bytes bytes;
    ASSERT_EQ(read_data_file("voll.dat", bytes), 0);
    // With 200 participants the size is 397 + 200 * 92 = 18797 bytes, so this file reaches the
    // size limit exactly and must still be read in full.
    EXPECT_EQ(bytes.size(), MAX_DATA_FILE_SIZE);
    ASSERT_EQ(load(bytes), 0);
    EXPECT_EQ(competition.participant_count, MAX_PARTICIPANTS);
    EXPECT_EQ(record_bytes(participant(199)), record_bytes(saved.participants[199]));
    EXPECT_EQ(record_bytes(participant(0)), record_bytes(saved.participants[0]));
    EXPECT_EQ(encode_data_file(competition), encode_data_file(saved));
}

TEST_F(DataFileTest, LaterVersionIsReadAsTheCurrentOne) {
    const Competition file = sample_competition(1, 6);
    ASSERT_EQ(load(build_data_file(3.5, file, 1)), 0);
    EXPECT_EQ(competition.fencing_rows_per_page, file.fencing_rows_per_page);
    // Encoding the loaded competition gives the current version again, not 3.5: the version of the
    // file read is not carried into the next save.
    EXPECT_EQ(encode_data_file(competition), encode_data_file(file));
}

TEST_F(DataFileTest, NegativeCountIsTakenAsPositive) {
    const Competition file = sample_competition(2, 6);
    // The file has two full records behind a count of -2. Its size is that of two participants, so
    // the sign must be dropped before the size is checked.
    ASSERT_EQ(load(build_data_file(2.0201, file, -2)), 0);
    EXPECT_EQ(competition.participant_count, 2);
    EXPECT_EQ(record_bytes(participant(1)), record_bytes(file.participants[1]));
}

TEST_F(DataFileTest, SignatureIsTheTextUpToItsZeroByte) {
    Bytes file = encode_data_file(sample_competition(1));
    // The name takes bytes 0 to 8 and its zero is byte 9. Bytes 10 to 19 are filled with 'k' to
    // 't' and must be ignored; changing byte 9 would make the file a foreign one.
    for (std::size_t i = 10; i < 20; ++i) file[i] = static_cast<unsigned char>('a' + i);
    ASSERT_EQ(load(file), 0);
    EXPECT_STREQ(competition.title, "Kreismeisterschaft 1");
}

TEST_F(DataFileTest, RefusedFilesLeaveTheCompetitionUnchanged) {
    const Competition file = sample_competition(2, 4);
    // Both helpers take the bytes by value, so each case damages its own copy and the source stays
    // intact for the next.
    auto with = [](Bytes bytes, std::size_t at, unsigned char value) {
        bytes[at] = value;
        return bytes;
    };
    auto cut = [](Bytes bytes, std::size_t drop) {
        bytes.resize(bytes.size() - drop);
        return bytes;
    };
    const Bytes current = encode_data_file(file);
    // The records and settings are laid out as in 1.0, but the version says 2.0201. The size
    // required by that version is larger than the file, so the length check must refuse it before
    // any record is read in the wrong layout.
    Bytes claims_current = build_data_file(1.0, file, 2);
    const double claimed = 2.0201;
    std::memcpy(claims_current.data() + 20, &claimed, 8);
    Bytes no_version = current;
    // NaN is neither below nor above any number, so comparisons with the version limits could not
    // pick a layout; it needs a result of its own.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::memcpy(no_version.data() + 20, &nan, 8);
    struct Case {
        const char* label;
        Bytes bytes;
        DecodeResult expected;
    };
    const Case cases[] = {
        {"empty", {}, DecodeResult::no_signature},
        {"another letter for the zero byte", with(current, 9, 'X'), DecodeResult::no_signature},
        {"another letter in the name", with(current, 0, 'm'), DecodeResult::no_signature},
        {"signature only", Bytes(current.begin(), current.begin() + 20), DecodeResult::too_short},
        {"header only", Bytes(current.begin(), current.begin() + 107), DecodeResult::too_short},
        {"current, one byte short", cut(current, 1), DecodeResult::too_short},
        {"1.5, one byte short", cut(build_data_file(1.5, file, 2), 1), DecodeResult::too_short},
        {"1.0, one byte short", cut(build_data_file(1.0, file, 2), 1), DecodeResult::too_short},
        {"1.0 layout claiming 2.0201", claims_current, DecodeResult::too_short},
        {"201 participants", build_data_file(2.0201, sample_competition(201), 201),
         DecodeResult::too_many_participants},
        {"-201 participants", build_data_file(2.0201, sample_competition(201), -201),
         DecodeResult::too_many_participants},
        {"-32768 participants", with(with(current, 28, 0x00), 29, 0x80), DecodeResult::too_many_participants},
        {"version NaN", no_version, DecodeResult::no_version},
    };

    // The old competition has three participants, other contents and a file name, so even a
    // partial load would change the snapshot. The count of -32768 among the cases matters because
    // its positive value, 32768, does not fit into 16 bits.
    competition = sample_competition(3, 9);
    std::strcpy(competition.data_file_name, "alt.dat");
    const Bytes before = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        DataFileContent content;
        // decode_data_file names the exact reason, while the load returns -2 for all of these
        // cases alike. Both are given the same bytes, and the snapshot is compared after each
        // case.
        EXPECT_EQ(decode_data_file(c.bytes.data(), c.bytes.size(), content), c.expected);
        EXPECT_EQ(load(c.bytes), -2);
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(DataFileTest, TableThatCannotGrowReportsMemoryShortage) {
    // The file itself is valid, so this failure comes after the checks that refuse a file. The old
    // contents are not required to survive; the count just must not exceed the one entry the limit
    // allows.
    participant_allocation_limit = 1;
    EXPECT_EQ(load(encode_data_file(sample_competition(3))), -3);
    EXPECT_LE(competition.participant_count, 1);
}

// The loader by name tells every outcome apart, so that each caller can word its own message.
TEST_F(DataFileTest, LoadDataFileTellsEveryOutcomeApart) {
    TempDirectory dir;
    int error = 0;
    EXPECT_EQ(load_data_file("fehlt.dat", error), DecodeResult::unreadable);
    EXPECT_EQ(error, ENOENT);
    // Three bytes cannot contain the whole signature, and this counts as a missing signature, not
    // as a file that is too short.
    write_file_bytes("fremd.dat", {'M', 'A', 'L'});
    EXPECT_EQ(load_data_file("fremd.dat", error), DecodeResult::no_signature);
    write_file_bytes("wett.dat", encode_data_file(sample_competition(4)));
    participant_allocation_limit = 1;
    EXPECT_EQ(load_data_file("wett.dat", error), DecodeResult::no_memory);
    // The limit is lifted again so that the very same file now loads, which shows that the earlier
    // failure was due to memory and not to the bytes.
    participant_allocation_limit = 32767;
    ASSERT_EQ(load_data_file("wett.dat", error), DecodeResult::ok);
    EXPECT_EQ(competition.participant_count, 4);
}

TEST_F(DataFileTest, ProbeDescribesAFileWithoutLoadingIt) {
    TempDirectory dir;
    DataFileHeader header;
    EXPECT_EQ(probe_data_file("fehlt.dat", header), -1);
    // A directory is reported like a missing name, with -1, whereas a readable file with foreign
    // contents gives -2.
    std::filesystem::create_directory("verz");
    EXPECT_EQ(probe_data_file("verz", header), -1);
    // The nine letters are right, but the tenth byte is 'X' where the signature needs its zero.
    write_file_bytes("fremd.txt", {'M', 'A', 'L', 'V', 'E', 'T', 'R', 'I', 'N', 'X'});
    EXPECT_EQ(probe_data_file("fremd.txt", header), -2);

    write_file_bytes("wett.dat", build_data_file(1.5, sample_competition(7, 2), 7));
    // The header goes into the caller's object, so the global competition must look the same
    // before and after the probe.
    const Bytes before = snapshot();
    ASSERT_EQ(probe_data_file("wett.dat", header), 0);
    EXPECT_EQ(header.version, 1.5);
    EXPECT_EQ(header.participant_count, 7);
    EXPECT_STREQ(header.title, "Kreismeisterschaft 2");
    EXPECT_STREQ(header.date, "03.03.94");
    EXPECT_EQ(snapshot(), before);
}

TEST_F(DataFileTest, BackupNames) {
    struct Case {
        const char* name;
        const char* extension;
        int expected;
        const char* backup;  // nullptr: the file keeps its name
    };
    const Case cases[] = {
        {"wett.dat", "bak", 0, "wett.bak"},
        {"wett.bak", "bak", 0, "wett.$$$"},
        {"WETT.BAK", "bak", 0, "WETT.$$$"},
        {"wett.txt", "txt", 0, "wett.bak"},
        {"wett", "bak", 0, "wett.bak"},
        {"wett.x.y", "bak", 0, "wett.bak"},
        {"12345678.dat", "bak", 0, "12345678.bak"},
        {"wettkampf.dat", "bak", -1, nullptr},
        {"wett.dat", "bakk", -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.extension);
        TempDirectory dir;
        write_file_bytes(c.name, {'n', 'e', 'u'});
        // An older backup is already there with other contents, so the test also shows that it is
        // replaced and does not block the new one.
        if (c.backup != nullptr) write_file_bytes(c.backup, {'a', 'l', 't'});
        EXPECT_EQ(make_backup(c.name, c.extension), c.expected);
        // The file keeps its name all along; the backup is a copy beside it.
        EXPECT_EQ(read_file_bytes(c.name), (Bytes{'n', 'e', 'u'}));
        if (c.backup != nullptr) {
            std::vector<std::string> both{c.name, c.backup};
            // The backup can sort before or after its source: wett.bak comes before wett.dat, but
            // wett.$$$ before wett.bak. The list is sorted to match the directory listing.
            std::sort(both.begin(), both.end());
            EXPECT_EQ(directory_names(), both);
            EXPECT_EQ(read_file_bytes(c.backup), (Bytes{'n', 'e', 'u'}));
        } else {
            EXPECT_EQ(directory_names(), std::vector<std::string>{c.name});
        }
    }
}

TEST_F(DataFileTest, SavingOverAFileKeepsItAsBackup) {
    TempDirectory dir;
    const Bytes first = encode_data_file(sample_competition(1, 1));
    const Bytes second = encode_data_file(sample_competition(2, 2));
    const Bytes third = encode_data_file(sample_competition(3, 3));
    int error = 0;
    ASSERT_EQ(write_data_file("wett.dat", first, true, error), WriteResult::ok);
    ASSERT_EQ(write_data_file("wett.dat", second, true, error), WriteResult::ok);
    // Only one generation is kept. After the third save the backup has the second contents, and
    // the first are gone.
    ASSERT_EQ(write_data_file("wett.dat", third, true, error), WriteResult::ok);
    EXPECT_EQ(directory_names(), (std::vector<std::string>{"wett.bak", "wett.dat"}));
    EXPECT_EQ(read_file_bytes("wett.dat"), third);
    EXPECT_EQ(read_file_bytes("wett.bak"), second);

    // Saving under the backup name needs a backup too. It cannot be wett.bak itself, so the second
    // contents move on to wett.$$$.
    ASSERT_EQ(write_data_file("wett.bak", first, true, error), WriteResult::ok);
    EXPECT_EQ(read_file_bytes("wett.bak"), first);
    EXPECT_EQ(read_file_bytes("wett.$$$"), second);
}

// Stands in for the link call and makes the save take the way without hard links, in which the old
// file is copied for the backup.
int no_hard_links(const char*, const char*) {
    errno = EPERM;  // what a FAT file system answers
    return -1;
}

// A save in a child process that ends itself at one point, as a kill there would end it: at a
// step of the replacement, or halfway through the nth write call.
constexpr int STOPPED = 41;
// Tells the parent that the save ran to its end or that the half write failed, so a case whose
// stopping point was never reached cannot pass.
constexpr int NOT_STOPPED = 42;
ReplaceStep stop_step = ReplaceStep::replaced;
int stop_write_call = 0;
// Counted in the child only. The parent's copy stays 0, so each forked child starts counting at
// its first write.
int write_calls = 0;

void stop_at_step(ReplaceStep step) {
    // _exit ends the process without destructors, exit handlers or flushing, so no cleanup code
    // can tidy up as it could after a normal return.
    if (step == stop_step) ::_exit(STOPPED);
}

ssize_t stop_halfway(int fd, const void* data, std::size_t size) {
    if (++write_calls == stop_write_call) {
        // Half of the data really reaches the file, which leaves a truncated temporary behind as
        // an interrupted write would.
        if (::write(fd, data, size / 2) < 0) ::_exit(NOT_STOPPED);
        ::_exit(STOPPED);
    }
    return ::write(fd, data, size);
}

// Runs the save in a forked child, so the hooks set there do not reach the parent. A write_call
// above 0 selects the stop within a write and step is then ignored; with 0 the stop is at the
// step. Returns the child's exit code, or -1 if it could not be started or waited for, or was
// ended by a signal.
int save_stopped(const char* name, const Bytes& bytes, bool hard_links, ReplaceStep step, int write_call) {
    const pid_t child = ::fork();
    if (child == 0) {
        stop_step = step;
        stop_write_call = write_call;
        if (write_call > 0) {
            file_write_call = stop_halfway;
        } else {
            replace_step_call = stop_at_step;
        }
        if (!hard_links) file_link_call = no_hard_links;
        int error = 0;
        // The child is stopped on the way; how the write would have ended does not matter.
        [[maybe_unused]] const WriteResult result = write_data_file(name, bytes, true, error);
        ::_exit(NOT_STOPPED);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Up to the final replacement the name must hold the old file in full, and afterwards the new one.
// The backup changes from the older contents to the old file at copy_in_place. With links there is
// one write call, for the new file; without them a second one copies the old file. Two temporaries
// remain when the stop comes after the backup copy was begun but before it got its name.
TEST_F(DataFileTest, SaveStoppedAnywhereLeavesCompleteFilesAndTheNextSaveTidiesUp) {
    const Bytes older = encode_data_file(sample_competition(1, 1));
    const Bytes old_file = encode_data_file(sample_competition(2, 2));
    const Bytes fresh = encode_data_file(sample_competition(3, 3));
    const Bytes next = encode_data_file(sample_competition(4, 4));
    struct Case {
        const char* label;
        bool hard_links;
        ReplaceStep step;
        int write_call;  // stops halfway through this write call instead of at the step
        // The contents are held by reference, so the byte vectors above must outlive the table of
        // cases.
        const Bytes& name_holds;
        const Bytes& backup_holds;
        std::size_t temporaries;  // the stale temporary files the stop leaves
    };
    const Case cases[] = {
        {"writing the new file", true, {}, 1, old_file, older, 1},
        {"new file created", true, ReplaceStep::temporary_created, 0, old_file, older, 1},
        {"new file written", true, ReplaceStep::temporary_written, 0, old_file, older, 1},
        {"old file linked", true, ReplaceStep::copy_made, 0, old_file, older, 2},
        {"backup linked", true, ReplaceStep::copy_in_place, 0, old_file, old_file, 1},
        {"new file in place", true, ReplaceStep::replaced, 0, fresh, old_file, 0},
        {"no links, writing the new file", false, {}, 1, old_file, older, 1},
        {"no links, copying the old file", false, {}, 2, old_file, older, 2},
        {"no links, old file copied", false, ReplaceStep::copy_made, 0, old_file, older, 2},
        {"no links, backup in place", false, ReplaceStep::copy_in_place, 0, old_file, old_file, 1},
        {"no links, new file in place", false, ReplaceStep::replaced, 0, fresh, old_file, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDirectory dir;
        write_file_bytes("wett.bak", older);
        write_file_bytes("wett.dat", old_file);
        // The fork happens after both files are written, and the child works in the same
        // directory, so the parent can inspect what it left.
        ASSERT_EQ(save_stopped("wett.dat", fresh, c.hard_links, c.step, c.write_call), STOPPED);

        Bytes bytes;
        ASSERT_EQ(read_data_file("wett.dat", bytes), 0);
        EXPECT_EQ(load(bytes), 0);
        EXPECT_EQ(bytes, c.name_holds);
        EXPECT_EQ(read_file_bytes("wett.bak"), c.backup_holds);
        // The 2 stands for wett.bak and wett.dat; anything more is a leftover temporary.
        EXPECT_EQ(directory_names().size(), 2 + c.temporaries);

        int error = 0;
        // This save runs in the parent with the normal hooks. It must remove the leftovers and
        // keep as backup whatever the stopped save had left under the name.
        ASSERT_EQ(write_data_file("wett.dat", next, true, error), WriteResult::ok);
        EXPECT_EQ(directory_names(), (std::vector<std::string>{"wett.bak", "wett.dat"}));
        EXPECT_EQ(read_file_bytes("wett.dat"), next);
        EXPECT_EQ(read_file_bytes("wett.bak"), c.name_holds);
    }
}

TEST_F(DataFileTest, SaveRemovesOnlyTheTemporariesOfItsNameAndBackup) {
    TempDirectory dir;
    write_file_bytes("wett.dat", {'a', 'l', 't'});
    // A temporary is named by a dot, the file name, another dot and six letters or digits. Both
    // the file and its backup can leave one, so both forms must go.
    for (const char* stale : {".wett.dat.a1B2c3", ".wett.bak.ZZ09yx"}) write_file_bytes(stale, {'x'});
    const std::vector<std::string> others = {
        ".andere.dat.a1B2c3",  // another name's
        ".wett.$$$.a1B2c3",    // the backup name of wett.bak, not of wett.dat
        ".wett.dat.a1B2c",    ".wett.dat.a1B2c34", ".wett.dat.a1B-c3",
        ".wett.da.a1B2c3",    "wett.dat.a1B2c3",   ".wett.dat.",
    };
    for (const std::string& other : others) write_file_bytes(other, {'x'});
    // These two names fit the pattern, since Verz01 and Link01 have six letters or digits. They
    // must stay because a directory and a symbolic link are not regular files.
    std::filesystem::create_directory(".wett.dat.Verz01");
    std::filesystem::create_symlink("wett.dat", ".wett.dat.Link01");

    int error = 0;
    ASSERT_EQ(write_data_file("wett.dat", encode_data_file(sample_competition(1)), true, error),
              WriteResult::ok);
    std::vector<std::string> expected = others;
    expected.insert(expected.end(), {".wett.dat.Verz01", ".wett.dat.Link01", "wett.bak", "wett.dat"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(directory_names(), expected);
    EXPECT_EQ(read_file_bytes("wett.bak"), (Bytes{'a', 'l', 't'}));
}

// The saved file is a new one put in place of the old, so its mode has to be carried over. Mode
// 0660 is a telling case: a usual umask of 022 would take away the group's write permission if the
// mode were only given on creation.
TEST_F(DataFileTest, SaveKeepsThePermissionsOfTheFileItReplaces) {
    using std::filesystem::perms;
    struct Case {
        const char* name;
        perms mode;
        bool hard_links;
        const char* backup;  // nullptr: none
    };
    const Case cases[] = {
        {"wett.dat", perms(0644), true, "wett.bak"},
        {"wett.dat", perms(0660), false, "wett.bak"},
        {"wettkampf.dat", perms(0604), true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDirectory dir;
        // TearDown does not restore the link call. The last case uses hard links, which leaves the
        // real call in place for later tests; a case without links must not be put at the end.
        file_link_call = c.hard_links ? ::link : no_hard_links;
        write_file_bytes(c.name, {'a', 'l', 't'});
        std::filesystem::permissions(c.name, c.mode);
        int error = 0;
        ASSERT_EQ(write_data_file(c.name, encode_data_file(sample_competition(1)), true, error),
                  WriteResult::ok);
        EXPECT_EQ(std::filesystem::status(c.name).permissions(), c.mode);
        if (c.backup != nullptr) {
            EXPECT_EQ(std::filesystem::status(c.backup).permissions(), c.mode);
        }

        // No file of this name exists, so there is no mode to take over and the result is readable
        // and writable for the owner alone.
        ASSERT_EQ(write_data_file("neu.dat", encode_data_file(sample_competition(1)), true, error),
                  WriteResult::ok);
        EXPECT_EQ(std::filesystem::status("neu.dat").permissions(), perms::owner_read | perms::owner_write);
    }
}

TEST_F(DataFileTest, NameThatIsNoRegularFileIsNeverReplaced) {
    // The shared table is copied so that the empty directory can be added for this test alone.
    std::vector<OtherThanAFile> cases(std::begin(OTHER_THAN_A_FILE), std::end(OTHER_THAN_A_FILE));
    cases.push_back({"empty directory", [](const char* name) { std::filesystem::create_directory(name); },
                     std::filesystem::file_type::directory});
    for (const OtherThanAFile& c : cases) {
        for (const bool backup : {false, true}) {
            SCOPED_TRACE(std::string(c.label) + (backup ? " with backup" : ""));
            TempDirectory dir;
            c.make("wett.dat");
            int error = 0;
            EXPECT_EQ(write_data_file("wett.dat", encode_data_file(sample_competition(1)), backup, error),
                      WriteResult::cannot_create);
            EXPECT_NE(error, 0);
            // The refusal must leave neither a temporary nor a backup, and the type check below
            // shows that the entry itself was not replaced.
            EXPECT_EQ(directory_names(), std::vector<std::string>{"wett.dat"});
            EXPECT_EQ(std::filesystem::status("wett.dat").type(), c.type);
        }
    }
}

TEST_F(DataFileTest, NineCharacterBaseIsOverwrittenWithoutBackup) {
    TempDirectory dir;
    write_file_bytes("wettkampf.dat", {'a', 'l', 't'});
    const Bytes bytes = encode_data_file(sample_competition(1));
    int error = 0;
    // A backup is asked for, but a base of nine characters exceeds the limit of eight. The save
    // still succeeds, and the old contents are lost.
    ASSERT_EQ(write_data_file("wettkampf.dat", bytes, true, error), WriteResult::ok);
    EXPECT_EQ(directory_names(), std::vector<std::string>{"wettkampf.dat"});
    EXPECT_EQ(read_file_bytes("wettkampf.dat"), bytes);
}

// Root too: the mode's protection holds where the system would let root write.
TEST_F(DataFileTest, WriteProtectedFileStaysWithOrWithoutABackup) {
    struct Case {
        const char* name;
        bool backup;
        std::filesystem::perms mode;
    };
    const Case cases[] = {
        {"wettkampf.dat", true, std::filesystem::perms::owner_read},  // base too long for a backup
        {"wett.dat", false, std::filesystem::perms::none},            // not even readable
        {"wett.dat", true, std::filesystem::perms::owner_read},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDirectory dir;
        write_file_bytes(c.name, {'a', 'l', 't'});
        std::filesystem::permissions(c.name, c.mode);
        int error = 0;
        // A rename needs write permission on the directory, not on the file, so the system alone
        // would let a protected file be replaced. The save has to look at the mode itself and
        // report EACCES.
        EXPECT_EQ(write_data_file(c.name, encode_data_file(sample_competition(1)), c.backup, error),
                  WriteResult::cannot_create);
        EXPECT_EQ(error, EACCES);
        EXPECT_EQ(directory_names(), std::vector<std::string>{c.name});
        EXPECT_EQ(std::filesystem::status(c.name).permissions(), c.mode);
        // A file with mode none could not be read by an ordinary user, so it is made readable
        // first. This must come after the check of the mode, which it changes.
        std::filesystem::permissions(c.name, std::filesystem::perms::owner_read);
        EXPECT_EQ(read_file_bytes(c.name), (Bytes{'a', 'l', 't'}));
    }
}

// Writes the first call's bytes up to half, then the disk is full.
ssize_t half_then_full(int fd, const void* data, std::size_t size) {
    // The flag goes back to false with the failing call, so each save gets the same sequence: a
    // short write, then ENOSPC. The writer must call again after a short write for the error to
    // appear.
    static bool wrote_half = false;
    if (!wrote_half) {
        wrote_half = true;
        return ::write(fd, data, size / 2);
    }
    wrote_half = false;
    errno = ENOSPC;
    return -1;
}

TEST_F(DataFileTest, WriteFailureLeavesTheOldFileUnderItsName) {
    TempDirectory dir;
    const Bytes old_content = encode_data_file(sample_competition(2, 1));
    write_file_bytes("wett.dat", old_content);
    // The temporary file receives half of the new contents before the error. It must be removed,
    // and no backup may be left, since the old file was never replaced.
    file_write_call = half_then_full;

    int error = 0;
    EXPECT_EQ(write_data_file("wett.dat", encode_data_file(sample_competition(5, 2)), true, error),
              WriteResult::write_failed);
    EXPECT_EQ(error, ENOSPC);
    EXPECT_EQ(directory_names(), std::vector<std::string>{"wett.dat"});
    EXPECT_EQ(read_file_bytes("wett.dat"), old_content);

    // With no old file under the name, a failed save must leave nothing at all, not even an
    // incomplete neu.dat.
    EXPECT_EQ(write_data_file("neu.dat", old_content, false, error), WriteResult::write_failed);
    EXPECT_EQ(directory_names(), std::vector<std::string>{"wett.dat"});
}

TEST_F(DataFileTest, NameThatCannotBeCreatedIsReported) {
    TempDirectory dir;
    std::filesystem::create_directory("wett.dat");
    std::filesystem::create_directory("wett.dat/inhalt");  // a directory rename cannot replace
    int error = 0;
    // No backup is asked for, so the refusal cannot come from making one. The error must be set,
    // but its value is left open.
    EXPECT_EQ(write_data_file("wett.dat", encode_data_file(competition), false, error),
              WriteResult::cannot_create);
    EXPECT_NE(error, 0);
    EXPECT_EQ(directory_names(), std::vector<std::string>{"wett.dat"});
}

}  // namespace
}  // namespace mv
