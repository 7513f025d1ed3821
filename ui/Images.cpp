/*
 * Draws the command pictures and the program icon with QPainter, so no image resources are loaded
 * here. Picture makes a transparent canvas, hands its painter to the drawing function for the
 * index and returns the finished image; ToGrey and ToOutline derive the other two looks from that
 * image pixel by pixel. FillLists runs this chain for each index. The icon takes a separate path,
 * drawn in 48 x 48 units and scaled to the wanted size. The drawing functions share nothing but
 * the painter, whose pen and brush stay as the last one left them, so each sets what it needs.
 */
#include "ui/Images.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

#include <cstdlib>

namespace Images {
namespace {

QImage Blank(int size)
{
    // A new QImage holds undefined pixels, so the fill must come before any painting.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The direction of an angle counted anticlockwise from three o'clock, y pointing down.
QPointF Direction(double Degrees)
{
    double a = qDegreesToRadians(Degrees);
    // The sine is negated because y grows downwards: 90 degrees gives (0, -1), straight up, and
    // 210 gives about (-0.87, 0.5), lower left.
    return {std::cos(a), -std::sin(a)};
}

// Ticks of a dial from 210 degrees on, clockwise, step degrees apart.
void Dial(QPainter& p, QPointF centre, int ticks, double step, double inner, double outer, const QPen& tickPen)
{
    p.setPen(tickPen);
    for (int i = 0; i < ticks; ++i)
        p.drawLine(centre + Direction(210.0 - i * step) * inner, centre + Direction(210.0 - i * step) * outer);
}

void Needle(QPainter& p, QPointF centre, double degrees, double length, double width, double hub)
{
    p.setPen(QPen(QColor(210, 20, 20), width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre, centre + Direction(degrees) * length);
    // The hub is painted last, without an outline, so that it covers the needle's round start at
    // the centre.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(centre, hub, hub);
}

void Connect(QPainter& p)
{
    p.setPen(QPen(QColor(40, 40, 40), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0.5, 11), QPointF(3.5, 11));
    p.setPen(QPen(QColor(20, 40, 80), 1));
    p.setBrush(QColor(58, 96, 160));
    p.drawRoundedRect(QRectF(3.5, 7.5, 6, 7), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(214, 170, 30));
    p.drawRect(QRectF(9.5, 8.5, 4, 1.5));
    p.drawRect(QRectF(9.5, 12, 4, 1.5));
    // The spark of a made connection.
    QPainterPath bolt;
    bolt.moveTo(12, 0.5);
    bolt.lineTo(8, 4.5);
    bolt.lineTo(11, 4.5);
    bolt.lineTo(9, 7.5);
    bolt.lineTo(14.5, 3);
    bolt.lineTo(11.5, 3);
    bolt.lineTo(13.5, 0.5);
    bolt.closeSubpath();
    p.setPen(QPen(QColor(30, 110, 30), 0.8));
    p.setBrush(QColor(80, 200, 60));
    p.drawPath(bolt);
}

void Page(QPainter& p)
{
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 0.5, 10, 14));
    p.setPen(QPen(QColor(120, 140, 190), 1));
    // The added half puts a line one unit wide exactly on one pixel row; on whole coordinates
    // antialiasing would smear it over two.
    for (int y = 3; y <= 12; y += 3)
        p.drawLine(QPointF(3.5, y + 0.5), QPointF(9.5, y + 0.5));
}

void ClearCodes(QPainter& p)
{
    // The page must come first, as the red cross overlaps its lower right corner.
    Page(p);
    p.setPen(QPen(QColor(200, 20, 20), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8.5, 8.5), QPointF(14, 14));
    p.drawLine(QPointF(14, 8.5), QPointF(8.5, 14));
}

void TroubleCodes(QPainter& p)
{
    QPolygonF triangle({QPointF(8, 1), QPointF(15.2, 14.5), QPointF(0.8, 14.5)});
    p.setPen(QPen(QColor(120, 80, 0), 1, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    p.setBrush(QColor(250, 200, 30));
    p.drawPolygon(triangle);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 30));
    p.drawRoundedRect(QRectF(7, 5, 2, 5.5), 0.8, 0.8);
    p.drawEllipse(QRectF(7, 11.5, 2, 2));
}

void Identification(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(175, 175, 175));
    for (int i = 0; i < 3; ++i) {
        // The pins start at 4.5, 7.25 and 10 and are 1.5 wide, so the row ends at 11.5 and leaves
        // one unit free at both ends of the body, which spans 3.5 to 12.5.
        double at = 4.5 + i * 2.75;
        p.drawRect(QRectF(at, 0.5, 1.5, 3));
        p.drawRect(QRectF(at, 12.5, 1.5, 3));
        p.drawRect(QRectF(0.5, at, 3, 1.5));
        p.drawRect(QRectF(12.5, at, 3, 1.5));
    }
    p.setPen(QPen(QColor(10, 10, 10), 1));
    p.setBrush(QColor(55, 55, 60));
    p.drawRect(QRectF(3.5, 3.5, 9, 9));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 150, 240));
    p.drawEllipse(QRectF(5.5, 5.5, 5, 5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7.5, 7.5, 1, 2));
    p.drawRect(QRectF(7.5, 6.3, 1, 0.8));
}

