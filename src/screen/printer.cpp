#include "screen/printer.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/code_page.h"
#include "platform/file_io.h"
#include "platform/os_services.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

namespace mv {
namespace {

// The layout of a list on paper, for CUPS's text filter: 12 characters per inch put the 80
// columns of a list into 480 of the 595 points of an A4 sheet; 6 lines per inch give 62 rows
// between the margins (58 on Letter), and a page of the list needs 58: its 56 lines, its last
// line end and its form feed, or the filter breaks the page itself and the form feed adds a
// sheet. Margins of 36 points and more lie inside what the descriptions of common laser
// printers leave printable (between 12 and 36 points); the wider left one leaves room to
// punch. A4 is asked for because the printer descriptions default to Letter.
const char* const DEFAULT_OPTIONS[] = {"-o", "media=A4",      "-o", "cpi=12",        "-o", "lpi=6",
                                       "-o", "page-left=57",  "-o", "page-right=36", "-o", "page-top=54",
                                       "-o", "page-bottom=36"};

// lp, -t and the title come before the options.
constexpr std::size_t FIRST_OPTION = 3;
// How much of the spool file is read and handed on at a time.
constexpr std::size_t PIECE_SIZE = 64 * 1024;
// A row of text stops short of the last column, where the cursor would move on by itself and
// leave an empty row behind.
constexpr std::size_t ROW_WIDTH = 79;
// The print command's own message, shown as far as it fits below the notices: rows of at
// most MESSAGE_WIDTH characters behind two blanks.
constexpr int MESSAGE_ROWS = 8;
constexpr std::size_t MESSAGE_WIDTH = ROW_WIDTH - 2;

// "Der Druckvorgang beginnt : " and the command as it would be typed, broken between its
// words (an option stays with its value) into rows that stop short of the last column, the
// further rows under the command's start. The options come from the environment in UTF-8 and
// are shown in code page 437.
void show_command(const std::vector<std::string>& argv) {
    std::vector<std::string> groups;
    for (std::size_t i = 0; i < argv.size(); ++i) {
        const std::string word = i < FIRST_OPTION ? argv[i] : cp437_of_utf8(argv[i], '?');
        const bool takes_value = !groups.empty() && groups.back().size() > 1 && groups.back()[0] == '-' &&
                                 groups.back().find(' ') == std::string::npos;
        if (takes_value && !word.empty() && word[0] != '-') {
            groups.back() += ' ' + word;
        } else {
            groups.push_back(word);
        }
    }
    const std::string intro = "Der Druckvorgang beginnt : ";
    std::string row = intro;
    for (const std::string& group : groups) {
        if (row.size() > intro.size() && row.size() + 1 + group.size() > ROW_WIDTH) {
            console_print("%s\n", row.c_str());
            row.assign(intro.size(), ' ');
        }
        if (row.size() > intro.size() && row.back() != ' ') row += ' ';
        row += group;
    }
    console_print("%s\n", row.c_str());
}

// What the printer gets for one byte of a list, in UTF-8: line ends and form feeds as they
// are, every other code as the glyph the screen and the viewer show for it (an empty cell for
// 0), so that no control code of a crafted title or name reaches the printer and every
// character still takes one column.
void append_printable(unsigned char code, std::string& out) {
    if (code == '\r' || code == '\n' || code == '\f' || (code >= 0x20 && code < 0x7F)) {
        out += static_cast<char>(code);
    } else if (code == 0) {
        out += ' ';
    } else {
        append_utf8(cp437_glyphs[code], out);
    }
}

// The rows of one line of the message: broken at the last blank that fits, or at the width
// where a word is longer.
void show_wrapped(std::string_view line, int& rows) {
    while (!line.empty() && rows < MESSAGE_ROWS) {
        std::size_t length = line.size();
        std::size_t next = length;
        if (length > MESSAGE_WIDTH) {
            const std::size_t blank = line.rfind(' ', MESSAGE_WIDTH);
            length = blank != std::string_view::npos && blank > 0 ? blank : MESSAGE_WIDTH;
            next = line.find_first_not_of(' ', length);
            if (next == std::string_view::npos) next = line.size();
        }
        console_print("  %.*s\n", static_cast<int>(length), line.data());
        ++rows;
        line.remove_prefix(next);
    }
}

// What the command printed, in code page 437 for the screen, whole up to MESSAGE_ROWS rows.
void show_command_message(const std::string& output) {
    std::string text = cp437_of_utf8(output, '?');
    for (char& c : text) {
        if (c == '\t') c = ' ';
    }
    int rows = 0;
    std::size_t start = 0;
    while (start < text.size() && rows < MESSAGE_ROWS) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        show_wrapped(std::string_view(text).substr(start, end - start), rows);
        start = end + 1;
    }
}

bool says_any(const std::string& output, std::initializer_list<std::string_view> signs) {
    std::string lower = output;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    for (std::string_view sign : signs) {
        if (lower.find(sign) != std::string::npos) return true;
    }
    return false;
}

// What lpstat -r says of the print service. CUPS's answers in English and German.
enum class PrintService { running, stopped, unknown };

PrintService print_service() {
    std::string output;
    if (run_command_quietly({"lpstat", "-r"}, output) < 0) return PrintService::unknown;
    if (says_any(output, {"scheduler is not running", "zeitplandienst läuft nicht"})) {
        return PrintService::stopped;
    }
    if (says_any(output, {"scheduler is running", "zeitplandienst läuft"})) return PrintService::running;
    return PrintService::unknown;
}

// A hint after the print command's words for the two failures an evening meets most: the
// print service down, no default printer. CUPS's messages in English and German. lp says "no
// default destination" also when the service is stopped and a default printer is set, so
// lpstat -r decides between the two.
void show_hint(const std::string& output) {
    if (says_any(output,
                 {"scheduler not responding", "scheduler is not running", "connection refused",
                  "zeitplandienst antwortet nicht", "zeitplandienst läuft nicht", "verbindung verweigert"})) {
        write_text(
            "Hinweis: Der Druckdienst (CUPS) antwortet nicht. Ob er läuft, zeigt lpstat -r;\n"
            "         starten lässt er sich mit: sudo systemctl start cups\n"_cp);
        return;
    }
    if (!says_any(output, {"no default destination", "kein voreingestelltes ziel"})) return;
    switch (print_service()) {
        case PrintService::stopped:
            write_text(
                "Hinweis: Der Druckdienst (CUPS) läuft nicht, sagt lpstat -r; starten lässt er\n"
                "         sich mit: sudo systemctl start cups\n"_cp);
            break;
        case PrintService::running:
            write_text(
                "Hinweis: Es ist kein Standarddrucker eingestellt; lpstat -d zeigt ihn und\n"
                "         lpstat -p alle Drucker, festlegen lässt er sich mit lpoptions -d NAME.\n"_cp);
            break;
        case PrintService::unknown:
            write_text(
                "Hinweis: lp findet keinen Standarddrucker. Entweder ist keiner eingestellt\n"
                "         (lpstat -d; festlegen mit lpoptions -d NAME), oder der Druckdienst\n"
                "         läuft nicht (lpstat -r; starten mit sudo systemctl start cups).\n"_cp);
            break;
    }
}

// Hands the spool file to the print command piece by piece, converted for the printer; 0 when
// the command took it.
int print_file(const std::vector<std::string>& argv, const char* name) {
    FileDescriptor file(open_regular_file(name));
    if (!file.is_open()) {
        console_print("Die Datei %s kann nicht gelesen werden: %s\n", name, file_error_text(errno));
        return -1;
    }
    std::vector<unsigned char> buffer(PIECE_SIZE);
    int read_error = 0;
    const InputPieces pieces = [&](std::string& piece) {
        const ssize_t n = read_up_to(file.get(), buffer.data(), buffer.size());
        if (n < 0) {
            read_error = errno;
            return -1;
        }
        for (ssize_t i = 0; i < n; ++i) append_printable(buffer[static_cast<std::size_t>(i)], piece);
        return n > 0 ? 1 : 0;
    };
    std::string output;
    const int status = run_command_with_input_pieces(argv, pieces, output);
    if (status < 0) {
        console_print("Der Druckbefehl %s ist nicht installiert oder kann nicht gestartet werden.\n",
                      argv[0].c_str());
        return -1;
    }
    if (read_error != 0) {
        // The command was ended before it saw the end of the text, so nothing half is printed.
        console_print("Die Datei %s kann nicht gelesen werden: %s\n", name, file_error_text(read_error));
        return -1;
    }
    if (status != 0) {
        console_print("Der Druckbefehl %s meldet einen Fehler (Status %d):\n", argv[0].c_str(), status);
        show_command_message(output);
        show_hint(output);
        return -1;
    }
    show_command_message(output);
    return 0;
}

}  // namespace

