// Linear barcodes for PDF pages, encoded with zint. Internal to platform/pdf.
#pragma once

#include <string>
#include <vector>

namespace pdf::detail {

struct Bar {
    double x, y, width, height;  // fractions of the symbol's width and height
};

struct BarcodeShape {
    int modules = 0;  // width in bar (module) widths; 0 when the text cannot be encoded
    std::vector<Bar> bars;
};

// type: 1 Code 39, 2 EAN-13, 3 Code 128, 4 POSTNET, 5 Interleaved 2 of 5. Text is bytes.
BarcodeShape encodeBarcode(int type, const std::string& text);

}  // namespace pdf::detail
