// Compression of the pages for the phones: each state's pages are compressed once, when the
// state is made, and every reply to a client that accepts gzip sends the compressed text.
#pragma once

#include <string>

namespace mv {

// text as a gzip stream into out: 0, or -1 (no memory).
int gzip_compress(const std::string& text, std::string& out);

}  // namespace mv
