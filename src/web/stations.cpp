/*
 * Ties each station to a discipline by one table, and derives its result fields from that: a
 * station enters exactly the fields whose rule names the same discipline.
 */
#include "web/stations.h"

namespace mv {

// rule_of uses the enum's value as the index, so the rows must stand in the order of Station.
const StationRule station_rules[STATION_COUNT] = {
    {Station::swimming, "schwimmen", "Schwimmen", DISCIPLINE_SWIMMING},
    {Station::shooting, "schiessen", "Schießen", DISCIPLINE_SHOOTING},
    {Station::fencing, "fechten", "Fechten", DISCIPLINE_FENCING},
    {Station::riding, "reiten", "Reiten", DISCIPLINE_RIDING},
    {Station::running, "laufen", "Laufen", DISCIPLINE_RUNNING},
};

const StationRule& rule_of(Station station) { return station_rules[static_cast<int>(station)]; }

// The name must match exactly, case included; station is left untouched on false.
bool station_named(const std::string& name, Station& station) {
    for (const StationRule& rule : station_rules) {
        if (name == rule.name) {
            station = rule.station;
            return true;
        }
    }
    return false;
}

std::vector<ResultField> station_fields(Station station) {
    std::vector<ResultField> fields;
    for (const ResultFieldRule& rule : result_field_rules) {
        if (rule.discipline == rule_of(station).discipline) fields.push_back(rule.field);
    }
    return fields;
}

bool station_enters(Station station, ResultField field) {
    return mv::rule_of(field).discipline == rule_of(station).discipline;
}

}  // namespace mv
