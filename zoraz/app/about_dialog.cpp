// The About box.
#include "zoraz/app/about_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "zoraz/app/app_info.h"
#include "zoraz/app/pictures.h"
#include "zoraz/app/release.h"
#include "zoraz/app/url_opener.h"

namespace zoraz::app {

// Every widget and layout is parented to the dialog, directly or through its layout, so the dialog
// deletes them.
AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("About Zoraz");
    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap::fromImage(DrawProgramIcon(64)));
    icon->setAlignment(Qt::AlignTop);

    auto* version = new QLabel(BuiltRelease().versionLine, this);
    QFont bold = version->font();
    bold.setBold(true);
    // The version line is 15% larger than the label's default font.
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    version->setFont(bold);
    auto* notice = new QLabel(kNoticeLine, this);

    address_ = new QLineEdit(kWebAddress, this);
    address_->setObjectName("control1115");
    address_->setReadOnly(true);
    address_->setFrame(false);
    address_->setCursor(Qt::PointingHandCursor);
    address_->setToolTip("Opens the Zoraz web site in your browser");
    address_->setStyleSheet("QLineEdit { color: #1a5fb4; text-decoration: underline; background: transparent; }");
    // The text's width plus 12 pixels, so the frameless field shows the whole address without
    // scrolling.
    address_->setMinimumWidth(address_->fontMetrics().horizontalAdvance(kWebAddress) + 12);
    // Lets eventFilter see the field's FocusIn, which opens the address.
    address_->installEventFilter(this);

    ok_ = new QPushButton("OK", this);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(version);
    text->addWidget(notice);
    text->addWidget(address_);
    text->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(12);
    top->addLayout(text);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The dialog opens with the focus on OK, so the address field starts unfocused and the address
    // does not open by itself.
    ok_->setFocus();
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == address_ && event->type() == QEvent::FocusIn) {
        // The field is a link: taking the focus opens the address, and the focus goes back to
        // OK so the next visit opens it again.
        QTimer::singleShot(0, this, [this] { ok_->setFocus(Qt::OtherFocusReason); });
        // OpenUrl runs at once. The zero-delay timer moves the focus back only after this event
        // has been handled.
        OpenUrl(QUrl(QString::fromUtf8(kWebAddress)));
    }
    // The event is not consumed, so the field still takes the focus as usual.
    return QDialog::eventFilter(watched, event);
}

}  // namespace zoraz::app
