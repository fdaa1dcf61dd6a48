// PatchDialog: the installer's window. The installation folder, the "Disable Video Module"
// choice, a folder browser, and Install or Cancel.
#pragma once

#include <functional>

#include <QDialog>
#include <QIcon>
#include <QString>

class QCheckBox;
class QLineEdit;

namespace zoraz::patch {

class PatchDialog : public QDialog {
    Q_OBJECT

public:
    // Asks the user for a folder; returns it, or an empty text when the user cancels. A seam:
    // tests answer instead of a person.
    using FolderChooser = std::function<QString(QWidget* owner, const QString& title)>;

    // Starts with the recorded installation folder, when there is one.
    explicit PatchDialog(QWidget* parent = nullptr);

    void SetFolderChooser(FolderChooser chooser) { chooser_ = std::move(chooser); }
    // Fill the fields as the user would (the choices given on the command line).
    void SetPath(const QString& folder);
    void SetDisableVideo(bool disable);
    // True once Install has put the new program in place.
    bool Patched() const { return patched_; }

private:
    void Browse();
    void Install();

    QLineEdit* path_ = nullptr;
    QCheckBox* disableVideo_ = nullptr;
    FolderChooser chooser_;
    bool patched_ = false;
};

// The program's icon, for the window and the application.
QIcon MendkitIcon();

}  // namespace zoraz::patch
