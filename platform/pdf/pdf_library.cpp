// PdfLibrary: every drawing call is written at once as PDF content of its page (page
// coordinates are points from the top left; the content's are from the bottom left), text as
// glyph numbers of the face's own font with widths from its metrics. A page's content is
// compressed on the worker pool as soon as the drawing leaves the page; going back to a page
// (page numbers "n of N") adds a further stream to it. Saving joins the pages in order with
// the fonts subset once and the protection applied in the same pass; a loaded file keeps its
// pages and gets the drawn pages laid over them through qpdf, which is how forms are filled in.
#include "platform/pdf/pdf_library.h"

#include "platform/pdf/barcode.h"
#include "platform/pdf/font_face.h"
#include "platform/pdf/pdf_file.h"
#include "platform/pdf/pdf_writer.h"
#include "platform/pdf/qpdf_util.h"
#include "platform/print/print_system.h"
#include "platform/print/text_codec.h"
#include "platform/win/codepage.h"

#include <QColor>
#include <QFile>
#include <QFontDatabase>
#include <QPointF>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QStringList>
#include <QTemporaryDir>

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <unordered_map>
#include <stdexcept>
#include <cstring>

#include <unistd.h>

namespace pdf {

namespace {

using detail::FontFace;

// Builds a PDF out of immediate drawing calls. The drawing methods turn coordinates into page
// space and append operators, through Stream, to the selected page's open content. Leaving a page
// closes that content into a chunk compressed on the worker pool, and DrawTableRows adds a chunk
// whose content a pool job also makes; chunks keep their drawing order whatever order the jobs
// finish in. Saving waits for the pool, merges the glyphs the table jobs used into the document's
// fonts and hands pages, fonts and outlines to the writer. Tables are read by jobs without a lock,
// so their setters wait first.
constexpr double kCellPadX = 3.0;  // inner spacing of table cells, points
constexpr double kCellPadY = 2.0;
constexpr int kDeflateLevel = 1;  // the fastest: page content is repetitive, so it still shrinks well

// Windows-1252 to UTF-16 through one table: report cells are converted by the hundred thousand.
QString fromCp1252(const char* text) {
    // Built once, at the first call. Byte 0 is set by hand, since a string holding only it is
    // empty; another byte that converts to nothing shows as a question mark.
    static const std::vector<char16_t> table = [] {
        std::vector<char16_t> t(256);
        for (int b = 0; b < 256; ++b) {
            const char one[2] = {static_cast<char>(b), 0};
            const QString s = QString::fromStdString(win::cp1252ToUtf8(one));
            t[b] = b == 0 ? 0 : (s.isEmpty() ? u'?' : s.at(0).unicode());
        }
        return t;
    }();
    if (!text) return QString();
    const size_t n = std::strlen(text);
    // Each byte becomes exactly one UTF-16 unit, so the length is known beforehand and the loop
    // fills every position. The euro sign, byte 0x80, is one unit here though it takes three bytes
    // in UTF-8.
    QString out(static_cast<qsizetype>(n), Qt::Uninitialized);
    QChar* d = out.data();
    for (size_t i = 0; i < n; ++i) d[i] = QChar(table[static_cast<unsigned char>(text[i])]);
    return out;
}

// What the caller asked for; face() finds the font behind it. The size is in points and plays no
// part in choosing the face.
struct FontSpec {
    QString family = QStringLiteral("Liberation Sans");
    bool bold = false;
    bool italic = false;
    double size = 12;
};

// Gives a usable face or throws, so callers need no null check. Faces are never destroyed, which
// is why page jobs may keep the reference.
const FontFace& face(const FontSpec& f) {
    // A report asks for the same one or two faces millions of times: the last few found are
    // kept without the shared table's lock.
    struct Recent {
        QString family;
        bool bold, italic;
        const FontFace* face;
    };
    thread_local std::vector<Recent> recent;
    for (const Recent& r : recent)
        if (r.bold == f.bold && r.italic == f.italic && r.family == f.family) return *r.face;
    const FontFace* found = FontFace::get(f.family, f.bold, f.italic);
    if (found) {
        // Four entries per thread; the oldest makes room. The fallback below is not entered, so a
        // family without outlines goes through FontFace::get each time, where its failure is
        // remembered.
        if (recent.size() >= 4) recent.erase(recent.begin());
        recent.push_back({f.family, f.bold, f.italic, found});
        return *found;
    }
    // A family without TrueType outlines is drawn in the default one.
    const FontFace* fallback = FontFace::get(QStringLiteral("Liberation Sans"), f.bold, f.italic);
    if (!fallback) throw std::runtime_error("no TrueType font for PDF text");
    return *fallback;
}

struct Metrics {
    double ascent, descent;
    double height() const { return ascent + descent; }
};

Metrics metrics(const FontSpec& f) {
    const FontFace& ff = face(f);
    // Font units to points. With 2,048 units per em, an ascent of 1,854 and a descent of 434, size
    // 10 gives 9.05 and 2.12, a line height of 11.17.
    const double k = f.size / ff.unitsPerEm();
    return {ff.ascent() * k, ff.descent() * k};
}

double textWidth(const FontFace& ff, double size, const QString& s) {
    // Advances are added as whole units and scaled once, so no rounding builds up. Each UTF-16
    // unit is measured by itself and without kerning, just as Stream::text writes it; both must
    // change together or alignment drifts.
    long units = 0;
    for (QChar c : s) units += ff.advance(ff.glyph(c.unicode()));
    return units * size / ff.unitsPerEm();
}

double textWidth(const FontSpec& f, const QString& s) {
    if (s.isEmpty()) return 0;
    return textWidth(face(f), f.size, s);
}

QColor rgb(double r, double g, double b) {
    // Out-of-range components are pulled in: 1.5 counts as 1 and -0.2 as 0.
    auto c = [](double v) { return std::clamp(v, 0.0, 1.0); };
    return QColor::fromRgbF(c(r), c(g), c(b));
}

// The drawing state a content stream is in, so that each state operator is written only
// when it changes.
struct StreamState {
    QRgba64 stroke{}, fill{};
    bool strokeSet = false, fillSet = false;
    // No real width, font index or size is -1, so a fresh state makes the first use of each write
    // its operator.
    double width = -1;
    int font = -1;
    double size = -1;
};

struct Page {
    double w = 595.28, h = 841.89;
    // The page box is in whole points, as the program's PDFs always had it; content is
    // placed from its top.
    double mediaWidth() const { return std::round(w); }
    // For A4 this is 842. Stream turns y over against this rounded height, so page y 0 falls
    // exactly on the top edge of the page box.
    double mediaHeight() const { return std::round(h); }
    std::string content;  // the stream being written
    // In drawing order. A chunk is entered when its job is handed out, so its bytes may not be
    // there until the pool has been waited for.
    std::vector<std::shared_ptr<detail::ContentChunk>> chunks;
    // Describes `content` alone and is reset with it in closeContent.
    StreamState state;
    // On a loaded file only pages with this set get an overlay at saving.
    bool drawn = false;
};

struct Edge {
    QColor color = Qt::black;
    double width = 1;
    bool operator==(const Edge& o) const { return color == o.color && width == o.width; }
};

// How a cell looks. Cells share their looks: a report's 10^6 cells have a handful.
struct CellStyle {
    int align = kAlignLeft;
    double textSize = 10;
    QColor textColor = Qt::black;
    std::optional<QColor> background;
    Edge edges[4];  // left, top, right, bottom

