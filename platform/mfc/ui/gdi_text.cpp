// Text on a DC: measuring, breaking into lines and drawing by the text alignment.
#include "platform/mfc/ui/gdi_internal.h"

#include "platform/mfc/cstring_qt.h"
#include "platform/mfc/ui/gdi_parts.h"
#include "platform/mfc/ui/resources_internal.h"
#include "platform/mfc/ui/window_core.h"
#include "platform/win/paths.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>
#include <unordered_set>

using namespace mfc::ui;

// ---- Text ---------------------------------------------------------------------------------

namespace {

// Measures and draws text on a DC through Qt font metrics and the DC's QPainter. DrawText lets
// layoutText cut the string into lines, elides them where the format asks, and hands each one to
// drawTextRun. TextOut, ExtTextOut and TabbedTextOut go through outputText instead, which applies
// the DC's alignment, escapement and current position. The measuring methods build their metrics
// from the same qfont() as the drawing ones, so a change to tab or width arithmetic on one side
// has to be made on the other.
struct TextLine {
    QString text;
    int underline = -1;  // index of the character to underline (prefix)
};

// Removes the & prefixes: "&&" is one ampersand, "&x" underlines x.
QString stripPrefix(const QString& s, UINT fmt, int* underline) {
    // With DT_NOPREFIX the ampersands are ordinary characters, and *underline keeps the caller's
    // value.
    if (fmt & DT_NOPREFIX) return s;
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        // "&Open" gives "Open" with underline 0; "A&&B" gives "A&B" with no underline.
        if (s[i] == QLatin1Char('&') && i + 1 < s.size()) {
            ++i;
            // Taken before the character is appended, so out.size() is its index in the stripped
            // text, not in s. The test for a negative value lets the first prefix win when there
            // are several.
            if (s[i] != QLatin1Char('&') && underline && *underline < 0 && !(fmt & DT_HIDEPREFIX))
                *underline = (int)out.size();
        } else if (s[i] == QLatin1Char('&')) {
            continue;  // a lone trailing ampersand is not shown
        }
        out += s[i];
    }
    return out;
}

int tabWidth(const QFontMetrics& fm, UINT fmt) {
    int chars = 8;
    // DT_TABSTOP puts the tab width, in characters, in the second byte of the format: 4 there with
    // an average width of 6 gives tabs 24 pixels apart.
    if (fmt & DT_TABSTOP) chars = (int)((fmt >> 8) & 0xFF);
    if (chars <= 0) chars = 8;
    return chars * fm.averageCharWidth();
}

// Width of one line in pixels, with tabs moving to the next stop when DT_EXPANDTABS is set.
// drawTextRun repeats these steps, and both must agree or backgrounds and alignment no longer fit
// the glyphs.
int lineWidth(const QFontMetrics& fm, const QString& s, UINT fmt) {
    if (!(fmt & DT_EXPANDTABS) || !s.contains(QLatin1Char('\t'))) return fm.horizontalAdvance(s);
    const int tw = tabWidth(fm, fmt);
    int x = 0;
    const auto parts = s.split(QLatin1Char('\t'));
    for (int i = 0; i < parts.size(); ++i) {
        x += fm.horizontalAdvance(parts[i]);
        // Goes to the next multiple of tw strictly beyond x: with tw 48, 30 becomes 48 and 48
        // becomes 96. The test on tw avoids a division by zero.
        if (i + 1 < parts.size()) x = tw > 0 ? (x / tw + 1) * tw : x;
    }
    return x;
}

// Shortens s to fit width by replacing characters with "...". With DT_PATH_ELLIPSIS the part from
// the last separator on is kept and the directories give way, so "C:\dir\file.txt" can become
// "C:\d...\file.txt".
QString elide(const QFontMetrics& fm, const QString& s, int width, UINT fmt) {
    if (fm.horizontalAdvance(s) <= width) return s;
    if (fmt & DT_PATH_ELLIPSIS) {
        const int slash = std::max(s.lastIndexOf(QLatin1Char('\\')), s.lastIndexOf(QLatin1Char('/')));
        // Without a separator, or with one only at index 0, there is no head to shorten and the
        // text is cut at its end instead.
        if (slash > 0) {
            const QString tail = s.mid(slash);
            QString head = s.left(slash);
            while (!head.isEmpty() && fm.horizontalAdvance(head + QStringLiteral("...") + tail) > width)
                head.chop(1);
            // When the head has run out the result may still be wider than width; the tail is not
            // cut.
            return head + QStringLiteral("...") + tail;
        }
    }
    QString t = s;
    while (!t.isEmpty() && fm.horizontalAdvance(t + QStringLiteral("...")) > width) t.chop(1);
    // If not even one character fits, the dots alone are returned.
    return t + QStringLiteral("...");
}

