// The installer's window and what its buttons do.
#include "patch/patch_dialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "patch/embedded.h"
#include "patch/installation.h"
#include "patch/texts.h"
#include "patch/video_module.h"

namespace zoraz::patch {
namespace {

QString ControlName(int id)
{
    // kIdPath, for example, gives the object name control1001.
    return QString("control%1").arg(id);
}

QString AskForFolder(QWidget* owner, const QString& title)
{
    // The default chooser: a modal folder picker with no starting folder, showing folders only.
    return QFileDialog::getExistingDirectory(owner, title, QString(), QFileDialog::ShowDirsOnly);
}

// The file names are formed by putting them after the folder text, so a chosen folder gets
// its separator.
QString WithSeparator(QString folder)
{
    // Browse passes a folder that already uses '/' separators, so "/opt/app" becomes "/opt/app/"
    // and "/opt/app/" stays as is.
    if (!folder.endsWith('/'))
        folder += '/';
    return folder;
}

}  // namespace

QIcon MendkitIcon()
{
    std::span<const uint8_t> png = ProgramIconPng();
    // A PNG that fails to decode leaves a null image, and so an empty icon.
    QImage image = QImage::fromData(png.data(), static_cast<int>(png.size()), "PNG");
    return QIcon(QPixmap::fromImage(image));
}

// chooser_ starts as the real folder dialog; SetFolderChooser can replace it at any time before
// Browse runs.
PatchDialog::PatchDialog(QWidget* parent) : QDialog(parent), chooser_(AskForFolder)
{
    setWindowTitle(kDialogCaption);
    setWindowIcon(MendkitIcon());

    auto* label = new QLabel(kPathLabel, this);
    // The recorded folder fills the field unchanged; when none is recorded, the field starts
    // empty.
    path_ = new QLineEdit(QString::fromStdString(RecordedInstallFolder()), this);
    path_->setObjectName(ControlName(kIdPath));
    path_->setMinimumWidth(260);
    label->setBuddy(path_);
    auto* browse = new QPushButton(kBrowseCaption, this);
    browse->setObjectName(ControlName(kIdBrowse));
    // Only Install is a default button, so Enter in the path field starts the installation rather
    // than browsing or cancelling.
    browse->setAutoDefault(false);
    disableVideo_ = new QCheckBox(kDisableVideoCaption, this);
    disableVideo_->setObjectName(ControlName(kIdDisableVideo));
    auto* install = new QPushButton(kInstallCaption, this);
    install->setObjectName(ControlName(kIdInstall));
    install->setDefault(true);
    auto* cancel = new QPushButton(kCancelCaption, this);
    cancel->setObjectName(ControlName(kIdCancel));
    cancel->setAutoDefault(false);

    auto* fields = new QGridLayout;
    fields->addWidget(label, 0, 0, 1, 2);
    fields->addWidget(path_, 1, 0);
    fields->addWidget(browse, 1, 1);
    fields->addWidget(disableVideo_, 2, 0, 1, 2);
    fields->setRowStretch(3, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(install);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    // Stretch 1 gives the fields column all extra width, while the buttons keep their size.
    layout->addLayout(fields, 1);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(browse, &QPushButton::clicked, this, &PatchDialog::Browse);
    connect(install, &QPushButton::clicked, this, &PatchDialog::Install);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    install->setFocus();
}

void PatchDialog::SetPath(const QString& folder)
{
    path_->setText(folder);
}

void PatchDialog::SetDisableVideo(bool disable)
{
    disableVideo_->setChecked(disable);
}

void PatchDialog::Browse()
{
    QString folder = chooser_(this, kBrowseTitle);
    // An empty answer means the user cancelled, and the typed path is left alone.
    if (!folder.isEmpty())
        path_->setText(WithSeparator(QDir::fromNativeSeparators(folder)));
}

void PatchDialog::Install()
{
    InstallRequest request;
    // The text goes unchanged to RunInstallation, which appends the file names to it; only Browse
    // adds a missing '/'.
    request.folder = path_->text().toStdString();
    request.disableVideo = disableVideo_->isChecked();
    // RunInstallation shows its own outcome messages, owned by this window, before it returns.
    patched_ = RunInstallation(request, UpdatedProgramImage(), this);
    accept();  // the window closes whatever the outcome
}

}  // namespace zoraz::patch
