// The fields of one line of the text files beside a data file (the release file, the stations'
// inbox and the desk's book of it): separated by single tabs, none dropped, the last one
// running to the line's end.
#pragma once

#include <string_view>
#include <vector>

namespace mv {

// The views into line between its tabs; a line without a tab is one field.
std::vector<std::string_view> tab_fields(std::string_view line);

}  // namespace mv
