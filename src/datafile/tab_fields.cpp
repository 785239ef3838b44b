/*
 * Cuts a line at its tabs into views, keeping empty fields: "a", tab, tab, "b" gives three, an
 * empty line one.
 */
#include "datafile/tab_fields.h"

namespace mv {

std::vector<std::string_view> tab_fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

}  // namespace mv
