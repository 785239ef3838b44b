/*
 * Looks up and decodes the parts of a request and fills the body of a reply. Fields are cut at '&'
 * and at the first '=' and only then decoded, so escaped separators stay inside the values.
 * Decoding cannot fail here: an escape without two hex digits is left as it was sent.
 */
#include "web/http_exchange.h"

#include <strings.h>

namespace mv {

namespace {

// The sizes are compared first, so strncasecmp stays inside both views, which need not end in a
// null byte.
bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

const std::string* HttpRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (same_name(key, name)) return &value;
    }
    return nullptr;
}

const std::string* HttpRequest::argument(std::string_view name) const {
    for (const auto& [key, value] : query) {
        if (key == name) return &value;
    }
    return nullptr;
}

void HttpResponse::set_text(int code, const std::string& text) {
    status = code;
    content_type = "text/plain; charset=utf-8";
    body = std::make_shared<const std::string>(text);
}

void HttpResponse::set_html(const std::string& html) {
    content_type = "text/html; charset=utf-8";
    body = std::make_shared<const std::string>(html);
}

// An escape is decoded once and its result is not looked at again: "%2541" gives "%41". A lone
// sign as in "100%" stays.
std::string form_decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
                   hex_value(text[i + 2]) >= 0) {
            out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Empty pieces are skipped and repeated names are kept: "a=1&&a=2" gives two fields, of which
// argument() finds the first.
HttpFields form_fields(std::string_view text) {
    HttpFields fields;
    while (!text.empty()) {
        const std::size_t end = text.find('&');
        const std::string_view field = text.substr(0, end);
        if (!field.empty()) {
            const std::size_t equals = field.find('=');
            fields.emplace_back(
                form_decoded(field.substr(0, equals)),
                equals == std::string_view::npos ? std::string() : form_decoded(field.substr(equals + 1)));
        }
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return fields;
}

}  // namespace mv
