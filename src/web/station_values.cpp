/*
 * Turns the UTF-8 text a station sends into a StationValue, and such a value back into the text
 * people read. read_station_value does the checks common to all kinds and hands the trimmed text
 * to the reader for the field's kind; each reader returns 0, or -1 with a German reason. Times and
 * numbers are typed character by character through the input fields' own functions, so their
 * limits hold here too. The remaining functions carry values to and from inbox entries, where text
 * is UTF-8 while a StationValue holds it in code page 437.
 */
#include "web/station_values.h"

#include "competition/field_value.h"
#include "competition/time_value.h"
#include "platform/code_page.h"

namespace mv {

namespace {

// Takes off blanks only; tabs and line ends have been refused before this is called. The result
// points into the caller's text.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// The character at pos for a message: itself when it is printable UTF-8, else a description.
std::string quoted_character(std::string_view text, std::size_t pos) {
    char32_t ch = 0;
    std::size_t next = pos;
    if (!next_code_point(text, next, ch)) return "ein Byte, das kein UTF-8 ist,";
    return "„" + std::string(text.substr(pos, next - pos)) + "“";
}

// The bytes the character at pos takes, 2 for "ü". A malformed byte counts as 1, so that a loop
// stepping by this length still moves on.
std::size_t character_length(std::string_view text, std::size_t pos) {
    char32_t ch = 0;
    std::size_t next = pos;
    return next_code_point(text, next, ch) ? next - pos : 1;
}

// not_time has no sentence here because read_time words that refusal itself, quoting the
// character.
std::string time_refusal(TimeKey key, int width) {
    switch (key) {
        case TimeKey::colon_after_comma:
            return "Nach dem Komma kommt kein Doppelpunkt mehr.";
        case TimeKey::third_colon:
            return "Höchstens zwei Doppelpunkte: Std:Min:Sek,Hundertstel.";
        case TimeKey::colon_misplaced:
            return "Ein Doppelpunkt (oder Strich) steht nur hinter einer Zahl.";
        case TimeKey::second_comma:
            return "Nur ein Komma.";
        case TimeKey::comma_after_colon:
            return "Vor dem Komma fehlen die Sekunden.";
        case TimeKey::field_full:
            return "Zu lang: das Feld fasst " + std::to_string(width) + " Zeichen.";
        case TimeKey::third_decimal:
            return "Höchstens zwei Stellen nach dem Komma (Hundertstel).";
        case TimeKey::taken:
        case TimeKey::not_time:
            break;
    }
    return "";
}

// The number is stored before its range is checked, so after -1 value may hold a refused time; go
// by the return value.
int read_time(const ResultFieldRule& rule, std::string_view wert, StationValue& value, std::string& reason) {
    TimeText t;
    for (std::size_t i = 0; i < wert.size(); i += character_length(wert, i)) {
        const auto c = static_cast<unsigned char>(wert[i]);
        // A byte from 0x80 up belongs to a longer character or to broken UTF-8 and is never typed;
        // the message then quotes the character whole.
        const TimeKey key = c < 0x80 ? type_time_character(t, c, rule.width) : TimeKey::not_time;
        if (key == TimeKey::not_time) {
            reason = quoted_character(wert, i) +
                     " gehört nicht in eine Zeit; sie hat Ziffern, „:“ oder „-“ und ein Komma (oder "
                     "einen Punkt), etwa 4:35,2.";
            return -1;
        }
        if (key != TimeKey::taken) {
            reason = time_refusal(key, rule.width);
            return -1;
        }
    }
    // Parses what the field took, not wert itself: "4:35,2" is 275 seconds and 20 hundredths, so
    // 27520.
    value.number = parse_time(t.text);
    if (value.number > MAX_SHOWN_TIME) {
        reason = "Zu groß: die längste Zeit ist 99:59:59,99.";
        return -1;
    }
    // The character rules let "0:00" through, so zero has to be caught after parsing.
    if (value.number <= 0) {
        reason = "0 ist keine Zeit: so steht ein leeres Feld.";
        return -1;
    }
    return 0;
}

// Needs a wert that is not empty, since its first character is read at once; read_station_value
// sees to that.
int read_number(const ResultFieldRule& rule, std::string_view wert, StationValue& value,
                std::string& reason) {
    // The field's text: the sign position and the digits, " 0" while nothing is typed.
    char text[16] = " 0";
    int length = 2;
    std::size_t i = 0;
    // A minus is taken for riding points only. A plus is taken for every number but leaves the
    // sign position blank.
    if (wert[0] == '-' || wert[0] == '+') {
        if (wert[0] == '-' && rule.field != ResultField::riding_points) {
            reason = "Das kann nicht weniger als 0 sein.";
            return -1;
        }
        text[0] = wert[0] == '-' ? '-' : ' ';
        i = 1;
    }
    if (i == wert.size()) {
        reason = "Nach dem Vorzeichen fehlt die Zahl.";
        return -1;
    }
    for (; i < wert.size(); i += character_length(wert, i)) {
        const char c = wert[i];
        if (c < '0' || c > '9') {
            reason = quoted_character(wert, i) + " gehört nicht in diese Zahl; sie hat nur Ziffern" +
                     (rule.field == ResultField::riding_points ? " (und vorn ein Minus)." : ".");
            return -1;
        }
        // The width includes the sign position, hence one digit fewer in the message: a width of 5
        // allows 4 digits.
        if (type_field_character(text, length, rule.width, true, c) == Typed::full) {
            reason = "Zu lang: höchstens " + std::to_string(rule.width - 1) + " Ziffern.";
            return -1;
        }
    }
    value.number = integer16_of_text(text);
    if (value.number == 0) {
        reason = "0 ist kein Ergebnis: so steht ein leeres Feld.";
        return -1;
    }
    return 0;
}

// Converts character by character and stores the text only once everything has passed, so a
// refusal leaves value.text as it was.
int read_text(const ResultFieldRule& rule, std::string_view wert, StationValue& value, std::string& reason) {
    std::string text;
    for (std::size_t i = 0; i < wert.size();) {
        const std::size_t start = i;
        char32_t ch = 0;
        if (!next_code_point(wert, i, ch)) {
            reason = "Der Text ist kein gültiges UTF-8.";
            return -1;
        }
        const int code = cp437_from_unicode(ch);
        // Codes below 32 and 127 are control codes in the field, so they are refused whatever
        // character led to them.
        if (code < 32 || code == 127) {
            reason = quoted_character(wert, start) + " gibt es im Zeichensatz des Programms nicht.";
            return -1;
        }
        text += static_cast<char>(code);
    }
    // Measured after the conversion, where each character is one byte: "Jürgen" counts 6, although
    // it has 7 bytes in UTF-8.
    if (static_cast<int>(text.size()) > rule.width) {
        reason = "Zu lang: höchstens " + std::to_string(rule.width) + " Zeichen.";
        return -1;
    }
    value.text = text;
    return 0;
}

}  // namespace

int read_station_value(ResultField field, std::string_view wert, StationValue& value, std::string& reason) {
    value = StationValue{};
    for (const char c : wert) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and every
        // umlaut would pass for a control character. As this runs before the trimming, a line end
        // after the value is refused, not dropped.
        if (static_cast<unsigned char>(c) < 32 || c == 127) {
            reason = "Steuerzeichen (Tabulator, Zeilenwechsel) gehören in keinen Wert.";
            return -1;
        }
    }
    wert = trimmed(wert);
    if (wert.empty()) {
        reason = "Es fehlt der Wert.";
        return -1;
    }
    const ResultFieldRule& rule = rule_of(field);
    switch (rule.kind) {
        case FieldKind::time:
            return read_time(rule, wert, value, reason);
        case FieldKind::number:
            return read_number(rule, wert, value, reason);
        case FieldKind::text:
            return read_text(rule, wert, value, reason);
    }
    return -1;
}

