/*
 * Builds the whole page as one HTML string: a head with the style, then one section for each
 * address in the order given, all repeating the same line of title and date. The competition's
 * texts are turned into UTF-8 first and escaped afterwards, because the page declares UTF-8 and a
 * title may hold a "<" or "&". An empty list gives a complete page without a section.
 */
#include "web/station_sheet.h"

#include "companion/text_forms.h"
#include "web/qr_code.h"

namespace mv {

namespace {

// Each section ends its sheet but the last, which would otherwise be followed by an empty one. An
// address has no blanks to wrap at, so it may break at any character.
constexpr const char* STYLE = R"(<style>
@page { size: A4; margin: 18mm }
body{font:14pt/1.4 system-ui,sans-serif;color:#000;margin:0}
section{page-break-after:always;break-after:page;text-align:center;padding-top:10mm}
section:last-child{page-break-after:auto;break-after:auto}
h1{font-size:30pt;margin:0 0 4mm}
p.wettkampf{margin:0 0 10mm;font-size:13pt}
svg{width:95mm;height:95mm}
p.adresse{font:15pt/1.3 monospace;word-break:break-all;margin:8mm 0 2mm}
p.code{font-size:14pt}
p.code span{font:bold 20pt monospace;letter-spacing:1.5pt}
p.hinweis{font-size:11pt;margin-top:12mm;text-align:left}
</style>)";

}  // namespace

std::string station_sheet(const Competition& contest, const std::vector<StationAddress>& stations) {
    const std::string title = utf8_of_field(contest.title);
    const std::string date = utf8_of_field(contest.date);
    // The dot stands only between two texts: "Cup" and "07.03.94" give "Cup · 07.03.94", while a
    // missing title or date leaves the other one alone.
    const std::string line =
        html_escaped(title) + (title.empty() || date.empty() ? "" : " · ") + html_escaped(date);
    std::string html = "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\">\n<title>Stationen" +
                       (title.empty() ? std::string() : " – " + html_escaped(title)) + "</title>\n" + STYLE +
                       "\n</head><body>\n";
    for (const StationAddress& s : stations) {
        const StationRule& rule = rule_of(s.station);
        html += "<section>\n<h1>Station " + html_escaped(rule.label) + "</h1>\n<p class=\"wettkampf\">" +
                line + "</p>\n" + qr_svg(s.url, "QR-Code der Station " + std::string(rule.label)) +
                "\n<p class=\"adresse\">" + html_escaped(s.url) + "</p>\n<p class=\"code\">Code: <span>" +
                html_escaped(s.code) +
                "</span></p>\n<p class=\"hinweis\">Mit der Kamera des Handys den QR-Code scannen, oder die "
                "Adresse im Browser öffnen; das Handy muss im WLAN der Halle sein. Dann die Kategorie wählen "
                "und die Ergebnisse eintragen: jeder Wert wird so angezeigt, wie ihn die Listen drucken, "
                "und erst mit „Senden“ an den Tisch geschickt. Dieses Blatt ist der Schlüssel der Station: "
                "nicht aushängen, nicht weitergeben.</p>\n</section>\n";
    }
    return html + "</body></html>\n";
}

}  // namespace mv
