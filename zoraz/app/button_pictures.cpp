// The twelve button pictures: eight block arrows for the movement pad, the two tilt pictures
// (a curved arrow over a dashed body) and the two head pictures (a hooked arrow over a dashed
// head), each with its words.
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include "zoraz/app/picture_style.h"
#include "zoraz/app/pictures.h"

namespace zoraz::app {
namespace {

struct PictureLayout {
    int width;
    int height;
    qreal angle;  // direction of an arrow in degrees, clockwise from "up"; unused otherwise
};

constexpr PictureLayout kLayouts[kButtonPictureCount] = {
    {29, 35, 0},   {34, 34, 45},  {35, 29, 90},  {34, 34, 135}, {29, 35, 180}, {34, 34, 225},
    {35, 29, 270}, {34, 34, 315}, {69, 35, 0},   {75, 35, 0},   {49, 56, 0},   {46, 66, 0},
};

QColor Fill(bool pressed) { return pressed ? style::kPressedFill : style::kReleasedFill; }
QColor Ink(bool pressed) { return pressed ? style::kPressedOutline : style::kOutline; }

// A block arrow pointing up, centred on the origin: `length` from tip to tail, `width` across
// the head.
QPainterPath BlockArrow(qreal length, qreal width)
{
    const qreal top = -length / 2;
    const qreal headEnd = top + length * 0.5;
    const qreal shaft = width * 0.46;
    QPainterPath path;
    path.moveTo(0, top);
    path.lineTo(width / 2, headEnd);
    path.lineTo(shaft / 2, headEnd);
    path.lineTo(shaft / 2, length / 2);
    path.lineTo(-shaft / 2, length / 2);
    path.lineTo(-shaft / 2, headEnd);
    path.lineTo(-width / 2, headEnd);
    path.closeSubpath();
    return path;
}

void DrawPadArrow(QPainter& p, const PictureLayout& layout, bool pressed)
{
    const bool diagonal = static_cast<int>(layout.angle) % 90 != 0;
    const bool sideways = static_cast<int>(layout.angle) % 180 == 90;
    qreal length = sideways ? layout.width - 5 : layout.height - 5;
    qreal width = sideways ? layout.height - 6 : layout.width - 6;
    qreal forwardShift = 0;
    if (diagonal) {
        // Turned by 45 degrees the tail's corners reach furthest: a shorter arrow, moved a
        // little toward its tip, keeps clear of the edges.
        length = 33;
        width = 21;
        forwardShift = 1.6;
    }
    p.save();
    p.translate(layout.width / 2.0 - 0.5 + (pressed ? 1 : 0), layout.height / 2.0 - 0.5 + (pressed ? 1 : 0));
    p.rotate(layout.angle);
    p.translate(0, -forwardShift);
    QPen pen(Ink(pressed), style::kOutlineWidth);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Fill(pressed));
    p.drawPath(BlockArrow(length, width));
    p.restore();
}

// A thick curved arrow along `path`, ending in a head at its last point: drawn as a dark
// stroke with a lighter stroke inside, like the block arrows.
void DrawCurvedArrow(QPainter& p, const QPainterPath& path, bool pressed)
{
    const qreal endPercent = 1.0;
    const QPointF tip = path.pointAtPercent(endPercent);
    const qreal angle = path.angleAtPercent(endPercent);  // degrees, counter-clockwise
    const qreal rad = qDegreesToRadians(angle);
    const QPointF dir(qCos(rad), -qSin(rad));
    const QPointF normal(-dir.y(), dir.x());
    const qreal headLength = 7.5;
    const qreal headHalf = 5.0;
    const QPointF base = tip - dir * headLength;

    // The shaft stops where the head starts, so the head's outline stays clean.
    QPainterPath shaft;
    const int steps = 40;
    const qreal stop = 1.0 - headLength / qMax<qreal>(path.length(), headLength + 1);
    shaft.moveTo(path.pointAtPercent(0));
    for (int i = 1; i <= steps; ++i)
        shaft.lineTo(path.pointAtPercent(stop * i / steps));

    QPolygonF head;
    head << tip + dir * 1.0 << base + normal * headHalf << base - normal * headHalf;

    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Ink(pressed), 5.4, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.drawPath(shaft);
    p.setPen(QPen(Ink(pressed), style::kOutlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Fill(pressed));
    p.drawPolygon(head);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Fill(pressed), 2.4, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.drawPath(shaft);
    p.restore();
}

void DrawWords(QPainter& p, const QRectF& box, const QString& words, bool pressed)
{
    QFont font("DejaVu Sans Condensed");
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Ink(pressed));
    p.drawText(box, Qt::AlignCenter, words);
}

void DrawDashed(QPainter& p, const QPainterPath& outline)
{
    QPen pen(style::kDashed, 1.2, Qt::DashLine);
    pen.setDashPattern({2.5, 2.0});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
}

// Tilt: a dashed robot standing on the left, the curved arrow bending over its top toward the
// front (right) or the back (left), the words on the right.
void DrawTilt(QPainter& p, const PictureLayout& layout, bool forward, bool pressed)
{
    const qreal shift = pressed ? 1 : 0;
    p.translate(shift, shift);
    QPainterPath body;
    body.addRoundedRect(QRectF(8, 19, 8, 14), 2.5, 2.5);  // trunk
    body.addRoundedRect(QRectF(8.5, 12.5, 7, 6), 2, 2);   // head
    DrawDashed(p, body);

    const QPointF pivot(12, 34);
    const qreal radius = 25;
    const QRectF circle(pivot.x() - radius, pivot.y() - radius, radius * 2, radius * 2);
    // Angles in degrees, counter-clockwise from the positive x axis, as QPainterPath wants.
    const qreal from = forward ? 113 : 67;
    const qreal sweep = forward ? -47 : 47;
    QPainterPath arc;
    arc.arcMoveTo(circle, from);
    arc.arcTo(circle, from, sweep);
    DrawCurvedArrow(p, arc, pressed);

    DrawWords(p, QRectF(25, 0, layout.width - 26 - shift, layout.height - shift),
              forward ? "Tilt\nForward" : "Tilt\nBackward", pressed);
}

// Look: a dashed head with a hooked arrow around its crown pointing to one side, the words
// underneath.
void DrawLook(QPainter& p, const PictureLayout& layout, bool left, bool pressed)
{
    const qreal shift = pressed ? 1 : 0;
    p.translate(shift, shift);
    const qreal cx = layout.width / 2.0 - 0.5;
    // Art 33 pixels high over two lines of words (22), centred in the picture.
    const qreal top = qMax<qreal>(1.0, (layout.height - 56) / 2.0 + 1);
    QPainterPath head;
    head.addRoundedRect(QRectF(cx - 9, top + 9, 18, 17), 6, 6);
    head.addRect(QRectF(cx - 3.5, top + 26, 7, 4));
    DrawDashed(p, head);
    // Eyes looking the way the head turns.
    p.setPen(Qt::NoPen);
    p.setBrush(style::kDashed);
    const qreal look = left ? -2.5 : 2.5;
    p.drawEllipse(QPointF(cx - 3.5 + look, top + 17), 1.5, 1.5);
    p.drawEllipse(QPointF(cx + 3.5 + look, top + 17), 1.5, 1.5);

    const qreal radius = 13.5;
    const QRectF circle(cx - radius, top + 17 - radius, radius * 2, radius * 2);
    const qreal from = left ? 20 : 160;
    const qreal sweep = left ? 150 : -150;
    QPainterPath hook;
    hook.arcMoveTo(circle, from);
    hook.arcTo(circle, from, sweep);
    DrawCurvedArrow(p, hook, pressed);

    DrawWords(p, QRectF(0, top + 32, layout.width - shift, 23), left ? "Look\nLeft" : "Look\nRight", pressed);
}

}  // namespace

