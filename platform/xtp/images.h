// The program's pictures that resources name only by number: button bitmaps, the ribbon's
// icon strips, the application button and the recent-files tree. They are drawn here in
// code (a small set of pictograms) and mapped to numbers in one table; docs/images.md
// lists them. Folders register what they need through these helpers, so the same number
// always shows the same picture.
#pragma once

#include "platform/win/win_types.h"

#include <QColor>
#include <QImage>

#include <vector>

namespace xtp {

enum class Glyph {
    None, Cross, Tick, Pencil, Plus, Magnifier, Eye, Printer, Disk, Trash, Document,
    NewDocument, Folder, FolderOpen, Person, People, Building, House, Calculator, Bank,
    Cheque, Envelope, Message, Calendar, Book, Ledger, Lock, Gear, Database, Globe, Upload,
    Download, Scanner, Pdf, Dollar, Clock, Chart, Refresh, Info, Help, Note, List, Water,
    Percent, Shield, Stamp, Exit, Word,
};

// The pictogram on a transparent square of side `size` pixels.
QImage drawGlyph(Glyph glyph, int size);
// The picture the table gives a command or bitmap number (None when it has none).
Glyph glyphFor(UINT id);
// A strip of pictures side by side, one per id, each size x size (an image list's bitmap).
QImage iconStrip(const std::vector<UINT>& ids, int size);
// Registers an icon strip under a bitmap number.
void registerIconStrip(UINT bitmapId, std::vector<UINT> ids, int size);
// Registers the button bitmaps (3, 4, 10, 13, 15, 16, 17, 18, 20, 21, 24, 28, 29, 31, 32, 34, 36, 37, 16 x 16),
// the application button's bitmap 8, the quick-access strip 249, the trees' bitmaps 9 and 25 and
// the scanner button's 33.
// Registering again changes nothing.
void registerStandardBitmaps();

}  // namespace xtp
