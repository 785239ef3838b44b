// The QR code of the live display's address, for the notice board: the phones in the hall open
// the results by pointing their camera at it. libqrencode computes the symbol; it is drawn here
// as an inline SVG, so that the page stays one self-contained file.
#pragma once

#include <string>
#include <vector>

namespace mv {

// The modules of a QR symbol, row by row, true for a dark one; width x width of them.
struct QrMatrix {
    int width = 0;
    std::vector<bool> dark;
    bool at(int x, int y) const { return dark[static_cast<std::size_t>(y * width + x)]; }
};

// The symbol for text (error correction level M, byte mode). 0, or -1 when the text cannot be
// encoded (too long, or no memory); the matrix is then empty.
int qr_matrix(const std::string& text, QrMatrix& matrix);

// The symbol as an SVG element with the quiet zone of four modules around it, every dark run of
// a row one rectangle of a single path; the label (escaped) is its accessible name. Empty when the
// text cannot be encoded.
std::string qr_svg(const std::string& text, const std::string& label);

}  // namespace mv
