/*
 * Keeps a record of how far the inbox has been taken in, converts it to and from tab-separated
 * text, and brings it up to date as entries are judged. On a load, read_book yields the state and
 * the kept entries, and take_in_whole matches those with the inbox, reviews them and then judges
 * what lies behind book.taken. Later reads go through take_in_read alone. The offset book.taken
 * ties it together: it separates judged entries from new ones and moves only forward, until a
 * different inbox resets the book.
 */
#include "datafile/inbox_book.h"

#include <cerrno>
#include <charconv>
#include <cstdio>

#include "datafile/tab_fields.h"
#include "platform/code_page.h"
#include "platform/file_io.h"

namespace mv {
namespace {

constexpr std::string_view HEADING = "Malvetrin Eingang 1";
// A book of a whole event is a few kilobytes.
constexpr std::size_t BOOK_LIMIT = 4u * 1024 * 1024;
constexpr std::size_t FIRST_LINE_LIMIT = 4096;

// Swaps the last three characters of the inbox path for extension, so that path has to end in a
// three-letter extension. An empty inbox path stays empty.
std::string beside(const std::string& data_file_path, const char* extension) {
    const std::string inbox = inbox_path_of(data_file_path);
    if (inbox.empty()) return inbox;
    return inbox.substr(0, inbox.size() - 3) + extension;
}

// These words and those in why_of must match, or a book written here would be refused when read
// back. The default stands for a conflict.
const char* why_word(Intake why) {
    switch (why) {
        case Intake::not_found:
            return "nicht-gefunden";
        case Intake::found_twice:
            return "doppelt";
        default:
            return "widerspruch";
    }
}

bool why_of(std::string_view word, Intake& why) {
    if (word == "widerspruch") {
        why = Intake::conflict;
    } else if (word == "nicht-gefunden") {
        why = Intake::not_found;
    } else if (word == "doppelt") {
        why = Intake::found_twice;
    } else {
        return false;
    }
    return true;
}

// Succeeds only when the whole text is one number that fits Int: "12x", an empty text, a leading
// blank or an overflow all give false. Base 16 takes digits without a 0x prefix, which is how
// book_text prints the checksum.
template <typename Int>
bool read_number(std::string_view text, Int& value, int base = 10) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc{} && end == text.data() + text.size();
}

void keep(InboxBook& book, IntakeCounts& counts, const InboxEntry& entry, Intake why, const DeskValue& desk) {
    OpenEntry open;
    open.entry = entry;
    open.why = why;
    open.desk = desk;
    book.open.push_back(std::move(open));
    ++counts.kept;
}

}  // namespace

std::string inbox_book_path_of(const std::string& data_file_path) { return beside(data_file_path, "eok"); }

std::string inbox_view_path_of(const std::string& data_file_path) { return beside(data_file_path, "ewi"); }

std::string book_text(const InboxBook& book) {
    // The longest line needs 48 characters and the closing zero: 8 hexadecimal digits, up to 20
    // characters for taken and 11 for taken_in, plus the word, tabs and line feed.
    char state[80];
    std::snprintf(state, sizeof state, "stand\t%08x\t%lld\t%d\n", static_cast<unsigned>(book.first_line),
                  static_cast<long long>(book.taken), book.taken_in);
    std::string text = std::string(HEADING) + "\n" + state;
    for (const OpenEntry& open : book.open) {
        text += "offen\t" + std::to_string(open.entry.offset) + '\t' + why_word(open.why) + '\t' +
                std::to_string(open.desk.number) + '\t' + utf8_of_cp437(open.desk.text) + '\n';
    }
    return text;
}

// The heading must come first and a stand line must occur somewhere; an unknown line refuses the
// whole text. Open entries go to kept and not to book.open, because the text holds only their
// offsets and the entries themselves have to come from the inbox. After false, book and kept may
// be partly filled.
bool parse_book(std::string_view text, InboxBook& book, std::vector<KeptEntry>& kept) {
    book = InboxBook{};
    kept.clear();
    bool heading = false;
    bool state = false;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t feed = text.find('\n', at);
        if (feed == std::string_view::npos) return false;  // a book is written whole, or not at all
        const std::string_view line = text.substr(at, feed - at);
        at = feed + 1;
        if (!heading) {
            if (line != HEADING) return false;
            heading = true;
            continue;
        }
        const std::vector<std::string_view> f = tab_fields(line);
        if (f[0] == "stand" && f.size() == 4) {
            state = read_number(f[1], book.first_line, 16) && read_number(f[2], book.taken) &&
                    read_number(f[3], book.taken_in) && book.taken >= 0;
            if (!state) return false;
        } else if (f[0] == "offen" && f.size() == 5) {
            KeptEntry entry;
            if (!read_number(f[1], entry.offset) || !why_of(f[2], entry.why) ||
                !read_number(f[3], entry.desk.number))
                return false;
            entry.desk.text = cp437_of_utf8(f[4], '?');
            kept.push_back(std::move(entry));
        } else {
            return false;
        }
    }
    return heading && state;
}

