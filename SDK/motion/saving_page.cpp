// The picture saving page (dialog 108).
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "SDK/motion/motion_pages.h"
#include "SDK/motion/motion_settings.h"

namespace zoraz::motion {
namespace {

// Gives the new edit an object name and a controlId property, the same tagging OnInitDialog
// applies to the checkbox and the button.
QLineEdit* Edit(QWidget* parent, const char* name, int id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setProperty("controlId", id);
    return edit;
}

}  // namespace

SavingPage::SavingPage() : PropertyPage({108, u"Motion Detection 2", u"Motion Detection Settings 2/2", 171}) {}

void SavingPage::OnInitDialog(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    save_ = new QCheckBox(QStringLiteral("Save Image When Triggered"), page);
    save_->setObjectName(QStringLiteral("SaveImage"));
    save_->setProperty("controlId", 1007);
    frames_ = Edit(page, "SaveFrames", 1008);
    // With no range set, the validator takes any integer; OnApply still checks the parse.
    frames_->setValidator(new QIntValidator(frames_));
    space_ = Edit(page, "SpaceLimit", 1009);
    space_->setValidator(new QIntValidator(space_));
    folder_ = Edit(page, "SaveFolder", 1010);
    // The limit is 259 characters, leaving room for the terminator. It matches the check
    // LoadMotionSettings makes on stored folders.
    folder_->setMaxLength(static_cast<int>(kPathSize - 1));
    browse_ = new QPushButton(QStringLiteral("Browse"), page);
    browse_->setObjectName(QStringLiteral("Browse"));
    browse_->setProperty("controlId", 1011);

    grid->addWidget(save_, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Save"), page), 1, 0);
    grid->addWidget(frames_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Frames After Triggering"), page), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Stop When There Is"), page), 2, 0);
    grid->addWidget(space_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("MB Of Space Left"), page), 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Save To Folder:"), page), 3, 0);
    grid->addWidget(folder_, 3, 1);
    grid->addWidget(browse_, 3, 2);

    // Without a module, or when a getter fails, the page shows unchecked, zeros and an empty
    // folder.
    LONG frames = 0, space = 0;
    char folder[kPathSize] = {};
    bool saving = false;
    if (IMotionDetect* module = Module()) {
        // Only S_OK means saving is on; S_FALSE or a failure leaves the box unchecked.
        saving = module->IsSaveImage() == S_OK;
        module->GetSaveFrames(&frames);
        module->GetSpaceLimit(&space);
        module->GetSaveFolder(folder);
    }
    save_->setChecked(saving);
    frames_->setText(QString::number(frames));
    space_->setText(QString::number(space));
    folder_->setText(QString::fromUtf8(folder));
    // The controls below the checkbox are usable only while saving is on.
    EnableSaving(saving);

    // clicked fires only on user action, not on setChecked. The handlers are connected after the
    // initial setText calls, so filling the page does not mark it dirty.
    QObject::connect(save_, &QCheckBox::clicked, page, [this] {
        EnableSaving(save_->isChecked());
        SetDirty();
    });
    for (QLineEdit* edit : {frames_, space_, folder_})
        QObject::connect(edit, &QLineEdit::textChanged, page, [this] { SetDirty(); });
    QObject::connect(browse_, &QPushButton::clicked, page, [this] { Browse(); });
}

void SavingPage::EnableSaving(bool on)
{
    for (QWidget* control : std::initializer_list<QWidget*>{frames_, space_, folder_, browse_})
        control->setEnabled(on);
}

void SavingPage::Browse()
{
    QString chosen = QFileDialog::getExistingDirectory(Window(), QStringLiteral("Save In"), folder_->text());
    // The dialog returns an empty string when cancelled, so the old folder stays.
    if (!chosen.isEmpty())
        folder_->setText(chosen);
}

HRESULT SavingPage::OnApply(IMotionDetect* module)
{
    // With saving off, only that flag is sent; the other fields are neither checked nor applied.
    if (!save_->isChecked())
        return module->SetSaveImage(FALSE);
    bool framesOk = false, spaceOk = false;
    const LONG frames = frames_->text().toInt(&framesOk);
    const LONG space = space_->text().toInt(&spaceOk);
    // A field that is not an integer (an empty one, for example) refuses the whole apply before
    // any setter runs.
    if (!framesOk || !spaceOk)
        return E_INVALIDARG;
    // toStdString gives UTF-8, the same encoding fromUtf8 read on load.
    const std::string folder = folder_->text().toStdString();
    HRESULT hr;
    // The setters run in order and stop at the first failure, returning its HRESULT; values set
    // before it stay applied.
    if (FAILED(hr = module->SetSaveImage(TRUE)) || FAILED(hr = module->SetSaveFrames(frames)) ||
        FAILED(hr = module->SetSpaceLimit(space)) || FAILED(hr = module->SetSaveFolder(folder.c_str())))
        return hr;
    return S_OK;
}

}  // namespace zoraz::motion