    // The same bytes for the same look.
    std::string key() const {
        std::string k;
        // Fields go in one at a time as raw bytes. Taking the whole struct would bring in padding,
        // and two equal looks could get different keys.
        auto put = [&k](const auto& v) { k.append(reinterpret_cast<const char*>(&v), sizeof v); };
        auto colour = [&](const QColor& c) {
            put(static_cast<int>(c.spec()));
            put(c.rgba64());
        };
        put(align);
        put(textSize);
        colour(textColor);
        // The flag tells a cell without a background from one whose background happens to have the
        // same bytes as what follows.
        put(background.has_value());
        if (background) colour(*background);
        for (const Edge& e : edges) {
            colour(e.color);
            put(e.width);
        }
        return k;
    }
};

// A new cell has style 0, the look CreateTable interns first, so filling a table with default
// cells needs no further setup.
struct Cell {
    QString html;
    uint32_t style = 0;  // index into the table's styles
};

// A change of look a setter makes (which setter, its values) from one look: the same change
// from the same look always gives the same look, so each is worked out once per table.
struct StyleChange {
    uint32_t from = 0;
    // Each setter has a number of its own. If two shared one, equal values would make the second
    // setter reuse the first one's result.
    int op = 0;
    double values[4] = {0, 0, 0, 0};
    bool operator==(const StyleChange& o) const {
        // Compared bit by bit, so even a NaN equals itself and is found again in the map. Equal
        // bits also hash alike, as the map requires.
        return from == o.from && op == o.op && std::memcmp(values, o.values, sizeof values) == 0;
    }
};
struct StyleChangeHash {
    size_t operator()(const StyleChange& c) const {
        size_t h = std::hash<uint32_t>()(c.from) * 31 + std::hash<int>()(c.op);
        for (double v : c.values) h = h * 1000003u ^ std::hash<double>()(v);
        return h;
    }
};

struct Table {
    int rows = 0, cols = 0;
    std::vector<double> widths;
    // Row after row, left to right.
    std::vector<Cell> cells;
    // Only added to while the table is in use, so a style index held by a cell or a stored change
    // stays valid.
    std::vector<CellStyle> styles;
    std::unordered_map<std::string, uint32_t> styleIds;
    std::unordered_map<StyleChange, uint32_t, StyleChangeHash> changes;
    Edge border[4];
    int lastDrawn = 0;
    // Page jobs still reading the table.
    std::atomic<int> pending{0};
    // The last few changes worked out, for setters called a cell at a time.
    struct RecentChange {
        StyleChange change;
        uint32_t to;
    };
    RecentChange recent[4];
    int recentCount = 0, recentNext = 0;
    // Rows and columns count from 1: with 5 columns, row 3, column 2 is cell 11. Nothing is
    // checked here, so callers clamp their ranges first.
    Cell& at(int r, int c) { return cells[(r - 1) * cols + (c - 1)]; }
    const CellStyle& look(int r, int c) const { return styles[cells[(r - 1) * cols + (c - 1)].style]; }
    uint32_t intern(const CellStyle& style) {
        // The id offered is the index the push_back below is about to fill. A look already known
        // keeps its old id and nothing is added.
        auto [it, added] = styleIds.try_emplace(style.key(), static_cast<uint32_t>(styles.size()));
        if (added) styles.push_back(style);
        return it->second;
    }
};

struct Outline {
    // 0 for a top-level entry, otherwise the 1-based number of an entry made earlier.
    int parent = 0;
    QString title;
    int page = 1;
    double position = 0;
    QColor color = Qt::black;
};

struct CustomPrinter {
    std::string device;
    int bin = 0;
    // 1 and 2 are taken as they are; with another value PrintDocument decides by the shape of the
    // first page printed.
    int orientation = 0;
    int copies = 1;
};

struct PrintOpts {
    bool fit = true;
    bool rotate = true;
    std::string title;
};

// A run of cell text in one weight.
struct Run {
    QString text;
    bool bold = false;
};
using RichLine = std::vector<Run>;

// "<b>", "</b>" and "<br>" (any case, "<br/>" too); "\n" also breaks. Everything else is text.
std::vector<RichLine> parseMarkup(const QString& html) {
    // Starts with one line, so lines.back() is valid from the beginning and empty text still gives
    // a line. "a<b>b</b>\nc" gives a plain "a" and a bold "b" on the first line and "c" on the
    // second.
    std::vector<RichLine> lines(1);
    bool bold = false;
    QString cur;
    auto flush = [&] {
        if (!cur.isEmpty()) lines.back().push_back({cur, bold});
        cur.clear();
    };
    for (int i = 0; i < html.size();) {
        // Moves past the tag only when it matches. A "<" that starts none of the known tags falls
        // through and is kept as text.
        auto tag = [&](const char* t) {
            QString s = QString::fromLatin1(t);
            if (html.mid(i, s.size()).compare(s, Qt::CaseInsensitive) != 0) return false;
            i += s.size();
            return true;
        };
        if (html[i] == '<') {
            if (tag("<b>")) { flush(); bold = true; continue; }
            // Bold is a switch, not a nesting depth: one closing tag ends it however many were
            // opened. It carries on across line breaks.
            if (tag("</b>")) { flush(); bold = false; continue; }
            if (tag("<br>") || tag("<br/>") || tag("<br />")) { flush(); lines.emplace_back(); continue; }
        }
        if (html[i] == '\n') { flush(); lines.emplace_back(); ++i; continue; }
        // Carriage returns are dropped, so "\r\n" breaks the line once.
        if (html[i] != '\r') cur += html[i];
        ++i;
    }
    flush();
    return lines;
}

FontSpec withBold(FontSpec f, bool bold) {
    // Only adds weight: in a font that is bold already, plain runs stay bold.
    f.bold = f.bold || bold;
    return f;
}

// Greedy word wrap of one line of runs to `width`; a word wider than the line is cut
// between characters.
std::vector<RichLine> wrap(const RichLine& line, const FontSpec& base, double width) {
    struct Token { QString text; bool bold; bool space; };
    std::vector<Token> tokens;
    // Tokens end where a run ends, so a word that changes weight in the middle is two tokens and
    // may be broken there.
    for (const Run& r : line) {
        QString word;
        for (QChar ch : r.text) {
            if (ch == ' ') {
                if (!word.isEmpty()) tokens.push_back({word, r.bold, false});
                word.clear();
                tokens.push_back({QStringLiteral(" "), r.bold, true});
            } else {
                word += ch;
            }
        }
        if (!word.isEmpty()) tokens.push_back({word, r.bold, false});
    }
    // There is at least one line in the result, even for a line without runs.
    std::vector<RichLine> out(1);
    double used = 0;
    auto append = [&](const QString& s, bool bold) {
        RichLine& l = out.back();
        if (!l.empty() && l.back().bold == bold) l.back().text += s;
        else l.push_back({s, bold});
    };
    for (const Token& t : tokens) {
        FontSpec f = withBold(base, t.bold);
        double w = textWidth(f, t.text);
        if (t.space) {
            // Blanks at the start of a line are dropped. Elsewhere they are added even beyond the
            // width, since they are trimmed if the line breaks after them.
            if (used > 0) { append(t.text, t.bold); used += w; }
            continue;
        }
        // With a width of 50, a word of 30, a blank of 3 and a word of 30 come to 63, so the
        // second word moves down. `used > 0` avoids leaving an empty line above, and the 0.01
        // absorbs rounding in the sums.
        if (used > 0 && used + w > width + 0.01) {
            // Trailing blanks do not count against the line.
            RichLine& l = out.back();
            while (!l.empty() && l.back().text.endsWith(' ')) {
                l.back().text.chop(1);
                if (l.back().text.isEmpty()) l.pop_back();
            }
            out.emplace_back();
            used = 0;
        }
        // When there is no width to fit, a word is kept whole instead of being cut into single
        // characters.
        if (w <= width + 0.01 || width <= 0) {
            append(t.text, t.bold);
            used += w;
            continue;
        }
        QString piece;
        for (QChar ch : t.text) {
            // A piece takes at least one character before it may be cut, so the loop advances even
            // when one character is wider than the line.
            if (!piece.isEmpty() && used + textWidth(f, piece + ch) > width + 0.01) {
                append(piece, t.bold);
                out.emplace_back();
                used = 0;
                piece.clear();
            }
            piece += ch;
        }
        // The rest of a cut word stays on the open line, and what follows may join it.
        append(piece, t.bold);
        used += textWidth(f, piece);
    }
    return out;
}

// The lines of a cell. Most cells are one plain line that fits: they skip the markup and
// the wrapping, which would give the same single run.
// Text the markup and the wrap would give back as one run (no tag, break or leading blank).
bool plainLine(const QString& html) {
    // wrap() would drop a leading blank, so such a text must take the long way to come out the
    // same. Empty text counts as plain.
    if (!html.isEmpty() && html.at(0) == ' ') return false;
    for (QChar c : html)
        if (c == '<' || c == '\n' || c == '\r') return false;
    return true;
}

void layCell(const QString& html, const FontSpec& f, double width, std::vector<RichLine>& out) {
    out.clear();
    if (plainLine(html) && (width <= 0 || textWidth(f, html) <= width + 0.01)) {
        out.emplace_back();
        // Empty text gives a line without runs: nothing is drawn, but the line still takes its
        // height.
        if (!html.isEmpty()) out.back().push_back({html, false});
        return;
    }
    // Breaks written in the text come first, then each of those lines is wrapped by itself, so a
    // break is never undone by the wrapping.
    for (const RichLine& hard : parseMarkup(html))
        for (RichLine& l : wrap(hard, f, width)) out.push_back(std::move(l));
}

double lineWidth(const RichLine& l, const FontSpec& base) {
    double w = 0;
    for (const Run& r : l) w += textWidth(withBold(base, r.bold), r.text);
    return w;
}

const std::map<QString, QSizeF>& pageSizes() {
    // Portrait sizes in points: A4's 210 mm are 210 / 25.4 * 72 = 595.28. The keys are upper case
    // because SetPageSize folds the name that way before looking it up.
    static const std::map<QString, QSizeF> sizes = {
        {"A3", {841.89, 1190.55}}, {"A4", {595.28, 841.89}}, {"A5", {419.53, 595.28}},
        {"LETTER", {612, 792}},    {"LEGAL", {612, 1008}}};
    return sizes;
}

// Numbers of the content: at most `decimals` places, no trailing zeros.
void putNumber(std::string& out, double v, int decimals) {
    char buf[40];
    // to_chars ignores the locale, whereas printf could write a decimal comma, which PDF does not
    // accept.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    char* end = r.ptr;
    char* dot = std::find(buf, end, '.');
    if (dot != end) {
        while (end[-1] == '0') --end;
        if (end[-1] == '.') --end;
    }
    // A tiny negative number is cut down to "-0" and written as 0: -0.001 at two places goes from
    // "-0.00" to "-0". In the same way 12.50 becomes "12.5" and 3.00 becomes "3".
    if (end - buf == 2 && buf[0] == '-' && buf[1] == '0') {
        out += '0';
    } else {
        out.append(buf, end);
    }
    // The blank separates this number from whatever comes next, so callers add none.
    out += ' ';
}

void putColour(std::string& out, const QColor& c) {
    putNumber(out, c.redF(), 3);
    putNumber(out, c.greenF(), 3);
    putNumber(out, c.blueF(), 3);
}

// Writes drawing operators into one content stream, each state operator only when it
// changes, and marks the glyphs drawn in the fonts given (the document's own, or a page job's
// copy that is merged at save). Coordinates are page points from the top left.
struct Stream {
    // These are references: the content, its state and the fonts must outlive the Stream. Content
    // and state belong together; pairing one with another's state would leave out operators the
    // stream needs.
    std::string& out;
    StreamState& state;
    double pageHeight;
    std::vector<detail::FontPart>& fonts;

