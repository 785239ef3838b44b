// The result fields of a participant as the results entry lays them out: what each holds, how
// wide its field is, and its name where results come from outside the program (the entry
// stations' forms and their inbox).
#pragma once

#include <cstdint>

#include "competition/competition_state.h"
#include "competition/participant.h"

namespace mv {

enum class ResultField {
    swim_time,
    shooting_rings,
    fencing_wins,
    riding_points,
    ride_time,
    horse,
    run_time,
};
inline constexpr int RESULT_FIELD_COUNT = 7;

enum class FieldKind {
    time,    // Hundredths, typed in a time field
    number,  // signed 16-bit, typed in a number field
    text,    // the horse's name, code page 437
};

struct ResultFieldRule {
    ResultField field;
    const char* name;  // "schwimmen", "ringe", "siege", "reitpunkte", "reitzeit", "pferd", "lauf"
    FieldKind kind;
    int width;  // the field's width in the results table (a number's sign position included)
    Discipline discipline;
};

// The fields in the order of the results table.
extern const ResultFieldRule result_field_rules[RESULT_FIELD_COUNT];

const ResultFieldRule& rule_of(ResultField field);

// The rule of the field of that name; nullptr for an unknown name.
const ResultFieldRule* result_field_named(const char* name);

// A time or number field's value in a record (for the horse: 0).
std::int32_t result_value(const Participant& p, ResultField field);
// Stores a time or number field's value (16-bit fields take its low half); the horse is not
// stored this way.
void set_result_value(Participant& p, ResultField field, std::int32_t value);

}  // namespace mv
