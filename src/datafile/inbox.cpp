/*
 * Turns results into checksummed text lines, appends them to the inbox file and reads them back as
 * entries and bouts. Writing goes from entry_line or bout_line through with_checksum to
 * append_inbox_line. Reading goes from read_inbox through read_inbox_lines to parse_inbox_line,
 * where checked_fields tests the line as a whole before parse_entry or parse_bout tests its
 * fields. Both directions share checksum_text and the field table, but the order of the fields is
 * written out on each side and must be changed on both. Between calls the position lives with the
 * caller: the end of one read is the offset for the next.
 */
#include "datafile/inbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <limits>

#include "competition/time_value.h"
#include "datafile/tab_fields.h"
#include "platform/code_page.h"
#include "platform/file_io.h"

namespace mv {
namespace {

constexpr int CATEGORY_NUMBERS = 11;
// Both counts include the tag in front and the checksum at the end, so checked_fields, which has
// already cut the checksum off, compares with one less.
constexpr std::size_t ENTRY_FIELDS = 10;
constexpr std::size_t BOUT_FIELDS = 12;
// A line is a few hundred bytes; a read takes the new bytes in pieces of this size at most.
constexpr std::size_t READ_PIECE = 64 * 1024;

struct FieldInfo {
    const char* word;
    const char* station;
};

// Indexed by the value of InboxField, so the rows must stand in the order of the enumerators.
// inbox_field_of turns a row number back into a field the same way. A row too few would leave null
// pointers in the last one.
constexpr std::array<FieldInfo, INBOX_FIELD_COUNT> field_info{{
    {"schwimmen", "schwimmen"},
    {"ringe", "schiessen"},
    {"siege", "fechten"},
    {"reitpunkte", "reiten"},
    {"reitzeit", "reiten"},
    {"pferd", "reiten"},
    {"lauf", "laufen"},
}};

const FieldInfo& info_of(InboxField field) { return field_info[static_cast<std::size_t>(field)]; }

// Each entry is the CRC of one byte value, worked out bit by bit from the lowest bit, so that
// crc32_of needs one lookup a byte. For n = 128 seven shifts bring c to 1, and the eighth step
// gives 0xEDB88320.
std::array<std::uint32_t, 256> make_crc_table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

std::string checksum_text(std::string_view body) {
    char text[16];
    // The eight digits are padded with zeros and lowercase. The reader compares this text and not
    // the number, so another spelling of the same value is refused.
    std::snprintf(text, sizeof text, "*%08x", static_cast<unsigned>(crc32_of(body.data(), body.size())));
    return text;
}

// Valid UTF-8 without a control character but the tabs between the fields.
bool is_clean_text(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t ch = 0;
        if (!next_code_point(text, pos, ch) || (ch < 0x20 && ch != '\t') || ch == 0x7f) return false;
    }
    return true;
}

// Counts the bytes that do not continue a UTF-8 sequence (binary 10xxxxxx), which is right only
// for valid UTF-8; checked_fields has made sure of that before. "Jörg" has 5 bytes and gives 4.
std::size_t code_points(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0u) != 0x80u ? 1 : 0;
    return count;
}

// A decimal integer from lowest to highest, written as the writer writes it: without a plus
// sign, leading zeros or a minus before a zero.
bool read_integer(std::string_view text, std::int64_t lowest, std::int64_t highest, std::int64_t& value) {
    const std::size_t digits_at = !text.empty() && text[0] == '-' ? 1 : 0;
    // A minus is refused at once where the range has no negative numbers, and "-0" everywhere.
    if (digits_at == 1 && (lowest >= 0 || text == "-0")) return false;
    // Refuses "" and a lone "-". At most ten digits go on, so the conversion cannot overflow 64
    // bits, and the range test at the end decides.
    if (text.size() == digits_at || text.size() > digits_at + 10) return false;
    if (text[digits_at] == '0' && text.size() > digits_at + 1) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The conversion stops at the first character that is no digit without reporting an error;
    // comparing end with the end of the text refuses "12a".
    return error == std::errc{} && end == text.data() + text.size() && value >= lowest && value <= highest;
}

