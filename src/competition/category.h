// Categories: the eleven age and sex classes of a participant, their labels and the recount of
// participants per category.
#pragma once

#include <cstdint>

#include "competition/competition_state.h"
#include "competition/participant.h"

namespace mv {

// Class index 0 (Mini) to 10 (Senioren männl.); CATEGORY_NONE for a participant without one.
using Category = std::int16_t;

inline constexpr Category CATEGORY_MINI = 0;
inline constexpr Category CATEGORY_C_FEMALE = 1;
inline constexpr Category CATEGORY_C_MALE = 2;
inline constexpr Category CATEGORY_B_FEMALE = 3;
inline constexpr Category CATEGORY_B_MALE = 4;
inline constexpr Category CATEGORY_A_FEMALE = 5;
inline constexpr Category CATEGORY_A_MALE = 6;
inline constexpr Category CATEGORY_JUNIORS_FEMALE = 7;
inline constexpr Category CATEGORY_JUNIORS_MALE = 8;
inline constexpr Category CATEGORY_SENIORS_FEMALE = 9;
inline constexpr Category CATEGORY_SENIORS_MALE = 10;
inline constexpr Category CATEGORY_NONE = 11;

// The label table: 12 slots of 40 bytes, the label padded with blanks to 17 characters and the
// rest of the slot zero; slot 11 is the chooser's back item "   Z U R Ü C K   ". Code page 437.
inline constexpr int CATEGORY_LABEL_SLOTS = 12;
inline constexpr int CATEGORY_LABEL_WIDTH = 40;
inline constexpr int CATEGORY_LABEL_LENGTH = 17;
extern const char (&category_labels)[CATEGORY_LABEL_SLOTS][CATEGORY_LABEL_WIDTH];

// The discipline chooser's labels in Discipline order, 5 slots of 20 bytes (rest zero).
inline constexpr int DISCIPLINE_LABEL_WIDTH = 20;
extern const char (&discipline_labels)[DISCIPLINE_COUNT][DISCIPLINE_LABEL_WIDTH];

// The category of a participant, from its group letter and sex (letters compared exactly).
Category category_of(const Participant& participant);

// Normalises the sex letters of all participants ('w' -> 'W', 'm' -> 'M', anything else that
// is not 'W' or 'M' -> zero byte) of c and refreshes its category_counts.
void recount_categories(Competition& c);

}  // namespace mv
