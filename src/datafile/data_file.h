// The data file: one whole competition in a fixed little-endian byte layout.
//
// Signature field, format version (a double), participant count, title, date and a reserved
// header word; then the participant records (92 bytes, 84 before format 1.2); then the rating
// basis arrays and the list settings, the fencing arrays from 1.2 and the fencing page sizes
// from 2.0. Nothing here touches the screen: the decoder works on bytes in memory, so that it
// can be tested and fuzzed on its own, and a file is taken over only once it decoded whole.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "competition/competition_state.h"
#include "platform/file_io.h"

namespace mv {

// "MALVETRIN" and 11 zero bytes.
inline constexpr char DATA_FILE_SIGNATURE[20] = "MALVETRIN";
inline constexpr std::size_t DATA_FILE_SIGNATURE_SIZE = sizeof DATA_FILE_SIGNATURE;

// Offset of the first record.
inline constexpr std::size_t DATA_FILE_RECORDS_OFFSET = 107;
// Bytes after the records in a file of the current version.
inline constexpr std::size_t DATA_FILE_TAIL_SIZE = 290;
// The longest file the loader needs to look at: 200 records of the current version.
inline constexpr std::size_t MAX_DATA_FILE_SIZE =
    DATA_FILE_RECORDS_OFFSET + PARTICIPANT_SIZE * MAX_PARTICIPANTS + DATA_FILE_TAIL_SIZE;

// The first five fields of a data file, to describe a file without loading it.
struct DataFileHeader {
    char signature[DATA_FILE_SIGNATURE_SIZE]{};
    double version = 0.0;
    std::int16_t participant_count = 0;
    char title[Competition::TITLE_LENGTH + 1]{};
    char date[Competition::DATE_LENGTH + 1]{};
};

// Everything a data file holds, decoded but not yet taken over into a competition.
struct DataFileContent {
    DataFileHeader header;
    std::int16_t participant_count = 0;  // the header's count, made positive
    std::int16_t header_reserved = 0;
    std::size_t record_size = PARTICIPANT_SIZE;  // OLD_PARTICIPANT_SIZE before format 1.2
    std::vector<unsigned char> records;          // participant_count * record_size bytes
    RatingBasis rating_basis;                    // fencing arrays valid only with has_fencing
    std::int16_t runners_per_start = 0;
    std::int16_t swim_lanes = 0;
    std::int16_t shooting_stands = 0;
    std::int16_t riding_jump_count = 0;
    char riding_jump_labels[RIDING_JUMP_SLOTS][Competition::JUMP_LABEL_LENGTH + 1]{};
    std::int16_t fencing_columns_per_page = 0;  // valid only with has_page_sizes
    std::int16_t fencing_rows_per_page = 0;
    bool has_fencing = false;
    bool has_page_sizes = false;
};

// What reading or decoding a data file came to: the codec's one result for what can fail.
enum class [[nodiscard]] DecodeResult{
    ok,
    no_signature,           // not a data file of this program
    too_short,              // ends before its version's layout does: a damaged file
    too_many_participants,  // more than the 200 the program can hold
    no_version,             // the version field holds no number (NaN): a damaged file
    unreadable,             // no regular file could be read under the name (errno tells why)
    no_memory,              // decoded, but the participant table cannot grow to hold it
};

// True when the signature field's text up to its first zero byte is "MALVETRIN".
bool has_data_file_signature(const unsigned char* field, std::size_t size);

// The bytes a file of this version and participant count needs.
std::size_t data_file_size(double version, int participant_count);

// Decodes a whole data file. Only an ok result fills content completely.
DecodeResult decode_data_file(const unsigned char* bytes, std::size_t size, DataFileContent& content);

// A data file of the current version holding the stored fields of c.
std::vector<unsigned char> encode_data_file(const Competition& c);

// Puts decoded content into c, whose table must already hold content.participant_count
// records. Records of old files fill only their first 84 bytes; fields the file does not
// carry keep their values.
void take_over_data_file(const DataFileContent& content, Competition& c);

// Loads a data file's bytes into c: ok; a refusal of decode_data_file (c is then unchanged);
// no_memory when the table cannot grow (the count is then cut to the table's capacity). Shows
// nothing: the caller reports.
DecodeResult load_data_content(const unsigned char* bytes, std::size_t size, Competition& c);
// The same into the competition of this run.
DecodeResult load_data_content(const unsigned char* bytes, std::size_t size);

// The same in the screens' return codes: 0; -2 for a refusal; -3 for no_memory.
int load_data_bytes(const unsigned char* bytes, std::size_t size);

// Reads the file name (read_data_file) and loads it into c (load_data_content); unreadable with
// error holding errno when it cannot be read.
DecodeResult load_data_file(const char* name, Competition& c, int& error);
// The same into the competition of this run.
DecodeResult load_data_file(const char* name, int& error);

// Reads the file name (at most MAX_DATA_FILE_SIZE bytes and a journal's trailer, the rest is
// never needed); 0, or -1 with errno set when it is no regular file or cannot be read.
int read_data_file(const char* name, std::vector<unsigned char>& bytes);

// Describes the file name: 0 (a data file, header filled), -1 (no file can be opened under
// the name), -2 (a file without the signature).
int probe_data_file(const char* name, DataFileHeader& header);

// The backup name of the file name: base name (up to the first point) and extension, or "$$$"
// ("bak" for another extension) when the file already bears that extension. False when the
// base has more than 8 or the extension more than 3 characters: such a file has no backup.
bool backup_name_of(const char* name, const char* extension, std::string& backup_name);

// Keeps a complete copy of the file name under its backup name (keep_copy_as), replacing an
// older backup in one step; the file keeps its name. 0, or -1 when the file has no backup name
// or no copy could be made.
int make_backup(const char* name, const char* extension);

// Writes bytes as the file name so that the name holds a complete file at every moment, the
// old one or the new one: a temporary file beside it is written and flushed to disk first,
// then (with backup) the old file is kept under its backup name as by make_backup (when it has
// a backup name and no copy can be made: backup_failed, nothing replaced), then the new file is
// renamed over the name and its directory flushed. First it removes the temporary files that stopped saves
// of the name or its backup left behind. Only a regular file is replaced (cannot_create for a
// pipe, a device or a directory); the new file keeps the old one's permissions. A
// write-protected file (no write permission bit, for root too) or one the user may not write
// is not replaced, and its backup stays as it was (cannot_create, EACCES). On failure the
// temporary file is removed, the old file keeps its name, and error holds errno.
WriteResult write_data_file(const char* name, const std::vector<unsigned char>& bytes, bool backup,
                            int& error);

// Removes the temporary files that saves stopped by a kill left in directory ("" for the
// current one): those of a data file name the program takes, empty or beginning as a data
// file does, that no running program holds.
void remove_stale_save_temporaries(const char* directory);

}  // namespace mv