// Compares the shape alone: 'd' in the form stands for a digit, any other character for itself.
// The equal length tested first keeps text[i] inside the text.
bool is_local_time(std::string_view text) {
    constexpr std::string_view form = "dddd-dd-ddTdd:dd:dd";
    if (text.size() != form.size()) return false;
    for (std::size_t i = 0; i < form.size(); ++i) {
        const bool ok = form[i] == 'd' ? text[i] >= '0' && text[i] <= '9' : text[i] == form[i];
        if (!ok) return false;
    }
    return true;
}

bool read_category(std::string_view text, int& category) {
    std::int64_t value = 0;
    if (!read_integer(text, 1, CATEGORY_NUMBERS, value)) return false;
    category = static_cast<int>(value);
    return true;
}

// Needs entry.field set already, since the field decides between text and number and sets the
// range. Only the horse fills entry.text; the other fields fill entry.number.
bool read_value(std::string_view text, InboxEntry& entry) {
    if (entry.field == InboxField::horse) {
        if (text.empty() || code_points(text) > INBOX_HORSE_LENGTH) return false;
        entry.text = std::string(text);
        return true;
    }
    std::int64_t value = 0;
    std::int64_t lowest = 0;
    std::int64_t highest = std::numeric_limits<std::int16_t>::max();
    if (is_time_field(entry.field)) {
        highest = MAX_SHOWN_TIME;
    } else if (entry.field == InboxField::riding_points) {
        // Riding points are the one value that may be negative.
        lowest = std::numeric_limits<std::int16_t>::min();
    }
    if (!read_integer(text, lowest, highest, value)) return false;
    entry.number = static_cast<std::int32_t>(value);
    return true;
}

// The fields of a line whose checksum and count of fields match; empty otherwise.
std::vector<std::string_view> checked_fields(std::string_view line) {
    const std::size_t last_tab = line.rfind('\t');
    if (last_tab == std::string_view::npos) return {};
    const std::string_view body = line.substr(0, last_tab);
    if (line.substr(last_tab + 1) != checksum_text(body)) return {};
    if (!is_clean_text(body)) return {};
    std::vector<std::string_view> fields = tab_fields(body);
    // An unknown tag asks for 0 fields, which a list with a tag in it cannot have, so such a line
    // is refused by the same comparison as a wrong count.
    const std::size_t wanted = fields[0] == "E1" ? ENTRY_FIELDS - 1 : fields[0] == "B1" ? BOUT_FIELDS - 1 : 0;
    if (fields.size() != wanted) return {};
    return fields;
}

// Fills entry before it checks, so after false the entry may be half filled and must not be used.
// The first name may be empty, the name may not.
bool parse_entry(const std::vector<std::string_view>& f, InboxEntry& entry) {
    entry.time = std::string(f[1]);
    entry.station = std::string(f[2]);
    entry.address = std::string(f[3]);
    entry.name = std::string(f[5]);
    entry.first_name = std::string(f[6]);
    if (!is_local_time(f[1]) || !read_category(f[4], entry.category) || f[5].empty()) return false;
    // Only the station's own fields: a line of the shooting station with a swimming time is no
    // line the service writes.
    if (!inbox_field_of(f[7], entry.field) || f[2] != station_of_field(entry.field)) return false;
    return read_value(f[8], entry);
}

// The station is checked but not stored, since a bout comes from "fechten" alone. As in
// parse_entry, bout is of use only after true.
bool parse_bout(const std::vector<std::string_view>& f, InboxBout& bout) {
    bout.time = std::string(f[1]);
    bout.address = std::string(f[3]);
    bout.name_a = std::string(f[5]);
    bout.first_name_a = std::string(f[6]);
    bout.name_b = std::string(f[7]);
    bout.first_name_b = std::string(f[8]);
    std::int64_t number = 0;
    if (!is_local_time(f[1]) || f[2] != "fechten" || !read_category(f[4], bout.category) || f[5].empty() ||
        f[7].empty() || !read_integer(f[9], 1, 9999, number)) {
        return false;
    }
    bout.bout = static_cast<int>(number);
    const std::string_view result = f[10];
    // These words must stay the ones bout_result_word writes.
    if (result == "A") {
        bout.result = BoutResult::first_won;
    } else if (result == "B") {
        bout.result = BoutResult::second_won;
    } else if (result == "doppel") {
        bout.result = BoutResult::double_defeat;
    } else if (result == "-") {
        bout.result = BoutResult::withdrawn;
    } else {
        return false;
    }
    return true;
}

