// The control window's table of controls, its tool-tip strings and its accelerator keys.
#include "zoraz/app/control_table.h"

#include <array>

#include <Qt>

#include "zoraz/app/control_window.h"
#include "zoraz/app/pictures.h"

namespace zoraz::app {
namespace {

using K = ControlKind;
using G = ControlGroup;
using W = ControlWindow;

struct ToolTipString {
    int number;
    const char* text;
};

constexpr ToolTipString kToolTips[] = {
    {102, "Moves robot forward"},
    {103, "Moves robot backward"},
    {104, "Rotates robot clockwise"},
    {105, "Rotates robot counter-clockwise"},
    {106, "Turns robot clockwise, pivoting on right foot"},
    {107, "Turns robot counter-clockwise, pivoting on left foot"},
    {108, "Turns robot counter-clockwise, pivoting on right foot"},
    {109, "Turns robot clockwise, pivoting on left foot"},
    {110, "Makes robot move at fast speed"},
    {111, "Toggles light intensity"},
    {112, "Changes the video channel"},
    {113, "Changes the control channel"},
    {114, "Changes to Remote mode"},
    {115, "Changes to Monitor mode"},
    {116, "Changes to Auto mode"},
    {117, "Changes to Sentry mode"},
    {118, "Changes to Greeting mode"},
    {119, "Turns video on/off"},
    {120, "Turns speaker on/off"},
    {121, "Engages/Disengages arm lock"},
    {122, "Turns robot on/off in Monitor mode"},
    {123, "Tilts robot backward"},
    {124, "Tilts robot forward"},
    {125, "Turns head to the left"},
    {126, "Turns head to the right"},
    {127, "Opens/Closes left hand"},
    {128, "Opens/Closes right hand"},
    {129, "Raises left arm"},
    {130, "Raises right arm"},
    {131, "Lowers left arm"},
    {132, "Lowers right arm"},
    {133, "Opens menu for less commonly used commands"},
};

constexpr Accelerator kAccelerators[] = {
    {Qt::Key_Up, 1071},
    {(Qt::KeypadModifier | Qt::Key_8).toCombined(), 1071},
    {Qt::Key_Down, 1106},
    {(Qt::KeypadModifier | Qt::Key_2).toCombined(), 1106},
    {Qt::Key_Right, 1078},
    {(Qt::KeypadModifier | Qt::Key_6).toCombined(), 1078},
    {Qt::Key_Left, 1077},
    {(Qt::KeypadModifier | Qt::Key_4).toCombined(), 1077},
    {(Qt::KeypadModifier | Qt::Key_9).toCombined(), 1076},
    {(Qt::KeypadModifier | Qt::Key_7).toCombined(), 1075},
    {(Qt::KeypadModifier | Qt::Key_3).toCombined(), 1107},
    {(Qt::KeypadModifier | Qt::Key_1).toCombined(), 1101},
    {(Qt::KeypadModifier | Qt::Key_5).toCombined(), 1079},
};

}  // namespace

std::span<const ControlEntry> ControlWindow::Controls()
{
    // id, caption, group, kind, tool tip, handler, value, action, picture, partner
    static const std::array<ControlEntry, 35> table = {{
        {1071, "", G::Move, K::PictureToggle, 102, &W::onWalk, 1, 0, kPictureForward, 0},
        {1106, "", G::Move, K::PictureToggle, 103, &W::onWalk, 2, 0, kPictureBackward, 0},
        {1078, "", G::Move, K::PictureToggle, 104, &W::onWalk, 3, 0, kPictureRight, 0},
        {1077, "", G::Move, K::PictureToggle, 105, &W::onWalk, 4, 0, kPictureLeft, 0},
        {1076, "", G::Move, K::PictureToggle, 106, &W::onWalk, 5, 0, kPictureForwardRight, 0},
        {1075, "", G::Move, K::PictureToggle, 107, &W::onWalk, 6, 0, kPictureForwardLeft, 0},
        {1107, "", G::Move, K::PictureToggle, 108, &W::onWalk, 7, 0, kPictureBackwardRight, 0},
        {1101, "", G::Move, K::PictureToggle, 109, &W::onWalk, 8, 0, kPictureBackwardLeft, 0},
        {1079, "Fast", G::Move, K::TextToggle, 110, &W::onFast, 0, 0, -1, 0},
        {1045, "Toggle", G::Light, K::Push, 111, &W::onLight, 0, 0, -1, 0},
        {1088, "Channel 1", G::Video, K::RoundRadio, 112, &W::onVideoChannel, 0, 0, -1, 0},
        {1089, "Channel 2", G::Video, K::RoundRadio, 112, &W::onVideoChannel, 1, 0, -1, 0},
        {1085, "Channel 1", G::Control, K::RoundRadio, 113, &W::onControlChannel, 0, 0, -1, 0},
        {1086, "Channel 2", G::Control, K::RoundRadio, 113, &W::onControlChannel, 1, 0, -1, 0},
        {1087, "Channel 3", G::Control, K::RoundRadio, 113, &W::onControlChannel, 2, 0, -1, 0},
        {1080, "Remote", G::Modes, K::PushRadio, 114, &W::onMode, 3, 0, -1, 0},
        {1081, "Monitor", G::Modes, K::PushRadio, 115, &W::onMode, 4, 0, -1, 0},
        {1082, "Auto", G::Modes, K::PushRadio, 116, &W::onMode, 5, 0, -1, 0},
        {1083, "Sentry", G::Modes, K::PushRadio, 117, &W::onMode, 7, 0, -1, 0},
        {1084, "Greet", G::Modes, K::PushRadio, 118, &W::onMode, 6, 0, -1, 0},
        {1102, "Video On", G::None, K::TextToggle, 119, &W::onVideoOnOff, 0, 0, -1, 0},
        {1103, "Speak", G::None, K::TextToggle, 120, &W::onSpeaker, 0, 0, -1, 0},
        {1090, "Arm Lock", G::None, K::TextToggle, 121, &W::onArmLock, 0, 0, -1, 0},
        {1104, "Zoraz Off", G::None, K::TextToggle, 122, &W::onPower, 0, 0, -1, 0},
        {1100, "Backward", G::Body, K::PictureToggle, 123, &W::onTilt, 3, 0, kPictureTiltBackward, 1099},
        {1099, "Forward", G::Body, K::PictureToggle, 124, &W::onTilt, 2, 0, kPictureTiltForward, 1100},
        {1097, "Left", G::Head, K::PictureToggle, 125, &W::onHead, 0, 0, kPictureLookLeft, 1098},
        {1098, "Right", G::Head, K::PictureToggle, 126, &W::onHead, 1, 0, kPictureLookRight, 1097},
        {1095, "Open/Close Left Hand", G::Hands, K::TextToggle, 127, &W::onHand, 0, 0, -1, 0},
        {1096, "Open/Close Right Hand", G::Hands, K::TextToggle, 128, &W::onHand, 1, 0, -1, 0},
        {1091, "    Raise     Left Arm", G::Arms, K::TextToggle, 129, &W::onArm, 0, 0, -1, 1092},
        {1093, "  Raise   Right Arm", G::Arms, K::TextToggle, 130, &W::onArm, 1, 0, -1, 1094},
        {1092, " Lower   Left Arm", G::Arms, K::TextToggle, 131, &W::onArm, 0, 1, -1, 1091},
        {1094, " Lower  Right Arm", G::Arms, K::TextToggle, 132, &W::onArm, 1, 1, -1, 1093},
        {1114, ">>", G::None, K::Push, 133, &W::onMenuButton, 0, 0, -1, 0},
    }};
    return table;
}

const ControlEntry* FindControl(int id)
{
    for (const ControlEntry& c : ControlWindow::Controls()) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

const char* ToolTipText(int number)
{
    for (const ToolTipString& s : kToolTips) {
        if (s.number == number)
            return s.text;
    }
    return nullptr;
}

const char* ToolTipForControl(int id)
{
    const ControlEntry* c = FindControl(id);
    return c != nullptr ? ToolTipText(c->toolTip) : nullptr;
}

std::span<const Accelerator> Accelerators() { return kAccelerators; }

}  // namespace zoraz::app
