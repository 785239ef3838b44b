/*
 * Converts between the competition in memory and the bytes of its data file, and handles the files
 * around that: loading, probing, backups, saving and left-over temporaries. Loading runs in
 * stages: the file is read whole, decoded into a separate DataFileContent with its lengths and
 * counts checked, the participant table is grown, and then the content is copied into the
 * competition, so a file that fails to decode changes nothing there. Encoding writes the newest
 * layout, while decoding picks record size and optional settings by version. One function lists
 * the settings for both directions, which keeps writer and reader in step.
 */
#include "datafile/data_file.h"

#include <cmath>

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "datafile/journal_trailer.h"
#include "platform/file_io.h"

namespace mv {

namespace {

// Compared with the version stored as a double in the file's header; it decides both the record
// size and whether the fencing arrays are present.
constexpr double FIRST_VERSION_WITH_FENCING = 1.2;  // also the first with 92-byte records
constexpr double FIRST_VERSION_WITH_PAGE_SIZES = 2.0;
// The settings after the records up to shooting_points_per_ring, present in every version.
constexpr std::size_t BASIC_TAIL_SIZE = 220;
constexpr std::size_t FENCING_ARRAYS_SIZE = 66;
constexpr std::size_t PAGE_SIZES_SIZE = 4;
// The encoder writes both optional parts, so its tail is the sum of all three sizes. A wrong size
// here would make data_file_size disagree with what transfer_settings reads.
static_assert(BASIC_TAIL_SIZE + FENCING_ARRAYS_SIZE + PAGE_SIZES_SIZE == DATA_FILE_TAIL_SIZE);

// Appends fields to a file image, little-endian.
class ByteWriter {
public:
    // Keeps a reference to the caller's vector, which must outlive the writer; every field is
    // added at its end.
    explicit ByteWriter(std::vector<unsigned char>& out) : m_out(out) {}
    void raw(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        m_out.insert(m_out.end(), bytes, bytes + size);
    }
    void field(const std::int16_t& value) {
        unsigned char bytes[2];
        store_int16(bytes, value);
        raw(bytes, sizeof bytes);
    }
    void field(const std::int32_t& value) {
        unsigned char bytes[4];
        store_int32(bytes, value);
        raw(bytes, sizeof bytes);
    }
    void field(const double& value) { raw(&value, sizeof value); }
    template <typename T, std::size_t N>
    void field(const T (&values)[N]) {
        // An array of arrays comes back to this template row by row until single numbers are left,
        // so the elements follow one another without padding.
        for (const T& value : values) field(value);
    }
    // Being an exact match without a template, this overload wins for the jump labels and writes
    // them as one block, one byte per character. The array template would end at single
    // characters, which convert to a 32-bit integer and would take four bytes each.
    void field(const char (&text)[RIDING_JUMP_SLOTS][Competition::JUMP_LABEL_LENGTH + 1]) {
        raw(text, sizeof text);
    }

private:
    std::vector<unsigned char>& m_out;
};

// Takes fields from a file image whose length has been checked; past its end it gives zeros
// rather than reading out of bounds.
class ByteReader {
public:
    ByteReader(const unsigned char* bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}
    void raw(void* data, std::size_t size) {
        if (size == 0) return;  // an empty table has no storage to point at
        // With 2 bytes left and 4 asked for, 2 are copied and 2 set to zero. The position still
        // moves on by 4, so it may pass the end; the comparison comes before the subtraction
        // because the unsigned difference would otherwise wrap.
        std::size_t available = m_pos < m_size ? m_size - m_pos : 0;
        std::size_t taken = size < available ? size : available;
        if (taken > 0) std::memcpy(data, m_bytes + m_pos, taken);
        std::memset(static_cast<unsigned char*>(data) + taken, 0, size - taken);
        m_pos += size;
    }
    void field(std::int16_t& value) {
        unsigned char bytes[2];
        raw(bytes, sizeof bytes);
        value = load_int16(bytes);
    }
    void field(std::int32_t& value) {
        unsigned char bytes[4];
        raw(bytes, sizeof bytes);
        value = load_int32(bytes);
    }
    void field(double& value) { raw(&value, sizeof value); }
    template <typename T, std::size_t N>
    void field(T (&values)[N]) {
        for (T& value : values) field(value);
    }
    void field(char (&text)[RIDING_JUMP_SLOTS][Competition::JUMP_LABEL_LENGTH + 1]) {
        raw(text, sizeof text);
    }

private:
    const unsigned char* m_bytes;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// The settings after the records, in file order. Holder is a Competition when writing and a
// DataFileContent when reading: both name the fields alike.
template <typename Io, typename Holder>
void transfer_settings(Io& io, Holder& h, bool fencing, bool page_sizes) {
    // The order of these calls is the file layout. Moving, adding or removing one shifts
    // everything behind it, and existing files would be misread.
    io.field(h.rating_basis.run_reference);
    io.field(h.rating_basis.run_points_per_second);
    io.field(h.rating_basis.swim_reference);
    io.field(h.rating_basis.swim_points_per_half_second);
    io.field(h.runners_per_start);
    io.field(h.swim_lanes);
    io.field(h.shooting_stands);
    io.field(h.riding_jump_count);
    io.field(h.riding_jump_labels);
    // The shooting values stand behind the riding labels in the file, apart from the other rating
    // values, and must stay there.
    io.field(h.rating_basis.shooting_reference_rings);
    io.field(h.rating_basis.shooting_points_per_ring);
    // The optional parts come last, in the order in which versions added them, so an older file
    // simply ends earlier.
    if (fencing) {
        io.field(h.rating_basis.bouts_per_pairing);
        io.field(h.rating_basis.fencers);
        io.field(h.rating_basis.fencing_base_number);
    }
    if (page_sizes) {
        io.field(h.fencing_columns_per_page);
        io.field(h.fencing_rows_per_page);
    }
}

// A text field read from a file may lack its zero byte; every screen relies on it.
template <std::size_t N>
void terminate(char (&text)[N]) {
    text[N - 1] = '\0';
}

// Works on offsets into raw bytes, not on a Participant, because a record of an old file has only
// 84 bytes. The four texts end before byte 62, so the same offsets serve both record sizes.
void terminate_record_texts(unsigned char* record) {
    record[offsetof(Participant, name) + sizeof Participant::name - 1] = 0;
    record[offsetof(Participant, first_name) + sizeof Participant::first_name - 1] = 0;
    record[offsetof(Participant, club) + sizeof Participant::club - 1] = 0;
    record[offsetof(Participant, horse) + sizeof Participant::horse - 1] = 0;
}

bool has_fencing_arrays(double version) { return version >= FIRST_VERSION_WITH_FENCING; }
bool has_page_sizes(double version) { return version >= FIRST_VERSION_WITH_PAGE_SIZES; }
std::size_t record_size_of(double version) {
    return has_fencing_arrays(version) ? PARTICIPANT_SIZE : OLD_PARTICIPANT_SIZE;
}

}  // namespace

// The field must hold the whole signature text and a zero byte after it, so a longer text that
// merely begins alike is refused. What follows the zero byte is not looked at.
bool has_data_file_signature(const unsigned char* field, std::size_t size) {
    const std::size_t text_length = std::strlen(DATA_FILE_SIGNATURE);
    if (size <= text_length) return false;
    return std::memcmp(field, DATA_FILE_SIGNATURE, text_length) == 0 && field[text_length] == 0;
}

// The smallest size a file of this version and count can have. Ten participants take 840 + 220
// bytes behind the header in version 1.1, and 920 + 220 + 66 + 4 in version 2.0.
std::size_t data_file_size(double version, int participant_count) {
    std::size_t count =
        static_cast<std::size_t>(participant_count < 0 ? -participant_count : participant_count);
    std::size_t size = DATA_FILE_RECORDS_OFFSET + record_size_of(version) * count + BASIC_TAIL_SIZE;
    if (has_fencing_arrays(version)) size += FENCING_ARRAYS_SIZE;
    if (has_page_sizes(version)) size += PAGE_SIZES_SIZE;
    return size;
}

// The checks run from the signature to the full length, each relying on the ones before it. On a
// failure content may already be partly filled, so it is to be used only after ok.
DecodeResult decode_data_file(const unsigned char* bytes, std::size_t size, DataFileContent& content) {
    // The size is limited to what is really there, so a file of a few bytes is reported as having
    // no signature and not as too short.
    if (!has_data_file_signature(bytes, size < DATA_FILE_SIGNATURE_SIZE ? size : DATA_FILE_SIGNATURE_SIZE)) {
        return DecodeResult::no_signature;
    }
    if (size < DATA_FILE_RECORDS_OFFSET) return DecodeResult::too_short;

    ByteReader in(bytes, size);
    DataFileHeader& header = content.header;
    in.raw(header.signature, sizeof header.signature);
    in.field(header.version);
    in.field(header.participant_count);
    in.raw(header.title, sizeof header.title);
    in.raw(header.date, sizeof header.date);
    in.field(content.header_reserved);
    terminate(header.title);
    terminate(header.date);

    // A negative count stands for its magnitude: -12 means 12 records.
    int count = header.participant_count < 0 ? -header.participant_count : header.participant_count;
    if (count > MAX_PARTICIPANTS) return DecodeResult::too_many_participants;
    // Without a version there is no telling which layout the file has.
    if (std::isnan(header.version)) return DecodeResult::no_version;
    // A later version than ours is read as ours.
    double version = header.version > PROGRAM_VERSION ? PROGRAM_VERSION : header.version;
    // Tested before the records are allocated, so a count that the file cannot back up reserves no
    // memory. Extra bytes behind the settings are accepted, which lets a journal's trailer follow
    // the data.
    if (size < data_file_size(version, count)) return DecodeResult::too_short;

    content.participant_count = static_cast<std::int16_t>(count);
    // The records stay in the file's own size here; take_over_data_file needs this step to find
    // each one.
    content.record_size = record_size_of(version);
    content.records.resize(content.record_size * static_cast<std::size_t>(count));
    in.raw(content.records.data(), content.records.size());
    for (std::size_t at = 0; at < content.records.size(); at += content.record_size) {
        terminate_record_texts(content.records.data() + at);
    }
    // Kept with the content, so that take_over_data_file can tell settings the file held from
    // settings it never had.
    content.has_fencing = has_fencing_arrays(version);
    content.has_page_sizes = has_page_sizes(version);
    transfer_settings(in, content, content.has_fencing, content.has_page_sizes);
    for (auto& label : content.riding_jump_labels) terminate(label);
    return DecodeResult::ok;
}

// Writes the layout of PROGRAM_VERSION whatever version the competition was loaded from, so saving
// an old file converts it. A negative participant count is written as 0.
std::vector<unsigned char> encode_data_file(const Competition& c) {
    std::vector<unsigned char> bytes;
    const std::size_t count = c.participant_count > 0 ? static_cast<std::size_t>(c.participant_count) : 0;
    bytes.reserve(DATA_FILE_RECORDS_OFFSET + PARTICIPANT_SIZE * count + DATA_FILE_TAIL_SIZE);
    ByteWriter out(bytes);
    out.raw(DATA_FILE_SIGNATURE, sizeof DATA_FILE_SIGNATURE);
    out.field(PROGRAM_VERSION);
    // The cast picks the 16-bit overload, which gives the count the two bytes the reader expects.
    out.field(static_cast<std::int16_t>(count));
    out.raw(c.title, sizeof c.title);
    out.raw(c.date, sizeof c.date);
    out.field(c.header_reserved);
    // Records go out as they lie in memory, since Participant has exactly the file's layout and no
    // padding.
    if (count > 0) out.raw(c.participants.data(), PARTICIPANT_SIZE * count);
    transfer_settings(out, c, true, true);
    return bytes;
}

// Expects content that decoded as ok and a participant table with room for its count;
// load_data_content sees to both. Nothing in here can fail, so the competition is not left half
// replaced.
void take_over_data_file(const DataFileContent& content, Competition& c) {
    c.participant_count = content.participant_count;
    std::memcpy(c.title, content.header.title, sizeof c.title);
    std::memcpy(c.date, content.header.date, sizeof c.date);
    c.header_reserved = content.header_reserved;
    for (std::size_t i = 0; i < static_cast<std::size_t>(content.participant_count); ++i) {
        // Source and target advance by different steps when the file has old records: record 2 is
        // read at byte 168 but belongs at byte 184 of the table. Only the bytes the file had are
        // copied.
        std::memcpy(&c.participants[i], content.records.data() + i * content.record_size,
                    content.record_size);
    }
    RatingBasis& basis = c.rating_basis;
    const RatingBasis& loaded = content.rating_basis;
    // The parameters are references, so arrays do not decay to pointers and sizeof gives the size
    // of the whole array.
    auto copy = [](auto& to, const auto& from) { std::memcpy(to, from, sizeof to); };
    copy(basis.run_reference, loaded.run_reference);
    copy(basis.run_points_per_second, loaded.run_points_per_second);
    copy(basis.swim_reference, loaded.swim_reference);
    copy(basis.swim_points_per_half_second, loaded.swim_points_per_half_second);
    copy(basis.shooting_reference_rings, loaded.shooting_reference_rings);
    copy(basis.shooting_points_per_ring, loaded.shooting_points_per_ring);
    c.runners_per_start = content.runners_per_start;
    c.swim_lanes = content.swim_lanes;
    c.shooting_stands = content.shooting_stands;
    c.riding_jump_count = content.riding_jump_count;
    std::memcpy(c.riding_jump_labels, content.riding_jump_labels, sizeof c.riding_jump_labels);
    // For a file from before these settings existed, the competition keeps the values it already
    // has.
    if (content.has_fencing) {
        copy(basis.bouts_per_pairing, loaded.bouts_per_pairing);
        copy(basis.fencers, loaded.fencers);
        copy(basis.fencing_base_number, loaded.fencing_base_number);
    }
    if (content.has_page_sizes) {
        c.fencing_columns_per_page = content.fencing_columns_per_page;
        c.fencing_rows_per_page = content.fencing_rows_per_page;
    }
}

DecodeResult load_data_content(const unsigned char* bytes, std::size_t size, Competition& c) {
    DataFileContent content;
    if (const DecodeResult result = decode_data_file(bytes, size, content); result != DecodeResult::ok) {
        return result;
    }
    // The count must be set before the table grows, because the competition is all that
    // grow_participant_table is given to learn the needed size from.
    c.participant_count = content.participant_count;
    if (grow_participant_table(c) < 0) return DecodeResult::no_memory;
    take_over_data_file(content, c);
    return DecodeResult::ok;
}

DecodeResult load_data_content(const unsigned char* bytes, std::size_t size) {
    return load_data_content(bytes, size, competition);
}

// Folds the results into three codes: 0 for loaded, -3 for lack of memory, -2 for every kind of
// unusable content.
int load_data_bytes(const unsigned char* bytes, std::size_t size) {
    switch (load_data_content(bytes, size)) {
        case DecodeResult::ok:
            return 0;
        case DecodeResult::no_memory:
            return -3;
        default:
            return -2;
    }
}

DecodeResult load_data_file(const char* name, Competition& c, int& error) {
    std::vector<unsigned char> bytes;
    if (read_data_file(name, bytes) != 0) {
        // Taken at once, before another call can change errno. error is set only together with
        // unreadable; for other results it keeps its old value.
        error = errno;
        return DecodeResult::unreadable;
    }
    return load_data_content(bytes.data(), bytes.size(), c);
}

DecodeResult load_data_file(const char* name, int& error) { return load_data_file(name, competition, error); }

int read_data_file(const char* name, std::vector<unsigned char>& bytes) {
    // A journal or a rescue file carries its trailer behind the data.
    return read_file(name, bytes, MAX_DATA_FILE_SIZE + JOURNAL_TRAILER_SIZE);
}

// Reads just the start of the file, so neither its length nor its participant count is checked.
// Returns 0, -1 if the file cannot be opened, or -2 without a signature; a failed read counts as
// zero bytes and so also gives -2. In both failures header is left blank.
int probe_data_file(const char* name, DataFileHeader& header) {
    header = DataFileHeader{};
    FileDescriptor file(open_regular_file(name));
    if (!file.is_open()) return -1;
    unsigned char bytes[DATA_FILE_RECORDS_OFFSET - 2]{};  // the header up to the date
    const ssize_t n = read_up_to(file.get(), bytes, sizeof bytes);
    file.close();
    std::size_t got = n > 0 ? static_cast<std::size_t>(n) : 0;
    if (!has_data_file_signature(bytes, got < DATA_FILE_SIGNATURE_SIZE ? got : DATA_FILE_SIGNATURE_SIZE)) {
        return -2;
    }
    // A short file leaves the fields it does not reach zero.
    ByteReader in(bytes, got);
    in.raw(header.signature, sizeof header.signature);
    in.field(header.version);
    in.field(header.participant_count);
    in.raw(header.title, sizeof header.title);
    in.raw(header.date, sizeof header.date);
    terminate(header.title);
    terminate(header.date);
    return 0;
}

// Builds a name of at most eight characters, a point and three more. "CUP.DAT" with "bak" gives
// "CUP.bak"; a base of nine characters gives false and leaves backup_name alone.
bool backup_name_of(const char* name, const char* extension, std::string& backup_name) {
    const std::string full(name);
    const std::size_t point = full.find('.');
    const std::string base = full.substr(0, point);
    if (base.size() > 8 || std::strlen(extension) > 3) return false;

    const std::string own_extension = point == std::string::npos ? "" : full.substr(point + 1);
    std::string chosen = extension;
    // A backup must not bear the name of the file it protects. Case is ignored, as "CUP.BAK" and
    // "CUP.bak" may be one file on some file systems: "CUP.BAK" with "bak" becomes "CUP.$$$", and
    // "CUP.OLD" with "old" becomes "CUP.bak".
    if (::strcasecmp(own_extension.c_str(), extension) == 0) {
        chosen = ::strcasecmp(extension, "bak") == 0 ? "$$$" : "bak";
    }
    backup_name = base + "." + chosen;
    return true;
}

int make_backup(const char* name, const char* extension) {
    std::string backup_name;
    if (!backup_name_of(name, extension, backup_name)) return -1;
    return keep_copy_as(name, backup_name.c_str()) == 0 ? 0 : -1;
}

WriteResult write_data_file(const char* name, const std::vector<unsigned char>& bytes, bool backup,
                            int& error) {
    std::string backup_name;
    // A name for which no backup name can be formed is still saved, only without a backup.
    const bool has_backup_name = backup_name_of(name, "bak", backup_name);
    // A save stopped between its steps left its temporary files behind, while the name and the
    // backup kept complete files; this save writes the competition anew, so they are of no use.
    remove_stale_temporaries(name);
    if (has_backup_name) remove_stale_temporaries(backup_name.c_str());
    return write_file_replacing(name, bytes, backup && has_backup_name ? backup_name.c_str() : nullptr,
                                error);
}

namespace {

// A name the data file prompt takes: letters, digits, '-' and '_', at most one point.
bool is_data_file_name(const char* name) {
    const std::size_t length = std::strlen(name);
    if (length == 0 || length > Competition::DATA_FILE_NAME_LENGTH) return false;
    int points = 0;
    for (const char* c = name; *c != '\0'; ++c) {
        // Spelled out as ranges so that the answer does not depend on the locale, as isalnum
        // would.
        const bool plain = (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') ||
                           *c == '-' || *c == '_';
        if (*c == '.') ++points;
        if (!plain && *c != '.') return false;
    }
    return points <= 1;
}

// Empty (stopped before its first write), or what a data file begins with.
bool begins_as_data_file(int fd) {
    const std::size_t text_length = std::strlen(DATA_FILE_SIGNATURE);
    unsigned char start[sizeof DATA_FILE_SIGNATURE]{};
    const ssize_t n = read_up_to(fd, start, text_length);
    if (n < 0) return false;
    // Compares only the bytes that were read, so an empty file and one cut off within the
    // signature both match. A read error has already given false.
    return std::memcmp(start, DATA_FILE_SIGNATURE, static_cast<std::size_t>(n)) == 0;
}

}  // namespace

// Passes on two tests, one for the name and one for the first bytes, by which temporaries of data
// files can be told from other files in the directory.
void remove_stale_save_temporaries(const char* directory) {
    remove_stale_temporaries_in(directory, is_data_file_name, begins_as_data_file);
}

}  // namespace mv
