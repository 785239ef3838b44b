/*
 * Checks the inbox codec first on single lines in memory, then on whole files in a temporary
 * directory. Entries and bouts are turned into lines and parsed back, and hand-built lines, often
 * with a correct checksum around one wrong field, must be skipped. The file tests alternate
 * append_inbox_line and read_inbox and hand the end of one read to the next as its start offset.
 * That offset stands behind the last complete line, so a line still being written is seen again by
 * the next read.
 */
#include "datafile/inbox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>

#include "support/inbox_entries.h"
#include "support/temp_directory.h"

namespace mv {
namespace {

InboxEntry swim_entry(const char* name, std::int32_t hundredths) {
    return test::station_entry(name, "Jörg", InboxField::swim_time, hundredths, 5);
}

// A line as the service would write it, with its checksum worked out here.
std::string line_of(const std::string& body) {
    // The asterisk, eight hex digits and the terminator take 10 of the 16 bytes. The padding in
    // %08x keeps a checksum with leading zeros at eight digits.
    char crc[16];
    std::snprintf(crc, sizeof crc, "*%08x", static_cast<unsigned>(crc32_of(body.data(), body.size())));
    // The tab before the asterisk is added after the checksum is worked out and is not covered by
    // it.
    return body + "\t" + crc;
}

// The line with its checksum's hex digits (and nothing else) in capitals.
std::string upper_case(std::string line) {
    // Without an asterisk rfind gives npos, which is not below the size, and the line comes back
    // unchanged. Decimal digits have no capitals, so the result differs from a normal line only if
    // the checksum holds a letter from a to f.
    for (std::size_t i = line.rfind('*'); i < line.size(); ++i) {
        line[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[i])));
    }
    return line;
}

InboxLineKind parse(const std::string& line, InboxEntry& entry) {
    // The bout is thrown away and the offset is fixed at 0, so this helper suits tests that look
    // only at an entry or at the kind returned.
    InboxBout bout;
    return parse_inbox_line(line, 0, entry, bout);
}

void append_bytes(const std::string& path, const std::string& bytes) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the caller reads it.
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

TEST(InboxCodec, ChecksumIsTheZlibOne) {
    EXPECT_EQ(crc32_of("123456789", 9), 0xcbf43926u);
    EXPECT_EQ(crc32_of("", 0), 0u);
}

TEST(InboxCodec, InboxStandsBesideTheDataFile) {
    EXPECT_EQ(inbox_path_of("wett.dat"), "wett.ein");
    // The dot in kreis.2024 belongs to a directory, so the name has no extension to replace and
    // .ein is added.
    EXPECT_EQ(inbox_path_of("/halle/kreis.2024/wett"), "/halle/kreis.2024/wett.ein");
    EXPECT_EQ(inbox_path_of("a.b.dat"), "a.b.ein");
    EXPECT_EQ(inbox_path_of(""), "");
}