bool split_print_options(std::string_view text, std::vector<std::string>& words) {
    words.clear();
    std::string word;
    bool in_word = false;
    char quote = 0;
    for (char c : text) {
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
            } else {
                word += c;
            }
        } else if (c == ' ' || c == '\t' || c == '\n') {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            in_word = true;
            if (c == '\'' || c == '"') {
                quote = c;
            } else {
                word += c;
            }
        }
    }
    if (quote != 0) {
        words.clear();
        return false;
    }
    if (in_word) words.push_back(word);
    return true;
}

bool print_command(const char* name, std::vector<std::string>& argv) {
    argv = {"lp", "-t", name};
    const char* setting = std::getenv(PRINT_OPTIONS_VARIABLE);
    if (setting == nullptr) {
        argv.insert(argv.end(), std::begin(DEFAULT_OPTIONS), std::end(DEFAULT_OPTIONS));
        return true;
    }
    std::vector<std::string> options;
    if (!split_print_options(setting, options)) return false;
    argv.insert(argv.end(), options.begin(), options.end());
    return true;
}

int print_spool_file(const char* name) {
    std::vector<std::string> argv;
    int result = -1;
    if (!print_command(name, argv)) {
        write_text(
            "\n\nDie Einstellung MALVETRIN_LP_OPTIONEN ist nicht zu lesen: ein Anführungszeichen\n"
            "wird nicht geschlossen. Es wird nicht gedruckt.\n"_cp);
    } else {
        console_print("\n\n");
        show_command(argv);
        console_print("\n");
        // On the screen before the print service is asked, which may take its time.
        flush_screen();
        result = print_file(argv, name);
    }
    write_text("\n\nFertig mit Drucken\n");
    read_key();
    return result;
}

}  // namespace mv