    void strokeColour(const QColor& c) {
        const QRgba64 v = c.rgba64();
        if (state.strokeSet && state.stroke == v) return;
        putColour(out, c);
        out += "RG\n";
        state.stroke = v;
        state.strokeSet = true;
    }
    void fillColour(const QColor& c) {
        const QRgba64 v = c.rgba64();
        if (state.fillSet && state.fill == v) return;
        putColour(out, c);
        out += "rg\n";
        state.fill = v;
        state.fillSet = true;
    }
    void penWidth(double w) {
        if (state.width == w) return;
        putNumber(out, w, 3);
        out += "w\n";
        state.width = w;
    }

    // Width 0 is the thinnest line the device can draw.
    void line(QPointF a, QPointF b, const QColor& colour, double width) {
        strokeColour(colour);
        penWidth(width);
        putNumber(out, a.x(), 2);
        // PDF measures y upwards from the bottom: 100 points from the top of an 842 point page is
        // written as 742.
        putNumber(out, pageHeight - a.y(), 2);
        out += "m ";
        putNumber(out, b.x(), 2);
        putNumber(out, pageHeight - b.y(), 2);
        out += "l S\n";
    }

    void rect(const QRectF& r, const std::optional<QColor>& fill, bool stroke, const QColor& colour, double width) {
        // The "re" operator takes the lower left corner, hence the height is subtracted as well: a
        // box at y 100, 50 high, on an 842 point page starts at 692. Painting uses up the path, so
        // filling and stroking each write it again.
        auto path = [&] {
            putNumber(out, r.x(), 2);
            putNumber(out, pageHeight - r.y() - r.height(), 2);
            putNumber(out, r.width(), 2);
            putNumber(out, r.height(), 2);
            out += "re ";
        };
        if (fill) {
            fillColour(*fill);
            path();
            out += "f\n";
        }
        if (stroke) {
            strokeColour(colour);
            penWidth(width);
            path();
            out += "S\n";
        }
    }

    // Text with its baseline at `at`, in font `index` (resource /F<index + 1>).
    void text(int index, const FontFace& ff, double size, QPointF at, const QColor& colour, const QString& s) {
        if (s.isEmpty()) return;
        detail::FontPart& part = fonts[index];
        fillColour(colour);
        out += "BT ";
        // The font and size last beyond the end of a text object, so they are repeated only when
        // they change. The position does not last and is written each time.
        if (state.font != index || state.size != size) {
            out += "/F";
            out += std::to_string(index + 1);
            out += ' ';
            putNumber(out, size, 3);
            out += "Tf ";
            state.font = index;
            state.size = size;
        }
        putNumber(out, at.x(), 2);
        putNumber(out, pageHeight - at.y(), 2);
        out += "Td <";
        static const char digits[] = "0123456789ABCDEF";
        for (QChar c : s) {
            const uint16_t g = ff.glyph(c.unicode());
            // A table job fills in only the fonts it draws with; for the others `used` is empty
            // and this check skips the marking.
            if (g < part.used.size()) {
                part.used[g] = 1;
                // The first character drawn with a glyph is the one recorded for it. Glyph 0
                // stands for different missing characters and gets none.
                if (g != 0 && !part.unicodes[g]) part.unicodes[g] = c.unicode();
            }
            // Four hex digits for each glyph, high digit first: glyph 419 is 0x01A3 and is written
            // as 01A3.
            out += digits[g >> 12];
            out += digits[(g >> 8) & 15];
            out += digits[(g >> 4) & 15];
            out += digits[g & 15];
        }
        out += "> Tj ET\n";
    }
};

// Never destroyed: a forked child that exits normally must not join threads it does not have.
detail::WorkPool& workPool() {
    static detail::WorkPool* pool = new detail::WorkPool;
    return *pool;
}

}  // namespace

struct PdfLibrary::Impl {
    // A new document has one A4 page from the start, so page index 0 can be drawn on at once.
    std::vector<Page> pages{Page{}};
    QSizeF pageSize{595.28, 841.89};
    int origin = kOriginBottomLeft;
    std::vector<FontSpec> fonts;  // font id = index + 1
    FontSpec font;
    QColor textColor = Qt::black, lineColor = Qt::black, fillColor = Qt::black;
    double lineWidth = 1;
    int align = kAlignLeft;
    // Held by pointer, so a table keeps its address while the map changes; page jobs hold that
    // address.
    std::map<int, std::unique_ptr<Table>> tables;
    // Deleted tables that page jobs still read. They are freed here, on the thread that filled
    // them, once their jobs are done: freed on the pool, their texts' memory went back to
    // another thread's heap under its lock while this one allocated the next page's.
    // One of them no job reads any more is kept for the next table, whose cells then take
    // its memory: a report's tables made one after another reuse the same blocks.
    std::vector<std::unique_ptr<Table>> retired;
    void sweepRetired() {
        bool kept = false;
        // Tables still being read stay, and so does the first idle one; further idle ones are
        // freed. Of three retired tables with the first busy, the second is kept and the third
        // goes.
        std::erase_if(retired, [&kept](const std::unique_ptr<Table>& t) {
            if (t->pending.load() != 0) return false;
            if (kept) return true;
            return !(kept = true);
        });
    }
    // The table comes back with its old contents, so CreateTable must reset every field that
    // matters. With no idle table a new one is made.
    std::unique_ptr<Table> reusedTable() {
        for (auto it = retired.begin(); it != retired.end(); ++it)
            if ((*it)->pending.load() == 0) {
                std::unique_ptr<Table> t = std::move(*it);
                retired.erase(it);
                return t;
            }
        return std::make_unique<Table>();
    }
    int nextTable = 1;
    std::vector<Outline> outlines;
    // The faces the document draws with, in the order of their resource names.
    std::vector<detail::FontPart> docFonts;
    // Grows together with docFonts. Fonts are only added while a document is drawn, since content
    // already written names them by index.
    std::map<const FontFace*, int> docFontIndex;
    std::optional<detail::Protection> protection;
    // A loaded file: its bytes, so every save starts again from the original pages.
    std::optional<std::string> baseBytes;
    std::string basePassword;
    int basePages = 0;
    std::map<std::string, CustomPrinter> printers;
    std::vector<PrintOpts> printOptions;

    // The index counts from 0. NewPage may move the pages in memory, so a reference taken here
    // must not be kept across it.
    Page& page(int index) { return pages[index]; }

    // Page coordinates (origin top left, y down) of a point given under the current origin.
    QPointF toPage(const Page& p, double x, double y) const {
        // With the origin at the bottom left of an A4 page, y 100 becomes 741.89 from the top. X
        // is mirrored in the same way for the two right-hand origins.
        double X = (origin == kOriginTopRight || origin == kOriginBottomRight) ? p.w - x : x;
        double Y = (origin == kOriginBottomLeft || origin == kOriginBottomRight) ? p.h - y : y;
        return {X, Y};
    }
    // A box given by its left and top edges under the current origin.
    QRectF boxToPage(const Page& p, double left, double top, double width, double height) const {
        QPointF tl = toPage(p, left, top);
        // For a right-hand origin the converted point is the box's right edge. On a 595.28 wide
        // page, a left of 50 and a width of 100 give 545.28, then 445.28 as the left edge.
        if (origin == kOriginTopRight || origin == kOriginBottomRight) tl.rx() -= width;
        return QRectF(tl.x(), tl.y(), width, height);
    }

    // A change to a table waits for the page jobs reading it (not for those of other tables).
    Table* table(int id) {
        Table* t = tableForDrawing(id);
        // Jobs read cells, widths and styles without a lock, so a setter running beside one would
        // change them while they are read.
        if (t && t->pending.load()) workPool().Wait();
        return t;
    }
    // Drawing only reads the cells, as the page jobs do, so it need not wait for them.
    Table* tableForDrawing(int id) {
        auto it = tables.find(id);
        return it == tables.end() ? nullptr : it->second.get();
    }

    // Hands the page's open stream to the pool to be compressed.
    void closeContent(Page& p) {
        if (p.content.empty()) return;
        // Shared between the page and the job, so the chunk lives until both are done with it.
        auto chunk = std::make_shared<detail::ContentChunk>();
        workPool().Run([chunk, bytes = std::move(p.content)] { chunk->deflated = detail::deflateBytes(bytes, kDeflateLevel); });
        // A moved-from string has no guaranteed contents, so it is replaced by an empty one.
        p.content = std::string();
        // Entered now and not when the job ends, which fixes the stream's place among the page's
        // chunks.
        p.chunks.push_back(std::move(chunk));
        // A table's chunk may come in between and leave other colours, widths or fonts behind, so
        // the next stream assumes nothing and sets its own.
        p.state = StreamState{};
    }

    // The index of the face among the document's fonts, added at its first use.
    int fontIndex(const FontFace& ff) {
        auto known = docFontIndex.find(&ff);
        if (known != docFontIndex.end()) return known->second;
        const int index = static_cast<int>(docFonts.size());
        docFontIndex.emplace(&ff, index);
        detail::FontPart part;
        part.face = &ff;
        // One slot per glyph, so a glyph number can be used directly as the index.
        part.used.assign(ff.glyphCount(), 0);
        part.unicodes.assign(ff.glyphCount(), 0);
        docFonts.push_back(std::move(part));
        return index;
    }

