/*
 * Turns the text of a web page into pieces of literal HTML and placeholders, and later joins such
 * pieces again with values put in. Reading runs once from front to back: a position and a line
 * number move on together, and the borders of the body decide which of the three runs a piece
 * joins. Text that is not UTF-8 ends the read at once, while other problems are collected and the
 * read goes on. Filling compares names exactly, which works because reading has stored each
 * placeholder in the spelling of the known list.
 */
#include "companion/page_template.h"

#include "companion/text_forms.h"
#include "platform/code_page.h"

namespace mv {

namespace {

// Only A to Z change. The bytes of an umlaut pass through as they are, so "Ä" and "ä" in a name
// stay different.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Where the tag begins (case ignored), from position on; npos when not found. A tag is the text
// followed by '>', a blank or a line break, so that <bodyx> is no <body>.
std::size_t find_tag(std::string_view text, std::string_view tag, std::size_t position) {
    for (std::size_t i = position; i + tag.size() <= text.size(); ++i) {
        if (!same_name(text.substr(i, tag.size()), tag)) continue;
        const std::size_t after = i + tag.size();
        // A tag that ends the text has no character behind it to check and counts as not found.
        if (after == text.size()) break;
        const char next = text[after];
        if (next == '>' || next == ' ' || next == '\t' || next == '\n' || next == '\r' || next == '/')
            return i;
    }
    return std::string_view::npos;
}

// The line of the first byte that does not belong to a UTF-8 sequence, or 0 when all do.
int first_line_not_utf8(std::string_view text) {
    int line = 1;
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t ch = 0;
        // The loop has no step of its own: next_code_point moves pos on.
        if (!next_code_point(text, pos, ch)) return line;
        if (ch == U'\n') ++line;
    }
    return 0;
}

// The result points into names, so it holds only while that list is unchanged. Callers take the
// list's spelling from it, not the user's.
const std::string* known(const std::vector<std::string>& names, std::string_view name) {
    for (const std::string& candidate : names) {
        if (same_name(candidate, name)) return &candidate;
    }
    return nullptr;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

int read_page_template(std::string_view text, const std::vector<std::string>& page_names,
                       const std::vector<std::string>& entry_names, PageTemplate& out,
                       std::vector<TemplateProblem>& problems) {
    out = PageTemplate{};
    problems.clear();
    if (const int line = first_line_not_utf8(text); line > 0) {
        problems.push_back({line,
                            "ist nicht als UTF-8 gespeichert (im Editor beim Speichern die Codierung "
                            "UTF-8 wählen)"});
        return -1;
    }
    // A byte order mark would otherwise become part of the first literal piece. All positions
    // below count from behind it.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    // The content of <body>: from behind its tag to </body>.
    std::size_t body_begin = 0;
    std::size_t body_end = text.size();
    const std::size_t body_tag = find_tag(text, "<body", 0);
    // A "<body" with no '>' after it is not taken as a tag; the whole text then stays the content.
    if (body_tag != std::string_view::npos && text.find('>', body_tag) != std::string_view::npos) {
        out.whole_document = true;
        body_begin = text.find('>', body_tag) + 1;
        const std::size_t closing = find_tag(text, "</body", body_begin);
        if (closing != std::string_view::npos) body_end = closing;
    }

    // The line on which position stands. add_literal keeps both in step.
    int line = 1;
    std::size_t position = 0;
    // Literal text up to end goes to the run its start belongs to.
    auto run_of = [&](std::size_t at) -> std::vector<TemplatePiece>& {
        return at < body_begin ? out.head : at < body_end ? out.body : out.tail;
    };
    auto add_literal = [&](std::size_t end) {
        // Split at the borders of the body so that each run holds only its own text.
        for (const std::size_t border : {body_begin, body_end}) {
            // For "<p><body>Hi</body>" the borders are 9 and 11, so one call up to 18 gives
            // "<p><body>" to head, "Hi" to body and "</body>" to tail.
            if (position < border && border < end) {
                run_of(position).push_back(
                    {std::string(text.substr(position, border - position)), false, line});
                for (std::size_t i = position; i < border; ++i) line += text[i] == '\n' ? 1 : 0;
                position = border;
            }
        }
        if (position < end) {
            run_of(position).push_back({std::string(text.substr(position, end - position)), false, line});
            for (std::size_t i = position; i < end; ++i) line += text[i] == '\n' ? 1 : 0;
            position = end;
        }
    };
    while (position < text.size()) {
        const std::size_t open = text.find("{{", position);
        if (open == std::string_view::npos) {
            add_literal(text.size());
            break;
        }
        add_literal(open);
        const std::size_t line_end = std::min(text.find('\n', open), text.size());
        const std::size_t close = text.find("}}", open + 2);
        if (close == std::string_view::npos || close > line_end) {
            problems.push_back({line, "„{{“ ohne „}}“ in derselben Zeile"});
            // The braces stay as literal text and position moves behind them, so the loop advances
            // and finds later problems too.
            add_literal(open + 2);
            continue;
        }
        const std::string_view name = trimmed(text.substr(open + 2, close - open - 2));
        const std::string shown = "„{{" + printable(text.substr(open + 2, close - open - 2)) + "}}“";
        const bool in_body = open >= body_begin && open < body_end;
        // The page's names are tried first: a name in both lists is allowed everywhere.
        if (const std::string* page = known(page_names, name)) {
            run_of(open).push_back({*page, true, line});
        } else if (const std::string* entry = known(entry_names, name)) {
            if (in_body) {
                run_of(open).push_back({*entry, true, line});
            } else {
                problems.push_back(
                    {line, "der Platzhalter " + shown +
                               " gilt nur zwischen <body> und </body>, wo jede Urkunde steht"});
            }
        } else {
            problems.push_back({line, "unbekannter Platzhalter " + shown});
        }
        // This also passes over a refused placeholder. The line number stays, since "}}" had to
        // stand on the same line as "{{".
        position = close + 2;
    }
    return problems.empty() ? 0 : -1;
}

std::string filled(const std::vector<TemplatePiece>& pieces, const TemplateValues& values) {
    std::string out;
    for (const TemplatePiece& piece : pieces) {
        if (!piece.placeholder) {
            out += piece.text;
            continue;
        }
        // The first entry with the name wins. Without one, nothing is written for the placeholder.
        for (const auto& [name, value] : values) {
            if (name == piece.text) {
                out += html_escaped(value);
                break;
            }
        }
    }
    return out;
}

}  // namespace mv
