// The stations' inbox: the results the discipline stations send, one line an entry, beside the
// data file under its name with the extension ein ("wett.ein" for "wett.dat"). The station
// service only ever appends to it; the screen program reads it and takes the entries in. The
// inbox never changes the data file by itself.
//
// A line is UTF-8 text ending in a line feed, its fields separated by one tab, its last field a
// "*" and the CRC-32 of the bytes before the tab in front of it in eight lowercase hex digits:
//   E1  time station address kategorie name vorname feld wert  *crc   a result for one field
//   B1  time fechten address kategorie nameA vornameA nameB vornameB bout result  *crc
// A line without its line feed (the service stopped in the middle of it), with a wrong checksum,
// an unknown tag or a wrong field count is skipped; the next append starts on a line of its
// own. An entry is known by the byte offset at which its line starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

// The result fields a station sends, and their word in a line.
enum class InboxField : std::uint8_t {
    swim_time,       // "schwimmen": hundredths
    shooting_rings,  // "ringe"
    fencing_wins,    // "siege"
    riding_points,   // "reitpunkte"
    ride_time,       // "reitzeit": hundredths
    horse,           // "pferd": text
    run_time,        // "lauf": hundredths
};
inline constexpr int INBOX_FIELD_COUNT = 7;

const char* inbox_field_word(InboxField field);
// The field of a word; false for none.
bool inbox_field_of(std::string_view word, InboxField& field);
// The station that sends a field: "schwimmen", "schiessen", "fechten", "reiten" or "laufen".
const char* station_of_field(InboxField field);
// True for the fields that hold a time in hundredths.
bool is_time_field(InboxField field);

// The most characters the horse's name takes (the entry screen's field).
inline constexpr int INBOX_HORSE_LENGTH = 8;

// One result for one field of one participant.
struct InboxEntry {
    std::int64_t offset = 0;  // where its line starts in the inbox
    std::string time;         // local time YYYY-MM-DDTHH:MM:SS
    std::string station;      // the station word
    std::string address;      // the sender's address as text
    int category = 0;         // 1 to 11, as the companion counts categories
    std::string name;         // UTF-8, trailing blanks removed
    std::string first_name;
    InboxField field = InboxField::swim_time;
    std::int32_t number = 0;  // the value of every field but the horse
    std::string text;         // the horse's name, UTF-8
};

// The result of one bout of a fencing pairing.
enum class BoutResult : std::uint8_t { first_won, second_won, double_defeat, withdrawn };
// A bout's result as its line writes it: A, B, doppel, or - for a bout taken back.
const char* bout_result_word(BoutResult result);

struct InboxBout {
    std::int64_t offset = 0;
    std::string time;
    std::string address;
    int category = 0;
    std::string name_a;
    std::string first_name_a;
    std::string name_b;
    std::string first_name_b;
    int bout = 1;  // the number of this bout within the pairing, from 1
    BoutResult result = BoutResult::first_won;
};

// The CRC-32 of the zlib and PNG files (polynomial 0xEDB88320, reflected, initial and final
// value 0xFFFFFFFF): crc32_of("123456789") is 0xcbf43926.
std::uint32_t crc32_of(const void* data, std::size_t size);

// The inbox beside a data file: its path with the extension after the name's last point
// replaced by "ein" (or "ein" added when the name has none). "" for "".
std::string inbox_path_of(const std::string& data_file_path);

// The complete line of an entry or a bout, checksum and line feed included. The caller keeps
// control characters out of every field (the station refuses them); offset is not written.
std::string entry_line(const InboxEntry& entry);
std::string bout_line(const InboxBout& bout);

enum class InboxLineKind { entry, bout, skipped };

// Reads one line without its line feed; offset goes into what it gives. Every field is checked:
// the tag, the count of fields, the checksum, the station and its field, the category, the
// value's form and range. skipped for a line that fails any of them.
InboxLineKind parse_inbox_line(std::string_view line, std::int64_t offset, InboxEntry& entry,
                               InboxBout& bout);

// What a read of the inbox found.
struct InboxRead {
    std::vector<InboxEntry> entries;
    std::vector<InboxBout> bouts;
    int skipped = 0;        // complete lines that were no valid line
    std::int64_t end = 0;   // the offset behind the last complete line: the next read starts there
    std::int64_t size = 0;  // the size of the file as it was read
};

// Reads the complete lines of bytes, which stand at offset start in the inbox, into read;
// read.end is start plus the bytes up to and including the last line feed.
void read_inbox_lines(const unsigned char* bytes, std::size_t size, std::int64_t start, InboxRead& read);

// Reads the inbox from offset on: only the bytes behind it, and nothing when the file is not
// longer. 0 (also for a missing inbox: nothing read, end = offset, size 0), or -1 with errno
// set when it exists but cannot be read. A file shorter than offset is another inbox: then
// read.size < offset and nothing is read.
int read_inbox(const char* path, std::int64_t offset, InboxRead& read);

// Appends one complete line (as entry_line or bout_line give it) to the inbox, creating it
// owner read/write only: in one write with O_APPEND, a line feed in front when the file does
// not end in one (a line the writer left half), then flushed to disk. 0 once the line is on
// disk; -1 with error holding errno otherwise. The callers of one inbox append one at a time.
int append_inbox_line(const char* path, const std::string& line, int& error);

}  // namespace mv