    Stream stream(Page& p) {
        // Asking for the stream is what marks the page, so operators for the open content should
        // be written through here.
        p.drawn = true;
        return Stream{p.content, p.state, p.mediaHeight(), docFonts};
    }
    void line(Page& p, QPointF a, QPointF b, const QColor& colour, double width) {
        stream(p).line(a, b, colour, width);
    }
    void rect(Page& p, const QRectF& r, const std::optional<QColor>& fill, bool stroke, const QColor& colour,
              double width) {
        stream(p).rect(r, fill, stroke, colour, width);
    }
    // Text with its baseline at `at`.
    void text(Page& p, QPointF at, const FontSpec& f, const QColor& colour, const QString& s) {
        if (s.isEmpty()) return;
        const FontFace& ff = face(f);
        // Must come before the text is written: it adds the font entry that Stream::text looks up
        // by this index.
        const int index = fontIndex(ff);
        stream(p).text(index, ff, f.size, at, colour, s);
    }

    // Page jobs read the tables: a change to one waits until they are done.
    std::atomic<int> pendingJobs{0};
    void settle() {
        if (pendingJobs.load()) workPool().Wait();
    }
    // Jobs lower counters and read tables that belong to this object, so they must finish before
    // it goes.
    ~Impl() { settle(); }

    std::vector<detail::OutlinePart> outlineItems() const {
        std::vector<detail::OutlinePart> items;
        for (const Outline& o : outlines) {
            detail::OutlinePart it;
            it.parent = o.parent;
            it.titleUtf8 = o.title.toStdString();
            // Pages count from 1 towards callers and from 0 in the writer.
            it.pageIndex = o.page - 1;
            it.top = o.position;
            it.red = o.color.redF();
            it.green = o.color.greenF();
            it.blue = o.color.blueF();
            items.push_back(std::move(it));
        }
        return items;
    }

