// The entry stations: one per discipline, each with the result fields its judges fill in.
#pragma once

#include <string>
#include <vector>

#include "competition/competition_state.h"
#include "competition/result_field.h"

namespace mv {

enum class Station {
    swimming,
    shooting,
    fencing,
    riding,
    running,
};
inline constexpr int STATION_COUNT = 5;

struct StationRule {
    Station station;
    const char* name;   // in addresses, the codes file and the inbox: "schwimmen", "schiessen", ...
    const char* label;  // for the judges: "Schwimmen", "Schießen", ...
    Discipline discipline;
};

// In the order of the sheet and the start lines: swimming, shooting, fencing, riding, running.
extern const StationRule station_rules[STATION_COUNT];

const StationRule& rule_of(Station station);

// The station of that name; false when there is none.
bool station_named(const std::string& name, Station& station);

// The result fields the station enters, in the order of the results table.
std::vector<ResultField> station_fields(Station station);

// True when the field is one of the station's.
bool station_enters(Station station, ResultField field);

}  // namespace mv