std::string with_checksum(std::string body) {
    const std::string crc = checksum_text(body);
    body += '\t';
    body += crc;
    body += '\n';
    return body;
}

}  // namespace

// The switch has no default, so a compiler can warn when a new result is missing here.
const char* bout_result_word(BoutResult result) {
    switch (result) {
        case BoutResult::first_won:
            return "A";
        case BoutResult::second_won:
            return "B";
        case BoutResult::double_defeat:
            return "doppel";
        case BoutResult::withdrawn:
            break;
    }
    return "-";
}

const char* inbox_field_word(InboxField field) { return info_of(field).word; }

bool inbox_field_of(std::string_view word, InboxField& field) {
    for (std::size_t i = 0; i < field_info.size(); ++i) {
        if (word == field_info[i].word) {
            field = static_cast<InboxField>(i);
            return true;
        }
    }
    return false;
}

const char* station_of_field(InboxField field) { return info_of(field).station; }

bool is_time_field(InboxField field) {
    return field == InboxField::swim_time || field == InboxField::ride_time || field == InboxField::run_time;
}

std::uint32_t crc32_of(const void* data, std::size_t size) {
    // Built at the first call and kept; the language makes this initialization happen once even
    // when several threads call together.
    static const std::array<std::uint32_t, 256> table = make_crc_table();
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = table[(c ^ bytes[i]) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string inbox_path_of(const std::string& data_file_path) {
    if (data_file_path.empty()) return "";
    const std::size_t slash = data_file_path.rfind('/');
    const std::size_t name_at = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t point = data_file_path.rfind('.');
    // A point before the last slash belongs to a directory: "/a.b/wett" becomes "/a.b/wett.ein",
    // not "/a.ein".
    if (point == std::string::npos || point < name_at) return data_file_path + ".ein";
    return data_file_path.substr(0, point) + ".ein";
}

std::string entry_line(const InboxEntry& entry) {
    const std::string value = entry.field == InboxField::horse ? entry.text : std::to_string(entry.number);
    return with_checksum("E1\t" + entry.time + '\t' + entry.station + '\t' + entry.address + '\t' +
                         std::to_string(entry.category) + '\t' + entry.name + '\t' + entry.first_name + '\t' +
                         inbox_field_word(entry.field) + '\t' + value);
}

std::string bout_line(const InboxBout& bout) {
    return with_checksum("B1\t" + bout.time + "\tfechten\t" + bout.address + '\t' +
                         std::to_string(bout.category) + '\t' + bout.name_a + '\t' + bout.first_name_a +
                         '\t' + bout.name_b + '\t' + bout.first_name_b + '\t' + std::to_string(bout.bout) +
                         '\t' + bout_result_word(bout.result));
}

InboxLineKind parse_inbox_line(std::string_view line, std::int64_t offset, InboxEntry& entry,
                               InboxBout& bout) {
    const std::vector<std::string_view> fields = checked_fields(line);
    if (fields.empty()) return InboxLineKind::skipped;
    if (fields[0] == "E1") {
        // Starting from a fresh entry keeps values of an earlier line, such as a horse's name, out
        // of this one when the caller reuses the object.
        entry = InboxEntry{};
        entry.offset = offset;
        return parse_entry(fields, entry) ? InboxLineKind::entry : InboxLineKind::skipped;
    }
    // checked_fields lets through no tags but E1 and B1, so this is a bout.
    bout = InboxBout{};
    bout.offset = offset;
    return parse_bout(fields, bout) ? InboxLineKind::bout : InboxLineKind::skipped;
}

// Adds to the lists and the skipped count in read but sets read.end anew. With start 100 and the
// bytes "ab\ncd" the line at 100 counts as skipped and end becomes 103; "cd" waits for its line
// feed. Without any line feed end stays at start, which read_inbox takes as its sign that no line
// was complete.
void read_inbox_lines(const unsigned char* bytes, std::size_t size, std::int64_t start, InboxRead& read) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    std::size_t at = 0;
    for (std::size_t feed = text.find('\n'); feed != std::string_view::npos; feed = text.find('\n', at)) {
        const std::int64_t offset = start + static_cast<std::int64_t>(at);
        InboxEntry entry;
        InboxBout bout;
        switch (parse_inbox_line(text.substr(at, feed - at), offset, entry, bout)) {
            case InboxLineKind::entry:
                read.entries.push_back(std::move(entry));
                break;
            case InboxLineKind::bout:
                read.bouts.push_back(std::move(bout));
                break;
            case InboxLineKind::skipped:
                // An empty line is what the writer leaves when it closes a half line: no entry.
                if (feed > at) ++read.skipped;
                break;
        }
        at = feed + 1;
    }
    read.end = start + static_cast<std::int64_t>(at);
}

// What is found is added to the lists in read, which are not emptied first. When a later piece
// fails, -1 leaves the results of the earlier pieces in read, with read.end behind them.
int read_inbox(const char* path, std::int64_t offset, InboxRead& read) {
    read.end = offset;
    read.size = 0;
    FileDescriptor fd(open_regular_file(path));
    if (!fd.is_open()) return errno == ENOENT ? 0 : -1;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return -1;
    // The size is taken once and bounds the loop, so lines appended during the read are left for
    // the next one.
    read.size = info.st_size;
    std::int64_t at = offset;
    std::vector<unsigned char> piece;
    while (at < read.size) {
        const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(read.size - at, READ_PIECE));
        piece.resize(wanted);
        const ssize_t got = read_at(fd.get(), at, piece.data(), wanted);
        if (got < 0) return -1;
        if (got == 0) break;
        // Each piece gets its own result, because its end must be compared with the start of this
        // piece.
        InboxRead part;
        read_inbox_lines(piece.data(), static_cast<std::size_t>(got), at, part);
        for (InboxEntry& e : part.entries) read.entries.push_back(std::move(e));
        for (InboxBout& b : part.bouts) read.bouts.push_back(std::move(b));
        read.skipped += part.skipped;
        if (part.end == at) {
            // A line still being written: the read stops before it.
            if (static_cast<std::size_t>(got) < READ_PIECE) break;
            // A whole piece without a line feed is no line the service writes: skipped, so that
            // what follows it is read.
            ++read.skipped;
            at += got;
            read.end = at;
            continue;
        }
        // The next piece starts behind the last complete line, so a line cut by the piece's edge
        // is read again from its beginning. If the last line feed of a 65536-byte piece from
        // offset 0 is byte 65299, the next piece starts at 65300.
        at = part.end;
        read.end = at;
    }
    return 0;
}

