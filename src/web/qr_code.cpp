/*
 * Encodes a text as a QR symbol with libqrencode and draws it as SVG text. qr_matrix copies the
 * library's result into a plain matrix, and qr_svg walks that matrix row by row to build a single
 * path.
 */
#include "web/qr_code.h"

#include <qrencode.h>

#include <memory>

#include "companion/text_forms.h"

namespace mv {

namespace {

constexpr int QUIET_ZONE = 4;

// The symbol is allocated by the C library and has to go back through QRcode_free; the deleter
// does so on every way out of qr_matrix.
struct QrFree {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

}  // namespace

int qr_matrix(const std::string& text, QrMatrix& matrix) {
    matrix = QrMatrix();
    // Version 0 lets the library choose the smallest symbol that holds the text. The text is
    // passed as a C string, so it ends at its first zero byte.
    const std::unique_ptr<QRcode, QrFree> code(QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M));
    if (!code || code->width <= 0) return -1;
    matrix.width = code->width;
    const std::size_t count = static_cast<std::size_t>(code->width) * static_cast<std::size_t>(code->width);
    matrix.dark.resize(count);
    // The lowest bit of each byte is the module's colour; the others tell the encoder's use of it.
    for (std::size_t i = 0; i < count; ++i) matrix.dark[i] = (code->data[i] & 1u) != 0;
    return 0;
}

std::string qr_svg(const std::string& text, const std::string& label) {
    QrMatrix matrix;
    if (qr_matrix(text, matrix) != 0) return {};
    // The quiet zone counts on both sides: a symbol 21 modules wide gives 21 + 2 * 4 = 29.
    const std::string size = std::to_string(matrix.width + 2 * QUIET_ZONE);
    std::string path;
    for (int y = 0; y < matrix.width; ++y) {
        // The loop header has no step, because the body moves x by one light module or by a whole
        // dark run.
        for (int x = 0; x < matrix.width;) {
            if (!matrix.at(x, y)) {
                ++x;
                continue;
            }
            int run = 1;
            while (x + run < matrix.width && matrix.at(x + run, y)) ++run;
            // A run of 3 dark modules at x 0, y 0 becomes "M4 4h3v1h-3z": start inside the quiet
            // zone, 3 right, 1 down, 3 back, close.
            path += "M" + std::to_string(x + QUIET_ZONE) + " " + std::to_string(y + QUIET_ZONE) + "h" +
                    std::to_string(run) + "v1h-" + std::to_string(run) + "z";
            x += run;
        }
    }
    return "<svg class=\"qr\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + size + " " + size +
           "\" role=\"img\" aria-label=\"" + html_escaped(label) +
           "\" shape-rendering=\"crispEdges\"><rect width=\"" + size + "\" height=\"" + size +
           "\" fill=\"#fff\"/><path fill=\"#000\" d=\"" + path + "\"/></svg>";
}

}  // namespace mv
