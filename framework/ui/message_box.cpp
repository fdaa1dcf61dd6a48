// Standard message boxes on Qt Widgets, with a test seam.
#include "framework/ui/message_box.h"

#include <QMessageBox>
#include <QWidget>

#include "framework/ui/dialog_flags.h"

namespace zoraz {
namespace {
// A function-local static, created on first use; it stays empty until a test installs a responder.
MessageBoxResponder& Responder()
{
    static MessageBoxResponder responder;
    return responder;
}
}  // namespace

void SetMessageBoxResponder(MessageBoxResponder responder) { Responder() = std::move(responder); }

int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags)
{
    // When a responder is set, it answers instead of a box and receives the same owner, text,
    // caption and flags.
    if (Responder())
        return Responder()({owner, text, caption, flags});

    QMessageBox box(owner);
    box.setWindowFlags(kDialogWindowFlags);
    box.setWindowTitle(QString::fromStdString(caption));
    box.setText(QString::fromStdString(text));
    // The bits in 0x00F0 pick the icon; MB_OK | MB_ICONERROR, for example, gives 0x0010 and the
    // Critical icon, and any other value shows no icon.
    switch (flags & 0x00F0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    if (flags & MB_SYSTEMMODAL)
        box.setWindowModality(Qt::ApplicationModal);
    // The low four bits choose the buttons, and any value other than OK/Cancel or Yes/No shows OK
    // alone and returns IDOK.
    switch (flags & 0x000F) {
    case MB_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Anything but Yes, including closing the box, counts as No; likewise anything but OK
        // counts as Cancel below.
        return box.exec() == QMessageBox::Yes ? IDYES : IDNO;
    case MB_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        return box.exec() == QMessageBox::Ok ? IDOK : IDCANCEL;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return IDOK;
    }
}

}  // namespace zoraz
