// Pictograms drawn for this program, and the table that gives each command and bitmap
// number its picture. Every glyph is drawn in a 32-unit square and scaled, so the 16 and
// 32 pixel sizes of the ribbon and the buttons come from one drawing.
#include "platform/xtp/images.h"

#include "platform/mfc/ui/resources.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <map>
#include <mutex>

namespace xtp {
namespace {

// Turns a command or bitmap number into a picture painted at run time. A request passes through
// glyphFor, which looks the number up in table(), then drawGlyph, which prepares a transparent
// image and a scaled painter, then draw, which paints the shape with the help of pen, page, lines,
// head and badge. iconStrip repeats this for several numbers side by side. registerStandardBitmaps
// hands drawing functions to the mfc::ui bitmap registry, so the painting happens when those
// functions run. The colours below are shared by many glyphs, so changing one recolours them
// together.
const QColor kInk(60, 64, 72);
const QColor kPaper(252, 252, 250);
const QColor kBlue(38, 110, 190);
const QColor kGreen(40, 150, 60);
const QColor kRed(200, 40, 40);
const QColor kGold(220, 170, 40);
const QColor kBrown(170, 120, 60);

// Round caps and joins keep the thick strokes of small signs from ending in hard corners. The
// width is in drawing units and scales with the painter: a width of 6 comes out as 3 pixels in a
// 16 pixel picture.
QPen pen(const QColor& c, double w = 2.0) {
    QPen p(c, w);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

// Draws a sheet with its top right corner folded. The fold is 30% of the width, so a sheet 20 wide
// at (6, 3) loses the corner between (20, 3) and (26, 9). The painter keeps the pen and brush set
// here, so callers choose their own before drawing on.
void page(QPainter& p, const QRectF& r, const QColor& fill = kPaper) {
    QPainterPath path;
    const double fold = r.width() * 0.3;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(pen(kInk, 1.5));
    p.setBrush(fill);
    p.drawPath(path);
    // These two strokes are the inner edges of the folded flap; the slanted edge is already part
    // of the outline.
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

// Draws n level strokes, the first at top and each next one step lower. With top 12, n 5 and step
// 3.5 they lie at 12, 15.5, 19, 22.5 and 26, so a caller must pick values that end above the
// sheet's lower edge. The pen changes, the brush does not.
void lines(QPainter& p, double left, double right, double top, int n, double step, const QColor& c) {
    p.setPen(pen(c, 1.5));
    for (int i = 0; i < n; ++i) p.drawLine(QPointF(left, top + i * step), QPointF(right, top + i * step));
}

// Draws a head with shoulders, all measured from the head's radius r. The shoulders are 3.6 r wide
// and end 3.2 r below the head's centre: for r 5.5 at (16, 9) they span x 6.1 to 25.9 and end at y
// 26.6. A larger r therefore needs room below as well as at the sides.
void head(QPainter& p, double cx, double cy, double r, const QColor& c) {
    p.setPen(pen(kInk, 1.2));
    p.setBrush(c);
    p.drawEllipse(QPointF(cx, cy), r, r);
    QPainterPath body;
    body.moveTo(cx - r * 1.8, cy + r * 3.2);
    // Both control points sit at 1.2 r, which puts the top of the curve at 1.7 r below the centre
    // and leaves a gap of 0.7 r under the head.
    body.cubicTo(cx - r * 1.8, cy + r * 1.2, cx + r * 1.8, cy + r * 1.2, cx + r * 1.8, cy + r * 3.2);
    body.closeSubpath();
    p.drawPath(body);
}

void badge(QPainter& p, const QColor& c, Glyph inner) {
    // A small round sign in the lower right corner (new, add ...).
    p.setPen(pen(Qt::white, 1.5));
    // Radius 7 around (24, 24) reaches 31, and the outline adds 0.75, so the sign just stays
    // inside the 32-unit square. The white outline sets it off from the picture beneath.
    p.setBrush(c);
    p.drawEllipse(QPointF(24, 24), 7, 7);
    p.setPen(pen(Qt::white, 2.5));
    // Plus is the one inner sign drawn; another glyph leaves a plain disc.
    if (inner == Glyph::Plus) {
        p.drawLine(QPointF(24, 20), QPointF(24, 28));
        p.drawLine(QPointF(20, 24), QPointF(28, 24));
    }
}

// Expects a painter already scaled to the 32-unit square and carrying drawGlyph's default font,
// which the dollar signs of Cheque and Ledger rely on. Shapes are painted back to front, so the
// order of calls within a case decides what covers what. There is no default branch: a glyph
// without a case draws nothing and the picture stays transparent.
void draw(QPainter& p, Glyph g) {
    switch (g) {
        case Glyph::None: break;
        case Glyph::Cross:
            p.setPen(pen(kRed, 6));
            p.drawLine(QPointF(7, 7), QPointF(25, 25));
            p.drawLine(QPointF(25, 7), QPointF(7, 25));
            break;
        case Glyph::Tick:
            p.setPen(pen(kGreen, 6));
            p.drawPolyline(QPolygonF({QPointF(5, 17), QPointF(13, 25), QPointF(27, 7)}));
            break;
        case Glyph::Pencil: {
            p.save();
            // The pencil is drawn upright around the origin, then moved to the centre and turned
            // 45 degrees clockwise, which brings its point from (0, 14) to about (6, 26) at the
            // lower left. The restore at the end undoes the move and the turn.
            p.translate(16, 16);
            p.rotate(45);
            p.setPen(pen(kInk, 1.2));
            p.setBrush(kGold);
            p.drawRect(QRectF(-4, -13, 8, 20));
            p.setBrush(QColor(240, 150, 150));
            p.drawRect(QRectF(-4, -15, 8, 3));
            p.setBrush(QColor(235, 210, 170));
            p.drawPolygon(QPolygonF({QPointF(-4, 7), QPointF(4, 7), QPointF(0, 14)}));
            p.restore();
            break;
        }
        case Glyph::Plus:
            p.setPen(pen(kGreen, 6));
            p.drawLine(QPointF(16, 5), QPointF(16, 27));
            p.drawLine(QPointF(5, 16), QPointF(27, 16));
            break;
        case Glyph::Magnifier:
            p.setPen(pen(kInk, 3));
            p.setBrush(QColor(200, 225, 250));
            p.drawEllipse(QPointF(13, 13), 8, 8);
            p.setPen(pen(kBrown, 5));
            p.drawLine(QPointF(19, 19), QPointF(27, 27));
            break;
        case Glyph::Eye: {
            QPainterPath eye;
            eye.moveTo(3, 16);
            // A quadratic curve passes halfway between its ends and its control point, so the lids
            // reach y 9.5 and 22.5, not 3 and 29. The iris of radius 5, from 11 to 21, fits
            // between them.
            eye.quadTo(16, 3, 29, 16);
            eye.quadTo(16, 29, 3, 16);
            p.setPen(pen(kInk, 1.5));
            p.setBrush(Qt::white);
            p.drawPath(eye);
            p.setBrush(kBlue);
            p.drawEllipse(QPointF(16, 16), 5, 5);
            break;
        }
        case Glyph::Printer:
            p.setPen(pen(kInk, 1.2));
            p.setBrush(kPaper);
            // The blank sheet comes first so that the body, starting at y 11, covers its lower
            // edge and it seems to stick out from behind. The printed sheet is drawn after the
            // body and lies in front of it.
            p.drawRect(QRectF(9, 3, 14, 9));
            p.setBrush(QColor(150, 155, 165));
            p.drawRoundedRect(QRectF(3, 11, 26, 12), 2, 2);
            p.setBrush(kPaper);
            p.drawRect(QRectF(9, 19, 14, 10));
            lines(p, 11, 21, 23, 2, 3, kInk);
            // The small lamp has no outline, as one 1.2 wide would swallow most of a dot of radius
            // 1.5.
            p.setPen(Qt::NoPen);
            p.setBrush(kGreen);
            p.drawEllipse(QPointF(25, 15), 1.5, 1.5);
            break;
        case Glyph::Disk:
            p.setPen(pen(kInk, 1.2));
            p.setBrush(kBlue);
            p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(9, 4, 14, 9));
            p.setBrush(QColor(210, 215, 225));
            p.drawRect(QRectF(8, 18, 16, 10));
            p.setBrush(kInk);
            p.drawRect(QRectF(18, 6, 3, 5));
            break;
        case Glyph::Trash:
            p.setPen(pen(kInk, 1.2));
            p.setBrush(QColor(170, 175, 185));
            p.drawRect(QRectF(6, 7, 20, 3));
            p.drawRect(QRectF(13, 4, 6, 3));
            p.setBrush(QColor(205, 210, 218));
            // The bin narrows from 16 units at the top to 12 at the bottom; the three ribs stay
            // clear of the slanted sides.
            p.drawPolygon(QPolygonF({QPointF(8, 10), QPointF(24, 10), QPointF(22, 28), QPointF(10, 28)}));
            p.setPen(pen(kInk, 1.2));
            for (double x : {12.5, 16.0, 19.5}) p.drawLine(QPointF(x, 13), QPointF(x, 25));
            break;
        case Glyph::Document:
            page(p, QRectF(6, 3, 20, 26));
            lines(p, 9, 22, 12, 5, 3.5, kBlue);
            break;
        case Glyph::NewDocument:
            // The sheet is smaller and further left than the plain document's, which leaves room
            // for the badge. The badge must come last, since it overlaps the sheet's corner.
            page(p, QRectF(4, 3, 19, 24));
            lines(p, 7, 18, 11, 4, 3.5, kBlue);
            badge(p, kGreen, Glyph::Plus);
            break;
        case Glyph::Word:
            page(p, QRectF(6, 3, 20, 26));
            p.setPen(pen(kBlue, 2.2));
            // Five points joined by four strokes form a W; a polyline is not filled, so the sheet
            // shows through.
            p.drawPolyline(QPolygonF({QPointF(9, 13), QPointF(12, 24), QPointF(16, 15), QPointF(20, 24), QPointF(23, 13)}));
            break;
        case Glyph::Folder:
        case Glyph::FolderOpen:
            p.setPen(pen(kBrown, 1.2));
            p.setBrush(QColor(235, 190, 90));
            // Both folder glyphs share this back with its raised tab. The open one adds a lighter
            // front, slanted to the right, that covers the lower part of the back.
            p.drawPolygon(QPolygonF({QPointF(3, 8), QPointF(12, 8), QPointF(14, 11), QPointF(29, 11), QPointF(29, 27), QPointF(3, 27)}));
            if (g == Glyph::FolderOpen) {
                p.setBrush(QColor(250, 215, 120));
                p.drawPolygon(QPolygonF({QPointF(7, 15), QPointF(31, 15), QPointF(27, 27), QPointF(3, 27)}));
            }
            break;
        case Glyph::Person:
            head(p, 16, 9, 5.5, QColor(90, 140, 210));
            break;
        case Glyph::People:
            head(p, 11, 10, 4.5, QColor(120, 170, 120));
            // The second figure is larger and drawn later, so it stands in front where the two
            // overlap.
            head(p, 21, 11, 5, QColor(90, 140, 210));
            break;
        case Glyph::Building:
            p.setPen(pen(kInk, 1.2));
            p.setBrush(QColor(190, 195, 205));
            p.drawRect(QRectF(7, 4, 18, 25));
            p.setBrush(QColor(120, 170, 220));
            // Windows start at x 9.5, 14.5 and 19.5 and at y 7, 12, 17 and 22. The middle one of
            // the lowest row ends at y 25, so the door, which starts at 24, has to be drawn
            // afterwards to cover its foot.
            for (int row = 0; row < 4; ++row)
                for (int col = 0; col < 3; ++col) p.drawRect(QRectF(9.5 + col * 5, 7 + row * 5, 3, 3));
            p.setBrush(kBrown);
            p.drawRect(QRectF(14, 24, 4, 5));
            break;
        case Glyph::House:
            p.setPen(pen(kInk, 1.2));
            p.setBrush(kRed);
            p.drawPolygon(QPolygonF({QPointF(16, 3), QPointF(30, 15), QPointF(2, 15)}));
            p.setBrush(QColor(245, 235, 215));
            // The wall starts at y 15, where the roof ends, and the door below ends at 28 together
            // with the wall.
            p.drawRect(QRectF(6, 15, 20, 13));
            p.setBrush(kBrown);
            p.drawRect(QRectF(14, 19, 5, 9));
            p.setBrush(QColor(150, 200, 240));
            p.drawRect(QRectF(8, 18, 4, 4));
            p.drawRect(QRectF(21, 18, 4, 4));
            break;
        case Glyph::Calculator:
            p.setPen(pen(kInk, 1.2));
            p.setBrush(QColor(90, 95, 105));
            p.drawRoundedRect(QRectF(6, 3, 20, 26), 2, 2);
            p.setBrush(QColor(200, 230, 200));
            p.drawRect(QRectF(9, 6, 14, 6));
            p.setBrush(Qt::white);
            // Keys start at x 9, 14 and 19 and at y 15, 19.5 and 24. The last key ends at (22.5,
            // 27), inside the case, which ends at (26, 29).
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 3; ++col) p.drawRect(QRectF(9 + col * 5, 15 + row * 4.5, 3.5, 3));
            break;
        case Glyph::Bank:
            p.setPen(pen(kInk, 1.2));
            p.setBrush(QColor(200, 205, 215));
            p.drawPolygon(QPolygonF({QPointF(16, 3), QPointF(30, 11), QPointF(2, 11)}));
            p.drawRect(QRectF(3, 25, 26, 4));
            // The pillars run from y 12 to 24, one unit clear of the gable above and of the step
            // below.
            for (double x : {6.0, 12.0, 18.0, 24.0}) p.drawRect(QRectF(x, 12, 3, 12));
            break;
        case Glyph::Cheque:
            p.setPen(pen(kInk, 1.2));
            p.setBrush(QColor(225, 240, 225));
            p.drawRect(QRectF(2, 9, 28, 15));
            lines(p, 5, 18, 14, 2, 4, kInk);
            p.setPen(pen(kGreen, 2));
            // No font is set here, so the sign uses the bold one that drawGlyph gave the painter.
            // Text takes its colour from the pen, not the brush.
            p.drawText(QRectF(18, 10, 12, 13), Qt::AlignCenter, "$");
            break;
        case Glyph::Envelope:
            p.setPen(pen(kInk, 1.2));
            p.setBrush(QColor(250, 245, 225));
            p.drawRect(QRectF(3, 8, 26, 17));
            // An open polyline is stroked without a fill, so the flap is just a V over the
            // envelope's front.
            p.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(16, 18), QPointF(29, 8)}));
            break;
        case Glyph::Message: {
            QPainterPath bubble;
            bubble.addRoundedRect(QRectF(3, 5, 26, 17), 5, 5);
            bubble.moveTo(9, 21);
            bubble.lineTo(7, 28);
            bubble.lineTo(15, 21);
            p.setPen(pen(kInk, 1.2));
            p.setBrush(QColor(120, 200, 120));
            // The tail starts at y 21, inside the rounded box that ends at 22. simplified() merges
            // the two into one outline; without it the strip where they overlap would be left
            // unfilled under the path's default odd-even rule, with the inner edges drawn across
            // it.
            p.drawPath(bubble.simplified());
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            for (double x : {10.0, 16.0, 22.0}) p.drawEllipse(QPointF(x, 13.5), 1.8, 1.8);
            break;
        }
        case Glyph::Calendar:
            p.setPen(pen(kInk, 1.2));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4, 6, 24, 22));
            p.setBrush(kRed);
            p.drawRect(QRectF(4, 6, 24, 6));
            p.setPen(Qt::NoPen);
            p.setBrush(kInk);
            // Days start at x 7, 12.5, 18 and 23.5 and at y 15, 19 and 23, below the red heading
            // that ends at 12. The last one ends at (26.5, 25.5), within the sheet.
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 4; ++col) p.drawRect(QRectF(7 + col * 5.5, 15 + row * 4, 3, 2.5));
            p.setPen(pen(kInk, 2));
            // The two binding rings come last, as their lower ends lie over the red heading.
            p.drawLine(QPointF(10, 3), QPointF(10, 8));
            p.drawLine(QPointF(22, 3), QPointF(22, 8));
            break;
        case Glyph::Book:
        case Glyph::Ledger:
            p.setPen(pen(kInk, 1.2));
            // Book and ledger share the cover and the strip of page edges and differ in cover
            // colour and in what is written on the front.
            p.setBrush(g == Glyph::Book ? QColor(60, 110, 170) : QColor(40, 130, 80));
            p.drawRoundedRect(QRectF(6, 3, 21, 26), 2, 2);
            p.setBrush(kPaper);
            p.drawRect(QRectF(8, 25, 19, 3));
            if (g == Glyph::Ledger) {
                p.setPen(pen(Qt::white, 2));
                p.drawText(QRectF(8, 5, 18, 18), Qt::AlignCenter, "$");
            } else {
                p.setPen(pen(Qt::white, 1.5));
                p.drawLine(QPointF(11, 9), QPointF(22, 9));
                p.drawLine(QPointF(11, 13), QPointF(19, 13));
            }
            break;
        case Glyph::Lock:
            p.setPen(pen(kInk, 3));
            p.setBrush(Qt::NoBrush);
            // Qt measures arc angles in sixteenths of a degree, counterclockwise from three
            // o'clock, so 180 * 16 is the upper half. Its box is centred at y 11, which is where
            // the arc ends and the two straight legs begin. The body, drawn later, covers the feet
            // of the legs at y 14.
            p.drawArc(QRectF(9, 3, 14, 16), 0, 180 * 16);
            p.drawLine(QPointF(9, 11), QPointF(9, 14));
            p.drawLine(QPointF(23, 11), QPointF(23, 14));
            p.setPen(pen(kInk, 1.2));
            p.setBrush(kGold);
            p.drawRoundedRect(QRectF(6, 14, 20, 15), 2, 2);
            p.setBrush(kInk);
            p.drawEllipse(QPointF(16, 21), 2, 2);
            break;
        case Glyph::Gear: {
            p.setPen(pen(kInk, 1.2));
            p.setBrush(QColor(150, 155, 165));
            // Eight teeth, 45 degrees apart. Each round saves and restores the painter, so its
            // angle counts from the unturned position; otherwise the turns and moves would add up.
            for (int i = 0; i < 8; ++i) {
                p.save();
                p.translate(16, 16);
                p.rotate(i * 45);
                p.drawRect(QRectF(-3, -14, 6, 6));
                p.restore();
            }
            // The teeth reach from 8 to 14 units from the centre. The disc of radius 10 is drawn
            // over them, hiding their inner ends and leaving 4 units standing out.
            p.drawEllipse(QPointF(16, 16), 10, 10);
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(16, 16), 4, 4);
            break;
        }
        case Glyph::Database:
            p.setPen(pen(kInk, 1.2));
            p.setBrush(QColor(230, 180, 80));
            p.drawRect(QRectF(6, 7, 20, 18));
            // Its fill hides the bottom edge of the rectangle just drawn, so the cylinder ends in
            // a curve.
            p.drawEllipse(QRectF(6, 21, 20, 8));
            p.setPen(Qt::NoPen);
            // Wipes out the upper arc of the lower ellipse. The rectangle has no outline and is
            // 0.6 narrower on each side, half the pen's width, so it stays between the side
            // strokes. The sides are then redrawn and the lid goes on last, over the rectangle's
            // top edge.
            p.drawRect(QRectF(6.6, 20, 18.8, 5));
            p.setPen(pen(kInk, 1.2));
            p.drawLine(QPointF(6, 7), QPointF(6, 25));
            p.drawLine(QPointF(26, 7), QPointF(26, 25));
            p.setBrush(QColor(250, 215, 130));
            p.drawEllipse(QRectF(6, 3, 20, 8));
            break;
        case Glyph::Globe:
            p.setPen(pen(kInk, 1.2));
            p.setBrush(QColor(110, 170, 230));
            p.drawEllipse(QPointF(16, 16), 13, 13);
            p.setPen(pen(QColor(40, 120, 60), 1.5));
            p.setBrush(QColor(90, 170, 90));
            p.drawEllipse(QRectF(8, 8, 8, 7));
            p.drawEllipse(QRectF(15, 17, 9, 8));
            p.setPen(pen(kInk, 1));
            // The meridian and the equator are drawn over the land, and without an empty brush the
            // meridian's ellipse would paint over it.
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(10, 3, 12, 26));
            p.drawLine(QPointF(3, 16), QPointF(29, 16));
            break;
        case Glyph::Upload:
        case Glyph::Download: {
            p.setPen(pen(kInk, 1.2));
            p.setBrush(QColor(200, 205, 215));
            p.drawRect(QRectF(4, 22, 24, 7));
            p.setBrush(g == Glyph::Upload ? kBlue : kGreen);
            QPolygonF arrow({QPointF(16, 3), QPointF(26, 12), QPointF(20, 12), QPointF(20, 20),
                             QPointF(12, 20), QPointF(12, 12), QPointF(6, 12)});
            if (g == Glyph::Download) {
                // Mirrors the arrow upside down within the same space: the tip moves from y 3 to
                // 20 and the tail from 20 to 3. Either way it ends above the tray, which starts at
                // 22.
                for (QPointF& pt : arrow) pt.setY(23 - pt.y());
            }
            p.drawPolygon(arrow);
            break;
        }
        case Glyph::Scanner:
            p.setPen(pen(kInk, 1.2));
            p.setBrush(kPaper);
            p.drawRect(QRectF(8, 3, 16, 12));
            p.setBrush(QColor(150, 155, 165));
            // The body starts at y 14 and the sheet ends at 15, so drawing the body second tucks
            // the sheet in behind it.
            p.drawRoundedRect(QRectF(3, 14, 26, 13), 2, 2);
            p.setPen(pen(kGreen, 2));
            p.drawLine(QPointF(6, 19), QPointF(26, 19));
            break;
        case Glyph::Pdf:
            page(p, QRectF(6, 3, 20, 26));
            p.setPen(Qt::NoPen);
            p.setBrush(kRed);
            // The label starts 3 units left of the sheet and so stands out from it like a tag. The
            // smaller font set below is needed to fit three letters into it.
            p.drawRect(QRectF(3, 15, 20, 9));
            p.setPen(pen(Qt::white, 1));
            p.setFont(QFont("Liberation Sans", 6, QFont::Bold));
            p.drawText(QRectF(3, 15, 20, 9), Qt::AlignCenter, "PDF");
            break;
        case Glyph::Dollar:
            p.setPen(pen(kBrown, 1.5));
            p.setBrush(kGold);
            p.drawEllipse(QPointF(16, 16), 12, 12);
            p.setPen(pen(QColor(120, 80, 20), 2));
            p.setFont(QFont("Liberation Sans", 15, QFont::Bold));
            p.drawText(QRectF(4, 4, 24, 24), Qt::AlignCenter, "$");
            break;
        case Glyph::Percent:
            p.setPen(pen(kInk, 3));
            p.drawLine(QPointF(24, 5), QPointF(8, 27));
            // Clears the brush so that both circles of the sign remain open rings.
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(9, 9), 4, 4);
            p.drawEllipse(QPointF(23, 23), 4, 4);
            break;
        case Glyph::Clock:
            p.setPen(pen(kInk, 1.5));
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(16, 16), 12, 12);
            p.setPen(pen(kInk, 2.5));
            p.drawLine(QPointF(16, 16), QPointF(16, 8));
            // The short hand points to about four o'clock, the long one to twelve.
            p.drawLine(QPointF(16, 16), QPointF(22, 19));
            break;
        case Glyph::Chart:
            p.setPen(pen(kInk, 1.2));
            p.drawLine(QPointF(4, 28), QPointF(28, 28));
            p.setBrush(kBlue);
            // Each bar's top and height add up to 28, the height of the base line: 16 + 12, 8 + 20
            // and 12 + 16. A changed bar has to keep that sum to stand on the line.
            p.drawRect(QRectF(6, 16, 5, 12));
            p.setBrush(kGreen);
            p.drawRect(QRectF(13.5, 8, 5, 20));
            p.setBrush(kGold);
            p.drawRect(QRectF(21, 12, 5, 16));
            break;
        case Glyph::Refresh:
            p.setPen(pen(kGreen, 3.5));
            p.setBrush(Qt::NoBrush);
            // The arc starts at 60 degrees and runs 280 degrees counterclockwise to 340, leaving
            // an 80 degree gap at the right. The triangle below sits on the starting end, near
            // (21, 7), and points into the gap, so the arrow reads as clockwise.
            p.drawArc(QRectF(6, 6, 20, 20), 60 * 16, 280 * 16);
            p.setPen(Qt::NoPen);
            p.setBrush(kGreen);
            p.drawPolygon(QPolygonF({QPointF(19, 2), QPointF(27, 8), QPointF(18, 12)}));
            break;
        case Glyph::Info:
        case Glyph::Help:
            p.setPen(pen(kInk, 1));
            p.setBrush(g == Glyph::Info ? kBlue : kGreen);
            p.drawEllipse(QPointF(16, 16), 13, 13);
            p.setPen(pen(Qt::white, 2));
            p.setFont(QFont("Liberation Serif", 17, QFont::Bold));
            // The two signs differ only in the disc's colour and this character.
            p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, g == Glyph::Info ? "i" : "?");
            break;
        case Glyph::Note:
            p.setPen(pen(kInk, 1.2));
            p.setBrush(QColor(255, 240, 140));
            p.drawRect(QRectF(5, 4, 22, 25));
            lines(p, 8, 24, 11, 5, 3.5, QColor(120, 110, 60));
            p.setPen(pen(kRed, 2));
            p.drawLine(QPointF(5, 7), QPointF(27, 7));
            break;
        case Glyph::List:
            p.setPen(pen(kInk, 1.2));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4, 4, 24, 24));
            // Rows are 5 units apart. A bullet from y 8 to 11 has its middle at 9.5, which is the
            // height of its line. The pen is switched twice in each round because the bullets have
            // no outline while the lines need one.
            for (int i = 0; i < 4; ++i) {
                p.setPen(Qt::NoPen);
                p.setBrush(kBlue);
                p.drawRect(QRectF(7, 8 + i * 5, 3, 3));
                p.setPen(pen(kInk, 1.5));
                p.drawLine(QPointF(13, 9.5 + i * 5), QPointF(25, 9.5 + i * 5));
            }
            break;
        case Glyph::Water: {
            QPainterPath drop;
            drop.moveTo(16, 3);
            // Four curves run clockwise from the tip and return to it, the left pair mirroring the
            // right about x 16. To change the shape, both halves have to move together.
            drop.cubicTo(22, 12, 26, 16, 26, 20);
            drop.cubicTo(26, 26, 21, 29, 16, 29);
            drop.cubicTo(11, 29, 6, 26, 6, 20);
            drop.cubicTo(6, 16, 10, 12, 16, 3);
            p.setPen(pen(QColor(30, 80, 160), 1.2));
            p.setBrush(QColor(80, 160, 230));
            p.drawPath(drop);
            break;
        }
        case Glyph::Shield: {
            QPainterPath s;
            s.moveTo(16, 3);
            s.lineTo(28, 7);
            // The two curves mirror each other about x 16 and meet in the point at the bottom;
            // closing the path adds the upper left edge.
            s.cubicTo(28, 18, 23, 25, 16, 29);
            s.cubicTo(9, 25, 4, 18, 4, 7);
            s.closeSubpath();
            p.setPen(pen(kInk, 1.2));
            p.setBrush(kBlue);
            p.drawPath(s);
            p.setPen(pen(Qt::white, 3));
            p.drawPolyline(QPolygonF({QPointF(10, 16), QPointF(14, 20), QPointF(22, 11)}));
            break;
        }
        case Glyph::Stamp:
            p.setPen(pen(kInk, 1.2));
            p.setBrush(kBrown);
            p.drawRoundedRect(QRectF(12, 3, 8, 12), 3, 3);
            p.setBrush(QColor(120, 80, 40));
            p.drawRect(QRectF(6, 15, 20, 6));
            p.setPen(pen(kRed, 2.5));
            p.drawLine(QPointF(6, 27), QPointF(26, 27));
            break;
        case Glyph::Exit:
            p.setPen(pen(kInk, 1.2));
            p.setBrush(kBrown);
            p.drawRect(QRectF(5, 3, 14, 26));
            p.setPen(pen(kRed, 3));
            p.drawLine(QPointF(14, 16), QPointF(28, 16));
            // An unfilled polyline makes an open arrowhead, whose middle point is the end of the
            // shaft at (28, 16).
            p.drawPolyline(QPolygonF({QPointF(23, 11), QPointF(28, 16), QPointF(23, 21)}));
            break;
    }
}

