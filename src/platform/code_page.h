// Code page 437, the character set of every text inside the program.
//
// Texts are byte strings in code page 437 from the keyboard to the data file. The German texts
// of the program are written as UTF-8 in the source and turned into code page 437 at compile
// time with the _cp literal: "Löschen"_cp is the byte string L, 0x94, s, c, h, e, n.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mv {

// The glyph of every code, as the PC screen shows it (0x00-0x1F and 0x7F are glyphs too).
inline constexpr std::array<char32_t, 256> cp437_glyphs = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640,
    0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193,
    0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026,
    0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033,
    0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x0040,
    0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D,
    0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A,
    0x005B, 0x005C, 0x005D, 0x005E, 0x005F, 0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074,
    0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC,
    0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4,
    0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF,
    0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561,
    0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C,
    0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584,
    0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398,
    0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7,
    0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The code page 437 code of a Unicode character, or -1 when it has none.
constexpr int cp437_from_unicode(char32_t ch) {
    if (ch < 0x80) return static_cast<int>(ch);
    for (std::size_t i = 128; i < 256; ++i) {
        if (cp437_glyphs[i] == ch) return static_cast<int>(i);
    }
    for (std::size_t i = 1; i < 32; ++i) {
        if (cp437_glyphs[i] == ch) return static_cast<int>(i);
    }
    if (ch == U'\u2302') return 127;
    return -1;
}

namespace detail {

// A string literal as a template argument.
template <std::size_t N>
struct Utf8Literal {
    char bytes[N]{};
    constexpr Utf8Literal(const char (&text)[N]) {  // NOLINT: implicit by design
        for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
    }
};

// Called only when a literal holds a character that code page 437 lacks; being no constexpr
// function, it turns that mistake into a compile error.
inline void character_not_in_code_page_437() {}

template <std::size_t N>
constexpr std::array<char, N> to_cp437(const Utf8Literal<N>& text) {
    std::array<char, N> out{};
    std::size_t o = 0;
    for (std::size_t i = 0; i + 1 < N && text.bytes[i] != 0;) {
        auto b = static_cast<unsigned char>(text.bytes[i]);
        char32_t ch = 0;
        std::size_t len = 1;
        if (b < 0x80) {
            ch = b;
        } else if ((b & 0xE0) == 0xC0) {
            ch = b & 0x1Fu;
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            ch = b & 0x0Fu;
            len = 3;
        } else {
            ch = b & 0x07u;
            len = 4;
        }
        for (std::size_t k = 1; k < len; ++k) {
            ch = (ch << 6) | (static_cast<unsigned char>(text.bytes[i + k]) & 0x3Fu);
        }
        int code = cp437_from_unicode(ch);
        if (code < 0) character_not_in_code_page_437();
        out[o++] = static_cast<char>(static_cast<unsigned char>(code));
        i += len;
    }
    return out;
}

template <Utf8Literal S>
inline constexpr std::array<char, sizeof(S.bytes)> cp437_text = to_cp437(S);

}  // namespace detail

// "Grüße"_cp: the literal as a zero-terminated code page 437 byte string.
template <detail::Utf8Literal S>
constexpr const char* operator""_cp() {
    return detail::cp437_text<S>.data();
}

// UTF-8, the terminal's and the file system's encoding, and code page 437.

// Appends the UTF-8 form of ch to out.
void append_utf8(char32_t ch, std::string& out);

// The next code point of UTF-8 text at pos, pos moved behind it; false (pos unchanged) for an
// invalid, overlong or cut-off form.
bool next_code_point(std::string_view text, std::size_t& pos, char32_t& ch);

// A code page 437 text as UTF-8, for the terminal: codes below 128 stay as they are (so line
// feeds stay line feeds), the others become their glyphs.
std::string utf8_of_cp437(std::string_view text);

// A UTF-8 text in code page 437: line feeds and tabs stay, other control characters go, and a
// character without a code page 437 form, or an invalid byte, becomes replacement.
std::string cp437_of_utf8(std::string_view text, char replacement);

}  // namespace mv