// Makes the lines to draw in two stages: hard line breaks first, then word wrapping of each
// resulting piece that is too wide. The width matters for wrapping alone.
std::vector<TextLine> layoutText(const QFontMetrics& fm, const QString& text, int width, UINT fmt) {
    std::vector<QString> raw;
    if (fmt & DT_SINGLELINE) {
        QString s = text;
        // Line ends vanish without a space in their place: "a\r\nb" becomes "ab".
        s.remove(QLatin1Char('\r'));
        s.remove(QLatin1Char('\n'));
        raw.push_back(s);
    } else {
        QString s = text;
        // The pair has to be replaced before the single '\r', or each "\r\n" would count as two
        // line ends.
        s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // The split keeps empty parts, so blank lines take up height and an empty text still
        // yields one line.
        for (const QString& part : s.split(QLatin1Char('\n'))) raw.push_back(part);
    }
    std::vector<TextLine> lines;
    for (const QString& r : raw) {
        int ul = -1;
        // Prefixes go before any measuring, so a hidden ampersand does not count towards the
        // width.
        QString line = stripPrefix(r, fmt, &ul);
        if (!(fmt & DT_WORDBREAK) || (fmt & DT_SINGLELINE) || lineWidth(fm, line, fmt) <= width) {
            lines.push_back({line, ul});
            continue;
        }
        // Break between words; a word wider than the line stays whole unless the format
        // asks for edit-control breaking.
        int start = 0;
        // start is the first character not yet placed in a line; each pass must move it forward or
        // the loop would not end.
        while (start < line.size()) {
            int end = start, lastBreak = -1;
            while (end < line.size()) {
                // The space is noted before the width test, so a space that itself overflows still
                // serves as a break: if exactly "hello" fits, "hello world" breaks at index 5.
                if (line[end] == QLatin1Char(' ')) lastBreak = end;
                if (lineWidth(fm, line.mid(start, end - start + 1), fmt) > width) break;
                ++end;
            }
            if (end >= line.size()) {
                lines.push_back({line.mid(start), (ul >= start) ? ul - start : -1});
                break;
            }
            int cut;
            if (lastBreak >= start && lastBreak < end + 1) {
                cut = lastBreak;
            } else if (fmt & DT_EDITCONTROL) {
                // At least one character is taken, since a width narrower than a single glyph
                // would otherwise leave start where it is.
                cut = std::max(start + 1, end);
            } else {
                // The overlong word runs on to the next space, or to the end of the line, and
                // sticks out of the width.
                cut = line.indexOf(QLatin1Char(' '), end);
                if (cut < 0) cut = (int)line.size();
            }
            // The underline index becomes relative to the piece, and is dropped when it falls
            // outside: index 8 in a piece starting at 6 becomes 2.
            TextLine tl{line.mid(start, cut - start), (ul >= start && ul < cut) ? ul - start : -1};
            while (tl.text.endsWith(QLatin1Char(' '))) tl.text.chop(1);
            lines.push_back(tl);
            // The spaces at the break are skipped, so the next line begins with a word and
            // trailing spaces make no extra line.
            start = cut;
            while (start < line.size() && line[start] == QLatin1Char(' ')) ++start;
        }
    }
    return lines;
}

void drawTextRun(QPainter* p, HDC d, const QFontMetrics& fm, int x, int top, const QString& s,
                 UINT fmt, int underline) {
    const int w = lineWidth(fm, s, fmt);
    // Filled before the glyphs, which would otherwise be covered. The height is fm.height(), so
    // external leading between lines stays unpainted.
    if (d->bkMode == OPAQUE && !s.isEmpty()) p->fillRect(QRect(x, top, w, fm.height()), toQColor(d->bkColor));
    p->setPen(toQColor(d->textColor));
    // QPainter places text by its baseline, while callers give the top of the character cell.
    const int baseline = top + fm.ascent();
    if ((fmt & DT_EXPANDTABS) && s.contains(QLatin1Char('\t'))) {
        const int tw = tabWidth(fm, fmt);
        int cx = 0;
        const auto parts = s.split(QLatin1Char('\t'));
        for (int i = 0; i < parts.size(); ++i) {
            p->drawText(QPoint(x + cx, baseline), parts[i]);
            cx += fm.horizontalAdvance(parts[i]);
            if (i + 1 < parts.size()) cx = tw > 0 ? (cx / tw + 1) * tw : cx;
        }
    } else {
        p->drawText(QPoint(x, baseline), s);
    }
    // Eliding may have left s shorter than the index found at layout, hence the upper bound.
    if (underline >= 0 && underline < s.size()) {
        const int ux = x + fm.horizontalAdvance(s.left(underline));
        const int uw = fm.horizontalAdvance(s.mid(underline, 1));
        // The underline is a filled bar one pixel high just below the baseline, as wide as its
        // character.
        p->fillRect(QRect(ux, baseline + 1, uw, 1), toQColor(d->textColor));
    }
}

}  // namespace

