// The desk taking the stations' entries in: each entry is judged against the competition. An
// entry for a field that is empty, or already holds the station's value, is applied; one for a
// field that holds another value, or for the field the user is typing in, is kept as a conflict
// for the desk to settle; one whose participant is not found (or found twice) is kept until it
// is. Participants are found by name, first name and category, compared as the entry screens
// compare names, never by their row: the result list re-sorts the table. Shows nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "competition/competition_state.h"
#include "datafile/inbox.h"

namespace mv {

// A field's value as the record holds it: a number (times in hundredths), or for the horse its
// text in code page 437 without trailing blanks.
struct DeskValue {
    std::int32_t number = 0;
    std::string text;

    bool operator==(const DeskValue&) const = default;
};

// What the desk made of an entry.
enum class Intake : std::uint8_t {
    applied,      // the field was empty and holds the station's value now
    same_value,   // the field held the station's value already
    conflict,     // the field holds another value, or is being typed in: kept
    not_found,    // no participant of that name and category: kept
    found_twice,  // more than one: kept
};

// An entry the desk has not settled: a conflict, or one without its participant.
struct OpenEntry {
    InboxEntry entry;
    Intake why = Intake::conflict;
    DeskValue desk;  // a conflict's: the desk's value when the entry came
};

// The record of the participant an entry names: its index in the table, -1 when none has that
// name, first name and category, -2 when more than one has.
int find_participant(const Competition& c, const InboxEntry& entry);

// The address of the entry's field in a record: what the field editor's value address is while
// the user types in it.
const void* field_address(const Participant& p, InboxField field);

DeskValue desk_value(const Participant& p, InboxField field);
// The station's value as the record would hold it.
DeskValue station_value(const InboxEntry& entry);
// Nothing entered: a zero (every number field stores nothing as 0), a horse without a name.
bool is_empty_value(const DeskValue& value);

// Judges one entry and applies it where it may. editing is the value address of the field the
// user is in (nullptr for none); desk receives the field's value before (for a conflict). While
// the user types in the participant's name, first name, sex or group, the entry counts as one
// whose participant is not found: it is judged again once the field is left.
Intake take_in_entry(Competition& c, const InboxEntry& entry, const void* editing, DeskValue& desk);

// What looking again at the open entries did.
struct Review {
    int taken_in = 0;  // entries whose participant turned up, applied or found equal
    int settled = 0;   // conflicts the desk settled
};

// Looks again at the open entries: a conflict is settled once its field holds the station's
// value, or a value other than the desk's when it came, or the desk typed in it since (typed:
// the value addresses of the fields the user typed in since the last look); an entry without
// its participant is judged anew once it has one. Settled and applied entries leave open.
Review review_open_entries(Competition& c, std::vector<OpenEntry>& open, const void* editing,
                           const std::vector<const void*>& typed);

}  // namespace mv