int read_book(const char* path, InboxBook& book, std::vector<KeptEntry>& kept) {
    book = InboxBook{};
    kept.clear();
    std::vector<unsigned char> bytes;
    // errno is looked at straight after the failed read, before another call can change it; only a
    // missing file counts as no book.
    if (read_file(path, bytes, BOOK_LIMIT) != 0) return errno == ENOENT ? 1 : -1;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (parse_book(text, book, kept)) return 0;
    // parse_book may have stored a state or some entries before it met the bad line.
    book = InboxBook{};
    kept.clear();
    return -1;
}

// The checksum includes the line feed. A first line without its feed within the first 4096 bytes
// gives 0, and so does a failed read, since a negative got skips the loop.
std::uint32_t inbox_first_line(const char* inbox_path) {
    FileDescriptor fd(open_regular_file(inbox_path));
    if (!fd.is_open()) return 0;
    unsigned char bytes[FIRST_LINE_LIMIT];
    const ssize_t got = read_up_to(fd.get(), bytes, sizeof bytes);
    for (ssize_t i = 0; i < got; ++i) {
        if (bytes[i] == '\n') return crc32_of(bytes, static_cast<std::size_t>(i) + 1);
    }
    return 0;
}

IntakeCounts take_in_read(Competition& c, InboxBook& book, const InboxRead& read, const void* editing) {
    IntakeCounts counts;
    for (const InboxEntry& entry : read.entries) {
        // A read from offset 0 also brings entries judged earlier. With taken at 500, an entry at
        // 480 is skipped and one at 500 is judged.
        if (entry.offset < book.taken) continue;
        DeskValue desk;
        const Intake intake = take_in_entry(c, entry, editing, desk);
        switch (intake) {
            case Intake::applied:
                ++counts.applied;
                // An applied entry is also a taken-in one: one applied and two equal entries give
                // applied 1 and taken_in 3.
                [[fallthrough]];
            case Intake::same_value:
                ++counts.taken_in;
                ++book.taken_in;
                break;
            default:
                keep(book, counts, entry, intake, desk);
                break;
        }
    }
    if (read.end > book.taken) {
        book.taken = read.end;
        counts.book_changed = true;
    }
    return counts;
}

void restore_open_entries(InboxBook& book, const std::vector<KeptEntry>& kept, std::uint32_t first_line,
                          const InboxRead& whole) {
    // Offsets mean something only within the same inbox, so for another one the kept entries are
    // dropped and its entries are judged from 0 on.
    if (first_line != book.first_line || whole.size < book.taken) {
        book = InboxBook{};
        book.first_line = first_line;
        return;
    }
    book.open.clear();
    for (const KeptEntry& k : kept) {
        for (const InboxEntry& entry : whole.entries) {
            // An entry at or behind book.taken is left out, because take_in_read will judge it and
            // it could otherwise become open twice.
            if (entry.offset != k.offset || entry.offset >= book.taken) continue;
            OpenEntry open;
            open.entry = entry;
            open.why = k.why;
            open.desk = k.desk;
            book.open.push_back(std::move(open));
            break;
        }
    }
}

IntakeCounts take_in_whole(Competition& c, InboxBook& book, const std::vector<KeptEntry>& kept,
                           std::uint32_t first_line, const InboxRead& whole) {
    restore_open_entries(book, kept, first_line, whole);
    const std::size_t before = book.open.size();
    // The older open entries get their turn before the new ones, so an earlier entry fills an
    // empty field first and a later one with another value becomes the conflict.
    const Review review = review_open_entries(c, book.open, nullptr, {});
    IntakeCounts counts = take_in_read(c, book, whole, nullptr);
    counts.taken_in += review.taken_in;
    book.taken_in += review.taken_in;
    // Here settled counts every entry that left the open list: one whose participant turned up and
    // two settled conflicts give 3, while taken_in grows by 1.
    counts.settled = review.taken_in + review.settled;
    counts.book_changed = counts.book_changed || book.open.size() != before || counts.settled > 0;
    return counts;
}

}  // namespace mv
