// The splash picture and the program icon: the robot's face on the brand ground, with the
// program's title, version and notice on the splash.
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "zoraz/app/app_info.h"
#include "zoraz/app/picture_style.h"
#include "zoraz/app/pictures.h"
#include "zoraz/app/release.h"

namespace zoraz::app {
namespace {

// The robot's face, drawn into `box`: a rounded head with an antenna, two eyes and a grille.
void DrawRobotFace(QPainter& p, const QRectF& box, bool withShadow)
{
    // Every size is a fraction of the box, so one drawing serves a 16-pixel icon and the splash;
    // for the splash box 160x180 the head starts 22.4, 54 into the box and measures 115.2x100.8.
    const qreal w = box.width();
    const qreal h = box.height();
    const QRectF head(box.left() + w * 0.14, box.top() + h * 0.30, w * 0.72, h * 0.56);
    // save() and the restore() at the end keep the pens and brushes set here from reaching the
    // caller.
    p.save();
    if (withShadow) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 60));
        // The shadow is the head shape moved 2% right and 3% down, drawn first so the head covers
        // all but its edge.
        p.drawRoundedRect(head.translated(w * 0.02, h * 0.03), w * 0.14, w * 0.14);
    }
    // Antenna.
    const QPointF stem(head.center().x(), head.top());
    p.setPen(QPen(QColor(230, 236, 240), w * 0.035, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(stem, stem - QPointF(0, h * 0.14));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 190, 60));
    // The ball's centre is 17% of the height above the head, 3% past the stem's end at 14%, so it
    // sits on top of the stem.
    p.drawEllipse(stem - QPointF(0, h * 0.17), w * 0.055, w * 0.055);
    // Ears.
    p.setBrush(QColor(200, 210, 218));
    // Each ear is 9% wide and starts 7% outside, or 2% inside, the head edge, so 2% of it lies
    // under the head drawn after it.
    p.drawRoundedRect(QRectF(head.left() - w * 0.07, head.center().y() - h * 0.09, w * 0.09, h * 0.18),
                      w * 0.03, w * 0.03);
    p.drawRoundedRect(QRectF(head.right() - w * 0.02, head.center().y() - h * 0.09, w * 0.09, h * 0.18),
                      w * 0.03, w * 0.03);
    // Head.
    QLinearGradient metal(head.topLeft(), head.bottomLeft());
    metal.setColorAt(0, QColor(250, 252, 253));
    metal.setColorAt(1, QColor(205, 216, 224));
    p.setBrush(metal);
    // qMax keeps the outline at least 1 pixel: for the 16-pixel icon w is 12.8, which would give
    // about 0.15.
    p.setPen(QPen(QColor(30, 40, 50), qMax<qreal>(1.0, w * 0.012)));
    p.drawRoundedRect(head, w * 0.14, w * 0.14);
    // Visor and eyes.
    const QRectF visor(head.left() + head.width() * 0.12, head.top() + head.height() * 0.16,
                       head.width() * 0.76, head.height() * 0.38);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(24, 36, 48));
    p.drawRoundedRect(visor, visor.height() * 0.45, visor.height() * 0.45);
    const qreal eye = visor.height() * 0.28;
    // The gradient is centred at the origin, so each eye moves the painter to its centre instead
    // of building its own gradient; the glow fades out at 1.6 eye radii.
    QRadialGradient glow(QPointF(0, 0), eye * 1.6);
    glow.setColorAt(0, QColor(150, 255, 200));
    glow.setColorAt(1, QColor(40, 200, 120, 0));
    for (qreal fx : {0.3, 0.7}) {
        const QPointF c(visor.left() + visor.width() * fx, visor.center().y());
        p.save();
        p.translate(c);
        p.setBrush(glow);
        p.drawEllipse(QPointF(0, 0), eye * 1.6, eye * 1.6);
        p.setBrush(QColor(120, 250, 180));
        p.drawEllipse(QPointF(0, 0), eye, eye);
        p.restore();
    }
    // Mouth grille.
    p.setPen(QPen(QColor(60, 72, 84), qMax<qreal>(1.0, w * 0.02), Qt::SolidLine, Qt::RoundCap));
    const qreal my = head.top() + head.height() * 0.74;
    for (int i = 0; i < 4; ++i) {
        // Bars at 32%, 44%, 56% and 68% of the head width, placed evenly about its centre.
        const qreal x = head.left() + head.width() * (0.32 + i * 0.12);
        p.drawLine(QPointF(x, my - h * 0.035), QPointF(x, my + h * 0.035));
    }
    p.restore();
}

}  // namespace

