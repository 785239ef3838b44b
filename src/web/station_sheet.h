// The sheet for the judges (stationen --blatt): one A4 page per station with its address, its
// code and the address as a QR code, to hand out before the event. It holds the codes: whoever
// has a page can enter that station's results.
#pragma once

#include <string>
#include <vector>

#include "competition/competition_state.h"
#include "web/stations.h"

namespace mv {

struct StationAddress {
    Station station{};
    std::string url;  // http://192.168.0.20:8080/station/CODE
    std::string code;
};

// The whole page, self-contained (UTF-8, style inside, no script).
std::string station_sheet(const Competition& contest, const std::vector<StationAddress>& stations);

}  // namespace mv
