// RTF in and out of a text document, for the rich edit control: the subset of fonts, colours,
// bold, italic, underline, sizes, paragraphs and alignment that the control's own documents
// use. No window is needed, so the reader is tested on bytes.
#include "platform/mfc/ui/rtf.h"

#include "platform/mfc/cstring_qt.h"
#include "platform/mfc/ui/gdi_internal.h"

#include <QColor>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mfc::ui {


// Turns a span of a text document into RTF bytes, and RTF bytes into text inserted at a cursor.
// The writer builds the body first, because the font and colour tables that must stand before it
// are filled in as runs ask for an index. The reader makes one pass over the bytes with a stack of
// group states: plain bytes gather in a buffer, control words flush that buffer before changing
// the state, and closing a group restores the outer state. Both sides count font sizes in half
// points and keep colour 0 for the automatic colour.
CString writeRtf(const QTextDocument& document, const QFont& base, int from, int to) {
    const QTextDocument* doc = &document;
    std::vector<QString> fonts;
    std::vector<QColor> colors;
    auto fontIndex = [&](const QString& f) {
        for (size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i] == f) return (int)i;
        fonts.push_back(f);
        return (int)fonts.size() - 1;
    };
    auto colorIndex = [&](const QColor& c) {
        // The index is one higher than the vector position because the table is written with an
        // empty entry 0, so the first colour used becomes \cf1.
        for (size_t i = 0; i < colors.size(); ++i)
            if (colors[i] == c) return (int)i + 1;
        colors.push_back(c);
        return (int)colors.size();
    };
    // The base family takes index 0, the one \deff0 names and the one the reader goes back to on
    // \plain.
    fontIndex(base.family());
    CString body;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        // A block's length counts its separator: five characters at position 0 give length 6, so
        // the block is skipped once from reaches 6.
        if (b.position() + b.length() <= from) continue;
        if (b.position() > to) break;
        body += "\\pard";
        const Qt::Alignment a = b.blockFormat().alignment();
        if (a & Qt::AlignHCenter) body += "\\qc";
        else if (a & Qt::AlignRight) body += "\\qr";
        else if (a & Qt::AlignJustify) body += "\\qj";
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            // Clamps the fragment to the requested span. A fragment at 10 of length 5 with from 12
            // and to 14 gives 12 and 14, so mid(2, 2) is taken below.
            const int fs = std::max(frag.position(), from), fe = std::min(frag.position() + frag.length(), to);
            if (fs >= fe) continue;
            const QTextCharFormat f = frag.charFormat();
            // Attributes the fragment doesn't set itself come from the base font, so the run
            // states its full look.
            const QFont font = f.font().resolve(base);
            CString run;
            // Each run starts from \plain, so nothing carries over from the run before and only
            // attributes that are on need writing. Sizes round to half points: 8.25 becomes \fs17,
            // which reads back as 8.5.
            run.Format("\\plain\\f%d\\fs%d", fontIndex(font.family()),
                       (int)std::lround((font.pointSizeF() > 0 ? font.pointSizeF() : 8.0) * 2));
            if (font.bold()) run += "\\b";
            if (font.italic()) run += "\\i";
            if (font.underline()) run += "\\ul";
            if (font.strikeOut()) run += "\\strike";
            if (f.hasProperty(QTextFormat::ForegroundBrush)) {
                CString cf;
                cf.Format("\\cf%d", colorIndex(f.foreground().color()));
                run += cf;
            }
            // The space ends the last control word. Without it, text "12" after \fs18 would read
            // as \fs1812.
            run += " ";
            const CString text = FromQString(frag.text().mid(fs - frag.position(), fe - fs));
            for (int i = 0; i < text.GetLength(); ++i) {
                // Unsigned, so that high bytes pass the comparison with 0x80 and byte 0xE9 prints
                // as \'e9 and not sign-extended.
                const unsigned char ch = (unsigned char)text[i];
                if (ch == '\\' || ch == '{' || ch == '}') {
                    run += '\\';
                    run += (char)ch;
                } else if (ch == '\t') {
                    run += "\\tab ";
                } else if (ch == 0xA0 || (ch == 0xE2 && false)) {
                    run += "\\~";
                } else if (ch >= 0x80) {
                    CString hex;
                    hex.Format("\\'%02x", ch);
                    run += hex;
                } else if (ch == '\n' || ch == 0xE2) {
                    run += "\\line ";
                } else {
                    run += (char)ch;
                }
            }
            body += run;
        }
        // \par is written only when the separator itself lies inside the span. For a block at 0 of
        // length 6 the separator is at 5, so to must be at least 6. The document's last block
        // never gets one.
        if (b.next().isValid() && b.position() + b.length() - 1 < to) body += "\\par\r\n";
    }
    CString out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (size_t i = 0; i < fonts.size(); ++i) {
        CString f;
        f.Format("{\\f%d\\fnil %s;}", (int)i, FromQString(fonts[i]).GetString());
        out += f;
    }
    out += "}";
    if (!colors.empty()) {
        out += "{\\colortbl ;";
        for (const QColor& c : colors) {
            CString s;
            s.Format("\\red%d\\green%d\\blue%d;", c.red(), c.green(), c.blue());
            out += s;
        }
        out += "}";
    }
    out += "\r\n" + body + "}\r\n";
    return out;
}