QImage DrawSplashPicture(qreal scale)
{
    // The image has scale times as many pixels, but the pixel ratio keeps every coordinate below
    // in kSplashWidth x kSplashHeight units; at scale 2 the pixels double while the drawing code
    // stays the same.
    QImage image(qRound(kSplashWidth * scale), qRound(kSplashHeight * scale), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Dark at the top left to light at the bottom right; the icon below runs the other way.
    QLinearGradient ground(0, 0, kSplashWidth, kSplashHeight);
    ground.setColorAt(0, style::kBrandDark);
    ground.setColorAt(1, style::kBrandLight);
    p.fillRect(QRectF(0, 0, kSplashWidth, kSplashHeight), ground);

    // Soft circles behind the robot.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 18));
    // Centred at 420, 120, the centre of the face's box (340 + 160/2, 30 + 180/2).
    p.drawEllipse(QPointF(420, 120), 130, 130);
    p.setBrush(QColor(255, 255, 255, 14));
    p.drawEllipse(QPointF(420, 120), 92, 92);
    DrawRobotFace(p, QRectF(340, 30, 160, 180), true);

    QFont title("DejaVu Sans");
    title.setPixelSize(64);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(255, 255, 255));
    p.drawText(QPointF(34, 104), "Zoraz");

    QFont subtitle("DejaVu Sans");
    subtitle.setPixelSize(17);
    p.setFont(subtitle);
    p.setPen(QColor(210, 232, 245));
    p.drawText(QPointF(38, 136), "Robot control for your home");

    QFont small("DejaVu Sans");
    small.setPixelSize(12);
    p.setFont(small);
    p.setPen(QColor(235, 242, 248));
    // The version line comes from the built release, so both releases share this drawing.
    p.drawText(QPointF(38, 186), BuiltRelease().versionLine);
    p.setPen(QColor(190, 212, 228));
    p.drawText(QPointF(38, 206), kNoticeLine);
    p.drawText(QPointF(38, 224), "Walk, look, listen and remind - one window for all of it.");

    // A thin rule above the status line's place.
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    // The rule at y 244 sits just above SplashWindow's status box, which starts at y 255.
    p.drawLine(QPointF(34, 244), QPointF(486, 244));
    p.setPen(QColor(190, 212, 228));
    QFont tiny("DejaVu Sans");
    tiny.setPixelSize(10);
    p.setFont(tiny);
    // The address goes below that status box, which ends at y 280.
    p.drawText(QRectF(34, 290, 452, 16), Qt::AlignLeft | Qt::AlignVCenter, kWebAddress);
    return image;
}

QImage DrawProgramIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // Cleared to transparent so the corners outside the rounded square stay see-through; the
    // splash needs no clearing because fillRect covers all of it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QLinearGradient ground(0, 0, s, s);
    ground.setColorAt(0, style::kBrandLight);
    ground.setColorAt(1, style::kBrandDark);
    p.setPen(Qt::NoPen);
    p.setBrush(ground);
    p.drawRoundedRect(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92), s * 0.2, s * 0.2);
    // The shadow is drawn only from 48 pixels up.
    DrawRobotFace(p, QRectF(s * 0.1, s * 0.08, s * 0.8, s * 0.86), size >= 48);
    return image;
}

QIcon ProgramIcon()
{
    QIcon icon;
    // Each size is drawn rather than scaled from one picture; 24 is among them although
    // zoraz-pictures writes no 24-pixel file.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(DrawProgramIcon(size)));
    return icon;
}

}  // namespace zoraz::app
