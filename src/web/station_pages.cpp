/*
 * Builds the HTML pages on which a station's judges choose a category and enter results. The
 * public functions put together a body from the competition's data and hand it to page, which adds
 * the head, the style and, where values are entered, a script. Server and script are tied together
 * by data attributes, class names and field names in the markup: the scripts read them back and
 * post them, so a name changed on one side must be changed on the other. Texts from the data file
 * are converted to UTF-8 and escaped before they enter the markup.
 */
#include "web/station_pages.h"

#include "companion/text_forms.h"
#include "competition/time_value.h"

namespace mv {

namespace {

// The class names are shared with the markup and the scripts below: the scripts switch gewaehlt,
// ok and fehler on and off. The rule for empty antwort and stand blocks hides them, so the pages
// can always write these blocks and leave them empty until there is something to show.
constexpr const char* STYLE = R"(<style>
*{box-sizing:border-box}
body{margin:0;padding:8px 10px 40px;font:17px/1.35 system-ui,sans-serif;color:#111;background:#fff;max-width:640px}
h1{font-size:21px;margin:4px 0 2px}
p.wettkampf{margin:0 0 8px;color:#444;font-size:15px}
a{color:#0645ad}
nav{margin:6px 0 10px;font-size:16px}
ul.kategorien{list-style:none;padding:0;margin:0}
ul.kategorien a{display:block;padding:12px 10px;margin:6px 0;border:1px solid #bbb;border-radius:8px;text-decoration:none;color:#111}
ol.teilnehmer{list-style:none;padding:0;margin:0}
ol.teilnehmer>li{border-top:1px solid #ccc;padding:8px 0}
.wer{font-weight:600}
.wer small{font-weight:400;color:#555}
.feld{display:flex;gap:6px;align-items:center;margin-top:6px;flex-wrap:wrap}
.feld .was{width:60px;color:#333}
.feld input{font-size:20px;flex:1 1 6em;min-width:5em;padding:6px 8px;border:1px solid #888;border-radius:6px}
button{font-size:17px;padding:8px 12px;border-radius:6px;border:1px solid #666;background:#eee;color:#111}
button.doppelpunkt{font-weight:700;padding:8px 14px}
button.senden{background:#0b5;color:#fff;border-color:#084}
button.gewaehlt{background:#036;color:#fff;border-color:#024}
.antwort{width:100%;font-size:15px}
.antwort:empty,.stand:empty{display:none}
.antwort.ok{color:#064}
.antwort.fehler{color:#b00;font-weight:600}
.stand{width:100%;font-size:14px;color:#555}
table{border-collapse:collapse;width:100%;font-size:15px;margin:4px 0 12px}
th,td{text-align:left;padding:4px 3px;border-bottom:1px solid #ddd}
td.zahl,th.zahl{text-align:right}
ol.gefechte{list-style:none;padding:0;margin:0}
ol.gefechte>li{border-top:1px solid #ccc;padding:8px 0}
.knoepfe{display:flex;gap:5px;margin-top:6px}
.knoepfe button{flex:1 1 0;min-width:0;padding:9px 4px;font-size:15px;overflow:hidden;text-overflow:ellipsis}
.knoepfe button.zurueck{flex:0 0 44px}
</style>)";

// Posts a form and hands the reply's status and text on.
constexpr const char* SCRIPT_POST = R"(
function senden(adresse, felder) {
  return fetch(adresse, {method: 'POST', credentials: 'same-origin',
      headers: {'Content-Type': 'application/x-www-form-urlencoded'}, body: new URLSearchParams(felder)})
    .then(function (r) { return r.text().then(function (t) { return {ok: r.ok, text: t.trim()}; }); })
    .catch(function () { return {ok: false, text: 'Keine Verbindung zum Tisch. Bitte noch einmal senden.'}; });
}
function zeigen(element, text, ok) {
  element.textContent = text;
  element.className = 'antwort ' + (ok ? 'ok' : 'fehler');
}
)";

// Each value is read by the server as the desk's field reads it and shown back before it is sent.
constexpr const char* SCRIPT_FIELDS = R"(
document.querySelectorAll('.feld').forEach(function (feld) {
  var person = feld.closest('li');
  var eingabe = feld.querySelector('input');
  var antwort = feld.querySelector('.antwort');
  var warten = null;
  function felder(pruefen) {
    var f = {name: person.dataset.name, vorname: person.dataset.vorname,
             kategorie: document.body.dataset.kategorie, feld: eingabe.name, wert: eingabe.value};
    if (pruefen) f.pruefen = '1';
    return f;
  }
  function pruefen() {
    if (eingabe.value.trim() === '') { antwort.textContent = ''; return; }
    senden(document.body.dataset.adresse, felder(true)).then(function (r) {
      zeigen(antwort, r.ok ? 'So wird es übernommen: ' + r.text : r.text, r.ok);
    });
  }
  function abschicken() {
    if (eingabe.value.trim() === '') { zeigen(antwort, 'Es fehlt der Wert.', false); return; }
    var wert = eingabe.value;
    senden(document.body.dataset.adresse, felder(true)).then(function (p) {
      if (!p.ok) { zeigen(antwort, p.text, false); return; }
      senden(document.body.dataset.adresse, felder(false)).then(function (r) {
        if (r.ok) {
          zeigen(antwort, r.text + ': ' + p.text, true);
          feld.querySelector('.stand').textContent = 'Gesendet: ' + p.text;
          if (eingabe.value === wert) eingabe.value = '';
        } else {
          zeigen(antwort, r.text, false);
        }
      });
    });
  }
  eingabe.addEventListener('input', function () { clearTimeout(warten); warten = setTimeout(pruefen, 300); });
  eingabe.addEventListener('keydown', function (e) { if (e.key === 'Enter') { e.preventDefault(); abschicken(); } });
  feld.querySelector('button.senden').addEventListener('click', abschicken);
  var doppelpunkt = feld.querySelector('button.doppelpunkt');
  if (doppelpunkt) doppelpunkt.addEventListener('click', function () {
    eingabe.value += ':'; eingabe.focus(); clearTimeout(warten); warten = setTimeout(pruefen, 300);
  });
});
)";

// A bout's result is sent when tapped; the wins shown are counted here again from the taps, the
// ones sent come from the desk's side of the reply.
constexpr const char* SCRIPT_BOUTS = R"(
var fechter = document.querySelectorAll('tr.fechter');
function zaehlen() {
  var siege = [], drin = [];
  fechter.forEach(function () { siege.push(0); drin.push(0); });
  document.querySelectorAll('li.gefecht').forEach(function (g) {
    var a = +g.dataset.a, b = +g.dataset.b, e = g.dataset.ergebnis;
    if (e === '') return;
    drin[a]++; drin[b]++;
    if (e === 'A') siege[a]++;
    if (e === 'B') siege[b]++;
  });
  fechter.forEach(function (f, i) {
    f.querySelector('.siege').textContent = siege[i];
    f.querySelector('.drin').textContent = drin[i] + '/' + f.dataset.gefechte;
  });
}
document.querySelectorAll('li.gefecht').forEach(function (g) {
  var antwort = g.querySelector('.antwort');
  g.querySelectorAll('button').forEach(function (knopf) {
    knopf.addEventListener('click', function () {
      var a = fechter[+g.dataset.a].dataset, b = fechter[+g.dataset.b].dataset;
      var ergebnis = knopf.dataset.ergebnis;
      senden(document.body.dataset.adresse + '/gefecht', {kategorie: document.body.dataset.kategorie,
          name_a: a.name, vorname_a: a.vorname, name_b: b.name, vorname_b: b.vorname,
          gefecht: g.dataset.gefecht, ergebnis: ergebnis}).then(function (r) {
        if (!r.ok) { zeigen(antwort, r.text, false); return; }
        g.dataset.ergebnis = ergebnis === '-' ? '' : ergebnis;
        g.querySelectorAll('button').forEach(function (k) {
          k.classList.toggle('gewaehlt', k.dataset.ergebnis === ergebnis && ergebnis !== '-');
        });
        zeigen(antwort, r.text.split('\n').join(' · '), true);
        zaehlen();
      });
    });
  });
});
)";

// Escapes the title but inserts the attributes, the body and the script as they are, so callers
// must have escaped any data in them. body_attributes needs a leading blank, because it follows
// the tag name directly. The referrer setting keeps the page's address, which holds the station's
// code, from being passed on when a link is followed.
std::string page(const std::string& title, const std::string& body_attributes, const std::string& body,
                 const std::string& script) {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<meta name=\"referrer\" content=\"no-referrer\">\n<title>" +
        html_escaped(title) + "</title>\n" + STYLE + "\n</head>\n<body" + body_attributes + ">\n" + body;
    // The script stands after the body's elements because it looks them up as soon as it runs; in
    // the head it would find none of them.
    if (!script.empty()) html += "<script>" + script + "</script>\n";
    return html + "</body></html>\n";
}

// The separator appears only when both parts are there: a title alone gives just the title, and
// with neither the whole paragraph is left out.
std::string competition_line(const Competition& contest) {
    const std::string title = utf8_of_field(contest.title);
    const std::string date = utf8_of_field(contest.date);
    if (title.empty() && date.empty()) return "";
    return "<p class=\"wettkampf\">" + html_escaped(title) + (title.empty() || date.empty() ? "" : " · ") +
           html_escaped(date) + "</p>\n";
}

// The three time fields share the label at the end. They are listed without a default so that a
// compiler can warn when a new field is added and not handled here.
const char* field_label(ResultField field) {
    switch (field) {
        case ResultField::shooting_rings:
            return "Ringe";
        case ResultField::fencing_wins:
            return "Siege";
        case ResultField::riding_points:
            return "Punkte";
        case ResultField::horse:
            return "Pferd";
        case ResultField::swim_time:
        case ResultField::ride_time:
        case ResultField::run_time:
            break;
    }
    return "Zeit";
}

// The field's value in the data file as the lists print it, empty when it holds none.
std::string saved_value(const Participant& p, ResultField field) {
    switch (rule_of(field).kind) {
        case FieldKind::time:
            return time_or_empty(result_value(p, field));
        case FieldKind::number: {
            const std::int32_t value = result_value(p, field);
            // Zero stands for no result, so 0 shows nothing and 12 shows "12".
            return value == 0 ? "" : std::to_string(value);
        }
        case FieldKind::text:
            // The text kind always reads the horse, whatever field was asked for; a second text
            // field would need its own case here.
            return utf8_of_field(p.horse);
    }
    return "";
}

// Returns finished markup with every part already escaped, so it must not be escaped again. The
// club's element is left out when there is no club.
std::string who(const Participant& p) {
    const std::string club = utf8_of_field(p.club);
    return "<div class=\"wer\">" + html_escaped(utf8_of_field(p.name)) + ", " +
           html_escaped(utf8_of_field(p.first_name)) +
           (club.empty() ? "" : " <small>" + html_escaped(club) + "</small>") + "</div>\n";
}

// The scripts send these two values back to tell the server whom a result belongs to, so they must
// carry the full names as stored, not a shortened form. Escaping keeps a quote in a name from
// ending the attribute.
std::string name_attributes(const Participant& p) {
    return " data-name=\"" + html_escaped(utf8_of_field(p.name)) + "\" data-vorname=\"" +
           html_escaped(utf8_of_field(p.first_name)) + "\"";
}

// Categories count from 0 in the program and from 1 in pages and addresses: category 4 is written
// as data-kategorie="5". The scripts post to data-adresse, and the bouts' script adds /gefecht to
// it.
std::string category_attributes(Category category, const std::string& base) {
    return " data-adresse=\"" + html_escaped(base) + "\" data-kategorie=\"" + std::to_string(category + 1) +
           "\"";
}

std::string back_link(const std::string& base) {
    return "<nav><a href=\"" + html_escaped(base) + "\">← andere Kategorie</a></nav>\n";
}

}  // namespace

// Counts the participants of each category in one pass and then lists the categories that have
// any, in category order. The links are built from base, the station's own address, and lead to
// the category pages.
std::string station_start_page(const Competition& contest, Station station, const std::string& base) {
    const StationRule& rule = rule_of(station);
    std::string body = "<h1>Station " + html_escaped(rule.label) + "</h1>\n" + competition_line(contest);
    int counts[CATEGORY_COUNT] = {};
    for (int row = 0; row < contest.participant_count; ++row) {
        const Category c = category_of(contest.participants[static_cast<std::size_t>(row)]);
        // A participant without a usable category is passed over; without the range check its
        // value would index outside counts.
        if (c >= 0 && c < CATEGORY_COUNT) ++counts[c];
    }
    std::string items;
    for (Category c = 0; c < CATEGORY_COUNT; ++c) {
        if (counts[c] == 0) continue;
        // The link carries the number counted from 1, so category 0 leads to base/1.
        items += "<li><a href=\"" + html_escaped(base) + "/" + std::to_string(c + 1) + "\">" +
                 html_escaped(category_name(c)) + " <small>(" + std::to_string(counts[c]) +
                 ")</small></a></li>\n";
    }
    if (items.empty()) {
        body += "<p>Die Datendatei hat noch keine Teilnehmer mit Kategorie.</p>\n";
    } else {
        body += "<p>Kategorie wählen:</p>\n<ul class=\"kategorien\">\n" + items + "</ul>\n";
    }
    body += "<p class=\"stand\">Diese Adresse ist der Schlüssel der Station: bitte nicht weitergeben.</p>\n";
    // This page has links alone, so it needs neither attributes for a script nor a script.
    return page(std::string("Station ") + rule.label, "", body, "");
}

// Writes one list item per participant and in it one block per field of the station. Each block
// holds the input, its buttons, a place for the server's answer and a line with what is already
// known. The script finds these parts by class within the block and the person through the
// enclosing list item, so the nesting matters as much as the names.
std::string station_category_page(const Competition& contest, Station station, Category category,
                                  const std::string& base, const SentValue& sent) {
    const StationRule& rule = rule_of(station);
    const std::string heading = std::string(rule.label) + " – " + category_name(category);
    std::string body =
        "<h1>" + html_escaped(heading) + "</h1>\n" + competition_line(contest) + back_link(base);
    const std::vector<Fencer> participants = category_fencers(contest, category);
    // The empty list still follows the message; the script then finds no field and does nothing.
    if (participants.empty()) body += "<p>Diese Kategorie hat keine Teilnehmer.</p>\n";
    body += "<ol class=\"teilnehmer\">\n";
    for (const Fencer& entry : participants) {
        // row is the participant's place in the contest's array, while key is what sent and the
        // bouts use to recognise the person.
        const Participant& p = contest.participants[static_cast<std::size_t>(entry.row)];
        body += "<li" + name_attributes(p) + ">\n" + who(p);
        for (const ResultField field : station_fields(station)) {
            const ResultFieldRule& field_rule = rule_of(field);
            const bool text = field_rule.kind == FieldKind::text;
            std::string state;
            const std::string saved = saved_value(p, field);
            // sent may be unset, and calling it then would throw, so it is tested first; without
            // it the page shows the saved value alone.
            const std::string was_sent = sent ? sent(entry.key, field) : "";
            if (!saved.empty()) state += "In der Datei: " + saved;
            // The two parts are joined with a dot only when both are there, as in "In der Datei:
            // 4:35,2 · Gesendet: 4:36,0". The text is still unescaped here and is escaped once, as
            // a whole, when it is written below.
            if (!was_sent.empty()) state += std::string(state.empty() ? "" : " · ") + "Gesendet: " + was_sent;
            // The input's name is the field's name from its rule, and the script posts it as feld
            // together with the value. The input mode merely suggests a keypad to the phone; it
            // does not restrict what can be typed, so the server has to read and check each value.
            body += std::string("<div class=\"feld\"><span class=\"was\">") + field_label(field) +
                    "</span><input name=\"" + field_rule.name + "\" aria-label=\"" + field_label(field) +
                    "\" inputmode=\"" + (text ? "text" : "decimal") +
                    "\" autocomplete=\"off\" autocapitalize=\"off\" maxlength=\"40\" placeholder=\"" +
                    (field_rule.kind == FieldKind::time ? "4:35,2" : "") + "\">";
            // A decimal keypad may have no colon, which a time such as 4:35,2 needs, so time
            // fields get a button that appends one.
            if (field_rule.kind == FieldKind::time) {
                body += "<button type=\"button\" class=\"doppelpunkt\" aria-label=\"Doppelpunkt\">:</button>";
            }
            body +=
                "<button type=\"button\" class=\"senden\">Senden</button>\n<div class=\"antwort\" "
                "aria-live=\"polite\"></div><div class=\"stand\">" +
                html_escaped(state) + "</div></div>\n";
        }
        body += "</li>\n";
    }
    body += "</ol>\n";
    // The shared part comes first because it defines senden and zeigen. Typing starts a check 300
    // ms after the last key, sent with pruefen=1. Sending runs that check again and posts the
    // value without pruefen only if it passed. The input is emptied only if it still holds the
    // value that was sent, so that something typed in the meantime is not lost.
    return page(heading, category_attributes(category, base), body, std::string(SCRIPT_POST) + SCRIPT_FIELDS);
}

// Shows a table of the fencers with their tallies and below it every bout with its buttons. The
// table, the bouts and the script all refer to a fencer by the position in the one list fetched
// here, so that list must not be sorted or filtered between the two parts.
std::string fencing_page(const Competition& contest, Category category, const std::string& base,
                         const FencingBouts& bouts) {
    const std::string heading = "Fechten – " + category_name(category);
    std::string body =
        "<h1>" + html_escaped(heading) + "</h1>\n" + competition_line(contest) + back_link(base);
    const std::vector<Fencer> fencers = category_fencers(contest, category);
    const int per_pairing = bouts_per_pairing(contest, category);
    // A bout takes two fencers, so with none or one the page ends with a message, without the
    // script and the attributes it would read.
    if (fencers.size() < 2) {
        body += "<p>Diese Kategorie hat keine zwei Fechter.</p>\n";
        return page(heading, "", body, "");
    }
    body +=
        "<p class=\"stand\">Die Siege eines Fechters gehen an den Tisch, sobald alle seine Gefechte "
        "eingetragen sind.</p>\n<table><thead><tr><th>Nr.</th><th>Fechter</th><th class=\"zahl\">Siege</th>"
        "<th class=\"zahl\">Gefechte</th></tr></thead><tbody>\n";
    for (std::size_t i = 0; i < fencers.size(); ++i) {
        const Participant& p = contest.participants[static_cast<std::size_t>(fencers[i].row)];
        const FencerTally tally = bouts.tally(fencers, i, per_pairing, category);
        // The script takes the table rows in document order and picks them by data-a and data-b,
        // so there must be exactly one row of this class for each fencer, in list order.
        // data-gefechte is the total that it shows after the slash when it counts again.
        body += "<tr class=\"fechter\"" + name_attributes(p) + " data-gefechte=\"" +
                std::to_string(tally.bouts) + "\"><td>" + std::to_string(i + 1) + "</td><td>" +
                html_escaped(utf8_of_field(p.name)) + ", " + html_escaped(utf8_of_field(p.first_name)) +
                "</td><td class=\"zahl siege\">" + std::to_string(tally.wins) +
                "</td><td class=\"zahl drin\">" + std::to_string(tally.bouts_in) + "/" +
                std::to_string(tally.bouts) + "</td></tr>\n";
    }
    body += "</tbody></table>\n<ol class=\"gefechte\">\n";
    for (std::size_t a = 0; a < fencers.size(); ++a) {
        // Starting after a gives each pairing once and no fencer against himself: 4 fencers make 3
        // + 2 + 1 = 6 pairings, and with 2 bouts per pairing 12 entries.
        for (std::size_t b = a + 1; b < fencers.size(); ++b) {
            const Participant& pa = contest.participants[static_cast<std::size_t>(fencers[a].row)];
            const Participant& pb = contest.participants[static_cast<std::size_t>(fencers[b].row)];
            // Both names are escaped here once and then used in the line and in the button labels,
            // which the button function inserts without escaping.
            const std::string name_a = html_escaped(utf8_of_field(pa.name));
            const std::string name_b = html_escaped(utf8_of_field(pb.name));
            for (int bout = 1; bout <= per_pairing; ++bout) {
                const int outcome = bouts.outcome(category, fencers[a].key, fencers[b].key, bout);
                // The words match the buttons' data-ergebnis: 1 is a win for the first fencer, 2
                // for the second, 3 a double. Every other value gives an empty text, which the
                // script takes as a bout not yet entered.
                const char* result = outcome == 1 ? "A" : outcome == 2 ? "B" : outcome == 3 ? "doppel" : "";
                const auto button = [&](const char* word, const std::string& label) {
                    // An open bout has an empty result, which equals no button's word, so no
                    // button is marked. The take-back button's "-" is never a result either, so it
                    // is not marked in any state.
                    const bool chosen = std::string(word) == result;
                    const bool back = std::string(word) == "-";
                    return std::string("<button type=\"button\" data-ergebnis=\"") + word + "\"" +
                           (chosen ? " class=\"gewaehlt\"" : "") +
                           (back ? " class=\"zurueck\" aria-label=\"zurücknehmen\" title=\"zurücknehmen\""
                                 : "") +
                           ">" + label + "</button>";
                };
                // The attributes count fencers from 0 for the script, while the visible numbers
                // count from 1 like the table: the first pairing has data-a 0 and data-b 1 and
                // reads as 1 against 2. The bout's number starts at 1 in both and is shown only
                // when a pairing has more than one bout.
                body += "<li class=\"gefecht\" data-a=\"" + std::to_string(a) + "\" data-b=\"" +
                        std::to_string(b) + "\" data-gefecht=\"" + std::to_string(bout) +
                        "\" data-ergebnis=\"" + result + "\">" + std::to_string(a + 1) + " " + name_a +
                        " – " + std::to_string(b + 1) + " " + name_b +
                        (per_pairing > 1 ? " <small>(" + std::to_string(bout) + ". Gefecht)</small>" : "") +
                        "<div class=\"knoepfe\">" + button("A", name_a + " siegt") +
                        button("B", name_b + " siegt") + button("doppel", "Doppel") + button("-", "×") +
                        "</div><div class=\"antwort\" aria-live=\"polite\"></div></li>\n";
            }
        }
    }
    body += "</ol>\n";
    // A tap posts both fencers' names, the bout's number and the result. Only after a good reply
    // does the script store the result in the entry, mark the button and count the table again, so
    // a failed post leaves the display as it was. A taken-back result is stored as empty and drops
    // out of the count; a double counts as a bout for both and a win for neither.
    return page(heading, category_attributes(category, base), body, std::string(SCRIPT_POST) + SCRIPT_BOUTS);
}

// Takes plain text for both parts and escapes it here, so callers must pass no markup.
std::string station_message_page(const std::string& heading, const std::string& text) {
    return page(heading, "", "<h1>" + html_escaped(heading) + "</h1>\n<p>" + html_escaped(text) + "</p>\n",
                "");
}

}  // namespace mv