int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT fmt) {
    DC_OR(0)
    if (!lpRect) return 0;
    const QString text = toQ(lpszString, nCount);
    const QFont font = d->qfont();
    const QFontMetrics fm(font);
    const int lineHeight = fm.height() + ((fmt & DT_EXTERNALLEADING) ? fm.leading() : 0);
    const int width = lpRect->right - lpRect->left;
    std::vector<TextLine> lines = layoutText(fm, text, width, fmt);
    const int total = lineHeight * (int)lines.size();

    // Measuring draws nothing and changes right and bottom alone. The wrapping above has already
    // used the width the caller passed in, so that has to be set beforehand.
    if (fmt & DT_CALCRECT) {
        int widest = 0;
        for (const auto& l : lines) widest = std::max(widest, lineWidth(fm, l.text, fmt));
        if (text.isEmpty()) widest = 0;
        lpRect->right = lpRect->left + widest;
        lpRect->bottom = lpRect->top + (text.isEmpty() && (fmt & DT_SINGLELINE) ? lineHeight : total);
        return lpRect->bottom - lpRect->top;
    }

    QPainter* p = d->begin();
    // With no painter the layout is still valid, so the measured height is returned.
    if (!p) return total;
    p->save();
    p->setFont(font);
    // Intersecting keeps a clip region already on the painter in force.
    if (!(fmt & DT_NOCLIP)) p->setClipRect(toQRect(normalized(*lpRect)), Qt::IntersectClip);
    int y = lpRect->top;
    if (fmt & DT_SINGLELINE) {
        // Vertical alignment applies to single lines only. For top 10, bottom 50 and a line height
        // of 16, y is 10 + (40 - 16) / 2 = 22; a line taller than the rectangle starts above its
        // top.
        if (fmt & DT_VCENTER) y = lpRect->top + (lpRect->bottom - lpRect->top - lineHeight) / 2;
        else if (fmt & DT_BOTTOM) y = lpRect->bottom - lineHeight;
    }
    const int firstTop = y;
    for (auto& l : lines) {
        QString s = l.text;
        if (fmt & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) s = elide(fm, s, width, fmt);
        // Measured after eliding, because centring and right alignment need the width that is
        // really drawn.
        const int w = lineWidth(fm, s, fmt);
        int x = lpRect->left;
        if (fmt & DT_CENTER) x = lpRect->left + (width - w) / 2;
        else if (fmt & DT_RIGHT) x = lpRect->right - w;
        drawTextRun(p, d, fm, x, y, s, fmt, l.underline);
        y += lineHeight;
    }
    p->restore();
    // For centred or bottom text the result is the distance from the rectangle's top to the text's
    // bottom: 22 - 10 + 16 = 28 in the example above.
    return (fmt & DT_SINGLELINE) && (fmt & (DT_VCENTER | DT_BOTTOM)) ? (firstTop - lpRect->top + lineHeight) : total;
}