int append_inbox_line(const char* path, const std::string& line, int& error) {
    error = 0;
    // Reading is needed as well as writing, to look at the last byte. O_APPEND places the data at
    // the end of the file as it is at the moment of writing.
    FileDescriptor fd(::open(path, O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600));
    struct stat info {};
    if (!fd.is_open() || ::fstat(fd.get(), &info) != 0) {
        error = errno;
        return -1;
    }
    // Tested on the open descriptor and not on the path, so the answer is about the very file that
    // will be written.
    if (!S_ISREG(info.st_mode)) {
        error = EISDIR;
        return -1;
    }
    std::string bytes;
    // Starts as a line feed so that an empty file, whose last byte is not read, gets no empty line
    // in front.
    char last = '\n';
    if (info.st_size > 0 && read_at(fd.get(), info.st_size - 1, &last, 1) != 1) {
        error = errno;
        return -1;
    }
    if (last != '\n') bytes += '\n';
    bytes += line;
    // The order matters: fsync can flush only what has been written, and close is checked too
    // because it can still report a failed write. After a failure part of the line may stand in
    // the file; the next append then closes it with a line feed.
    if (!write_all(fd.get(), bytes.data(), bytes.size()) || ::fsync(fd.get()) != 0 || fd.close() != 0) {
        error = errno;
        return -1;
    }
    return 0;
}

}  // namespace mv
