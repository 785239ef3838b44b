// Participants for tests.
#pragma once

#include <cstring>

#include "competition/participant.h"

namespace mv::test {

// A zero record named Meier with the given group letter and sex.
inline Participant make_participant(char group, char sex) {
    Participant p{};
    std::strcpy(p.name, "Meier");
    p.group = group;
    p.sex = sex;
    return p;
}

}  // namespace mv::test
