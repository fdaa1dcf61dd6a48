// The program's pictures, drawn with QPainter: the twelve button pictures in their released
// and pressed states, the splash picture and the program icon.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>

namespace zoraz::app {

// Index of a button picture; the same index names the released and the pressed picture.
enum ButtonPicture : int {
    kPictureForward = 0,
    kPictureForwardRight = 1,
    kPictureRight = 2,
    kPictureBackwardRight = 3,
    kPictureBackward = 4,
    kPictureBackwardLeft = 5,
    kPictureLeft = 6,
    kPictureForwardLeft = 7,
    kPictureTiltForward = 8,
    kPictureTiltBackward = 9,
    kPictureLookLeft = 10,
    kPictureLookRight = 11,
};
inline constexpr int kButtonPictureCount = 12;

// Size of a button picture in device-independent pixels (arrows 29 by 35, 34 by 34 or 35 by
// 29; the tilt and head pictures wider or taller, with their words).
QSize ButtonPictureSize(int index);

// One button picture: a white arrow with a black outline when released, filled in the
// program's accent colour and moved down by a pixel when pressed. Drawn at `scale` times the
// size for sharp rendering on dense screens. Transparent ground, so the button face shows.
QImage DrawButtonPicture(int index, bool pressed, qreal scale = 2.0);

// The 24 button pictures of the control window, drawn once.
class ButtonPictures {
public:
    ButtonPictures();
    const QIcon& Released(int index) const { return released_[index]; }
    const QIcon& Pressed(int index) const { return pressed_[index]; }
    QIcon Get(int index, bool pressed) const { return pressed ? pressed_[index] : released_[index]; }

private:
    QIcon released_[kButtonPictureCount];
    QIcon pressed_[kButtonPictureCount];
};

// The splash picture, 520 by 317: title, version and notice lines; its lower part is left
// plain for the status line.
inline constexpr int kSplashWidth = 520;
inline constexpr int kSplashHeight = 317;
QImage DrawSplashPicture(qreal scale = 1.0);

// The program icon, a robot's face on a rounded square, `size` pixels wide and high.
QImage DrawProgramIcon(int size);
QIcon ProgramIcon();

}  // namespace zoraz::app