TEST(InboxCodec, LinesReadBackAsWritten) {
    InboxEntry horse = swim_entry("Müller", 0);
    horse.station = "reiten";
    horse.field = InboxField::horse;
    horse.text = "Fürst";
    InboxEntry points = swim_entry("Ölmann", -40);
    points.station = "reiten";
    points.field = InboxField::riding_points;
    for (const InboxEntry& sent : {swim_entry("Müller", 27'512), horse, points}) {
        const std::string line = entry_line(sent);
        ASSERT_EQ(line.back(), '\n');
        InboxEntry got;
        // entry_line ends with the newline, but the parser takes a line without it, so the last
        // byte is cut off.
        ASSERT_EQ(parse(line.substr(0, line.size() - 1), got), InboxLineKind::entry) << line;
        EXPECT_EQ(got.time, sent.time);
        EXPECT_EQ(got.station, sent.station);
        EXPECT_EQ(got.address, sent.address);
        EXPECT_EQ(got.category, sent.category);
        EXPECT_EQ(got.name, sent.name);
        EXPECT_EQ(got.first_name, sent.first_name);
        EXPECT_EQ(got.field, sent.field);
        EXPECT_EQ(got.number, sent.number);
        EXPECT_EQ(got.text, sent.text);
    }

    InboxBout bout;
    bout.time = "2026-06-13T11:00:00";
    bout.address = "fe80::1";
    bout.category = 11;
    bout.name_a = "Aal";
    bout.first_name_a = "Ida";
    bout.name_b = "Bär";
    bout.first_name_b = "";
    bout.bout = 2;
    bout.result = BoutResult::double_defeat;
    const std::string line = bout_line(bout);
    InboxEntry unused;
    InboxBout got;
    // A line does not hold its place in the file. The caller passes the offset, here 77, and gets
    // it back in the bout.
    ASSERT_EQ(parse_inbox_line(line.substr(0, line.size() - 1), 77, unused, got), InboxLineKind::bout);
    EXPECT_EQ(got.offset, 77);
    EXPECT_EQ(got.name_b, "Bär");
    EXPECT_EQ(got.first_name_b, "");
    EXPECT_EQ(got.bout, 2);
    EXPECT_EQ(got.result, BoutResult::double_defeat);
}

TEST(InboxCodec, LinesThatAreNoEntryAreSkipped) {
    const std::string head = "E1\t2026-06-13T10:15:00\t";
    const std::string good = head + "schwimmen\t::1\t5\tMeier\tAnna\tschwimmen\t27512";
    struct Case {
        const char* why;
        std::string line;
    };
    // Where a case goes through line_of, the checksum fits the faulty body, so the line can only
    // be skipped for the fault named. The first case needs the checksum of a different body:
    // substr skips good plus the three characters x, tab and asterisk, which leaves the eight hex
    // digits of that other line. The carriage return is added behind a finished line, as a file
    // with CRLF line ends would have it.
    const Case cases[] = {
        {"checksum of another line", good + "\t*" + line_of(good + "x").substr(good.size() + 3)},
        {"no checksum", good},
        {"checksum in capitals", upper_case(line_of(good))},
        {"a field missing", line_of(head + "schwimmen\t::1\t5\tMeier\tschwimmen\t27512")},
        {"unknown tag", line_of("E2" + good.substr(2))},
        {"a field of another station", line_of(head + "schiessen\t::1\t5\tMeier\tAnna\tschwimmen\t27512")},
        {"unknown field", line_of(head + "schwimmen\t::1\t5\tMeier\tAnna\ttauchen\t27512")},
        {"category 0", line_of(head + "schwimmen\t::1\t0\tMeier\tAnna\tschwimmen\t27512")},
        {"category 12", line_of(head + "schwimmen\t::1\t12\tMeier\tAnna\tschwimmen\t27512")},
        {"no name", line_of(head + "schwimmen\t::1\t5\t\tAnna\tschwimmen\t27512")},
        {"time as typed", line_of(head + "schwimmen\t::1\t5\tMeier\tAnna\tschwimmen\t4:35,12")},
        {"empty value", line_of(head + "schwimmen\t::1\t5\tMeier\tAnna\tschwimmen\t")},
        {"time beyond the largest", line_of(head + "schwimmen\t::1\t5\tMeier\tAnna\tschwimmen\t36000000")},
        {"negative rings", line_of(head + "schiessen\t::1\t5\tMeier\tAnna\tringe\t-3")},
        {"rings beyond the field", line_of(head + "schiessen\t::1\t5\tMeier\tAnna\tringe\t40000")},
        {"leading zero", line_of(head + "schiessen\t::1\t5\tMeier\tAnna\tringe\t0170")},
        {"minus zero", line_of(head + "reiten\t::1\t5\tMeier\tAnna\treitpunkte\t-0")},
        {"plus sign", line_of(head + "schiessen\t::1\t5\tMeier\tAnna\tringe\t+170")},
        {"horse too long", line_of(head + "reiten\t::1\t5\tMeier\tAnna\tpferd\tRosinante")},
        {"control character", line_of(head + "reiten\t::1\t5\tMei\ber\tAnna\tpferd\tFuchs")},
        {"carriage return", line_of(good) + "\r"},
        {"broken UTF-8", line_of(head + "reiten\t::1\t5\tM\xC3\tAnna\tpferd\tFuchs")},
        {"time of day", line_of("E1\t13.06.2026 10:15\tschwimmen\t::1\t5\tMeier\tAnna\tschwimmen\t27512")},
    };
    InboxEntry entry;
    // The unchanged line must pass first. Otherwise a mistake in head or good would make the cases
    // below pass for the wrong reason.
    ASSERT_EQ(parse(line_of(good), entry), InboxLineKind::entry);
    for (const Case& c : cases) {
        EXPECT_EQ(parse(c.line, entry), InboxLineKind::skipped) << c.why;
    }
    // The limit counts characters, not bytes: Hürdenlä has 8 characters in 10 bytes of UTF-8,
    // while Rosinante above has 9 and is skipped.
    ASSERT_EQ(parse(line_of(head + "reiten\t::1\t5\tMeier\tAnna\tpferd\tHürdenlä"), entry),
              InboxLineKind::entry)
        << "eight characters, umlauts counted once";
}

TEST(InboxCodec, AReadTakesCompleteLinesOnly) {
    const std::string first = entry_line(swim_entry("Aal", 100));
    const std::string second = entry_line(swim_entry("Bär", 200));
    // The broken line is 10 bytes long with its newline, which is the 10 in the offset expected
    // below. The last 20 bytes have no newline.
    const std::string bytes = first + "E1\tkaputt\n" + second + second.substr(0, 20);
    InboxRead read;
    // The buffer is taken as standing at byte 1000 of the file, so offsets and end come back as
    // file positions.
    read_inbox_lines(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 1000, read);
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[0].offset, 1000);
    EXPECT_EQ(read.entries[1].offset, 1000 + static_cast<std::int64_t>(first.size() + 10));
    EXPECT_EQ(read.entries[1].name, "Bär");
    EXPECT_EQ(read.skipped, 1);
    // The end stops before the 20 unfinished bytes, and these do not count as skipped either.
    EXPECT_EQ(read.end, 1000 + static_cast<std::int64_t>(bytes.size() - 20));
}

TEST(InboxCodec, AppendClosesAHalfLineAndTheReadSkipsIt) {
    TempDirectory dir;
    int error = 0;
    ASSERT_EQ(append_inbox_line("wett.ein", entry_line(swim_entry("Aal", 100)), error), 0);
    struct stat info {};
    ASSERT_EQ(::stat("wett.ein", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A service killed in the middle of a line.
    const std::string half = entry_line(swim_entry("Bär", 200));
    // Only the newline is missing, so the checksum is already complete. Until the newline comes,
    // the read must still leave the line alone.
    append_bytes("wett.ein", half.substr(0, half.size() - 1));
    InboxRead before;
    ASSERT_EQ(read_inbox("wett.ein", 0, before), 0);
    ASSERT_EQ(before.entries.size(), 1u);
    EXPECT_EQ(before.end, static_cast<std::int64_t>(entry_line(swim_entry("Aal", 100)).size()));
    // The size counts the half line and the end does not. The gap between them shows that bytes
    // are waiting.
    EXPECT_GT(before.size, before.end);

    ASSERT_EQ(append_inbox_line("wett.ein", entry_line(swim_entry("Cremer", 300)), error), 0);
    // Only the new bytes are read: from where the last read ended.
    InboxRead after;
    ASSERT_EQ(read_inbox("wett.ein", before.end, after), 0);
    ASSERT_EQ(after.entries.size(), 2u) << "the half line, closed by the append, is whole now";
    EXPECT_EQ(after.entries[0].name, "Bär");
    EXPECT_EQ(after.entries[1].name, "Cremer");
    EXPECT_EQ(after.end, after.size);

    // Cut within a line: the line and its checksum no longer match, and it is skipped.
    const std::string cut = entry_line(swim_entry("Dorn", 400));
    append_bytes("wett.ein", cut.substr(0, 30));
    ASSERT_EQ(append_inbox_line("wett.ein", entry_line(swim_entry("Ernst", 500)), error), 0);
    InboxRead last;
    ASSERT_EQ(read_inbox("wett.ein", after.end, last), 0);
    ASSERT_EQ(last.entries.size(), 1u);
    EXPECT_EQ(last.entries[0].name, "Ernst");
    EXPECT_EQ(last.skipped, 1);
}

TEST(InboxCodec, LinesOfAnyLengthAreReadPastAndWhatFollowsThemIsRead) {
    TempDirectory dir;
    const std::string first = entry_line(swim_entry("Aal", 100));
    // Lines that span the pieces of a read, and a run of rubbish longer than a piece.
    std::string bytes;
    for (int i = 0; i < 2000; ++i) bytes += first;
    bytes += std::string(200'000, 'x') + "\n" + entry_line(swim_entry("Bär", 200));
    append_bytes("wett.ein", bytes);
    InboxRead read;
    ASSERT_EQ(read_inbox("wett.ein", 0, read), 0);
    // The 2000 short lines and the one behind the rubbish. The long run of x must neither end the
    // read nor swallow the line that follows it.
    ASSERT_EQ(read.entries.size(), 2001u);
    EXPECT_EQ(read.entries.back().name, "Bär");
    EXPECT_EQ(read.end, static_cast<std::int64_t>(bytes.size()));
}

TEST(InboxCodec, AMissingInboxIsEmptyAndAShorterOneIsAnother) {
    TempDirectory dir;
    InboxRead none;
    EXPECT_EQ(read_inbox("wett.ein", 0, none), 0);
    EXPECT_TRUE(none.entries.empty());
    EXPECT_EQ(none.size, 0);

    append_bytes("wett.ein", entry_line(swim_entry("Aal", 100)));
    InboxRead shorter;
    // A start offset behind the end of the file is no error. The caller sees from a size below its
    // offset that this is not the file it read before.
    EXPECT_EQ(read_inbox("wett.ein", 5000, shorter), 0);
    EXPECT_TRUE(shorter.entries.empty());
    EXPECT_LT(shorter.size, 5000);

    int error = 0;
    // A directory cannot be opened for writing, so the append fails whatever the line holds, and
    // the reason comes back in error.
    EXPECT_EQ(append_inbox_line(dir.path().c_str(), "x\n", error), -1);
    EXPECT_NE(error, 0);
}

}  // namespace
}  // namespace mv
