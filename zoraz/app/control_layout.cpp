// The control window's widgets, made from the table of controls: the movement pad, the body
// and head pictures, arms and hands, modes, channels and the plain buttons.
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
namespace {

// A caption laid out by spacing for a two-line button ("    Raise     Left Arm") shows its
// first word over the rest.
QString DisplayCaption(const ControlEntry& c)
{
    const QString simple = QString::fromUtf8(c.caption).simplified();
    if (c.group != ControlGroup::Arms && c.group != ControlGroup::Hands)
        return simple;
    const qsizetype space = simple.indexOf(' ');
    return space < 0 ? simple : simple.left(space) + '\n' + simple.mid(space + 1);
}

constexpr int kPadCell = 46;

}  // namespace

void ControlWindow::buildControls()
{
    modeGroup_ = new QButtonGroup(this);
    controlChannelGroup_ = new QButtonGroup(this);
    videoChannelGroup_ = new QButtonGroup(this);

    for (const ControlEntry& c : Controls()) {
        QAbstractButton* button = nullptr;
        if (c.kind == ControlKind::RoundRadio) {
            button = new QRadioButton(QString::fromUtf8(c.caption), this);
        } else {
            auto* push = new QPushButton(this);
            push->setAutoDefault(false);
            push->setCheckable(c.kind != ControlKind::Push);
            if (c.kind == ControlKind::PictureToggle) {
                push->setIconSize(ButtonPictureSize(c.picture));
                push->setIcon(pictures_->Released(c.picture));
                push->setAccessibleName(QString::fromUtf8(c.caption));
            } else {
                push->setText(DisplayCaption(c));
            }
            button = push;
        }
        button->setObjectName(QString("control%1").arg(c.id));
        button->setProperty("controlId", c.id);
        button->setProperty("caption", QString::fromUtf8(c.caption));
        if (c.group == ControlGroup::Modes)
            modeGroup_->addButton(button, c.id);
        else if (c.group == ControlGroup::Control)
            controlChannelGroup_->addButton(button, c.id);
        else if (c.group == ControlGroup::Video)
            videoChannelGroup_->addButton(button, c.id);
        const int id = c.id;
        connect(button, &QAbstractButton::clicked, this, [this, id] { onCommand(id); });
        controls_[c.id] = button;
    }
    modeGroup_->setExclusive(true);
    controlChannelGroup_->setExclusive(true);
    videoChannelGroup_->setExclusive(true);

    // Movement pad.
    auto* move = new QGroupBox("Move", this);
    auto* pad = new QGridLayout(move);
    pad->setSpacing(3);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            QAbstractButton* b = control(kPadLayout[row][col]);
            b->setFixedSize(kPadCell, kPadCell);
            pad->addWidget(b, row, col);
        }
    }

    // Body tilt and head turn pictures.
    auto* bodyHead = new QGroupBox("Body and Head", this);
    auto* bh = new QGridLayout(bodyHead);
    bh->setSpacing(4);
    for (int id : {kIdTiltForward, kIdTiltBackward})
        control(id)->setFixedSize(86, 44);
    for (int id : {kIdHeadLeft, kIdHeadRight})
        control(id)->setFixedSize(58, 92);
    bh->addWidget(control(kIdTiltForward), 0, 0);
    bh->addWidget(control(kIdTiltBackward), 1, 0);
    bh->addWidget(control(kIdHeadLeft), 0, 1, 2, 1);
    bh->addWidget(control(kIdHeadRight), 0, 2, 2, 1);

    // Arms and hands.
    auto* limbs = new QGroupBox("Arms and Hands", this);
    auto* lg = new QGridLayout(limbs);
    lg->setSpacing(4);
    const int limbIds[3][2] = {{kIdRaiseLeftArm, kIdRaiseRightArm},
                               {kIdLowerLeftArm, kIdLowerRightArm},
                               {kIdLeftHand, kIdRightHand}};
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
    for (int id : {kIdRemote, kIdMonitor, kIdAuto, kIdSentry, kIdGreet}) {
        control(id)->setMinimumWidth(96);
        mg->addWidget(control(id));
    }
    mg->addStretch();

    // Channels.
    auto* channels = new QVBoxLayout;
    auto* controlBox = new QGroupBox("Control", this);
    auto* cg = new QVBoxLayout(controlBox);
    for (int id : {kIdControlChannel1, kIdControlChannel2, kIdControlChannel3})
        cg->addWidget(control(id));
    auto* videoBox = new QGroupBox("Video", this);
    auto* vg = new QVBoxLayout(videoBox);
    for (int id : {kIdVideoChannel1, kIdVideoChannel2})
        vg->addWidget(control(id));
    channels->addWidget(controlBox);
    channels->addWidget(videoBox);
    channels->addStretch();

    // Light and the plain buttons.
    auto* right = new QVBoxLayout;
    auto* lightBox = new QGroupBox("Light", this);
    auto* lightLayout = new QVBoxLayout(lightBox);
    lightLayout->addWidget(control(kIdLight));
    right->addWidget(lightBox);
    for (int id : {kIdVideoOn, kIdSpeak, kIdArmLock, kIdPower, kIdMenu}) {
        control(id)->setMinimumWidth(92);
        right->addWidget(control(id));
    }
    right->addStretch();

    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(8, 8, 8, 8);
    top->setSpacing(8);
    top->addWidget(move, 0, Qt::AlignTop);
    top->addWidget(bodyHead, 0, Qt::AlignTop);
    top->addWidget(limbs, 0, Qt::AlignTop);
    top->addWidget(modes, 0, Qt::AlignTop);
    top->addLayout(channels);
    top->addLayout(right);
    top->setSizeConstraint(QLayout::SetFixedSize);
}

void ControlWindow::enableToolTips()
{
    for (const auto& [id, button] : controls_) {
        if (const char* tip = ToolTipForControl(id))
            button->setToolTip(QString::fromUtf8(tip));
    }
}

void ControlWindow::installAccelerators()
{
    for (const Accelerator& a : Accelerators()) {
        auto* shortcut = new QShortcut(QKeySequence(a.key), this);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setAutoRepeat(false);
        const int id = a.controlId;
        connect(shortcut, &QShortcut::activated, this, [this, id] { onCommand(id); });
    }
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, &ControlWindow::showHelp);
}

}  // namespace zoraz::app
