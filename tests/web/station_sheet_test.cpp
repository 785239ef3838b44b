// The judges' sheet: a page per station with its address, code and QR code.
#include "web/station_sheet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace mv {
namespace {

// Builds the sheet for two stations and searches the returned HTML as one string. What must be
// there is checked by its presence, and what must not be, such as a page for a station not in the
// list or a raw title, by its absence.
TEST(StationSheetTest, APagePerStationWithAddressCodeAndQrCode) {
    Competition contest;
    std::strcpy(contest.title, "Kreis <Meister>");
    const std::vector<StationAddress> stations = {
        {Station::swimming, "http://192.168.0.20:8080/station/abcdefghjkmn", "abcdefghjkmn"},
        {Station::running, "http://[fe80::1]:8080/station/pqrstuvwxyz2", "pqrstuvwxyz2"},
    };
    const std::string sheet = station_sheet(contest, stations);
    EXPECT_NE(sheet.find("@page { size: A4"), std::string::npos);
    EXPECT_NE(sheet.find("Station Schwimmen"), std::string::npos);
    EXPECT_NE(sheet.find("Station Laufen"), std::string::npos);
    // Shooting is not among the stations passed in, so its heading would mean that pages come from
    // somewhere other than the list.
    EXPECT_EQ(sheet.find("Station Schießen"), std::string::npos);
    EXPECT_NE(sheet.find(">http://[fe80::1]:8080/station/pqrstuvwxyz2<"), std::string::npos);
    EXPECT_NE(sheet.find("<span>abcdefghjkmn</span>"), std::string::npos);
    std::size_t svgs = 0;
    // Each search starts one past the last hit; starting at the hit itself would find it again and
    // never end.
    for (std::size_t at = sheet.find("<svg"); at != std::string::npos; at = sheet.find("<svg", at + 1))
        ++svgs;
    EXPECT_EQ(svgs, 2u);
    EXPECT_EQ(sheet.find("<Meister>"), std::string::npos);
    EXPECT_NE(sheet.find("Kreis &lt;Meister&gt;"), std::string::npos);
}

}  // namespace
}  // namespace mv
