#include "screen/terminfo.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/file_io.h"

namespace mv {
namespace {

// The two magic numbers of a compiled entry: numbers of 16 bits, and (ncurses 6.1 and later)
// of 32 bits.
constexpr int MAGIC_16_BIT_NUMBERS = 0432;
constexpr int MAGIC_32_BIT_NUMBERS = 01036;

// The largest compiled entry the terminal libraries write.
constexpr std::size_t MOST_ENTRY_BYTES = 32768;

// Where Debian, other Linux systems and the BSDs keep the compiled entries.
constexpr const char* SYSTEM_DIRECTORIES[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo",
                                              "/usr/lib/terminfo"};

// What is taken as the cursor's own shape: a short sequence without parameters or delays.
constexpr std::size_t MOST_RESET_BYTES = 24;

// Reads the little-endian 16-bit fields of an entry, remembering whether it ever ran past the
// end.
class EntryReader {
public:
    explicit EntryReader(std::string_view bytes) : m_bytes(bytes) {}

    int short_at(std::size_t pos) {
        if (pos + 2 > m_bytes.size()) {
            m_broken = true;
            return 0;
        }
        const auto low = static_cast<unsigned char>(m_bytes[pos]);
        const auto high = static_cast<unsigned char>(m_bytes[pos + 1]);
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
    }
    // A count of the header: never negative.
    std::size_t count_at(std::size_t pos) {
        const int value = short_at(pos);
        if (value < 0) m_broken = true;
        return value < 0 ? 0 : static_cast<std::size_t>(value);
    }
    // The zero-terminated text at pos of the table that begins at table and holds size bytes.
    bool text_at(std::size_t table, std::size_t size, std::size_t pos, std::string_view& text) const {
        if (pos >= size) return false;
        const std::string_view area = m_bytes.substr(table, size);
        const std::size_t end = area.find('\0', pos);
        if (end == std::string_view::npos) return false;
        text = area.substr(pos, end - pos);
        return true;
    }
    bool broken() const { return m_broken; }
    std::size_t size() const { return m_bytes.size(); }

private:
    std::string_view m_bytes;
    bool m_broken = false;
};

std::size_t even(std::size_t pos) { return pos + (pos & 1u); }

// Whether a terminal name can only name a file inside a directory of entries.
bool plain_terminal_name(std::string_view name) {
    return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos;
}

void add_directory(std::vector<std::string>& files, std::string_view directory, std::string_view term) {
    if (directory.empty()) return;
    std::string base(directory);
    if (base.back() != '/') base += '/';
    const char first = term.front();
    files.push_back(base + first + "/" + std::string(term));
    // macOS and some file systems without case: the first letter as two hexadecimal digits.
    static constexpr char HEX[] = "0123456789abcdef";
    const auto code = static_cast<unsigned char>(first);
    files.push_back(base + HEX[code >> 4] + HEX[code & 15u] + "/" + std::string(term));
}

bool is_set(const char* variable) { return variable != nullptr && variable[0] != '\0'; }

}  // namespace

bool terminfo_extended_string(std::string_view entry, std::string_view name, std::string& value) {
    EntryReader reader(entry);
    const int magic = reader.short_at(0);
    if (magic != MAGIC_16_BIT_NUMBERS && magic != MAGIC_32_BIT_NUMBERS) return false;
    const std::size_t number_bytes = magic == MAGIC_16_BIT_NUMBERS ? 2 : 4;
    const std::size_t names_bytes = reader.count_at(2);
    const std::size_t bools = reader.count_at(4);
    const std::size_t numbers = reader.count_at(6);
    const std::size_t strings = reader.count_at(8);
    const std::size_t table_bytes = reader.count_at(10);
    // The standard part, then the extended one on an even offset.
    std::size_t pos = even(12 + names_bytes + bools);
    pos = even(pos + numbers * number_bytes + strings * 2 + table_bytes);
    const std::size_t ext_bools = reader.count_at(pos);
    const std::size_t ext_numbers = reader.count_at(pos + 2);
    const std::size_t ext_strings = reader.count_at(pos + 4);
    const std::size_t ext_table_bytes = reader.count_at(pos + 8);
    if (reader.broken()) return false;
    pos = even(pos + 10 + ext_bools) + ext_numbers * number_bytes;
    // The offsets of the string values, then those of every extended capability's name.
    const std::size_t value_offsets = pos;
    const std::size_t name_count = ext_bools + ext_numbers + ext_strings;
    const std::size_t table = value_offsets + (ext_strings + name_count) * 2;
    if (table + ext_table_bytes > reader.size()) return false;

    // The names follow the last string value in the table.
    std::size_t names_base = 0;
    for (std::size_t i = 0; i < ext_strings; ++i) {
        const int offset = reader.short_at(value_offsets + i * 2);
        std::string_view text;
        if (offset < 0 || !reader.text_at(table, ext_table_bytes, static_cast<std::size_t>(offset), text))
            continue;
        names_base = std::max(names_base, static_cast<std::size_t>(offset) + text.size() + 1);
    }
    for (std::size_t i = 0; i < ext_strings; ++i) {
        const int name_offset =
            reader.short_at(value_offsets + (ext_strings + ext_bools + ext_numbers + i) * 2);
        std::string_view found;
        if (name_offset < 0 ||
            !reader.text_at(table, ext_table_bytes, names_base + static_cast<std::size_t>(name_offset),
                            found) ||
            found != name)
            continue;
        // -1 is absent, -2 cancelled.
        const int offset = reader.short_at(value_offsets + i * 2);
        std::string_view text;
        if (offset < 0 || !reader.text_at(table, ext_table_bytes, static_cast<std::size_t>(offset), text))
            return false;
        value.assign(text);
        return true;
    }
    return false;
}

std::vector<std::string> terminfo_files(const char* term, const char* terminfo, const char* home,
                                        const char* terminfo_dirs) {
    std::vector<std::string> files;
    if (term == nullptr || !plain_terminal_name(term)) return files;
    const std::string_view name = term;
    if (is_set(terminfo)) add_directory(files, terminfo, name);
    if (is_set(home)) add_directory(files, std::string(home) + "/.terminfo", name);
    if (is_set(terminfo_dirs)) {
        std::string_view rest = terminfo_dirs;
        for (;;) {
            const std::size_t colon = rest.find(':');
            const std::string_view part = rest.substr(0, colon);
            if (part.empty()) {
                for (const char* directory : SYSTEM_DIRECTORIES) add_directory(files, directory, name);
            } else {
                add_directory(files, part, name);
            }
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    for (const char* directory : SYSTEM_DIRECTORIES) add_directory(files, directory, name);
    return files;
}

std::string terminfo_cursor_reset() {
    const std::vector<std::string> files = terminfo_files(std::getenv("TERM"), std::getenv("TERMINFO"),
                                                          std::getenv("HOME"), std::getenv("TERMINFO_DIRS"));
    for (const std::string& file : files) {
        std::vector<unsigned char> bytes;
        if (read_file(file.c_str(), bytes, MOST_ENTRY_BYTES) != 0) continue;
        // The first entry found is the terminal's, whether it has the capability or not.
        std::string reset;
        const std::string_view entry(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (!terminfo_extended_string(entry, "Se", reset)) return "";
        // A parameter, a delay or anything long is not a plain reset.
        const bool plain = !reset.empty() && reset.size() <= MOST_RESET_BYTES && reset.front() == '\x1b' &&
                           reset.find('%') == std::string::npos && reset.find("$<") == std::string::npos;
        return plain ? reset : "";
    }
    return "";
}

}  // namespace mv
