/*
 * Decides what happens to a station's entry by finding its participant, comparing the field's
 * value with the station's, and writing to the competition only where the field is empty.
 * take_in_entry makes that judgement for a new entry, and review_open_entries repeats it for
 * entries that lacked their participant, while conflicts are checked for signs that the desk has
 * dealt with them. Both sides are brought into the record's form, code page 437 text or a number,
 * before they are compared. The field being typed in is recognised by its address inside the
 * participant table, so the addresses passed in must point into that same table.
 */
#include "datafile/inbox_intake.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "competition/category.h"
#include "competition/name_form.h"
#include "platform/code_page.h"

namespace mv {
namespace {

struct ComparedNames {
    char name[COMPARED_NAME_LENGTH + 1];
    char first_name[COMPARED_NAME_LENGTH + 1];

    bool operator==(const ComparedNames& other) const {
        return std::strcmp(name, other.name) == 0 && std::strcmp(first_name, other.first_name) == 0;
    }
};

// Names from the table and from the entry both pass through here, so they are compared in the same
// normalised form and up to the same length.
ComparedNames compared_names(const char* name, const char* first_name) {
    ComparedNames n{};
    normalise_name(n.name, name, COMPARED_NAME_LENGTH);
    normalise_name(n.first_name, first_name, COMPARED_NAME_LENGTH);
    return n;
}

// Lets a horse name padded with blanks equal the same name without them, and makes a name of
// blanks alone count as empty.
std::string without_trailing_blanks(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

void set_value(Participant& p, InboxField field, const DeskValue& value) {
    const auto small = static_cast<std::int16_t>(value.number);
    switch (field) {
        case InboxField::swim_time:
            p.swim_time = value.number;
            break;
        case InboxField::shooting_rings:
            p.shooting_rings = small;
            break;
        case InboxField::fencing_wins:
            p.fencing_wins = small;
            break;
        case InboxField::riding_points:
            p.riding_points = small;
            break;
        case InboxField::ride_time:
            p.ride_time = value.number;
            break;
        case InboxField::run_time:
            p.run_time = value.number;
            break;
        case InboxField::horse:
            // The rest of the array zero, as a name typed in the entry screen leaves it.
            std::memset(p.horse, 0, sizeof p.horse);
            // At most one byte less than the array is copied, so the last byte keeps its zero and
            // the name stays terminated.
            std::memcpy(p.horse, value.text.data(), std::min(value.text.size(), sizeof p.horse - 1));
            break;
    }
}

bool contains(const std::vector<const void*>& addresses, const void* address) {
    return std::find(addresses.begin(), addresses.end(), address) != addresses.end();
}

}  // namespace

int find_participant(const Competition& c, const InboxEntry& entry) {
    const std::string name = cp437_of_utf8(entry.name, '?');
    const std::string first_name = cp437_of_utf8(entry.first_name, '?');
    const ComparedNames wanted = compared_names(name.c_str(), first_name.c_str());
    // Entries count categories from 1 and the enum from 0, so category 3 in an entry becomes value
    // 2 here.
    const auto category = static_cast<Category>(entry.category - 1);
    // Keeps the loop inside the table even if the stored count is larger than it.
    const int count = std::min<int>(c.participant_count, static_cast<int>(c.participants.size()));
    int found = -1;
    for (int i = 0; i < count; ++i) {
        const Participant& p = c.participants[static_cast<std::size_t>(i)];
        if (category_of(p) != category || !(compared_names(p.name, p.first_name) == wanted)) continue;
        // The search goes on after the first match just to notice a second one; picking either
        // could put the value into the wrong record.
        if (found >= 0) return -2;
        found = i;
    }
    return found;
}

// Must name the same field as desk_value and set_value do for each InboxField, since the address
// decides whether that field is being edited or was typed in.
const void* field_address(const Participant& p, InboxField field) {
    switch (field) {
        case InboxField::swim_time:
            return &p.swim_time;
        case InboxField::shooting_rings:
            return &p.shooting_rings;
        case InboxField::fencing_wins:
            return &p.fencing_wins;
        case InboxField::riding_points:
            return &p.riding_points;
        case InboxField::ride_time:
            return &p.ride_time;
        case InboxField::horse:
            return p.horse;
        case InboxField::run_time:
            break;
    }
    return &p.run_time;
}

DeskValue desk_value(const Participant& p, InboxField field) {
    DeskValue value;
    switch (field) {
        case InboxField::swim_time:
            value.number = p.swim_time;
            break;
        case InboxField::shooting_rings:
            value.number = p.shooting_rings;
            break;
        case InboxField::fencing_wins:
            value.number = p.fencing_wins;
            break;
        case InboxField::riding_points:
            value.number = p.riding_points;
            break;
        case InboxField::ride_time:
            value.number = p.ride_time;
            break;
        case InboxField::run_time:
            value.number = p.run_time;
            break;
        case InboxField::horse:
            // strnlen stops at the end of the array, so a name that fills it without a closing
            // zero is still read within bounds.
            value.text = without_trailing_blanks(std::string(p.horse, ::strnlen(p.horse, sizeof p.horse)));
            break;
    }
    return value;
}

DeskValue station_value(const InboxEntry& entry) {
    DeskValue value;
    if (entry.field == InboxField::horse) {
        // Converted before it is measured, so the limit counts code page 437 characters: an umlaut
        // takes two bytes in UTF-8 but one here.
        std::string text = without_trailing_blanks(cp437_of_utf8(entry.text, '?'));
        if (text.size() > INBOX_HORSE_LENGTH) text.resize(INBOX_HORSE_LENGTH);
        value.text = text;
    } else {
        value.number = entry.number;
    }
    return value;
}

bool is_empty_value(const DeskValue& value) { return value.number == 0 && value.text.empty(); }

// The order of the checks matters: the participant first, then what the user is typing, then the
// values. When the result is not_found or found_twice, desk is left as the caller passed it.
Intake take_in_entry(Competition& c, const InboxEntry& entry, const void* editing, DeskValue& desk) {
    const int index = find_participant(c, entry);
    if (index == -1) return Intake::not_found;
    if (index < 0) return Intake::found_twice;
    Participant& p = c.participants[static_cast<std::size_t>(index)];
    // A name, first name, sex or group being typed may fit by chance, half typed: the entry
    // waits until the field is left and is then judged again.
    const auto record = reinterpret_cast<std::uintptr_t>(&p);
    const auto typed_in = reinterpret_cast<std::uintptr_t>(editing);
    // Relies on the name, first name and sex lying no later in the record than group, and on the
    // result fields lying behind it. With no field being edited the address is null and lies below
    // every record. The integers allow an ordered comparison even when editing points outside this
    // record.
    if (typed_in >= record && typed_in <= record + offsetof(Participant, group)) return Intake::not_found;
    desk = desk_value(p, entry.field);
    const DeskValue station = station_value(entry);
    // The field editor stores what is typed when the field is left: a value put in now would be
    // lost then, or would change under the user's hands.
    if (field_address(p, entry.field) == editing) return Intake::conflict;
    // With 2350 from the station, a field holding 2350 ends here, one holding 2400 is a conflict,
    // and one holding 0 is filled. Equality is tested before emptiness, so a station's 0 for an
    // empty field counts as the same value and not as applied.
    if (desk == station) return Intake::same_value;
    if (!is_empty_value(desk)) return Intake::conflict;
    set_value(p, entry.field, station);
    return Intake::applied;
}

// Entries that stay open are moved to a second list in their old order, and that list replaces
// open at the end.
Review review_open_entries(Competition& c, std::vector<OpenEntry>& open, const void* editing,
                           const std::vector<const void*>& typed) {
    Review review;
    std::vector<OpenEntry> still_open;
    for (OpenEntry& kept : open) {
        if (kept.why != Intake::conflict) {
            // Passing kept.desk lets an entry that turns into a conflict record the desk's value
            // of this moment, which later reviews compare against.
            const Intake now = take_in_entry(c, kept.entry, editing, kept.desk);
            if (now == Intake::applied || now == Intake::same_value) {
                ++review.taken_in;
                continue;
            }
            kept.why = now;
            still_open.push_back(std::move(kept));
            continue;
        }
        const int index = find_participant(c, kept.entry);
        if (index >= 0) {
            const Participant& p = c.participants[static_cast<std::size_t>(index)];
            const DeskValue now = desk_value(p, kept.entry.field);
            const bool typed_since = contains(typed, field_address(p, kept.entry.field));
            // For a conflict of station 2350 against desk 2400, the field settles it by holding
            // 2350 or any third value such as 2500. Typing 2400 again leaves the value unchanged,
            // so only the typed list shows that the desk confirmed it.
            if (now == station_value(kept.entry) || !(now == kept.desk) || typed_since) {
                ++review.settled;
                continue;
            }
        }
        // A participant renamed since keeps the conflict until the name fits again.
        still_open.push_back(std::move(kept));
    }
    open = std::move(still_open);
    return review;
}

}  // namespace mv
