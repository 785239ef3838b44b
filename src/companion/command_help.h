// The help texts of the companion command: the overview and one text per command, each as
// "malvetrin-daten BEFEHL --help" shows it; the manual page says the same.
#pragma once

namespace mv {

extern const char* const OVERVIEW_HELP;
extern const char* const IMPORT_HELP;
extern const char* const EXPORT_HELP;
extern const char* const HTML_HELP;
extern const char* const TEAM_HELP;
extern const char* const CERTIFICATE_HELP;
extern const char* const HANDICAP_HELP;
extern const char* const DISPLAY_HELP;
extern const char* const CHECK_HELP;
extern const char* const RELEASE_HELP;
extern const char* const STATIONS_HELP;

}  // namespace mv