namespace {
// Draws s with its reference point at (x, y) by the DC's alignment; returns its width.
int outputText(HDC d, int x, int y, const QString& s, const int* dx, bool opaqueCell) {
    QPainter* p = d->begin();
    const QFont font = d->qfont();
    const QFontMetrics fm(font);
    int w = 0;
    // dx holds one advance per character of s, so it needs at least s.size() entries; their sum
    // replaces the font's own width.
    if (dx) for (int i = 0; i < s.size(); ++i) w += dx[i];
    else w = fm.horizontalAdvance(s);
    // With TA_UPDATECP the DC's current position overrides the coordinates passed in.
    if (d->textAlign & TA_UPDATECP) { x = d->current.x; y = d->current.y; }
    if (!p) return w;
    HFONT hf = asFont(d->font);
    // lfEscapement counts tenths of a degree anticlockwise, while QPainter's positive angles turn
    // clockwise; 450 therefore becomes rotate(-45).
    const double angle = hf ? hf->log.lfEscapement / 10.0 : 0.0;
    p->save();
    p->setFont(font);
    // Moving the origin to the reference point first makes the rotation turn about it, and lets
    // the alignment offsets below follow the rotated axes.
    p->translate(x, y);
    // In the metric modes y grows upwards: the text itself still reads top to bottom.
    if (d->yUp()) p->scale(1, -1);
    if (angle != 0.0) p->rotate(-angle);
    int left = 0, top = 0;
    // Compared as a whole value, not bit by bit: TA_CENTER contains the bit of TA_RIGHT, just as
    // TA_BASELINE contains that of TA_BOTTOM.
    const UINT h = d->textAlign & (TA_CENTER | TA_RIGHT);
    if (h == TA_CENTER) left = -w / 2;
    else if (h == TA_RIGHT) left = -w;
    const UINT v = d->textAlign & TA_BASELINE;
    if (v == TA_BASELINE) top = -fm.ascent();
    else if (v == TA_BOTTOM) top = -fm.height();
    if (opaqueCell && d->bkMode == OPAQUE) p->fillRect(QRect(left, top, w, fm.height()), toQColor(d->bkColor));
    p->setPen(toQColor(d->textColor));
    if (dx) {
        int cx = left;
        for (int i = 0; i < s.size(); ++i) {
            p->drawText(QPoint(cx, top + fm.ascent()), QString(s[i]));
            cx += dx[i];
        }
    } else {
        p->drawText(QPoint(left, top + fm.ascent()), s);
    }
    p->restore();
    // The next string continues where this one ended; y stays as it is.
    if (d->textAlign & TA_UPDATECP) d->current.x += w;
    return w;
}
}  // namespace

BOOL CDC::TextOut(int x, int y, LPCTSTR s, int n) {
    DC_OR(FALSE)
    outputText(d, x, y, toQ(s, n), nullptr, true);
    return TRUE;
}

BOOL CDC::ExtTextOut(int x, int y, UINT opts, LPCRECT lpRect, LPCTSTR s, UINT n, LPINT dx) {
    DC_OR(FALSE)
    QPainter* p = d->begin();
    if (!p) return FALSE;
    // Done before the check for an empty string, so a call without text can be used to fill a
    // rectangle.
    if ((opts & ETO_OPAQUE) && lpRect) {
        RECT r = normalized(*lpRect);
        if (r.right > r.left && r.bottom > r.top) p->fillRect(toQRect(r), toQColor(d->bkColor));
    }
    if (!s || n == 0) return TRUE;
    const QString text = toQ(s, (int)n);
    // outputText saves and restores for itself; this outer pair takes the clip off again.
    p->save();
    if ((opts & ETO_CLIPPED) && lpRect) p->setClipRect(toQRect(normalized(*lpRect)), Qt::IntersectClip);
    // With ETO_OPAQUE the cell background is left out, so it does not paint over or beyond the
    // rectangle.
    outputText(d, x, y, text, dx, !(opts & ETO_OPAQUE));
    p->restore();
    return TRUE;
}

// Draws the pieces between tabs one after another; cx is the absolute x of the next piece, and the
// width returned is the distance covered from x.
CSize CDC::TabbedTextOut(int x, int y, LPCTSTR s, int n, int nTabs, LPINT tabs, int origin) {
    DC_OR(CSize())
    const QString text = toQ(s, n);
    const QFontMetrics fm(d->qfont());
    const int defTab = 8 * fm.averageCharWidth();
    int cx = x;
    int tabIndex = 0;
    const auto parts = text.split(QLatin1Char('\t'));
    for (int i = 0; i < parts.size(); ++i) {
        cx += outputText(d, cx, y, parts[i], nullptr, true);
        if (i + 1 < parts.size()) {
            int next;
            // Stops are counted from origin, not from x: with origin 0 and defTab 48, a piece
            // ending at 50 is followed by one at 96.
            if (nTabs <= 0 || !tabs) next = origin + ((cx - origin) / defTab + 1) * defTab;
            else if (nTabs == 1) next = origin + ((cx - origin) / std::max(1, tabs[0]) + 1) * std::max(1, tabs[0]);
            else {
                while (tabIndex < nTabs && origin + tabs[tabIndex] <= cx) ++tabIndex;
                // With several stops, tabIndex moves on to the first one beyond cx, so they must
                // ascend: for 40 and 100, a piece ending at 55 continues at 100. Past the last
                // stop a tab is as wide as a space.
                next = tabIndex < nTabs ? origin + tabs[tabIndex] : cx + fm.horizontalAdvance(QLatin1Char(' '));
            }
            cx = next;
        }
    }
    return CSize(cx - x, fm.height());
}