namespace {

// Holds references to the source and the cursor, so both must outlive the reader. An object serves
// one read, since position, tables and stack are not reset.
class RtfReader {
public:
    RtfReader(const std::string& src, QTextCursor& cursor, const QFont& base) : m_s(src), m_c(cursor), m_base(base) {}

    bool read() {
        // The only way to fail, and it comes before the cursor is touched. Input that breaks off
        // later still keeps what was inserted and returns true.
        if (m_s.compare(0, 5, "{\\rtf") != 0) return false;
        State st;
        st.size = m_base.pointSizeF() > 0 ? m_base.pointSizeF() : 8.0;
        // This bottom state is never popped, so m_stack.back() is valid throughout, even with too
        // many closing braces.
        m_stack.push_back(st);
        bool first = true;
        while (m_i < m_s.size()) {
            const char ch = m_s[m_i];
            if (ch == '{') {
                // Pending text belongs to the outer group and must go out before the new state is
                // pushed; the closing brace likewise flushes before its pop.
                flush();
                ++m_i;
                // A group inherits where its text goes (a font table's entries, say).
                m_stack.push_back(m_stack.back());
            } else if (ch == '}') {
                flush();
                ++m_i;
                // Catches a font entry that ends without a semicolon. After a semicolon the number
                // is already -1 and the call does nothing.
                if (m_stack.back().destination == Dest::FontTable || m_stack.back().destination == Dest::FontEntry) finishFont();
                if (m_stack.size() > 1) m_stack.pop_back();
                else break;
            } else if (ch == '\\') {
                control(first);
                first = false;
            } else if (ch == '\r' || ch == '\n') {
                // Raw line breaks carry no text in RTF; only \par, \line and the like break lines.
                ++m_i;
            } else {
                addByte(ch);
                ++m_i;
            }
        }
        flush();
        // The last paragraph has no \par to carry its alignment (and the group that set it
        // has closed).
        if (m_paragraphAlign) {
            QTextBlockFormat bf = m_c.blockFormat();
            bf.setAlignment(*m_paragraphAlign);
            m_c.setBlockFormat(bf);
        }
        return true;
    }

private:
    enum class Dest { None, Skip, FontTable, FontEntry, ColorTable };
    // The formatting of one open group. It is copied on an opening brace and dropped on the
    // closing one, so a change lasts only to the end of its group.
    struct State {
        bool bold = false, italic = false, underline = false, strike = false;
        double size = 8;
        int color = 0, font = 0;
        Qt::Alignment align = Qt::AlignLeft;
        Dest destination = Dest::None;
        int uc = 1;
    };

