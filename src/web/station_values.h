// A value as a station sends it, read by the rules of the screen program's field for it: a time
// as "4:35,2" or "4-35,2" ("." for the comma), rings, wins and riding points as whole numbers,
// the horse as text; every refusal with its reason in German.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "competition/result_field.h"
#include "datafile/inbox.h"

namespace mv {

struct StationValue {
    std::int32_t number = 0;  // a time in hundredths, or the number
    std::string text;         // the horse's name in code page 437
};

// Reads wert (UTF-8; blanks around it do not count). 0, or -1 with the reason in reason.
int read_station_value(ResultField field, std::string_view wert, StationValue& value, std::string& reason);

// The value as the lists print it (UTF-8): a time as 04:35,20, a number in digits.
std::string shown_value(ResultField field, const StationValue& value);

// The inbox's word of a result field, and back (false for none).
InboxField inbox_field_of_result(ResultField field);
bool result_field_of(InboxField field, ResultField& result);

// The value into an inbox entry: its field and its number, or the horse's name in UTF-8.
void put_inbox_value(ResultField field, const StationValue& value, InboxEntry& entry);

// An inbox entry's value as the lists print it.
std::string shown_inbox_value(const InboxEntry& entry);

}  // namespace mv
