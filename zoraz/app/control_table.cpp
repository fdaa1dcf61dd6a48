// The control window's accelerator keys and the pictures of its picture buttons.
#include "zoraz/app/control_table.h"

#include <Qt>

#include "zoraz/app/pictures.h"

namespace zoraz::app {
namespace {

using panel::ControlId;

// Each key sends a movement command. Keypad digits follow the pad's layout: 8 and 2 go forward and
// back, 4 and 6 rotate, 7, 9, 1 and 3 are the diagonals, and 5 is Fast. Qt::KeypadModifier keeps
// these keys apart from the digits on the top row.
constexpr Accelerator kAccelerators[] = {
    {Qt::Key_Up, ControlId::Forward},
    {(Qt::KeypadModifier | Qt::Key_8).toCombined(), ControlId::Forward},
    {Qt::Key_Down, ControlId::Backward},
    {(Qt::KeypadModifier | Qt::Key_2).toCombined(), ControlId::Backward},
    {Qt::Key_Right, ControlId::RotateRight},
    {(Qt::KeypadModifier | Qt::Key_6).toCombined(), ControlId::RotateRight},
    {Qt::Key_Left, ControlId::RotateLeft},
    {(Qt::KeypadModifier | Qt::Key_4).toCombined(), ControlId::RotateLeft},
    {(Qt::KeypadModifier | Qt::Key_9).toCombined(), ControlId::ForwardRight},
    {(Qt::KeypadModifier | Qt::Key_7).toCombined(), ControlId::ForwardLeft},
    {(Qt::KeypadModifier | Qt::Key_3).toCombined(), ControlId::BackwardRight},
    {(Qt::KeypadModifier | Qt::Key_1).toCombined(), ControlId::BackwardLeft},
    {(Qt::KeypadModifier | Qt::Key_5).toCombined(), ControlId::Fast},
};

// Pairs a control with the ButtonPicture index that its button shows.
struct ControlPicture {
    ControlId control;
    ButtonPicture picture;
};

// Only the movement controls other than Fast, plus the tilt and head-turn controls, have pictures.
constexpr ControlPicture kPictures[] = {
    {ControlId::Forward, kPictureForward},
    {ControlId::Backward, kPictureBackward},
    {ControlId::RotateRight, kPictureRight},
    {ControlId::RotateLeft, kPictureLeft},
    {ControlId::ForwardRight, kPictureForwardRight},
    {ControlId::ForwardLeft, kPictureForwardLeft},
    {ControlId::BackwardRight, kPictureBackwardRight},
    {ControlId::BackwardLeft, kPictureBackwardLeft},
    {ControlId::TiltBackward, kPictureTiltBackward},
    {ControlId::TiltForward, kPictureTiltForward},
    {ControlId::HeadLeft, kPictureLookLeft},
    {ControlId::HeadRight, kPictureLookRight},
};

}  // namespace

std::span<const Accelerator> Accelerators() { return kAccelerators; }

// This is a linear search of kPictures, where the first entry that matches wins. Any control not
// in the table, such as Fast, gets -1.
int PictureOf(ControlId id)
{
    for (const ControlPicture& p : kPictures) {
        if (p.control == id)
            return p.picture;
    }
    return -1;
}

}  // namespace zoraz::app