    void control(bool first) {
        ++m_i;
        if (m_i >= m_s.size()) return;
        const char ch = m_s[m_i];
        // A backslash before a non-letter is a one-character symbol: it takes no number, and a
        // space after it is text.
        if (!std::isalpha((unsigned char)ch)) {
            ++m_i;
            switch (ch) {
                case '\\': case '{': case '}': addByte(ch); break;
                case '~': addByte((char)0xA0); break;
                case '\'': {
                    if (m_i + 2 <= m_s.size()) {
                        addByte((char)std::strtol(m_s.substr(m_i, 2).c_str(), nullptr, 16));
                        m_i += 2;
                    }
                    break;
                }
                case '*': m_stack.back().destination = Dest::Skip; break;
                case '\r': case '\n': flushParagraph(); break;
                default: break;
            }
            return;
        }
        std::string word;
        while (m_i < m_s.size() && std::isalpha((unsigned char)m_s[m_i])) word += m_s[m_i++];
        bool hasParam = false;
        long param = 0;
        if (m_i < m_s.size() && (m_s[m_i] == '-' || std::isdigit((unsigned char)m_s[m_i]))) {
            const size_t start = m_i;
            ++m_i;
            while (m_i < m_s.size() && std::isdigit((unsigned char)m_s[m_i])) ++m_i;
            param = std::strtol(m_s.substr(start, m_i - start).c_str(), nullptr, 10);
            hasParam = true;
        }
        // One space after a control word is its delimiter and is swallowed; a second one is text.
        if (m_i < m_s.size() && m_s[m_i] == ' ') ++m_i;
        (void)first;
        apply(word, hasParam, param);
    }

    void apply(const std::string& w, bool hasParam, long p) {
        State& st = m_stack.back();
        // A switch without a number, or with a nonzero one, turns on: \b and \b1 set bold, \b0
        // clears it.
        const bool on = !hasParam || p != 0;
        if (w == "fonttbl") { st.destination = Dest::FontTable; return; }
        if (w == "colortbl") { st.destination = Dest::ColorTable; m_colors.clear(); return; }
        if (w == "stylesheet" || w == "info" || w == "pict" || w == "header" || w == "footer" || w == "object" ||
            w == "fldinst" || w == "themedata" || w == "colorschememapping" || w == "latentstyles" || w == "listtable" ||
            w == "listoverridetable" || w == "rsidtbl" || w == "generator" || w == "xmlnstbl") {
            st.destination = Dest::Skip;
            return;
        }
        if (st.destination == Dest::ColorTable) {
            if (w == "red") m_color.setRed((int)p);
            else if (w == "green") m_color.setGreen((int)p);
            else if (w == "blue") m_color.setBlue((int)p);
            return;
        }
        if (st.destination == Dest::FontTable || st.destination == Dest::FontEntry) {
            if (w == "f") {
                // Stores the previous entry first, so a table that lists its fonts without a group
                // for each still works.
                finishFont();
                m_fontNumber = (int)p;
                m_fontName.clear();
                st.destination = Dest::FontEntry;
            }
            return;
        }
        if (st.destination == Dest::Skip) return;
        if (w == "par" || w == "sect") { flush(); flushParagraph(); return; }
        if (w == "line") { addText(QString(QChar::LineSeparator)); return; }
        if (w == "tab") { addText(QStringLiteral("\t")); return; }
        // Text gathered so far must be inserted with the old formatting before any of the words
        // below change it.
        flush();
        if (w == "b") st.bold = on;
        else if (w == "i") st.italic = on;
        else if (w == "ul") st.underline = on;
        else if (w == "ulnone") st.underline = false;
        else if (w == "strike") st.strike = on;
        else if (w == "fs" && hasParam) st.size = p / 2.0;
        else if (w == "cf") st.color = (int)p;
        else if (w == "f") st.font = (int)p;
        else if (w == "plain") {
            st.bold = st.italic = st.underline = st.strike = false;
            st.size = m_base.pointSizeF() > 0 ? m_base.pointSizeF() : 8.0;
            st.color = 0;
            st.font = 0;
        } else if (w == "pard" || w == "qc" || w == "qr" || w == "qj" || w == "ql") {
            st.align = w == "qc" ? Qt::AlignHCenter : w == "qr" ? Qt::AlignRight : w == "qj" ? Qt::AlignJustify : Qt::AlignLeft;
            // Also kept outside the stack, because the group's state may be popped before the
            // paragraph ends.
            m_paragraphAlign = st.align;
        } else if (w == "uc") st.uc = (int)p;
        else if (w == "u") {
            addText(QString(QChar((char16_t)(p < 0 ? p + 65536 : p))));
            // The fallback characters that follow stand for the same character.
            for (int k = 0; k < st.uc && m_i < m_s.size(); ++k) {
                // An escaped byte such as \'3f spans four characters of source but counts as one
                // fallback character. A brace ends the fallback early, so group nesting stays
                // intact.
                if (m_s[m_i] == '\\' && m_i + 1 < m_s.size() && m_s[m_i + 1] == '\'') m_i += 4;
                else if (m_s[m_i] == '{' || m_s[m_i] == '}') break;
                else ++m_i;
            }
        }
    }

