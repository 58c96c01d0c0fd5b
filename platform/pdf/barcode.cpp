// zint encoding into resolution-free bar rectangles.
#include "platform/pdf/barcode.h"

#include <zint.h>

#include <memory>

namespace pdf::detail {

// Turns text into a barcode made of rectangles scaled to fractions of the symbol, so it can be
// drawn at any size. The type picks a zint symbology, zint encodes the bytes and builds its vector
// form, and each rectangle is divided by that form's width and height. Every failure returns early
// with no bars and `modules` at 0.
BarcodeShape encodeBarcode(int type, const std::string& text) {
    BarcodeShape shape;
    int symbology = 0;
    std::string data = text;
    switch (type) {
    case 1:
        symbology = BARCODE_CODE39;
        // Code 39's start and stop characters are added by the encoder.
        if (!data.empty() && data.front() == '*') data.erase(0, 1);
        // The check for empty is repeated because a lone "*" has already been erased as the start
        // character.
        if (!data.empty() && data.back() == '*') data.pop_back();
        break;
    case 2: symbology = BARCODE_EANX; break;
    case 3: symbology = BARCODE_CODE128; break;
    case 4: symbology = BARCODE_POSTNET; break;
    case 5: symbology = BARCODE_C25INTER; break;
    default: return shape;
    }
    if (data.empty()) return shape;
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> sym(ZBarcode_Create(), ZBarcode_Delete);
    if (!sym) return shape;
    sym->symbology = symbology;
    sym->show_hrt = 0;
    sym->input_mode = DATA_MODE;  // bytes as given, no character-set guessing
    // Results below ZINT_ERROR are warnings, and the symbol is still used.
    if (ZBarcode_Encode(sym.get(), reinterpret_cast<const unsigned char*>(data.data()),
                        static_cast<int>(data.size())) >= ZINT_ERROR)
        return shape;
    if (ZBarcode_Buffer_Vector(sym.get(), 0) >= ZINT_ERROR || !sym->vector) return shape;
    const double w = sym->vector->width, h = sym->vector->height;
    if (w <= 0 || h <= 0) return shape;
    for (auto* r = sym->vector->rectangles; r; r = r->next)
        shape.bars.push_back({r->x / w, r->y / h, r->width / w, r->height / h});
    shape.modules = sym->width;
    return shape;
}

}  // namespace pdf::detail
