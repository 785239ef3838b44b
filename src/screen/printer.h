// Printing a finished list through the system's print command.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mv {

// The environment variable whose words replace the print command's layout options (for a
// printer that needs other ones, or to choose a printer: "-d Buero -o cpi=12").
inline constexpr const char* PRINT_OPTIONS_VARIABLE = "MALVETRIN_LP_OPTIONEN";

// The words of an option text as the print command gets them: blanks, tabs and line ends
// separate words, '...' and "..." keep their inside as it is (blanks too), and nothing else is
// special; no shell ever sees the text. False (words empty) when a quote is not closed.
bool split_print_options(std::string_view text, std::vector<std::string>& words);

// The print command for the spool file name: lp with the name as the job's title, then the
// options that lay a list out on an A4 sheet, or the words of PRINT_OPTIONS_VARIABLE where it
// is set (empty: none at all). The text itself goes to lp's standard input, so the name never
// passes through a shell. False when the variable cannot be split.
bool print_command(const char* name, std::vector<std::string>& argv);

// "Der Druckvorgang beginnt : <command>" shown at once, the spool file handed to the print
// command piece by piece in UTF-8 with every control code but the line ends and the form feed
// as its glyph, a German line when the command cannot be started, fails (with its own message
// and a hint for a print service that is down or a missing default printer, told apart by
// lpstat -r where lp's words fit both) or the file
// cannot be read, then "Fertig mit Drucken" and a key. The spool file stays as it is. 0 when
// the command took the list, -1 otherwise.
int print_spool_file(const char* name);

}  // namespace mv