QSize ButtonPictureSize(int index)
{
    if (index < 0 || index >= kButtonPictureCount)
        return {};
    return {kLayouts[index].width, kLayouts[index].height};
}

QImage DrawButtonPicture(int index, bool pressed, qreal scale)
{
    if (index < 0 || index >= kButtonPictureCount)
        return {};
    const PictureLayout& layout = kLayouts[index];
    QImage image(qCeil(layout.width * scale), qCeil(layout.height * scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    switch (index) {
    case kPictureTiltForward: DrawTilt(p, layout, true, pressed); break;
    case kPictureTiltBackward: DrawTilt(p, layout, false, pressed); break;
    case kPictureLookLeft: DrawLook(p, layout, true, pressed); break;
    case kPictureLookRight: DrawLook(p, layout, false, pressed); break;
    default: DrawPadArrow(p, layout, pressed); break;
    }
    return image;
}

ButtonPictures::ButtonPictures()
{
    for (int k = 0; k < kButtonPictureCount; ++k) {
        for (qreal scale : {1.0, 2.0}) {
            released_[k].addPixmap(QPixmap::fromImage(DrawButtonPicture(k, false, scale)));
            pressed_[k].addPixmap(QPixmap::fromImage(DrawButtonPicture(k, true, scale)));
        }
    }
}

}  // namespace zoraz::app