    // The document with its pages joined in order; empty on failure.
    std::string write(bool withProtection) {
        // The chunks stay with the pages, so a document can be saved, drawn on further and saved
        // again.
        for (Page& p : pages) closeContent(p);
        // Up to here the jobs may still be filling their glyph lists and compressed bytes; the
        // merge below reads the former and the writer the latter.
        workPool().Wait();
        for (const Page& p : pages)
            for (const auto& chunk : p.chunks)
                for (const detail::GlyphUse& use : chunk->glyphs) {
                    detail::FontPart& part = docFonts[use.font];
                    part.used[use.glyph] = 1;
                    // As in Stream::text, the first character recorded for a glyph is kept, and
                    // what the page drew directly comes before the jobs' findings.
                    if (use.unicode && !part.unicodes[use.glyph]) part.unicodes[use.glyph] = use.unicode;
                }
        detail::DocumentParts parts;
        parts.creator = "Norva Plus";
        for (const Page& p : pages) {
            detail::PagePart part;
            part.width = p.mediaWidth();
            part.height = p.mediaHeight();
            part.contents = p.chunks;
            parts.pages.push_back(std::move(part));
        }
        parts.fonts = docFonts;
        parts.outlines = outlineItems();
        if (withProtection) parts.protection = protection;
        return detail::WriteDocument(parts, workPool());
    }
};

// ------------------------------------------------------------------------- document

PdfLibrary::PdfLibrary() : m_impl(std::make_unique<Impl>()) { print::ensureGuiApplication(); }
PdfLibrary::~PdfLibrary() = default;

int PdfLibrary::LoadFromFile(const char* path, const char* password) {
    std::string native = path ? win::cp1252ToUtf8(path) : std::string();
    std::string pw = password ? win::cp1252ToUtf8(password) : std::string();
    std::shared_ptr<QPDF> pdf;
    detail::Load r = detail::loadFile(native, pw, pdf);
    if (r != detail::Load::Ok) {
        m_lastError = (r == detail::Load::NeedsPassword || r == detail::Load::BadPassword) ? kErrPassword : kErrFile;
        return 0;
    }
    QFile f(QString::fromStdString(native));
    if (!f.open(QIODevice::ReadOnly)) {
        m_lastError = kErrFile;
        return 0;
    }
    QByteArray all = f.readAll();
    Impl& d = *m_impl;
    // The new pages are collected aside. A refused password, an unreadable file or a file without
    // pages returns before the current document is touched.
    std::vector<Page> loaded;
    for (auto& pg : QPDFPageDocumentHelper(*pdf).getAllPages()) {
        auto box = pg.getMediaBox().getArrayAsRectangle();
        Page p;
        p.w = box.urx - box.llx;
        p.h = box.ury - box.lly;
        // Pages turned by /Rotate are drawn on as they are shown.
        QPDFObjectHandle rot = pg.getAttribute("/Rotate", false);
        // 90 and 270 leave a remainder and swap the sides; 0 and 180 do not. A 595 by 842 page
        // turned by 90 is drawn on as 842 by 595.
        if (rot.isInteger() && (rot.getIntValue() % 180) != 0) std::swap(p.w, p.h);
        loaded.push_back(std::move(p));
    }
    if (loaded.empty()) {
        m_lastError = kErrFile;
        return 0;
    }
    d.settle();
    // settle() waits only when table jobs are counted; compression jobs are not, so the pool is
    // waited for once more before the pages are replaced.
    workPool().Wait();
    d.pages = std::move(loaded);
    // Font indexes start again at 0. That is possible because the content that used the old ones
    // has just gone with the old pages.
    d.docFonts.clear();
    d.docFontIndex.clear();
    d.baseBytes = std::string(all.constData(), all.size());
    d.basePassword = pw;
    d.basePages = static_cast<int>(d.pages.size());
    d.outlines.clear();
    d.tables.clear();
    d.retired.clear();
    m_page = 0;
    m_lastError = kErrNone;
    return 1;
}

int PdfLibrary::SaveToFile(const char* path) {
    if (!path || !*path) {
        m_lastError = kErrArgument;
        return 0;
    }
    Impl& d = *m_impl;
    const std::string target = win::cp1252ToUtf8(path);
    // Without a loaded file the writer makes the whole document, protection included. With one,
    // the drawn pages are made as a plain PDF in memory and laid over a fresh copy of the
    // original.
    if (!d.baseBytes) {
        std::string bytes;
        try {
            bytes = d.write(true);
        } catch (std::exception&) {
            bytes.clear();
        }
        bool ok = !bytes.empty();
        if (ok) {
            // Written beside the target and renamed over it: a failed write loses nothing.
            const std::string part = target + ".part" + std::to_string(::getpid());
            FILE* f = std::fopen(part.c_str(), "wb");
            ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
            // Writes are buffered, so a full disk may show only on closing; the rename must not
            // happen then.
            if (f && std::fclose(f) != 0) ok = false;
            if (ok && std::rename(part.c_str(), target.c_str()) != 0) ok = false;
            if (!ok) std::remove(part.c_str());
        }
        m_lastError = ok ? kErrNone : kErrFile;
        return ok ? 1 : 0;
    }

    std::string painted;
    try {
        // Written without protection because it is read straight back below with an empty
        // password. The protection goes onto the combined file instead.
        painted = d.write(false);
    } catch (std::exception&) {
        painted.clear();
    }
    std::shared_ptr<QPDF> gen, out;
    if (painted.empty() || detail::loadMemory(painted, "", gen) != detail::Load::Ok ||
        detail::loadMemory(*d.baseBytes, d.basePassword, out) != detail::Load::Ok) {
        m_lastError = kErrFile;
        return 0;
    }
    try {
        auto genPages = QPDFPageDocumentHelper(*gen).getAllPages();
        QPDFPageDocumentHelper outDoc(*out);
        auto basePages = outDoc.getAllPages();
        for (size_t i = 0; i < d.pages.size() && i < genPages.size(); ++i) {
            if (i < basePages.size()) {
                // Pages that were not drawn on keep their original content untouched. Pages past
                // the end of the loaded file were added by NewPage and go in whole.
                if (d.pages[i].drawn) detail::overlayPage(*out, basePages[i], genPages[i]);
            } else {
                outDoc.addPage(genPages[i], false);
            }
        }
        detail::appendOutlines(*out, d.outlineItems());
        // Asks the viewer to open with the outline showing, but only if entries were added here.
        if (!d.outlines.empty())
            out->getRoot().replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
    } catch (std::exception&) {
        m_lastError = kErrFile;
        return 0;
    }
    const std::optional<detail::Protection> protection = d.protection;
    bool ok = detail::writeAtomically(*out, target, [&](QPDFWriter& w) {
        // Without a protection of its own, the file keeps the one it was loaded with, as the
        // writer preserves encryption by default.
        if (!protection) return;
        const int p = protection->permissions;
        qpdf_r3_print_e print = !(p & kPermitPrint)            ? qpdf_r3p_none
                                : (p & kPermitHighQualityPrint) ? qpdf_r3p_full
                                                                : qpdf_r3p_low;
        w.setR6EncryptionParameters(protection->userUtf8.c_str(), protection->ownerUtf8.c_str(),
                                    p & kPermitAccessibility, p & kPermitCopy, p & kPermitAssemble,
                                    p & kPermitAnnotate, p & kPermitFillForms, p & kPermitModify, print, true);
    });
    m_lastError = ok ? kErrNone : kErrFile;
    return ok ? 1 : 0;
}

// Nothing is encrypted here: the settings are stored for the next save. The owner password comes
// first, and the third argument is ignored.
int PdfLibrary::Encrypt(const char* ownerPassword, const char* userPassword, int, int permissions) {
    detail::Protection p;
    p.userUtf8 = win::cp1252ToUtf8(userPassword ? userPassword : "");
    p.ownerUtf8 = win::cp1252ToUtf8(ownerPassword ? ownerPassword : "");
    // An empty owner password would give full rights to everyone, so the user password takes its
    // place.
    if (p.ownerUtf8.empty()) p.ownerUtf8 = p.userUtf8;
    p.permissions = permissions;
    m_impl->protection = std::move(p);
    return 1;
}

int PdfLibrary::NewPage() {
    Impl& d = *m_impl;
    // Done before the push_back below, which may move the pages in memory. The new page goes to
    // the end, whichever page was selected.
    d.closeContent(d.page(m_page));
    Page p;
    p.w = d.pageSize.width();
    p.h = d.pageSize.height();
    d.pages.push_back(p);
    m_page = static_cast<int>(d.pages.size()) - 1;
    return 1;
}

int PdfLibrary::PageCount() const { return static_cast<int>(m_impl->pages.size()); }

int PdfLibrary::SelectPage(int page) {
    if (page < 1 || page > PageCount()) {
        m_lastError = kErrArgument;
        return 0;
    }
    // Selecting the page already selected keeps its stream open; otherwise each such call would
    // cut the content into another chunk.
    if (page - 1 != m_page) m_impl->closeContent(m_impl->page(m_page));
    m_page = page - 1;
    return 1;
}

int PdfLibrary::SetPageSize(const char* name) {
    // Blanks and case do not matter: " a4  landscape" becomes "A4 LANDSCAPE", which gives 841.89
    // by 595.28. A third word, or a second one other than the two orientations, is refused.
    QString n = fromCp1252(name).simplified().toUpper();
    QStringList parts = n.split(' ');
    auto it = pageSizes().find(parts.value(0));
    if (it == pageSizes().end() || parts.size() > 2 ||
        (parts.size() == 2 && parts[1] != "PORTRAIT" && parts[1] != "LANDSCAPE")) {
        m_lastError = kErrArgument;
        return 0;
    }
    QSizeF s = it->second;
    if (parts.value(1) == "LANDSCAPE") s.transpose();
    // Holds for pages added later as well as for the current one. Content already on the page has
    // been written with the old height and is not moved.
    m_impl->pageSize = s;
    Page& p = m_impl->page(m_page);
    p.w = s.width();
    p.h = s.height();
    return 1;
}

double PdfLibrary::PageWidth() const { return m_impl->pages[m_page].w; }
double PdfLibrary::PageHeight() const { return m_impl->pages[m_page].h; }

int PdfLibrary::SetOrigin(int origin) {
    if (origin < 0 || origin > 3) {
        m_lastError = kErrArgument;
        return 0;
    }
    m_impl->origin = origin;
    return 1;
}

// ------------------------------------------------------------------------- text

int PdfLibrary::AddTrueTypeFont(const char* name, int) {
    QString n = fromCp1252(name).trimmed();
    FontSpec f;
    // The word must follow a blank, so a family whose name begins with it is left alone. "Arial
    // [Bold]" loses its brackets, then " Bold", and ends up as the bold face of Liberation Sans.
    auto strip = [&](const QString& word, bool& flag) {
        QRegularExpression re(QStringLiteral("\\s+") + word + QStringLiteral("\\b"),
                              QRegularExpression::CaseInsensitiveOption);
        if (n.contains(re)) {
            flag = true;
            n.remove(re);
        }
    };
    n.remove(QRegularExpression(QStringLiteral("[\\[\\]]")));
    strip(QStringLiteral("Bold"), f.bold);
    strip(QStringLiteral("Italic"), f.italic);
    n = n.trimmed();
    static const std::map<QString, QString> kMetricTwins = {
        {"arial", "Liberation Sans"},         {"helvetica", "Liberation Sans"},
        {"times new roman", "Liberation Serif"}, {"times", "Liberation Serif"},
        {"courier new", "Liberation Mono"},   {"courier", "Liberation Mono"}};
    auto twin = kMetricTwins.find(n.toLower());
    // Replaced before the installed families are looked at, so Arial gives Liberation Sans even
    // where Arial is installed. The two have the same advance widths, so line lengths do not
    // depend on the machine.
    if (twin != kMetricTwins.end()) n = twin->second;
    if (n.isEmpty() || !QFontDatabase::families().contains(n, Qt::CaseInsensitive)) {
        m_lastError = kErrArgument;
        return 0;
    }
    f.family = n;
    m_impl->fonts.push_back(f);
    return static_cast<int>(m_impl->fonts.size());
}

int PdfLibrary::SelectFont(int fontId) {
    Impl& d = *m_impl;
    if (fontId < 1 || fontId > static_cast<int>(d.fonts.size())) {
        m_lastError = kErrArgument;
        return 0;
    }
    double size = d.font.size;
    d.font = d.fonts[fontId - 1];
    // Selecting a font changes family and style only; the size set by SetTextSize is carried over.
    d.font.size = size;
    return 1;
}

int PdfLibrary::SetTextSize(double size) {
    // Written this way round so that a NaN is refused as well.
    if (!(size > 0)) {
        m_lastError = kErrArgument;
        return 0;
    }
    m_impl->font.size = size;
    return 1;
}

double PdfLibrary::GetTextSize() const { return m_impl->font.size; }

int PdfLibrary::SetTextColor(double r, double g, double b) {
    m_impl->textColor = rgb(r, g, b);
    return 1;
}

int PdfLibrary::SetTextAlign(int align) {
    m_impl->align = (align == kAlignCentre || align == kAlignRight) ? align : kAlignLeft;
    return 1;
}

int PdfLibrary::DrawText(double x, double y, const char* text) {
    Impl& d = *m_impl;
    Page& p = d.page(m_page);
    // y is the baseline, not the top of the letters, and the alignment set by SetTextAlign is not
    // used here.
    d.text(p, d.toPage(p, x, y), d.font, d.textColor, fromCp1252(text));
    return 1;
}

int PdfLibrary::DrawMultiLineText(double x, double y, const char* delimiter, const char* text) {
    Impl& d = *m_impl;
    QString delim = fromCp1252(delimiter);
    // Splitting at an empty delimiter would cut between all characters, so that case is kept as
    // one line.
    QStringList lines = delim.isEmpty() ? QStringList{fromCp1252(text)}
                                        : fromCp1252(text).split(delim);
    double h = metrics(d.font).height();
    Page& p = d.page(m_page);
    // Only the start is converted. The following lines are added in page space, so they run down
    // the page whichever origin is set.
    QPointF start = d.toPage(p, x, y);
    for (int i = 0; i < lines.size(); ++i)
        d.text(p, QPointF(start.x(), start.y() + i * h), d.font, d.textColor, lines[i]);
    return 1;
}

int PdfLibrary::DrawTextBox(double left, double top, double width, double height,
                            const char* text, int options) {
    Impl& d = *m_impl;
    Page& p = d.page(m_page);
    QRectF box = d.boxToPage(p, left, top, width, height);
    std::vector<RichLine> lines;
    // Plain text: no markup in text boxes, only line breaks.
    for (const QString& hard : fromCp1252(text).remove('\r').split('\n'))
        for (RichLine& l : wrap(RichLine{Run{hard, false}}, d.font, width)) lines.push_back(std::move(l));
    Metrics m = metrics(d.font);
    double total = lines.size() * m.height();
    double y = box.top();
    // Centres the block: three lines of 11.17 in a box 100 high start 33.25 below its top. A text
    // taller than the box makes the offset negative and sticks out on both sides, as nothing is
    // clipped.
    if (options == kBoxMiddle) y += (height - total) / 2;
    else if (options == kBoxBottom) y += height - total;
    int drawn = 0;
    for (const RichLine& l : lines) {
        // The runs may be joined because text boxes have a single weight.
        QString s;
        for (const Run& r : l) s += r.text;
        double w = lineWidth(l, d.font);
        double x = box.left();
        if (d.align == kAlignRight) x = box.right() - w;
        else if (d.align == kAlignCentre) x = box.left() + (width - w) / 2;
        // y is the top of the line, while text is placed by its baseline, one ascent lower.
        d.text(p, QPointF(x, y + m.ascent), d.font, d.textColor, s);
        y += m.height();
        ++drawn;
    }
    // The number of lines after wrapping; empty text still counts as one.
    return drawn;
}

double PdfLibrary::GetTextHeight() const { return metrics(m_impl->font).height(); }

double PdfLibrary::GetTextWidth(const char* text) const {
    return textWidth(m_impl->font, fromCp1252(text));
}

// ------------------------------------------------------------------------- lines

int PdfLibrary::SetLineWidth(double width) {
    // 0 is allowed and gives the thinnest line.
    m_impl->lineWidth = std::max(0.0, width);
    return 1;
}

int PdfLibrary::SetLineColor(double r, double g, double b) {
    m_impl->lineColor = rgb(r, g, b);
    return 1;
}

int PdfLibrary::SetFillColor(double r, double g, double b) {
    m_impl->fillColor = rgb(r, g, b);
    return 1;
}

int PdfLibrary::DrawLine(double x1, double y1, double x2, double y2) {
    Impl& d = *m_impl;
    Page& p = d.page(m_page);
    d.line(p, d.toPage(p, x1, y1), d.toPage(p, x2, y2), d.lineColor, d.lineWidth);
    return 1;
}

int PdfLibrary::DrawBox(double left, double top, double width, double height, int drawMode) {
    Impl& d = *m_impl;
    Page& p = d.page(m_page);
    std::optional<QColor> fill;
    // Mode 1 fills only and mode 2 fills and strokes; with another value only the outline is
    // drawn.
    if (drawMode == 1 || drawMode == 2) fill = d.fillColor;
    d.rect(p, d.boxToPage(p, left, top, width, height), fill, drawMode != 1, d.lineColor, d.lineWidth);
    return 1;
}

// ------------------------------------------------------------------------- tables

int PdfLibrary::CreateTable(int rows, int columns) {
    // The product is taken in 64 bits, since 100,000 rows by 100,000 columns would overflow an int
    // before the limit could catch it.
    if (rows < 1 || columns < 1 || static_cast<long long>(rows) * columns > 50'000'000) {
        m_lastError = kErrArgument;
        return 0;
    }
    Impl& d = *m_impl;
    std::unique_ptr<Table> t = d.reusedTable();
    t->rows = rows;
    t->cols = columns;
    t->widths.assign(columns, 72.0);
    // The table may be a used one, and its stored changes point to styles of its former life.
    // Styles, ids, changes and the recent list must be cleared together.
    t->styles.clear();
    t->styleIds.clear();
    t->changes.clear();
    t->recentCount = t->recentNext = 0;
    for (Edge& e : t->border) e = Edge{};
    t->lastDrawn = 0;
    CellStyle proto;
    proto.textSize = d.font.size;
    // The first look interned after the clearing gets id 0, the style of a default cell. It takes
    // the text size in force now, so a later SetTextSize does not change the table.
    t->intern(proto);
    t->cells.assign(static_cast<size_t>(rows) * columns, Cell{});
    // Numbers are not used again, so the id of a deleted table does not lead to a newer one.
    int id = d.nextTable++;
    d.tables[id] = std::move(t);
    return id;
}

int PdfLibrary::DeleteTable(int table) {
    Impl& d = *m_impl;
    auto it = d.tables.find(table);
    if (it == d.tables.end()) return m_lastError = kErrArgument, 0;
    // No waiting for jobs still drawing the table: it leaves the map at once and stays alive in
    // `retired` until they are done.
    d.retired.push_back(std::move(it->second));
    d.tables.erase(it);
    d.sweepRetired();
    return 1;
}

double PdfLibrary::GetTableRowHeight(double textSize) const {
    // As DrawTableRows works out a row of one line, so that callers can rely on it.
    const FontFace& ff = face(m_impl->font);
    const double k = textSize / ff.unitsPerEm();
    // With the 2 point padding above and below, a line height of 11.17 gives a row of 15.17.
    return 2 * kCellPadY + (ff.ascent() * k + ff.descent() * k);
}

namespace {

// Clamps a 1-based inclusive range to 1..n; false when nothing is left.
bool clampRange(int& first, int& last, int n) {
    // A range given backwards is turned round first: 5..2 in a table of 4 becomes 2..5 and then
    // 2..4.
    if (first > last) std::swap(first, last);
    first = std::max(first, 1);
    last = std::min(last, n);
    return first <= last;
}

template <typename F>
int forCells(Table* t, int r1, int c1, int r2, int c2, F f) {
    if (!t || !clampRange(r1, r2, t->rows) || !clampRange(c1, c2, t->cols)) return 0;
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) f(t->at(r, c));
    return 1;
}

// Changes the look of every cell of the range; `change` names the setter and its values,
// `f` makes the change on a look. A table of 10^6 cells set one by one works out each new
// look once.
template <typename F>
int forStyles(Table* t, int r1, int c1, int r2, int c2, StyleChange change, F f) {
    if (!t || !clampRange(r1, r2, t->rows) || !clampRange(c1, c2, t->cols)) return 0;
    // UINT32_MAX is no style in use, so the first cell always does the lookup. After that,
    // neighbours of the same look take lastTo directly: a uniform block of 1,000 cells costs one
    // lookup and 1,000 assignments.
    uint32_t lastFrom = UINT32_MAX, lastTo = 0;
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) {
            Cell& cell = t->at(r, c);
            if (cell.style != lastFrom) {
                change.from = cell.style;
                lastFrom = cell.style;
                int hit = -1;
                // Setters called for one cell at a time start anew on each call; these few entries
                // spare them the hashing in most such loops.
                for (int i = 0; i < t->recentCount && hit < 0; ++i)
                    if (t->recent[i].change == change) hit = i;
                if (hit >= 0) {
                    lastTo = t->recent[hit].to;
                } else {
                    auto found = t->changes.find(change);
                    if (found == t->changes.end()) {
                        // Worked on as a copy: other cells share the original, and intern() may
                        // move the styles in memory.
                        CellStyle style = t->styles[cell.style];
                        f(style);
                        // The changed look may be one the table already has, and then its id is
                        // reused. The result is remembered, so f runs once for each change from
                        // each look.
                        found = t->changes.emplace(change, t->intern(style)).first;
                    }
                    lastTo = found->second;
                    t->recent[t->recentNext] = {change, lastTo};
                    // A ring of four: once it is full, the oldest entry is overwritten.
                    t->recentNext = (t->recentNext + 1) % 4;
                    t->recentCount = std::min(t->recentCount + 1, 4);
                }
            }
            cell.style = lastTo;
        }
    return 1;
}

