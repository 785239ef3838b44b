// The stations' codes: each station's secret part of its address, so that only its judges
// enter its results. Random, kept beside the data file for the owner alone, so that the phones
// go on working after a restart of the service.
#pragma once

#include <string>
#include <string_view>

#include "web/stations.h"

namespace mv {

// Lower-case letters and digits without the ones that look alike (0 o, 1 l i).
inline constexpr std::string_view STATION_CODE_ALPHABET = "abcdefghjkmnpqrstuvwxyz23456789";
// 12 characters of 31: about 59 bits, beyond guessing at ten tries a minute.
inline constexpr std::size_t STATION_CODE_LENGTH = 12;

struct StationCodes {
    std::string code[STATION_COUNT];
};

// The codes file of a data file: its name with the extension .stationen (wett.stationen for
// wett.dat), in its directory.
std::string station_codes_path(const std::string& data_path);

// A new random code from the system's random source. 0, or -1 when the source fails.
int make_station_code(std::string& code);

// The codes of the data file: read from its codes file; made anew and written there (mode 0600,
// by the safe writer) when there is none or renew is true. made tells whether they are new.
// 0, or -1 with a German message in error (a damaged codes file is named, never replaced
// without renew).
int station_codes_for(const std::string& data_path, bool renew, StationCodes& codes, bool& made,
                      std::string& error);

// The codes file's text and its reading; -1 for a text that is no codes file.
std::string station_codes_text(const StationCodes& codes);
int read_station_codes(const std::string& text, StationCodes& codes);

// The station whose code given is, comparing with every code in time that does not depend on
// where given differs; false when it is none of them.
bool station_of_code(const StationCodes& codes, std::string_view given, Station& station);

}  // namespace mv
