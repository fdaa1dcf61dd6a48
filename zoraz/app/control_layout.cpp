// The control window's widgets, made from the panel's table of controls: the movement pad, the
// body and head pictures, arms and hands, modes, channels and the plain buttons.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "zoraz/app/control_window.h"
#include "zoraz/app/pictures.h"

namespace zoraz::app {

using panel::ControlEntry;
using panel::ControlGroup;
using panel::ControlId;
using panel::ControlKind;

namespace {

// Side in pixels of each of the nine movement-pad buttons, so the pad forms an even square grid.
constexpr int kPadCell = 46;

}  // namespace

// Splits only at the first space. For example, "A B C" under Arms or Hands becomes "A" over "B C".
// A caption without a space, or in any other group, comes back unchanged.
QString DisplayCaption(const ControlEntry& c, const char* caption)
{
    // The narrow arm and hand buttons show their first word over the rest.
    const QString text = QString::fromUtf8(caption);
    if (c.group != ControlGroup::Arms && c.group != ControlGroup::Hands)
        return text;
    const qsizetype space = text.indexOf(' ');
    return space < 0 ? text : text.left(space) + '\n' + text.mid(space + 1);
}

// Makes one widget per entry of the panel's table, keyed in controls_ by its command id, and then
// places them by ControlId. control() gives null for an id that is not in the table, and the
// placing code calls through it unchecked. So every id named below must be among
// panel::Controls().
void ControlWindow::buildControls()
{
    // The radio groups only keep one button checked; the panel knows which.
    auto* modeGroup = new QButtonGroup(this);
    auto* controlChannelGroup = new QButtonGroup(this);
    auto* videoChannelGroup = new QButtonGroup(this);

    for (const ControlEntry& c : panel::Controls()) {
        // Widgets are keyed, named and grouped by the command id, which is also what clicks and
        // shortcuts hand to onCommand.
        const int id = panel::CommandOf(c.id);
        QAbstractButton* button = nullptr;
        // Round radios show their caption as text. Every other kind is a push button, and only the
        // plain Push kind cannot stay pressed.
        if (c.kind == ControlKind::RoundRadio) {
            button = new QRadioButton(QString::fromUtf8(c.caption), this);
        } else {
            auto* push = new QPushButton(this);
            push->setAutoDefault(false);
            push->setCheckable(c.kind != ControlKind::Push);
            if (c.kind == ControlKind::PictureToggle) {
                // A picture toggle shows the released picture and no text. The caption lives on as
                // its accessible name and as the "caption" property below.
                const int picture = PictureOf(c.id);
                push->setIconSize(ButtonPictureSize(picture));
                push->setIcon(pictures_->Released(picture));
                push->setAccessibleName(QString::fromUtf8(c.caption));
            } else {
                push->setText(DisplayCaption(c, c.caption));
            }
            button = push;
        }
        // The object name "control<id>" and the two properties let code find a widget and its
        // caption from the command id alone.
        button->setObjectName(QString("control%1").arg(id));
        button->setProperty("controlId", id);
        button->setProperty("caption", QString::fromUtf8(c.caption));
        // Only the mode and channel buttons join a radio group. Each joins under its command id,
        // so a group's checked id is a command id.
        if (c.group == ControlGroup::Modes)
            modeGroup->addButton(button, id);
        else if (c.group == ControlGroup::Control)
            controlChannelGroup->addButton(button, id);
        else if (c.group == ControlGroup::Video)
            videoChannelGroup->addButton(button, id);
        // A click goes through onClick, so the panel flips before the command runs.
        connect(button, &QAbstractButton::clicked, this, [this, id] { onClick(id); });
        controls_[id] = button;
    }
    modeGroup->setExclusive(true);
    controlChannelGroup->setExclusive(true);
    videoChannelGroup->setExclusive(true);

    // Movement pad.
    auto* move = new QGroupBox("Move", this);
    auto* pad = new QGridLayout(move);
    pad->setSpacing(3);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Every one of the nine cells must hold a control; an empty cell would come back null
            // from control().
            QAbstractButton* b = control(kPadLayout[row][col]);
            b->setFixedSize(kPadCell, kPadCell);
            pad->addWidget(b, row, col);
        }
    }

    // Body tilt and head turn pictures.
    auto* bodyHead = new QGroupBox("Body and Head", this);
    auto* bh = new QGridLayout(bodyHead);
    bh->setSpacing(4);
    for (ControlId id : {ControlId::TiltForward, ControlId::TiltBackward})
        control(id)->setFixedSize(86, 44);
    for (ControlId id : {ControlId::HeadLeft, ControlId::HeadRight})
        control(id)->setFixedSize(58, 92);
    bh->addWidget(control(ControlId::TiltForward), 0, 0);
    bh->addWidget(control(ControlId::TiltBackward), 1, 0);
    bh->addWidget(control(ControlId::HeadLeft), 0, 1, 2, 1);
    bh->addWidget(control(ControlId::HeadRight), 0, 2, 2, 1);

    // Arms and hands.
    auto* limbs = new QGroupBox("Arms and Hands", this);
    auto* lg = new QGridLayout(limbs);
    lg->setSpacing(4);
    const ControlId limbIds[3][2] = {{ControlId::RaiseLeftArm, ControlId::RaiseRightArm},
                                     {ControlId::LowerLeftArm, ControlId::LowerRightArm},
                                     {ControlId::LeftHand, ControlId::RightHand}};
    // Three rows of two: raise, then lower, then hands, with left in the first column and right in
    // the second.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 2; ++col) {
            QAbstractButton* b = control(limbIds[row][col]);
            b->setFixedSize(88, 40);
            lg->addWidget(b, row, col);
        }
    }

    // Operational modes.
    auto* modes = new QGroupBox("Operational Modes", this);
    auto* mg = new QVBoxLayout(modes);
    mg->setSpacing(3);
    for (ControlId id : {ControlId::Remote, ControlId::Monitor, ControlId::Auto, ControlId::Sentry, ControlId::Greet}) {
        control(id)->setMinimumWidth(96);
        mg->addWidget(control(id));
    }
    // The stretch keeps the mode buttons packed at the top when a neighbour makes the row taller.
    mg->addStretch();

    // Channels.
    auto* channels = new QVBoxLayout;
    auto* controlBox = new QGroupBox("Control", this);
    auto* cg = new QVBoxLayout(controlBox);
    for (ControlId id : {ControlId::ControlChannel1, ControlId::ControlChannel2, ControlId::ControlChannel3})
        cg->addWidget(control(id));
    auto* videoBox = new QGroupBox("Video", this);
    auto* vg = new QVBoxLayout(videoBox);
    for (ControlId id : {ControlId::VideoChannel1, ControlId::VideoChannel2})
        vg->addWidget(control(id));
    channels->addWidget(controlBox);
    channels->addWidget(videoBox);
    channels->addStretch();

    // Light and the plain buttons.
    auto* right = new QVBoxLayout;
    auto* lightBox = new QGroupBox("Light", this);
    auto* lightLayout = new QVBoxLayout(lightBox);
    lightLayout->addWidget(control(ControlId::Light));
    right->addWidget(lightBox);
    for (ControlId id : {ControlId::VideoOn, ControlId::Speak, ControlId::ArmLock, ControlId::Power, ControlId::Menu}) {
        control(id)->setMinimumWidth(92);
        right->addWidget(control(id));
    }
    right->addStretch();

    // Left to right: pad, body and head, limbs, modes, channels, then light and the plain buttons.
    // Each box is pinned to the top.
    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(8, 8, 8, 8);
    top->setSpacing(8);
    top->addWidget(move, 0, Qt::AlignTop);
    top->addWidget(bodyHead, 0, Qt::AlignTop);
    top->addWidget(limbs, 0, Qt::AlignTop);
    top->addWidget(modes, 0, Qt::AlignTop);
    top->addLayout(channels);
    top->addLayout(right);
    // The window takes the layout's size hint and cannot be resized by the user.
    top->setSizeConstraint(QLayout::SetFixedSize);
}

void ControlWindow::enableToolTips()
{
    // Only controls with a tip get one; a null tip leaves the button without a tooltip.
    for (const auto& [id, button] : controls_) {
        if (const char* tip = panel::ToolTipForControl(id))
            button->setToolTip(QString::fromUtf8(tip));
    }
}

void ControlWindow::installAccelerators()
{
    // A key goes straight to onCommand, not onClick. No widget flipped itself, so there is no Flip
    // for the panel to follow.
    for (const Accelerator& a : Accelerators()) {
        auto* shortcut = new QShortcut(QKeySequence(a.key), this);
        shortcut->setContext(Qt::WindowShortcut);
        // Holding a key down sends its command once, not once per key repeat.
        shortcut->setAutoRepeat(false);
        const int id = panel::CommandOf(a.control);
        connect(shortcut, &QShortcut::activated, this, [this, id] { onCommand(id); });
    }
    // F1 opens the help from anywhere in the window.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, &ControlWindow::showHelp);
}

}  // namespace zoraz::app