template <typename F>
void forEdges(Edge* edges, int border, F f) {
    // 0 means all four edges; 1 to 4 pick left, top, right or bottom. Another number changes
    // nothing.
    for (int e = 0; e < 4; ++e)
        if (border == 0 || border == e + 1) f(edges[e]);
}

}  // namespace

int PdfLibrary::SetTableColumnWidth(int table, int firstColumn, int lastColumn, double width) {
    Table* t = m_impl->table(table);
    if (!t || width < 0 || !clampRange(firstColumn, lastColumn, t->cols)) return m_lastError = kErrArgument, 0;
    // Widths are read at drawing time, so rows already drawn keep their layout.
    for (int c = firstColumn; c <= lastColumn; ++c) t->widths[c - 1] = width;
    return 1;
}

int PdfLibrary::SetTableBorderColor(int table, int border, double r, double g, double b) {
    Table* t = m_impl->table(table);
    if (!t) return m_lastError = kErrArgument, 0;
    forEdges(t->border, border, [&](Edge& e) { e.color = rgb(r, g, b); });
    return 1;
}

int PdfLibrary::SetTableBorderWidth(int table, int border, double width) {
    Table* t = m_impl->table(table);
    if (!t) return m_lastError = kErrArgument, 0;
    forEdges(t->border, border, [&](Edge& e) { e.width = std::max(0.0, width); });
    return 1;
}

int PdfLibrary::SetTableCellBorderColor(int table, int r1, int c1, int r2, int c2, int border,
                                        double r, double g, double b) {
    const QColor colour = rgb(r, g, b);
    // The values go into the key as given, before clamping. Red 1.5 and red 1 are therefore two
    // changes, but both lead to the same interned style.
    return forStyles(m_impl->table(table), r1, c1, r2, c2, {0, 1, {double(border), r, g, b}}, [&](CellStyle& cell) {
        forEdges(cell.edges, border, [&](Edge& e) { e.color = colour; });
    });
}

int PdfLibrary::SetTableCellBorderWidth(int table, int r1, int c1, int r2, int c2, int border,
                                        double width) {
    return forStyles(m_impl->table(table), r1, c1, r2, c2, {0, 2, {double(border), width, 0, 0}}, [&](CellStyle& cell) {
        forEdges(cell.edges, border, [&](Edge& e) { e.width = std::max(0.0, width); });
    });
}

int PdfLibrary::SetTableCellBackgroundColor(int table, int r1, int c1, int r2, int c2, double r,
                                            double g, double b) {
    const QColor colour = rgb(r, g, b);
    return forStyles(m_impl->table(table), r1, c1, r2, c2, {0, 3, {r, g, b, 0}},
                     [&](CellStyle& cell) { cell.background = colour; });
}

int PdfLibrary::SetTableCellTextSize(int table, int r1, int c1, int r2, int c2, double size) {
    // Refused before the table is fetched, so a bad size, NaN included, does not wait for page
    // jobs.
    if (!(size > 0)) return m_lastError = kErrArgument, 0;
    return forStyles(m_impl->table(table), r1, c1, r2, c2, {0, 4, {size, 0, 0, 0}},
                     [&](CellStyle& cell) { cell.textSize = size; });
}

int PdfLibrary::SetTableCellTextColor(int table, int r1, int c1, int r2, int c2, double r,
                                      double g, double b) {
    const QColor colour = rgb(r, g, b);
    return forStyles(m_impl->table(table), r1, c1, r2, c2, {0, 5, {r, g, b, 0}},
                     [&](CellStyle& cell) { cell.textColor = colour; });
}

int PdfLibrary::SetTableCellContent(int table, int row, int column, const char* html) {
    // Stored as given; tags and line breaks are interpreted when the row is drawn, and the width
    // is not needed before then.
    QString text = fromCp1252(html);
    return forCells(m_impl->table(table), row, column, row, column,
                    [&](Cell& cell) { cell.html = text; });
}