void EngineParams(QPainter& p)
{
    QPointF centre(8, 8.5);
    p.setPen(QPen(QColor(30, 70, 150), 1.5));
    p.setBrush(Qt::white);
    p.drawEllipse(centre, 6.8, 6.8);
    Dial(p, centre, 5, 60.0, 4.2, 5.8, QPen(QColor(60, 60, 60), 1));
    Needle(p, centre, 45.0, 5.2, 1.6, 1.4);
}

void ADCChannels(QPainter& p)
{
    p.setPen(QPen(QColor(110, 110, 110), 1));
    p.setBrush(QColor(15, 60, 20));
    p.drawRoundedRect(QRectF(0.5, 2.5, 15, 11), 1.5, 1.5);
    p.setPen(QPen(QColor(40, 100, 45), 0.6));
    p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    QPolygonF wave;
    // 27 points from x = 1.5 to 14.5 make one full sine period over 13 units. The minus sign lets
    // the wave rise first, and the amplitude of 3.5 keeps it between y = 4.5 and 11.5, inside the
    // board.
    for (int i = 0; i <= 26; ++i) {
        double x = 1.5 + i * 0.5;
        wave << QPointF(x, 8 - 3.5 * std::sin((x - 1.5) / 13.0 * 2 * M_PI));
    }
    p.setPen(QPen(QColor(240, 230, 60), 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(wave);
}

void ECUReset(QPainter& p)
{
    QRectF circle(2.5, 2.5, 11, 11);
    p.setPen(QPen(QColor(30, 130, 40), 2.4, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The arc
    // covers 70 to 360 degrees, leaving the gap at the upper right; the arrow head sits at the
    // 70-degree end and points into it.
    p.drawArc(circle, 70 * 16, 290 * 16);
    // The arrow head where the arc ends, pointing along it.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 130, 40));
    p.drawPolygon(QPolygonF({QPointF(8.2, 0.2), QPointF(12.2, 3.0), QPointF(8.0, 5.6)}));
}

void HelpContents(QPainter& p)
{
    p.setPen(QPen(QColor(20, 40, 110), 1));
    p.setBrush(QColor(245, 245, 235));
    p.drawRect(QRectF(4.5, 2.5, 9, 12));
    p.setBrush(QColor(45, 85, 180));
    // The cover lies over the back page, shifted left and up, so a strip of the page shows at the
    // right and the bottom.
    p.drawRect(QRectF(2.5, 1.5, 9, 12));
    p.setPen(QPen(QColor(255, 220, 60), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath mark;
    mark.moveTo(5.3, 5.4);
    mark.cubicTo(5.3, 3.0, 9.2, 3.0, 9.2, 5.2);
    mark.cubicTo(9.2, 6.8, 7.2, 6.8, 7.2, 8.6);
    p.drawPath(mark);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 220, 60));
    p.drawEllipse(QRectF(6.4, 9.9, 1.7, 1.7));
}

int Luminance(QRgb c) { return qGray(c); }

}  // namespace

QImage Picture(int Index)
{
    // Rejecting other indexes here is what lets the default case below stand for 7 alone.
    if (Index < 0 || Index >= Count)
        return {};
    QImage image = Blank(Size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    switch (Index) {
    case 0: Connect(p); break;
    case 1: ClearCodes(p); break;
    case 2: TroubleCodes(p); break;
    case 3: Identification(p); break;
    case 4: EngineParams(p); break;
    case 5: ADCChannels(p); break;
    case 6: ECUReset(p); break;
    default: HelpContents(p); break;
    }
    // The return value is built before the local painter is destroyed, so painting has to be ended
    // explicitly first.
    p.end();
    return image;
}

QImage ToGrey(const QImage& Picture)
{
    // Without premultiplied alpha, the colour of a half-transparent pixel is stored at full
    // strength, so grey and alpha can be written back independently.
    QImage out = Picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            QRgb c = out.pixel(x, y);
            // A little lighter than plain grey, as an idle flat button looks.
            int g = std::min(255, 40 + qGray(c) * 200 / 255);
            // Black becomes 40, mid grey 128 becomes 140 and white 240. Alpha is kept, so the soft
            // edges survive.
            out.setPixel(x, y, qRgba(g, g, g, qAlpha(c)));
        }
    return out;
}

QImage ToOutline(const QImage& Picture)
{
    QImage in = Picture.convertToFormat(QImage::Format_ARGB32);
    QImage out(in.size(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    // Coordinates outside the image count as not opaque, so a solid pixel on the border becomes an
    // edge. The bounds are tested before the pixel is read.
    auto opaque = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < in.width() && y < in.height() && qAlpha(in.pixel(x, y)) > 110;
    };
    for (int y = 0; y < in.height(); ++y)
        for (int x = 0; x < in.width(); ++x) {
            if (!opaque(x, y))
                continue;
            bool edge = false;
            const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
            // A pixel is an edge when one of its four neighbours is not opaque or is lighter by
            // more than 70. Only the darker side is marked, which keeps inner lines thin: with 30
            // beside 200, the 30 is marked and the 200 is not, unless another neighbour makes it
            // one.
            for (int k = 0; k < 4 && !edge; ++k) {
                int nx = x + dx[k], ny = y + dy[k];
                if (!opaque(nx, ny))
                    edge = true;
                else if (std::abs(Luminance(in.pixel(x, y)) - Luminance(in.pixel(nx, ny))) > 70
                         && Luminance(in.pixel(x, y)) < Luminance(in.pixel(nx, ny)))
                    edge = true;
            }
            if (edge)
                out.setPixel(x, y, qRgba(128, 128, 128, 255));
        }
    return out;
}

void FillLists(Forms::TImageList& Color, Forms::TImageList& Grey, Forms::TImageList& Disabled)
{
    // Each picture is drawn once and added to all three lists in the same pass, which keeps their
    // order identical. QPixmap needs the GUI application object to exist already.
    for (int i = 0; i < Count; ++i) {
        QImage picture = Picture(i);
        Color.Add(QPixmap::fromImage(picture));
        Grey.Add(QPixmap::fromImage(ToGrey(picture)));
        Disabled.Add(QPixmap::fromImage(ToOutline(picture)));
    }
}

// The parameter hides the constant of the same name, so the canvas has the caller's size and not
// 16.
QImage ProgramPicture(int Size)
{
    QImage image = Blank(Size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // All that follows is in 48 x 48 units, pen widths included: at 16 pixels a width of 1.5
    // becomes 0.5. The divisor is a floating-point number because whole-number division would give
    // 0 for sizes below 48.
    p.scale(Size / 48.0, Size / 48.0);
    QLinearGradient back(0, 0, 0, 48);
    back.setColorAt(0, QColor(50, 100, 190));
    back.setColorAt(1, QColor(20, 45, 110));
    p.setPen(QPen(QColor(15, 30, 70), 1.5));
    p.setBrush(back);
    p.drawRoundedRect(QRectF(1.5, 1.5, 45, 45), 8, 8);
    // A gauge: the program watches the engine.
    QPointF centre(24, 27);
    p.setPen(QPen(QColor(230, 230, 230), 2));
    p.setBrush(QColor(250, 250, 245));
    p.drawEllipse(centre, 17, 17);
    // These five ticks stand at 210, 170, 130, 90 and 50 degrees; the loop below continues the
    // same scale with 10 and -30.
    Dial(p, centre, 5, 40.0, 11.5, 15, QPen(QColor(50, 50, 50), 2, Qt::SolidLine, Qt::RoundCap));
    // The red zone: the last two ticks.
    p.setPen(QPen(QColor(220, 30, 30), 2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 5; i <= 6; ++i)
        p.drawLine(centre + Direction(210.0 - i * 40.0) * 11.5, centre + Direction(210.0 - i * 40.0) * 15);
    Needle(p, centre, 60.0, 13, 3, 3);
    p.end();
    return image;
}

QIcon ProgramIcon()
{
    QIcon icon;
    // Each size is drawn afresh from the shapes instead of being resampled from one bitmap.
    for (int size : {16, 32, 48})
        icon.addPixmap(QPixmap::fromImage(ProgramPicture(size)));
    return icon;
}

}  // namespace Images