// The one table: command and bitmap numbers to their pictures.
const std::map<UINT, Glyph>& table() {
    // Built on the first call and unchanged afterwards, so the returned reference stays good and
    // later lookups share one map. Several numbers may share a glyph, but a number can have just
    // one: listing it twice still compiles, and one of the two entries is dropped.
    static const std::map<UINT, Glyph> t = {
        // Dialog buttons (16 x 16 bitmaps).
        {3, Glyph::Plus}, {13, Glyph::Cross}, {15, Glyph::Eye}, {16, Glyph::Disk},
        {18, Glyph::Pencil}, {20, Glyph::Magnifier}, {28, Glyph::Tick}, {29, Glyph::Printer},
        {32, Glyph::Refresh}, {36, Glyph::House}, {37, Glyph::Trash}, {8, Glyph::House},
        {4, Glyph::Envelope}, {10, Glyph::Person}, {17, Glyph::NewDocument}, {24, Glyph::List},
        {34, Glyph::Calendar}, {21, Glyph::Globe}, {31, Glyph::Chart}, {35, Glyph::Download},
        // Home.
        {32854, Glyph::FolderOpen}, {32853, Glyph::NewDocument}, {32860, Glyph::House},
        {32856, Glyph::Person}, {32858, Glyph::People}, {32861, Glyph::Document},
        {32870, Glyph::Dollar}, {32839, Glyph::People}, {32840, Glyph::Building},
        {32846, Glyph::Person}, {32845, Glyph::People}, {32844, Glyph::Building},
        {32896, Glyph::Chart}, {32864, Glyph::Calendar}, {32855, Glyph::Calendar},
        {32830, Glyph::Book}, {32847, Glyph::Book}, {33005, Glyph::Shield},
        {32859, Glyph::Note}, {32865, Glyph::Envelope},
        // Statements.
        {32828, Glyph::Calculator}, {32873, Glyph::Dollar}, {32874, Glyph::Building},
        {32878, Glyph::Water}, {32879, Glyph::Water}, {32877, Glyph::Water},
        {32872, Glyph::House}, {32875, Glyph::Building}, {32787, Glyph::List},
        {32871, Glyph::Bank}, {32959, Glyph::Document}, {32954, Glyph::Document},
        {32955, Glyph::Document}, {32956, Glyph::Cheque}, {32957, Glyph::Cheque},
        {32876, Glyph::Chart}, {32857, Glyph::List}, {32862, Glyph::Document},
        {32869, Glyph::Ledger},
        // Trust.
        {32994, Glyph::Ledger}, {32852, Glyph::Ledger}, {32992, Glyph::Printer},
        {32916, Glyph::Info}, {32984, Glyph::Lock}, {32977, Glyph::Printer},
        {32980, Glyph::Cheque}, {32978, Glyph::Dollar}, {32970, Glyph::Globe},
        {32972, Glyph::Pencil}, {32919, Glyph::Chart}, {32974, Glyph::Tick},
        {32975, Glyph::Download}, {32976, Glyph::List}, {32969, Glyph::Cross},
        {32966, Glyph::Pencil}, {32981, Glyph::Refresh}, {32979, Glyph::Printer},
        {32891, Glyph::Clock}, {32892, Glyph::Calendar}, {32893, Glyph::Book},
        {32967, Glyph::Gear}, {32968, Glyph::Gear}, {32973, Glyph::Gear},
        {32808, Glyph::Bank}, {32810, Glyph::Dollar}, {32807, Glyph::Cheque},
        {32806, Glyph::Cross}, {32809, Glyph::Percent},
        // Communications.
        {32841, Glyph::Upload}, {32851, Glyph::Upload}, {32843, Glyph::Download},
        {32927, Glyph::Magnifier}, {32924, Glyph::Globe}, {32922, Glyph::Dollar},
        {32925, Glyph::Stamp}, {32797, Glyph::Shield}, {32829, Glyph::Envelope},
        {32835, Glyph::Message}, {32834, Glyph::Scanner}, {32837, Glyph::Pdf},
        // Details.
        {32848, Glyph::Document}, {32850, Glyph::Book}, {32838, Glyph::Magnifier},
        {32887, Glyph::Chart}, {32894, Glyph::Chart}, {32831, Glyph::Person},
        {32995, Glyph::Word},
        // Administration.
        {32771, Glyph::Disk}, {32774, Glyph::Refresh}, {32772, Glyph::Envelope},
        {32935, Glyph::Database}, {32934, Glyph::Trash}, {32812, Glyph::List},
        {32946, Glyph::Book}, {32941, Glyph::Gear}, {32947, Glyph::Bank},
        {32949, Glyph::List}, {32950, Glyph::Printer}, {32939, Glyph::Cheque},
        {32938, Glyph::Percent}, {32930, Glyph::Gear}, {32867, Glyph::House},
        {32943, Glyph::Ledger},
        // Application button, quick access and commands without a ribbon control.
        {32786, Glyph::Exit}, {57664, Glyph::Info}, {32799, Glyph::Help},
        {32798, Glyph::Help}, {32833, Glyph::Printer}, {32863, Glyph::Book},
        {32903, Glyph::List}, {35001, Glyph::Gear},
    };
    return t;
}

}  // namespace