int PdfLibrary::SetTableCellAlignment(int table, int r1, int c1, int r2, int c2, int align) {
    // An unknown value becomes left before the key is made, so it shares the entry of a real left
    // alignment.
    int a = (align == kAlignCentre || align == kAlignRight) ? align : kAlignLeft;
    return forStyles(m_impl->table(table), r1, c1, r2, c2, {0, 6, {double(a), 0, 0, 0}},
                     [&](CellStyle& cell) { cell.align = a; });
}

// Works in two halves. Here on the calling thread rows are measured until the height is used up,
// which settles the return value and the last row drawn; then a pool job writes their content.
// Both halves must measure with the same faces, sizes and padding, or text would leave the space
// planned for it.
double PdfLibrary::DrawTableRows(int table, double left, double top, double height,
                                 int firstRow, int lastRow) {
    Impl& d = *m_impl;
    Table* t = d.tableForDrawing(table);
    if (!t) return m_lastError = kErrArgument, 0;
    t->lastDrawn = firstRow - 1;
    int r1 = firstRow, r2 = lastRow;
    // The order is tested before clampRange, which would swap the ends: a first row beyond the
    // last means nothing is left to draw.
    if (r1 > r2 || !clampRange(r1, r2, t->rows)) return 0;
    t->lastDrawn = r1 - 1;
    Page& p = d.page(m_page);
    // Only the corner is converted. Rows and columns run down and to the right from it under every
    // origin.
    const QPointF origin = d.boxToPage(p, left, top, 0, 0).topLeft();
    double tableWidth = 0;
    for (double w : t->widths) tableWidth += w;

    // Here: each row laid out (its height is that of its tallest cell) until the area is full.
    // A plain cell of one line that fits keeps no lines of its own (the job draws its text as
    // one run), so a page of such rows costs no allocation per cell.
    struct RowPlan {
        int row;
        double y, height;
    };
    struct CellPlan {
        bool plain = false;
        std::vector<RichLine> lines;
    };
    std::vector<RowPlan> plan;
    std::vector<CellPlan> laid;  // per row of the plan, per column
    bool anyBold = d.font.bold;
    const FontFace& layFace = face(d.font);
    double y = origin.y();
    for (int r = r1; r <= r2; ++r) {
        RowPlan row{r, y, 0};
        const size_t first = laid.size();
        // One entry for each column, so the job can find a cell by row number times columns. The
        // entries of a row that does not fit are cut off again below.
        laid.resize(first + static_cast<size_t>(t->cols));
        for (int c = 1; c <= t->cols; ++c) {
            const Cell& cell = t->at(r, c);
            const CellStyle& look = t->look(r, c);
            CellPlan& cp = laid[first + static_cast<size_t>(c - 1)];
            // A default column of 72 leaves 66 points for text. In a column of 6 or less this is
            // zero or negative, and a plain text is then left on one line.
            const double inner = t->widths[c - 1] - 2 * kCellPadX;
            size_t lines = 1;
            if (plainLine(cell.html) && (inner <= 0 || textWidth(layFace, look.textSize, cell.html) <= inner + 0.01)) {
                cp.plain = true;
            } else {
                FontSpec f = d.font;
                f.size = look.textSize;
                layCell(cell.html, f, inner, cp.lines);
                lines = std::max<size_t>(1, cp.lines.size());
            }
            // As metrics() gives it, so row heights (and so the pages) stay exactly as they were.
            const double k = look.textSize / layFace.unitsPerEm();
            const double h = 2 * kCellPadY + static_cast<double>(lines) * (layFace.ascent() * k + layFace.descent() * k);
            row.height = std::max(row.height, h);
        }
        // The first row is drawn however tall it is. Without that, a caller going on from the last
        // drawn row would ask for the same row on every new page and never finish.
        if (r != r1 && (y - origin.y()) + row.height > height + 0.01) {
            laid.resize(first);
            break;
        }
        // Looks at accepted rows only, so the bold face joins the document's fonts only if one of
        // them needs it.
        for (size_t i = first; i < laid.size(); ++i)
            for (const RichLine& l : laid[i].lines)
                for (const Run& run : l) anyBold = anyBold || run.bold;
        y += row.height;
        t->lastDrawn = r;
        plan.push_back(row);
    }

    // On the pool: the rows' content, a stream of the page's own after what was drawn on it
    // before, so pages are made on every core while the caller goes on.
    FontSpec regularSpec = d.font;
    regularSpec.bold = false;
    // When the current font is bold itself, both references are the bold face and nothing is drawn
    // in the regular one.
    const FontFace& regular = face(d.font.bold ? withBold(regularSpec, true) : regularSpec);
    const FontFace& bold = face(withBold(d.font, true));
    // Font indexes are settled here, on the calling thread, so the job never touches docFonts.
    const int regularIndex = d.fontIndex(regular);
    const int boldIndex = anyBold ? d.fontIndex(bold) : regularIndex;
    // As long as the document's list, so that an index means the same font in both. Only the one
    // or two fonts the job uses get glyph slots of their own.
    std::vector<detail::FontPart> fonts(d.docFonts.size());
    for (int index : {regularIndex, boldIndex}) {
        fonts[index].face = d.docFonts[index].face;
        fonts[index].used.assign(fonts[index].face->glyphCount(), 0);
        fonts[index].unicodes.assign(fonts[index].face->glyphCount(), 0);
    }
    // What was drawn earlier becomes a chunk of its own first, so it lies beneath the table and
    // later drawing lies above it.
    d.closeContent(p);
    p.drawn = true;
    auto chunk = std::make_shared<detail::ContentChunk>();
    p.chunks.push_back(chunk);
    const double pageHeight = p.mediaHeight();
    const bool baseBold = d.font.bold;
    // Both counters go up before the job is handed over; afterwards a setter could find them at
    // zero and change the table under it.
    ++d.pendingJobs;
    ++t->pending;
    // The job gets the plan, the laid lines and the font marks as its own. The table is only
    // pointed to and kept by `pending`; the two faces live as long as the application.
    workPool().Run([t, chunk, plan = std::move(plan), laid = std::move(laid), fonts = std::move(fonts), origin, tableWidth, y, pageHeight,
                    &regular, &bold, regularIndex, boldIndex, baseBold, pending = &d.pendingJobs]() mutable {
        std::string out;
        StreamState state;
        Stream s{out, state, pageHeight, fonts};
        auto widthOf = [&](const Run& run, double size) {
            return textWidth(run.bold || baseBold ? bold : regular, size, run.text);
        };
        // Cell edges all alike (the usual grid) are drawn as one line per row and column
        // boundary after the cells: the same lines, on top of every fill as they end up when
        // each cell draws its own, in a tenth of the content.
        const Edge& like = t->look(plan.front().row, 1).edges[0];
        bool alike = true;
        for (const RowPlan& row : plan)
            for (int c = 1; c <= t->cols && alike; ++c)
                for (const Edge& e : t->look(row.row, c).edges) alike = alike && e == like;
        const std::vector<RichLine> noLines;
        std::vector<RichLine> plainLines(1);
        for (size_t n = 0; n < plan.size(); ++n) {
            const RowPlan& row = plan[n];
            double x = origin.x();
            for (int c = 1; c <= t->cols; ++c) {
                const Cell& cell = t->at(row.row, c);
                const CellStyle& look = t->look(row.row, c);
                const CellPlan& cp = laid[n * static_cast<size_t>(t->cols) + static_cast<size_t>(c - 1)];
                const std::vector<RichLine>* cellLines = &cp.lines;
                if (cp.plain) {
                    if (cell.html.isEmpty()) {
                        cellLines = &noLines;
                    } else {
                        // The same one-line buffer serves each plain cell in turn, so the text is
                        // not copied into a new list per cell.
                        plainLines[0].assign(1, Run{cell.html, false});
                        cellLines = &plainLines;
                    }
                }
                const double w = t->widths[c - 1];
                const QRectF rect(x, row.y, w, row.height);
                // The fill comes first, so the cell's text and edges lie on top of it.
                if (look.background) s.rect(rect, *look.background, false, QColor(), 0);
                const FontFace& lineFace = baseBold ? bold : regular;
                const double size = look.textSize;
                const double k = size / lineFace.unitsPerEm();
                const double ascent = lineFace.ascent() * k, lineHeight = (lineFace.ascent() + lineFace.descent()) * k;
                double ly = row.y + kCellPadY;
                for (const RichLine& l : *cellLines) {
                    double lw = 0;
                    for (const Run& run : l) lw += widthOf(run, size);
                    double lx = x + kCellPadX;
                    if (look.align == kAlignRight) lx = x + w - kCellPadX - lw;
                    else if (look.align == kAlignCentre) lx = x + (w - lw) / 2;
                    for (const Run& run : l) {
                        const bool b = run.bold || baseBold;
                        s.text(b ? boldIndex : regularIndex, b ? bold : regular, size, QPointF(lx, ly + ascent),
                               look.textColor, run.text);
                        // The next run starts where this one ends, measured in the weight it was
                        // drawn in.
                        lx += widthOf(run, size);
                    }
                    ly += lineHeight;
                }
                const QPointF corners[4][2] = {{rect.topLeft(), rect.bottomLeft()},
                                               {rect.topLeft(), rect.topRight()},
                                               {rect.topRight(), rect.bottomRight()},
                                               {rect.bottomLeft(), rect.bottomRight()}};
                for (int e = 0; e < 4 && !alike; ++e) {
                    // An edge the neighbour already drew, in the same colour and width, on a cell
                    // that paints no background over it, would only be drawn again on itself.
                    if (!look.background && e == 0 && c > 1 && t->look(row.row, c - 1).edges[2] == look.edges[0]) continue;
                    // Planned rows follow one another without gaps, so row.row - 1 is the row
                    // drawn just above. The first planned row has none on this page and draws its
                    // own top.
                    if (!look.background && e == 1 && &row != &plan.front() && t->look(row.row - 1, c).edges[3] == look.edges[1])
                        continue;
                    s.line(corners[e][0], corners[e][1], look.edges[e].color, look.edges[e].width);
                }
                x += w;
            }
        }
        if (alike) {
            const double bottom = plan.back().y + plan.back().height;
            s.line(QPointF(origin.x(), plan.front().y), QPointF(origin.x() + tableWidth, plan.front().y), like.color,
                   like.width);
            // One line at the top and one below each row, then one at the left and one after each
            // column. For 3 rows of 4 columns that makes 9 lines, where cells drawing all their
            // edges would make 48.
            for (const RowPlan& row : plan)
                s.line(QPointF(origin.x(), row.y + row.height), QPointF(origin.x() + tableWidth, row.y + row.height),
                       like.color, like.width);
            double x = origin.x();
            s.line(QPointF(x, plan.front().y), QPointF(x, bottom), like.color, like.width);
            for (double w : t->widths) {
                x += w;
                s.line(QPointF(x, plan.front().y), QPointF(x, bottom), like.color, like.width);
            }
        }
        const QRectF outer(origin.x(), origin.y(), tableWidth, y - origin.y());
        const QPointF sides[4][2] = {{outer.topLeft(), outer.bottomLeft()},
                                     {outer.topLeft(), outer.topRight()},
                                     {outer.topRight(), outer.bottomRight()},
                                     {outer.bottomLeft(), outer.bottomRight()}};
        // The table's own border goes last, so it covers the cell edges beneath it. It encloses
        // the rows drawn by this call, so each part of a table split over pages gets a full frame.
        for (int e = 0; e < 4; ++e) s.line(sides[e][0], sides[e][1], t->border[e].color, t->border[e].width);
        // The job has marked only its own copy of the fonts; this list carries the marks to
        // write(), which merges them after the pool is done.
        for (size_t f = 0; f < fonts.size(); ++f)
            for (size_t g = 0; g < fonts[f].used.size(); ++g)
                if (fonts[f].used[g])
                    chunk->glyphs.push_back({static_cast<uint16_t>(f), static_cast<uint16_t>(g), fonts[f].unicodes[g]});
        chunk->deflated = detail::deflateBytes(out, kDeflateLevel);
        // Last of all, and in this order: once this count is zero the table may be freed or
        // reused, and once the other is zero the document may go. Neither may be touched
        // afterwards.
        --t->pending;
        --*pending;
    });
    // The height used, so the caller can continue below the table. It is ready at once, though the
    // content may still be in the making.
    return y - origin.y();
}

