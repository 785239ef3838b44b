// The certificates ("Urkunden") of the participants: one A4 page each, in the order of the
// result lists, as one self-contained web page that prints one sheet per certificate; either in
// the program's own design or from the club's own page with placeholders.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "companion/page_template.h"
#include "companion/ranked_entries.h"
#include "competition/category.h"

namespace mv {

// The entries that get a certificate: those of the one category given (CATEGORY_NONE: all) on
// the first up_to_place places (0: all), in list order.
std::vector<RankedEntry> certificate_entries(const std::vector<RankedEntry>& entries, Category only,
                                             int up_to_place);

// The page in the program's design: title and date of c, "Urkunde", the name large, club,
// category, place and total, each discipline's result and points, a line for the signature.
std::string certificates_html(const Competition& c, const std::vector<RankedEntry>& entries);

// The placeholders of a template: those of the competition (valid anywhere) and those of a
// participant (valid in the content of <body>).
const std::vector<std::string>& competition_placeholders();
const std::vector<std::string>& participant_placeholders();

// The values of every placeholder for one entry; title and date from c.
TemplateValues certificate_values(const Competition& c, const RankedEntry& entry);

// The page from a template: its head once, its body once per entry, each as a page of its own.
// 0, or -1 with the template's problems (nothing else is then made).
int certificates_from_template(const Competition& c, std::string_view template_text,
                               const std::vector<RankedEntry>& entries, std::string& page,
                               std::vector<TemplateProblem>& problems);

}  // namespace mv