std::string shown_value(ResultField field, const StationValue& value) {
    switch (rule_of(field).kind) {
        case FieldKind::time: {
            char text[TIME_TEXT_SIZE];
            format_time(value.number, text);
            return text;
        }
        case FieldKind::number:
            return std::to_string(value.number);
        case FieldKind::text:
            return utf8_of_cp437(value.text);
    }
    return "";
}

// The two enums are joined by name: the rule's name is looked up among the inbox's words. The
// look-up's result is dropped and word starts as swim_time, so a new result field needs its inbox
// word as well.
InboxField inbox_field_of_result(ResultField field) {
    InboxField word = InboxField::swim_time;
    (void)inbox_field_of(rule_of(field).name, word);
    return word;
}

// On false, result keeps what it held.
bool result_field_of(InboxField field, ResultField& result) {
    const ResultFieldRule* rule = result_field_named(inbox_field_word(field));
    if (rule == nullptr) return false;
    result = rule->field;
    return true;
}

// Sets the number or the text, never both; the other member stays as the caller left it.
void put_inbox_value(ResultField field, const StationValue& value, InboxEntry& entry) {
    entry.field = inbox_field_of_result(field);
    if (rule_of(field).kind == FieldKind::text) {
        entry.text = utf8_of_cp437(value.text);
    } else {
        entry.number = value.number;
    }
}

// Gives an empty string for an inbox field that is no result field. Number and text are both
// copied, and shown_value picks the one the field's kind uses.
std::string shown_inbox_value(const InboxEntry& entry) {
    ResultField field{};
    if (!result_field_of(entry.field, field)) return "";
    StationValue value;
    value.number = entry.number;
    value.text = cp437_of_utf8(entry.text, '?');
    return shown_value(field, value);
}

}  // namespace mv