int PdfLibrary::GetTableLastDrawnRow(int table) const {
    auto it = m_impl->tables.find(table);
    return it == m_impl->tables.end() ? 0 : it->second->lastDrawn;
}

int PdfLibrary::GetTableRowCount(int table) const {
    auto it = m_impl->tables.find(table);
    return it == m_impl->tables.end() ? 0 : it->second->rows;
}

int PdfLibrary::GetTableColumnCount(int table) const {
    auto it = m_impl->tables.find(table);
    return it == m_impl->tables.end() ? 0 : it->second->cols;
}

// ------------------------------------------------------------------------- outlines

int PdfLibrary::NewOutline(int parent, const char* title, int destPage, double destPosition) {
    Impl& d = *m_impl;
    // A parent must exist already, so parents come before their children and an entry can never
    // lie beneath itself.
    if (parent < 0 || parent > static_cast<int>(d.outlines.size()) || destPage < 1 ||
        destPage > PageCount()) {
        m_lastError = kErrArgument;
        return 0;
    }
    Outline o;
    o.parent = parent;
    o.title = fromCp1252(title);
    o.page = destPage;
    o.position = destPosition;
    d.outlines.push_back(o);
    // The entry's number, counted from 1, to be passed as the parent of others or to
    // SetOutlineColor.
    return static_cast<int>(d.outlines.size());
}

int PdfLibrary::SetOutlineColor(int outline, double r, double g, double b) {
    if (outline < 1 || outline > static_cast<int>(m_impl->outlines.size())) return m_lastError = kErrArgument, 0;
    m_impl->outlines[outline - 1].color = rgb(r, g, b);
    return 1;
}

int PdfLibrary::OutlineCount() const { return static_cast<int>(m_impl->outlines.size()); }

int PdfLibrary::CompressFonts(int) { return 1; }
// Page content is deflated in any case, so there is nothing to switch on.
int PdfLibrary::CompressContent() { return 1; }

// ------------------------------------------------------------------------- barcodes

double PdfLibrary::GetBarcodeWidth(double nominalWidth, const char* text, int barcodeType) const {
    auto shape = detail::encodeBarcode(barcodeType, text ? text : "");
    // A text that gives no modules has width 0; DrawBarcode refuses the same text.
    return shape.modules * nominalWidth;
}


int PdfLibrary::DrawBarcode(double left, double top, double width, double height,
                            const char* text, int barcodeType, int) {
    auto shape = detail::encodeBarcode(barcodeType, text ? text : "");
    if (shape.modules == 0 || width <= 0 || height <= 0) return m_lastError = kErrArgument, 0;
    Impl& d = *m_impl;
    Page& p = d.page(m_page);
    QRectF box = d.boxToPage(p, left, top, width, height);
    for (const auto& bar : shape.bars) {
        // Bars are given as fractions of the whole symbol. In a box 200 wide, a bar at x 0.25 with
        // width 0.01 starts 50 points in and is 2 points wide.
        QRectF r(box.left() + bar.x * width, box.top() + bar.y * height, bar.width * width, bar.height * height);
        // Filled without an outline, since a stroke would widen the bars and narrow the gaps
        // between them.
        d.rect(p, r, QColor(Qt::black), false, QColor(), 0);
    }
    return 1;
}

// ------------------------------------------------------------------------- printing

std::string PdfLibrary::NewCustomPrinter(const char* printerName) {
    std::string name = printerName ? printerName : "";
    m_stringResult.clear();
    if (name.empty()) name = print::printerSystem().defaultPrinter();
    if (name.empty() || !print::FindPrinter(name)) {
        m_lastError = kErrPrinter;
        return m_stringResult;
    }
    m_stringResult = name;
    // The printer's name is also the key PrintDocument looks under. Asking for the same printer
    // again puts its settings back to the defaults.
    m_impl->printers[name] = CustomPrinter{name};
    return m_stringResult;
}

int PdfLibrary::SetupCustomPrinter(const char* customPrinter, int setting, int value) {
    auto it = m_impl->printers.find(customPrinter ? customPrinter : "");
    if (it == m_impl->printers.end()) return m_lastError = kErrPrinter, 0;
    switch (setting) {
    case kPrinterBin: it->second.bin = value; return 1;
    case kPrinterOrientation: it->second.orientation = value; return 1;
    // Fewer than one copy is raised to one.
    case kPrinterCopies: it->second.copies = std::max(1, value); return 1;
    default: return m_lastError = kErrArgument, 0;
    }
}

int PdfLibrary::PrintOptions(int pageScaling, int autoRotateCenter, const char* title) {
    // Only a scaling of 1 fits the page to the paper. The number returned counts from 1 and is
    // what PrintDocument takes as its options.
    m_impl->printOptions.push_back({pageScaling == 1, autoRotateCenter != 0, title ? title : ""});
    return static_cast<int>(m_impl->printOptions.size());
}

int PdfLibrary::PrintDocument(const char* printerName, int startPage, int endPage, int options) {
    Impl& d = *m_impl;
    print::JobSettings job;
    std::string name = printerName ? printerName : "";
    // A name without custom settings is passed on as it is, with the job's own defaults.
    auto custom = d.printers.find(name);
    job.printer = name;
    if (custom != d.printers.end()) {
        job.bin = custom->second.bin;
        job.orientation = custom->second.orientation;
        job.copies = custom->second.copies;
    }
    PrintOpts opts;
    // An options number that was never given out, such as 0, means fitting and rotating with no
    // title.
    if (options >= 1 && options <= static_cast<int>(d.printOptions.size())) opts = d.printOptions[options - 1];
    job.title = opts.title;
    int first = std::max(1, startPage);
    int last = std::min(PageCount(), endPage);
    if (first > last) return m_lastError = kErrArgument, 0;
    // The directory and the file in it are deleted when this method returns, on every path out of
    // it.
    QTemporaryDir dir;
    if (!dir.isValid()) return m_lastError = kErrFile, 0;
    std::string tmp = print::toCp1252(dir.filePath(QStringLiteral("print.pdf")));
    // SaveToFile has set the error code already, so it is left as it is.
    if (!SaveToFile(tmp.c_str())) return 0;
    if (job.orientation != 1 && job.orientation != 2) {
        const Page& pg = d.pages[first - 1];
        // 2 is for a page wider than it is high and 1 for the rest. The first page printed decides
        // for the whole job.
        job.orientation = pg.w > pg.h ? 2 : 1;
    }
    const std::string& password = d.protection && !d.baseBytes ? d.protection->userUtf8 : d.basePassword;
    bool ok = print::PrintPdfFile(tmp, win::utf8ToCp1252(password), job, first, last, opts.fit, opts.rotate);
    m_lastError = ok ? kErrNone : kErrPrinter;
    return ok ? 1 : 0;
}

}  // namespace pdf
