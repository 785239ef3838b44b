// The pages of the entry stations on the judges' phones: German, 390 px wide, a number pad for
// the values. Plain HTML with a small script inside; every text of the data file and of the
// request is escaped.
#pragma once

#include <functional>
#include <string>

#include "competition/category.h"
#include "competition/competition_state.h"
#include "competition/result_field.h"
#include "web/fencing_bouts.h"
#include "web/stations.h"

namespace mv {

// The value a participant's field was sent last (as the lists print it), empty for none.
using SentValue = std::function<std::string(const NameKey& key, ResultField field)>;

// The station's first page: the categories that have participants. base is the station's
// address path (/station/CODE).
std::string station_start_page(const Competition& contest, Station station, const std::string& base);

// A category's participants in the start lists' order, each with the station's fields: typed,
// shown back as the lists will print it, then sent.
std::string station_category_page(const Competition& contest, Station station, Category category,
                                  const std::string& base, const SentValue& sent);

// The fencing station's page of a category: the fencers with their wins so far and every bout of
// every pairing, its winner tapped or a double defeat.
std::string fencing_page(const Competition& contest, Category category, const std::string& base,
                         const FencingBouts& bouts);

// A short page for a refusal (a wrong code, a station switched off).
std::string station_message_page(const std::string& heading, const std::string& text);

}  // namespace mv
