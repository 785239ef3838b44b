// The stations' inbox reader under arbitrary bytes. It must never crash or read out of bounds;
// every entry and bout it takes is a complete line of the bytes at its offset, and writing it
// again gives exactly that line (the reader takes only what the writer writes); the read ends
// behind the last line feed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "datafile/inbox.h"

namespace {

void fail(const char* rule) {
    std::fprintf(stderr, "broken rule: %s\n", rule);
    std::abort();
}

// The line of the bytes at offset, its line feed included; "" when none starts there.
std::string_view line_at(std::string_view bytes, std::int64_t offset) {
    if (offset < 0 || static_cast<std::size_t>(offset) >= bytes.size()) return {};
    const std::size_t at = static_cast<std::size_t>(offset);
    if (at > 0 && bytes[at - 1] != '\n') return {};
    const std::size_t feed = bytes.find('\n', at);
    if (feed == std::string_view::npos) return {};
    return bytes.substr(at, feed - at + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    mv::InboxRead read;
    mv::read_inbox_lines(data, size, 0, read);
    const std::size_t last_feed = bytes.rfind('\n');
    const std::int64_t end =
        last_feed == std::string_view::npos ? 0 : static_cast<std::int64_t>(last_feed) + 1;
    if (read.end != end) fail("the read does not end behind the last line feed");
    for (const mv::InboxEntry& entry : read.entries) {
        if (mv::entry_line(entry) != line_at(bytes, entry.offset)) fail("an entry is not its line");
    }
    for (const mv::InboxBout& bout : read.bouts) {
        if (mv::bout_line(bout) != line_at(bytes, bout.offset)) fail("a bout is not its line");
    }
    return 0;
}
