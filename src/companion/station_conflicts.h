// "malvetrin-daten stationen WETTKAMPF.dat --widersprueche": the entries of the stations' inbox
// that the desk has not taken in: the conflicts (the station's value against the desk's, as the
// lists print them) and the entries whose participant the desk does not find. It reads the
// desk's bookkeeping beside the data file (the running desk's when it is newer than the data
// file, else the saved file's) and judges the entries the desk has not seen yet against the
// data file, as the next load would. Writes nothing.
#pragma once

#include <string>

namespace mv {

// The listing into out (UTF-8 text); the exit code, with a message in err on failure.
int list_station_conflicts(const std::string& data_path, std::string& out, std::string& err);

}  // namespace mv
