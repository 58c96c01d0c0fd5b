// One TrueType face as the PDF writer uses it: the glyph of a character, the glyph's advance
// and the face's vertical metrics read from the font's own tables, and a subset of the font
// holding only the glyphs a document used (glyph numbers kept, so text already written with
// them stays valid). Internal to platform/pdf.
//
// A face is made once per family, weight and slant and kept for the application's life;
// its lookups are read-only after construction, so page makers may share it.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct hb_face_t;

namespace pdf::detail {

class FontFace {
public:
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // The face Qt resolves for the family; nullptr when no TrueType outlines can be read.
    static const FontFace* get(const QString& family, bool bold, bool italic);

    // Glyph of a UTF-16 code unit (0, the missing glyph, when the font has none).
    uint16_t glyph(char16_t c) const { return m_glyphOf[c]; }
    // Advance of a glyph in font units.
    uint16_t advance(uint16_t glyph) const {
        return glyph < m_advances.size() ? m_advances[glyph] : m_advances.back();
    }
    double unitsPerEm() const { return m_unitsPerEm; }
    double ascent() const { return m_ascent; }    // font units, up
    double descent() const { return m_descent; }  // font units, positive down
    double capHeight() const { return m_capHeight; }
    double italicAngle() const { return m_italicAngle; }
    const int* bbox() const { return m_bbox; }  // xMin, yMin, xMax, yMax in font units
    const std::string& postScriptName() const { return m_psName; }
    bool italic() const { return m_italic; }
    int glyphCount() const { return static_cast<int>(m_advances.size()); }

    // The font with only these glyphs' outlines (and those they are built of); empty on
    // failure. `unicodes` keeps their characters in the subset's character map.
    std::string subset(const std::vector<uint16_t>& glyphs, const std::vector<char16_t>& unicodes) const;

private:
    FontFace() = default;
    hb_face_t* m_face = nullptr;
    std::vector<uint16_t> m_glyphOf;  // 65,536 entries
    std::vector<uint16_t> m_advances;
    double m_unitsPerEm = 1000, m_ascent = 0, m_descent = 0, m_capHeight = 0, m_italicAngle = 0;
    int m_bbox[4] = {0, 0, 0, 0};
    std::string m_psName;
    bool m_italic = false;
};

}  // namespace pdf::detail
