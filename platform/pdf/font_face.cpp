// FontFace: the font's tables are taken from the face Qt resolves (so the face is the one the
// rest of the program shows), assembled into a HarfBuzz face for the lookups and subsetting.
#include "platform/pdf/font_face.h"

#include <QFont>
#include <QRawFont>

#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

namespace pdf::detail {
namespace {

// Turns the tables of the face Qt resolves into plain lookup arrays, so HarfBuzz is needed only
// while a face is built and again when it is subset. get() builds a face on the first request for
// a family and style, under a lock, and hands out the same pointer from then on. The two
// big-endian readers here pull metrics straight from table bytes and give 0 past a table's end.
// Once built, a face is not changed: glyph and advance lookups are array reads, and subset() works
// from the kept HarfBuzz face.
int16_t s16(const QByteArray& t, int at) {
    if (at + 2 > t.size()) return 0;
    return static_cast<int16_t>((static_cast<uint8_t>(t[at]) << 8) | static_cast<uint8_t>(t[at + 1]));
}

int32_t s32(const QByteArray& t, int at) {
    // The check covers all four bytes. The post table's italic angle comes through here as 16.16
    // fixed point: FF F4 00 00 reads as -786432, which get() divides by 65536 to give -12 degrees.
    if (at + 4 > t.size()) return 0;
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint8_t>(t[at])) << 24) |
                                (static_cast<uint8_t>(t[at + 1]) << 16) | (static_cast<uint8_t>(t[at + 2]) << 8) |
                                static_cast<uint8_t>(t[at + 3]));
}

}  // namespace

FontFace::~FontFace() {
    if (m_face) hb_face_destroy(m_face);
}

const FontFace* FontFace::get(const QString& family, bool bold, bool italic) {
    static std::mutex lock;
    // Never destroyed: faces live as long as the application.
    static auto* faces = new std::map<std::tuple<QString, bool, bool>, std::unique_ptr<FontFace>>;
    // Held while a face is being built too, so two threads asking for the same new face cannot
    // both make it.
    std::lock_guard<std::mutex> guard(lock);
    const auto key = std::make_tuple(family, bold, italic);
    auto it = faces->find(key);
    // A nullptr stored for a family without outlines is found here as well, so a failed lookup is
    // not repeated.
    if (it != faces->end()) return it->second.get();

    QFont font(family);
    font.setPixelSize(100);
    font.setBold(bold);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    QRawFont raw = QRawFont::fromFont(font);
    std::unique_ptr<FontFace> made;
    const QByteArray head = raw.isValid() ? raw.fontTable("head") : QByteArray();
    // 54 bytes is a full head table, which keeps the reads at offsets 18 and 36 to 43 inside it.
    // Without a glyf table there are no TrueType outlines, and the null pointer is what gets
    // stored.
    if (head.size() >= 54 && !raw.fontTable("glyf").isEmpty()) {
        hb_face_t* builder = hb_face_builder_create();
        static const char* const kTables[] = {"head", "hhea", "maxp", "hmtx", "cmap", "loca", "glyf", "cvt ",
                                              "fpgm", "prep", "name", "OS/2", "post", "gasp"};
        for (const char* tag : kTables) {
            const QByteArray table = raw.fontTable(tag);
            if (table.isEmpty()) continue;
            // The bytes are copied because `table` is gone at the end of this pass, while the
            // builder needs them until the blob is taken below.
            hb_blob_t* blob = hb_blob_create(table.constData(), static_cast<unsigned>(table.size()),
                                             HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr);
            hb_face_builder_add_table(builder, hb_tag_from_string(tag, 4), blob);
            hb_blob_destroy(blob);
        }
        hb_blob_t* whole = hb_face_reference_blob(builder);
        hb_face_destroy(builder);
        made.reset(new FontFace);
        made->m_face = hb_face_create(whole, 0);
        hb_blob_destroy(whole);

        const QByteArray hhea = raw.fontTable("hhea"), post = raw.fontTable("post"), os2 = raw.fontTable("OS/2");
        // The cast undoes the sign s16 gives, and the floor of 16 keeps later divisions by the
        // units per em away from zero.
        made->m_unitsPerEm = std::max<int>(16, static_cast<uint16_t>(s16(head, 18)));
        for (int i = 0; i < 4; ++i) made->m_bbox[i] = s16(head, 36 + 2 * i);
        made->m_ascent = s16(hhea, 4);
        made->m_descent = -s16(hhea, 6);
        made->m_italicAngle = s32(post, 4) / 65536.0;
        // The cap height sits at offset 88, which older, shorter OS/2 tables do not reach; 0.7 of
        // the ascent stands in for them.
        made->m_capHeight = os2.size() >= 90 ? s16(os2, 88) : made->m_ascent * 0.7;
        made->m_italic = italic || made->m_italicAngle != 0;

        hb_font_t* hbFont = hb_font_create(made->m_face);
        hb_font_set_scale(hbFont, static_cast<int>(made->m_unitsPerEm), static_cast<int>(made->m_unitsPerEm));
        // At least one entry, since advance() falls back to the last element for a glyph out of
        // range.
        const unsigned count = std::max(1u, hb_face_get_glyph_count(made->m_face));
        made->m_advances.resize(count);
        for (unsigned g = 0; g < count; ++g)
            made->m_advances[g] = static_cast<uint16_t>(std::max(0, hb_font_get_glyph_h_advance(hbFont, g)));
        made->m_glyphOf.assign(65536, 0);
        for (unsigned c = 0; c < 65536; ++c) {
            hb_codepoint_t g = 0;
            // Surrogates are no characters by themselves and keep glyph 0.
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            if (hb_font_get_nominal_glyph(hbFont, c, &g) && g < 65536) made->m_glyphOf[c] = static_cast<uint16_t>(g);
        }
        hb_font_destroy(hbFont);

        char name[128] = {0};
        unsigned length = sizeof name;
        hb_ot_name_get_utf8(made->m_face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &length, name);
        // Keeps printable ASCII without blanks and without the characters that delimit PDF tokens,
        // as the name must be usable as a PDF name: "A/B (C)" becomes "ABC".
        for (const char* p = name; *p; ++p)
            if (*p > ' ' && *p < 127 && !std::strchr("()<>[]{}/%#", *p)) made->m_psName += *p;
        if (made->m_psName.empty()) made->m_psName = "Font";
    }
    return faces->emplace(key, std::move(made)).first->second.get();
}

std::string FontFace::subset(const std::vector<uint16_t>& glyphs, const std::vector<char16_t>& unicodes) const {
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (!input) return {};
    hb_set_t* glyphSet = hb_subset_input_glyph_set(input);
    // Glyph 0 stays in, as text may have been written with it for characters the font lacks.
    hb_set_add(glyphSet, 0);
    for (uint16_t g : glyphs) hb_set_add(glyphSet, g);
    hb_set_t* unicodeSet = hb_subset_input_unicode_set(input);
    for (char16_t u : unicodes) hb_set_add(unicodeSet, u);
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
    std::string out;
    if (hb_face_t* sub = hb_subset_or_fail(m_face, input)) {
        hb_blob_t* blob = hb_face_reference_blob(sub);
        unsigned length = 0;
        const char* data = hb_blob_get_data(blob, &length);
        if (data) out.assign(data, length);
        hb_blob_destroy(blob);
        hb_face_destroy(sub);
    }
    hb_subset_input_destroy(input);
    return out;
}

}  // namespace pdf::detail
