/*
 * Turns a form body into a map of decoded fields, and text back into its encoded form.
 * read_form_fields cuts the raw body at '&' and '=' before decode runs, so an escaped %26 or %3D
 * stays inside its name or value. A broken escape or a repeated name fails the whole body.
 */
#include "web/form_fields.h"

namespace mv {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool decode(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must lie inside the text: for "%4" both i + 2 and the size are 2, and
            // the escape fails.
            if (i + 2 >= text.size()) return false;
            const int high = hex_digit(text[i + 1]);
            const int low = hex_digit(text[i + 2]);
            if (high < 0 || low < 0) return false;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    return true;
}

}  // namespace

int read_form_fields(std::string_view body, FormFields& fields, std::string& reason) {
    fields.clear();
    std::size_t start = 0;
    // With <= an empty body takes one pass that finds an empty pair; after the last pair start is
    // size + 1, which ends the loop.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        const std::string_view pair = body.substr(start, end - start);
        start = end + 1;
        if (pair.empty()) continue;
        const std::size_t equals = pair.find('=');
        std::string name;
        std::string value;
        if (!decode(pair.substr(0, equals), name) ||
            (equals != std::string_view::npos && !decode(pair.substr(equals + 1), value))) {
            reason = "Die Formulardaten sind nicht richtig kodiert (ein „%“ ohne zwei Hexziffern).";
            return -1;
        }
        // Names are compared decoded, so "a=1&%61=2" gives a twice. After this failure fields
        // still holds the pairs read before.
        if (!fields.emplace(name, value).second) {
            reason = "Das Feld „" + name + "“ steht zweimal in der Anfrage.";
            return -1;
        }
    }
    return 0;
}

std::string form_value(const FormFields& fields, const std::string& name) {
    const auto found = fields.find(name);
    return found == fields.end() ? std::string() : found->second;
}

std::string form_encoded(std::string_view text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Unsigned, since a negative char would give a negative index after the shift; the byte
        // 0xC3 becomes "%C3".
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' ||
            b == '_' || b == '.' || b == '~') {
            out += c;
        } else {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return out;
}

}  // namespace mv
