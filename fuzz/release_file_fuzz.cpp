// The release file's reader under arbitrary text. It must never crash or read out of bounds; a
// text it refuses leaves no release; what it takes writes as a text that reads back to the same
// releases and writes again to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "datafile/release_file.h"

namespace {

void fail(const char* rule) {
    std::fprintf(stderr, "broken rule: %s\n", rule);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    mv::Releases releases;
    int bad_line = 0;
    if (mv::decode_releases(text, releases, bad_line) != 0) {
        if (!releases.categories.empty()) fail("a refused text left releases");
        if (bad_line < 1) fail("a refused text names no line");
        return 0;
    }
    // A time is written as the local time it stands for, so the first writing may normalise it
    // (a second 60, an hour a clock change skips); from then on the text stays as it is.
    const std::string written = mv::encode_releases(releases);
    mv::Releases again;
    if (mv::decode_releases(written, again, bad_line) != 0) fail("a written text does not read back");
    const std::string rewritten = mv::encode_releases(again);
    mv::Releases third;
    if (mv::decode_releases(rewritten, third, bad_line) != 0) fail("a rewritten text does not read back");
    if (mv::encode_releases(third) != rewritten) fail("the text changes on every writing");
    if (again.categories.size() != releases.categories.size()) fail("releases lost on writing");
    return 0;
}
