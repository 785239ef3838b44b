/*
 * Describes the result fields in one constant table and moves their numbers between a 32-bit
 * integer and the participant record. A field is found by its enumerator, which indexes the table,
 * or by its name, which is searched for; both ways lead to the same rows, so the results stay
 * valid as long as the program runs.
 */
#include "competition/result_field.h"

#include <cstring>

namespace mv {

// The rows must keep the order of the enumerators, since rule_of uses the enumerator as index:
// riding_points has the value 3 and so needs the fourth row.
const ResultFieldRule result_field_rules[RESULT_FIELD_COUNT] = {
    {ResultField::swim_time, "schwimmen", FieldKind::time, 8, DISCIPLINE_SWIMMING},
    {ResultField::shooting_rings, "ringe", FieldKind::number, 4, DISCIPLINE_SHOOTING},
    {ResultField::fencing_wins, "siege", FieldKind::number, 4, DISCIPLINE_FENCING},
    {ResultField::riding_points, "reitpunkte", FieldKind::number, 5, DISCIPLINE_RIDING},
    {ResultField::ride_time, "reitzeit", FieldKind::time, 8, DISCIPLINE_RIDING},
    {ResultField::horse, "pferd", FieldKind::text, 8, DISCIPLINE_RIDING},
    {ResultField::run_time, "lauf", FieldKind::time, 10, DISCIPLINE_RUNNING},
};

const ResultFieldRule& rule_of(ResultField field) { return result_field_rules[static_cast<int>(field)]; }

// The match is exact, case included: "Lauf" does not find "lauf".
const ResultFieldRule* result_field_named(const char* name) {
    for (const ResultFieldRule& rule : result_field_rules) {
        if (std::strcmp(rule.name, name) == 0) return &rule;
    }
    return nullptr;
}

std::int32_t result_value(const Participant& p, ResultField field) {
    switch (field) {
        case ResultField::swim_time:
            return p.swim_time;
        case ResultField::shooting_rings:
            return p.shooting_rings;
        case ResultField::fencing_wins:
            return p.fencing_wins;
        case ResultField::riding_points:
            return p.riding_points;
        case ResultField::ride_time:
            return p.ride_time;
        case ResultField::run_time:
            return p.run_time;
        case ResultField::horse:
            break;
    }
    return 0;
}

void set_result_value(Participant& p, ResultField field, std::int32_t value) {
    // Used by the 16-bit fields alone. A value outside their range wraps: 70000 is stored as 4464.
    const auto small = static_cast<std::int16_t>(value);
    switch (field) {
        case ResultField::swim_time:
            p.swim_time = value;
            break;
        case ResultField::shooting_rings:
            p.shooting_rings = small;
            break;
        case ResultField::fencing_wins:
            p.fencing_wins = small;
            break;
        case ResultField::riding_points:
            p.riding_points = small;
            break;
        case ResultField::ride_time:
            p.ride_time = value;
            break;
        case ResultField::run_time:
            p.run_time = value;
            break;
        // The horse is text, so the number is dropped and the record stays as it was.
        case ResultField::horse:
            break;
    }
}

}  // namespace mv