    void addByte(char ch) {
        const State& st = m_stack.back();
        if (st.destination == Dest::Skip) return;
        if (st.destination == Dest::FontEntry || st.destination == Dest::FontTable) {
            if (ch == ';') finishFont();
            else m_fontName += ch;
            return;
        }
        if (st.destination == Dest::ColorTable) {
            if (ch == ';') {
                m_colors.push_back(m_color);
                m_color = QColor(0, 0, 0);
            }
            return;
        }
        // Bytes are gathered, not inserted singly, so that a whole run is converted and formatted
        // at once.
        m_bytes += ch;
    }

    void finishFont() {
        if (m_fontNumber >= 0) {
            std::string name = m_fontName;
            while (!name.empty() && (name.back() == ' ' || name.back() == ';')) name.pop_back();
            while (!name.empty() && name.front() == ' ') name.erase(name.begin());
            if (!name.empty()) m_fonts[m_fontNumber] = name;
        }
        m_fontNumber = -1;
        m_fontName.clear();
    }

    QTextCharFormat format() const {
        const State& st = m_stack.back();
        QTextCharFormat f;
        f.setFontWeight(st.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(st.italic);
        f.setFontUnderline(st.underline);
        f.setFontStrikeOut(st.strike);
        f.setFontPointSize(st.size);
        // A number absent from the font table leaves the family unset.
        if (auto it = m_fonts.find(st.font); it != m_fonts.end()) f.setFontFamilies({substituteFace(it->second.c_str())});
        // Entry 0 of the colour table is the automatic colour (the empty first entry).
        if (st.color > 0 && st.color < (int)m_colors.size()) f.setForeground(m_colors[(size_t)st.color]);
        return f;
    }

    void addText(const QString& t) {
        // Bytes read earlier must reach the document before this text, or the order would be
        // swapped.
        flush();
        if (m_stack.back().destination != Dest::None) return;
        m_c.insertText(t, format());
        m_any = true;
    }

    void flush() {
        if (m_bytes.empty()) return;
        const std::string b = std::move(m_bytes);
        // A moved-from string has an unspecified value, so it is emptied explicitly before more
        // bytes are added.
        m_bytes.clear();
        if (m_stack.back().destination != Dest::None) return;
        m_c.insertText(ToQString(CString(b.c_str())), format());
        m_any = true;
    }

    void flushParagraph() {
        // Alignment goes on the finished paragraph before the break. insertBlock then copies that
        // format to the new block, so a following paragraph without its own alignment word keeps
        // it.
        QTextBlockFormat bf = m_c.blockFormat();
        bf.setAlignment(m_stack.back().align);
        m_c.setBlockFormat(bf);
        m_c.insertBlock();
        m_paragraphAlign.reset();
    }

    const std::string& m_s;
    size_t m_i = 0;
    QTextCursor& m_c;
    QFont m_base;
    std::vector<State> m_stack;
    std::string m_bytes;
    std::map<int, std::string> m_fonts;
    std::vector<QColor> m_colors;
    QColor m_color{0, 0, 0};
    // The entry being read, or -1 between entries, when finishFont stores nothing.
    int m_fontNumber = -1;
    std::string m_fontName;
    bool m_any = false;
    std::optional<Qt::Alignment> m_paragraphAlign;  // given since the last paragraph break
};

}  // namespace

// Inserts at the cursor. False means the bytes don't begin with an RTF header and the document is
// unchanged.
bool readRtf(const std::string& bytes, QTextCursor& cursor, const QFont& base) {
    RtfReader reader(bytes, cursor, base);
    return reader.read();
}

}  // namespace mfc::ui