// Paints one glyph into a new square image with a transparent background. A size of zero or less
// gives a null image, while Glyph::None gives a full-sized image with nothing on it.
QImage drawGlyph(Glyph glyph, int size) {
    if (size <= 0) return QImage();
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is painted.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Dividing by 32.0 keeps the fraction: size 16 gives 0.5, where whole-number division would
    // give 0 and flatten the drawing to nothing.
    p.scale(size / 32.0, size / 32.0);
    // The default for the glyphs that write text without choosing a font; it must be set before
    // draw.
    p.setFont(QFont("Liberation Sans", 14, QFont::Bold));
    draw(p, glyph);
    p.end();
    return img;
}

// An unlisted number gives Glyph::None, which drawGlyph turns into an empty picture. The lookup
// uses find and so adds nothing to the table.
Glyph glyphFor(UINT id) {
    auto it = table().find(id);
    return it == table().end() ? Glyph::None : it->second;
}

// Paints the pictures of the given numbers side by side in one image, in the order given. Three
// numbers at size 16 make an image 48 by 16, with the third picture starting at x 32. An empty
// list or a size of zero or less gives a null image.
QImage iconStrip(const std::vector<UINT>& ids, int size) {
    if (ids.empty() || size <= 0) return QImage();
    QImage strip(size * static_cast<int>(ids.size()), size, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    for (size_t i = 0; i < ids.size(); ++i) {
        // A number without a glyph still takes up its cell, left transparent, so the pictures
        // after it keep their positions.
        p.drawImage(static_cast<int>(i) * size, 0, drawGlyph(glyphFor(ids[i]), size));
    }
    p.end();
    return strip;
}

void registerIconStrip(UINT bitmapId, std::vector<UINT> ids, int size) {
    // The list is moved into the registered function, which thus owns it and can run after the
    // caller's list is gone. The strip is painted on each run of that function, not at this point.
    mfc::ui::registerBitmap(bitmapId, [ids = std::move(ids), size] { return iconStrip(ids, size); });
}

// Registers the program's fixed bitmaps. Later calls do nothing, and a call from another thread
// during the first one waits until it has finished.
void registerStandardBitmaps() {
    static std::once_flag once;
    std::call_once(once, [] {
        // These numbers get their pictures through table(), so a new button has to be entered in
        // both places; a number found here but not there would show an empty picture.
        for (UINT id : {3u, 4u, 10u, 13u, 15u, 16u, 17u, 18u, 20u, 21u, 24u, 28u, 29u, 31u, 32u, 34u, 35u, 36u, 37u}) {
            mfc::ui::registerBitmap(id, [id] { return drawGlyph(glyphFor(id), 16); });
        }
        mfc::ui::registerBitmap(8, [] { return drawGlyph(Glyph::House, 16); });
        // Five cells make a strip 80 by 16, showing in order Info, Help, Message, Book and Note.
        // The numbers serve here just to pick the glyphs from the table.
        registerIconStrip(249, {57664, 32799, 32835, 32830, 32859}, 16);
        // The recent-files tree: a document and a house on the list's mask colour.
        mfc::ui::registerBitmap(9, [] {
            QImage strip(32, 16, QImage::Format_RGB32);
            // The format has no transparency, so the green stays visible wherever a glyph leaves
            // its cell empty. It must be filled in before the glyphs are drawn.
            strip.fill(QColor(0, 255, 0));
            QPainter p(&strip);
            p.drawImage(0, 0, drawGlyph(Glyph::Document, 16));
            p.drawImage(16, 0, drawGlyph(Glyph::House, 16));
            return strip;
        });
        // The stored-PDF folder tree: its folders show image 3, an open folder.
        mfc::ui::registerBitmap(25, [] {
            // Four cells of 16 pixels. A picture's position divided by 16 is its image number, so
            // the open folder at x 48 is image 3; inserting a cell before it would shift that
            // number.
            QImage strip(64, 16, QImage::Format_RGB32);
            strip.fill(QColor(0, 255, 0));
            QPainter p(&strip);
            p.drawImage(0, 0, drawGlyph(Glyph::Folder, 16));
            p.drawImage(16, 0, drawGlyph(Glyph::Document, 16));
            p.drawImage(32, 0, drawGlyph(Glyph::Pdf, 16));
            p.drawImage(48, 0, drawGlyph(Glyph::FolderOpen, 16));
            return strip;
        });
        // The scan dialog's Start Scanning button.
        mfc::ui::registerBitmap(33, [] { return drawGlyph(Glyph::Scanner, 16); });
    });
}

}  // namespace xtp
