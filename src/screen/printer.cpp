#include "screen/printer.h"

#include "platform/code_page.h"
#include "platform/file_io.h"
#include "platform/os_services.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

namespace mv {
namespace {

// No list comes near this; a larger file is no list of the program.
constexpr std::size_t LARGEST_PRINTED_FILE = 64 * 1024 * 1024;
// The print command's own message, shown as far as it fits below the notices.
constexpr int MESSAGE_LINES = 8;

// The command as it would be typed: the words with blanks between them.
std::string command_text(const std::vector<std::string>& argv) {
    std::string text;
    for (const std::string& word : argv) {
        if (!text.empty()) text += ' ';
        text += word;
    }
    return text;
}

// The first lines of what the command printed, in code page 437 for the screen.
void show_command_message(const std::string& output) {
    const std::string text = cp437_of_utf8(output, '?');
    int lines = 0;
    std::size_t start = 0;
    while (start < text.size() && lines < MESSAGE_LINES) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, std::min<std::size_t>(end - start, 78));
        if (!line.empty()) {
            console_print("  %s\n", line.c_str());
            ++lines;
        }
        start = end + 1;
    }
}

// Runs the print command on the text; 0 when it took it.
int hand_to_print_command(const std::vector<std::string>& argv, const std::string& text) {
    std::string output;
    const int status = run_command_with_input(argv, text, output);
    if (status < 0) {
        console_print("Der Druckbefehl %s ist nicht installiert oder kann nicht gestartet werden.\n",
                      argv[0].c_str());
        return -1;
    }
    if (status != 0) {
        console_print("Der Druckbefehl %s meldet einen Fehler (Status %d):\n", argv[0].c_str(), status);
        show_command_message(output);
        return -1;
    }
    show_command_message(output);
    return 0;
}

}  // namespace

std::vector<std::string> print_command(const char* name) { return {"lp", "-t", name}; }

int print_spool_file(const char* name) {
    const std::vector<std::string> argv = print_command(name);
    console_print("\n\nDer Druckvorgang beginnt : %s\n\n", command_text(argv).c_str());
    std::vector<unsigned char> bytes;
    int result = -1;
    if (read_file(name, bytes, LARGEST_PRINTED_FILE) != 0) {
        console_print("Die Datei %s kann nicht gelesen werden: %s\n", name, file_error_text(errno));
    } else {
        // Printing systems take UTF-8 text; the spool file keeps its code page 437.
        const std::string text =
            utf8_of_cp437(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        result = hand_to_print_command(argv, text);
    }
    write_text("\n\nFertig mit Drucken\n");
    read_key();
    return result;
}

}  // namespace mv
