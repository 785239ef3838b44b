// An entry of the stations' inbox as the service would send it: its station the field's, sent at
// a fixed time from a fixed address.
#pragma once

#include <cstdint>

#include "datafile/inbox.h"

namespace mv::test {

inline InboxEntry station_entry(const char* name, const char* first_name, InboxField field,
                                std::int32_t number, int category) {
    InboxEntry e;
    e.time = "2026-06-13T10:15:00";
    e.station = station_of_field(field);
    e.address = "192.168.1.20";
    e.category = category;
    e.name = name;
    e.first_name = first_name;
    e.field = field;
    e.number = number;
    return e;
}

}  // namespace mv::test
