/*
 * Makes, stores, reads and compares the secret codes of the stations. station_codes_for ties the
 * parts together: it reads the file beside the data file, or draws a fresh set and writes it out
 * before handing it on. The text written by station_codes_text is what read_station_codes accepts,
 * so a change to one format needs the same change in the other. station_of_code then finds the
 * station for a code that was given.
 */
#include "web/station_codes.h"

#include <sys/random.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "companion/competition_files.h"

namespace mv {

namespace {

constexpr std::size_t CODES_FILE_LIMIT = 4096;

// The codes file holds at most the five lines; more is no codes file of this program.
bool valid_code(std::string_view code) {
    if (code.size() != STATION_CODE_LENGTH) return false;
    for (const char c : code) {
        if (STATION_CODE_ALPHABET.find(c) == std::string_view::npos) return false;
    }
    return true;
}

// Equal without a branch on the bytes: the time taken depends only on the known code's length.
bool same_code(std::string_view known, std::string_view given) {
    // A difference in length is noted here and can't be lost, since the loop only adds bits. A
    // shorter given code is compared as if filled up with zero bytes; the extra bytes of a longer
    // one are not looked at.
    unsigned difference = known.size() == given.size() ? 0u : 1u;
    for (std::size_t i = 0; i < known.size(); ++i) {
        const unsigned char g = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
        difference |= static_cast<unsigned>(static_cast<unsigned char>(known[i]) ^ g);
    }
    return difference == 0;
}

}  // namespace

std::string station_codes_path(const std::string& data_path) {
    const std::size_t slash = data_path.rfind('/');
    const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = data_path.rfind('.');
    // A dot counts as the start of an extension only inside the file name and not as its first
    // character: "a.b/wett" becomes "a.b/wett.stationen" and ".wett" becomes ".wett.stationen".
    if (dot == std::string::npos || dot < name_start || dot == name_start) dot = data_path.size();
    return data_path.substr(0, dot) + ".stationen";
}

int make_station_code(std::string& code) {
    code.clear();
    // The alphabet's 31 letters go 8 times into 248: bytes from 248 on are drawn again, so that
    // every letter is equally likely.
    const std::size_t alphabet = STATION_CODE_ALPHABET.size();
    const std::size_t fair = 256 / alphabet * alphabet;
    while (code.size() < STATION_CODE_LENGTH) {
        unsigned char bytes[32];
        const ssize_t got = ::getrandom(bytes, sizeof bytes, 0);
        if (got < 0) {
            // A call interrupted by a signal is repeated. On any other failure the code is
            // emptied, so that no half-drawn code is left behind.
            if (errno == EINTR) continue;
            code.clear();
            return -1;
        }
        // The loop goes by the number of bytes really received, which may be less than asked for;
        // the outer loop draws more until the code is full. A byte of 40 gives 40 % 31 = 9, the
        // letter k, while 250 is skipped.
        for (ssize_t i = 0; i < got && code.size() < STATION_CODE_LENGTH; ++i) {
            if (bytes[i] < fair) code += STATION_CODE_ALPHABET[bytes[i] % alphabet];
        }
    }
    return 0;
}

std::string station_codes_text(const StationCodes& codes) {
    std::string text =
        "# Die Codes der Stationen von malvetrin-daten stationen; nur für den Besitzer lesbar.\n"
        "# Neue Codes macht „malvetrin-daten stationen DATEI --neu“.\n";
    for (const StationRule& rule : station_rules) {
        text += std::string(rule.name) + " " + codes.code[static_cast<int>(rule.station)] + "\n";
    }
    return text;
}

// The lines may come in any order, but each station must appear exactly once. The result is
// gathered in a local set and copied at the end, so codes stays unchanged when the text is
// refused.
int read_station_codes(const std::string& text, StationCodes& codes) {
    StationCodes read;
    bool seen[STATION_COUNT] = {};
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a line break counts too; start then lies past the end and the loop
        // stops.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] == '#') continue;
        const std::size_t blank = line.find(' ');
        Station station{};
        if (blank == std::string::npos || !station_named(line.substr(0, blank), station)) return -1;
        // Everything after the first blank is the code, so a second blank or a trailing carriage
        // return makes valid_code refuse the line.
        const std::string code = line.substr(blank + 1);
        const int index = static_cast<int>(station);
        if (seen[index] || !valid_code(code)) return -1;
        seen[index] = true;
        read.code[index] = code;
    }
    for (const bool s : seen) {
        if (!s) return -1;
    }
    codes = read;
    return 0;
}

int station_codes_for(const std::string& data_path, bool renew, StationCodes& codes, bool& made,
                      std::string& error) {
    const std::string path = station_codes_path(data_path);
    made = false;
    // With renew the old file isn't even read, which is how a damaged one can be replaced.
    if (!renew && file_exists(path)) {
        std::string text;
        if (read_input_file(path, CODES_FILE_LIMIT, text, error) != 0) return -1;
        if (read_station_codes(text, codes) != 0) {
            error = path + ": ist keine Datei mit Codes der Stationen; neue Codes macht --neu";
            return -1;
        }
        // Only the owner may read the codes: a file that others could read gets its mode fixed.
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0 && (info.st_mode & 077) != 0) ::chmod(path.c_str(), 0600);
        return 0;
    }
    StationCodes fresh;
    for (std::string& code : fresh.code) {
        if (make_station_code(code) != 0) {
            error = path + ": der Zufallsgenerator des Systems gibt keine Codes her: " + error_text(errno);
            return -1;
        }
    }
    // The caller's codes and made are set after the file is written, so a failed write never hands
    // out codes that a restart would not know.
    if (write_private_file(path, station_codes_text(fresh), error) != 0) return -1;
    codes = fresh;
    made = true;
    return 0;
}

// station is written only on a match, so the caller must look at the result before using it.
bool station_of_code(const StationCodes& codes, std::string_view given, Station& station) {
    bool found = false;
    for (const StationRule& rule : station_rules) {
        // Every code is compared, also after a match.
        const bool match = same_code(codes.code[static_cast<int>(rule.station)], given);
        if (match) station = rule.station;
        found = found || match;
    }
    return found;
}

}  // namespace mv