CSize CDC::GetTextExtent(LPCTSTR s, int n) const {
    DC_OR(CSize())
    const QFontMetrics fm(d->qfont());
    return CSize(fm.horizontalAdvance(toQ(s, n)), fm.height());
}

// Takes the same steps as TabbedTextOut without drawing, but counts the stops from 0, so the
// widths match when that call's origin equals its x.
CSize CDC::GetTabbedTextExtent(LPCTSTR s, int n, int nTabs, LPINT tabs) const {
    DC_OR(CSize())
    const QFontMetrics fm(d->qfont());
    const QString text = toQ(s, n);
    const int defTab = 8 * fm.averageCharWidth();
    int cx = 0, tabIndex = 0;
    const auto parts = text.split(QLatin1Char('\t'));
    for (int i = 0; i < parts.size(); ++i) {
        cx += fm.horizontalAdvance(parts[i]);
        if (i + 1 < parts.size()) {
            if (nTabs <= 0 || !tabs) cx = (cx / defTab + 1) * defTab;
            else if (nTabs == 1) cx = (cx / std::max(1, tabs[0]) + 1) * std::max(1, tabs[0]);
            else {
                while (tabIndex < nTabs && tabs[tabIndex] <= cx) ++tabIndex;
                cx = tabIndex < nTabs ? tabs[tabIndex] : cx + fm.horizontalAdvance(QLatin1Char(' '));
            }
        }
    }
    return CSize(cx, fm.height());
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC tm) const {
    DC_OR(FALSE)
    if (!tm) return FALSE;
    const QFont f = d->qfont();
    const QFontMetrics fm(f);
    HFONT hf = asFont(d->font);
    *tm = TEXTMETRIC{};
    tm->tmHeight = fm.height();
    tm->tmAscent = fm.ascent();
    tm->tmDescent = fm.descent();
    // The part of the height beyond the font's pixel size: 16 against 13 gives 3.
    tm->tmInternalLeading = std::max(0, fm.height() - f.pixelSize());
    tm->tmExternalLeading = std::max(0, fm.leading());
    tm->tmAveCharWidth = fm.averageCharWidth();
    tm->tmMaxCharWidth = fm.maxWidth();
    // A weight of 0 in the LOGFONT means no preference, and is reported as normal.
    tm->tmWeight = hf && hf->log.lfWeight ? hf->log.lfWeight : FW_NORMAL;
    tm->tmItalic = f.italic();
    tm->tmUnderlined = f.underline();
    tm->tmStruckOut = f.strikeOut();
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = '?';
    tm->tmBreakChar = ' ';
    // The lowest bit is set for variable pitch and clear for fixed pitch, the reverse of what its
    // Windows name, TMPF_FIXED_PITCH, suggests.
    tm->tmPitchAndFamily = (BYTE)((f.fixedPitch() ? 0 : 1) | 0x06 | FF_SWISS);
    tm->tmCharSet = ANSI_CHARSET;
    tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = d->dpi;
    return TRUE;
}

int CDC::GetTextFace(int nCount, LPTSTR out) const {
    DC_OR(0)
    HFONT hf = asFont(d->font);
    const char* face = hf ? hf->log.lfFaceName : "MS Shell Dlg";
    // Without a buffer the result is the size needed, terminator included: 6 for "Arial". With
    // one, it is the length copied, without the terminator.
    if (!out || nCount <= 0) return (int)std::strlen(face) + 1;
    std::strncpy(out, face, (size_t)nCount - 1);
    // strncpy writes no terminator when the name fills the space.
    out[nCount - 1] = 0;
    return (int)std::strlen(out);
}

int CDC::GetTextFace(CString& r) const {
    char buf[LF_FACESIZE];
    const int n = GetTextFace(LF_FACESIZE, buf);
    r = buf;
    return n;
}

BOOL CDC::GetCharWidth(UINT first, UINT last, LPINT out) const {
    DC_OR(FALSE)
    const QFontMetrics fm(d->qfont());
    // Both ends count, so out needs room for last - first + 1 values: 'A' to 'Z' writes 26.
    for (UINT c = first; c <= last; ++c) {
        char ch = (char)c;
        *out++ = fm.horizontalAdvance(ToQString(CString(&ch, 1)));
    }
    return TRUE;
}

