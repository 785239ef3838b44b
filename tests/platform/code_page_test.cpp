// Code page 437 and UTF-8: the compile-time literal and the conversions at the program's edges.
#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace mv {
namespace {

TEST(CodePage, LiteralGivesCodePage437Bytes) {
    EXPECT_EQ(std::string("Grüße ─═║░"_cp),
              "Gr\x81\xE1"
              "e \xC4\xCD\xBA\xB0");
}

TEST(CodePage, Utf8OfCodePage437KeepsAsciiAndControlCodes) {
    EXPECT_EQ(utf8_of_cp437("M\x81ller\n\xC9\xCD\xBB"), "Müller\n╔═╗");
}

TEST(CodePage, Cp437OfUtf8ReplacesWhatHasNoFormAndDropsControls) {
    struct Case {
        std::string utf8;
        std::string cp437;
    };
    const Case cases[] = {
        {"Jörg Müß", "J\x94rg M\x81\xE1"},
        {"a\tb\nc", "a\tb\nc"},
        {"a\rb\x1b", "ab"},       // other control characters go
        {"€uro", "?uro"},         // no code page 437 form
        {"\xC3", "?"},            // cut-off form
        {"\xC0\xAF", "??"},       // overlong form
        {"\xED\xA0\x80", "???"},  // surrogate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(cp437_of_utf8(c.utf8, '?'), c.cp437);
    }
}

TEST(CodePage, EveryGlyphReadsBackAsItsCode) {
    for (int code = 1; code < 256; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(cp437_from_unicode(cp437_glyphs[static_cast<std::size_t>(code)]), code);
    }
}

}  // namespace
}  // namespace mv
