#include "web/gzip.h"

#include <zlib.h>

namespace mv {

int gzip_compress(const std::string& text, std::string& out) {
    z_stream stream{};
    // 15 window bits and 16 for the gzip wrapper; level 9: done once per state, sent many times.
    if (deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return -1;
    out.resize(deflateBound(&stream, static_cast<uLong>(text.size())) + 32);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    const std::size_t written = stream.total_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        out.clear();
        return -1;
    }
    out.resize(written);
    return 0;
}

}  // namespace mv
