// Page 2: "Save To Folder:" with "Browse", "Filename Template", "Use Image Compression" and the
// list of image encoders.
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "SDK/TimeLapse/page_controls.h"
#include "SDK/TimeLapse/timelapse_pages.h"
#include "interfaces/module.h"

namespace zoraz::timelapse {
namespace {

// Page for where and how pictures are saved: folder, file template, compression and encoder. The
// encoder list is read once when the page is made and listed in that order, so a list index is
// also an index into encoders_. OnInitDialog loads the controls from the module before connecting
// the change signals, and Browse replaces the folder text. OnApply sets folder, template,
// compression and encoder in that order, stopping at the first failure.
enum ControlId : int {
    kFolder = 1000,
    kBrowse = 1001,
    kTemplate = 1002,
    kUseCompression = 1003,
    kEncoders = 1004,
};

}  // namespace

// One less than kZorazPathSize, the size of the buffers OnInitDialog reads folder and template
// into, leaving room for the terminating zero.
QLineEdit* PathEdit(QWidget* parent, const char* name, int id)
{
    auto* edit = Tag(new QLineEdit(parent), name, id);
    edit->setMaxLength(kZorazPathSize - 1);
    return edit;
}

OutputPage::OutputPage()
    : PropertyPage({108, u"Time Lapse 2", u"Time Lapse Capture Settings (2/2)", 141}),
      encoders_(zoraz::imaging::ImageEncoders())
{
}

void OutputPage::OnInitDialog(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    folder_ = PathEdit(page, "Folder", kFolder);
    auto* browse = Tag(new QPushButton(QStringLiteral("Browse"), page), "Browse", kBrowse);
    template_ = PathEdit(page, "Template", kTemplate);
    useCompressor_ = Tag(new QCheckBox(QStringLiteral("Use Image Compression"), page), "UseCompression", kUseCompression);
    encoderList_ = Tag(new QComboBox(page), "Encoders", kEncoders);
    grid->addWidget(new QLabel(QStringLiteral("Save To Folder:"), page), 0, 0, 1, 2);
    grid->addWidget(folder_, 1, 0);
    grid->addWidget(browse, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Filename Template"), page), 2, 0, 1, 2);
    grid->addWidget(template_, 3, 0);
    grid->addWidget(new QLabel(QStringLiteral("$1 - Series number"), page), 4, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("$2 - File extension"), page), 5, 0, 1, 2);
    grid->addWidget(useCompressor_, 6, 0, 1, 2);
    grid->addWidget(encoderList_, 7, 0, 1, 2);
    grid->setRowStretch(8, 1);

    for (const zoraz::imaging::ImageEncoder& encoder : encoders_)
        encoderList_->addItem(QString::fromStdString(encoder.description));
    if (IZorazTimeLapse* module = Module()) {
        char text[kZorazPathSize] = {};
        if (SUCCEEDED(module->GetFolder(text)))
            folder_->setText(QString::fromUtf8(text));
        text[0] = '\0';
        if (SUCCEEDED(module->GetTemplate(text)))
            template_->setText(QString::fromUtf8(text));
        useCompressor_->setChecked(module->IsUseCompressor() == S_OK);
        CLSID chosen{};
        // The result is not checked. chosen starts zeroed, and when no encoder matches it, the
        // first entry is selected; if several match, the last one wins.
        module->GetEncoder(&chosen);
        int selected = 0;
        for (size_t i = 0; i < encoders_.size(); ++i)
            if (encoders_[i].clsid == chosen)
                selected = static_cast<int>(i);
        // An empty list gives -1, so OnApply leaves the encoder alone.
        encoderList_->setCurrentIndex(encoders_.empty() ? -1 : selected);
    }

    QObject::connect(folder_, &QLineEdit::textChanged, page, [this] { SetDirty(); });
    QObject::connect(template_, &QLineEdit::textChanged, page, [this] { SetDirty(); });
    QObject::connect(useCompressor_, &QCheckBox::clicked, page, [this] { SetDirty(); });
    QObject::connect(browse, &QPushButton::clicked, page, [this] { Browse(); });
    // A new selection in the list alone does not mark the page changed.
}

void OutputPage::Browse()
{
    // Starts in the folder currently typed. Cancelling returns an empty string and leaves the text
    // as it was; a new folder fires textChanged and so marks the page dirty.
    QString chosen = QFileDialog::getExistingDirectory(Window(), QStringLiteral("Save In"), folder_->text(),
                                                       QFileDialog::ShowDirsOnly);
    if (!chosen.isEmpty())
        folder_->setText(chosen);
}

HRESULT OutputPage::OnApply(IZorazTimeLapse* module)
{
    // The temporary UTF-8 buffer lives until the end of the full expression, which is long enough
    // for the call.
    HRESULT hr = module->SetFolder(folder_->text().toUtf8().constData());
    if (SUCCEEDED(hr))
        hr = module->SetTemplate(template_->text().toUtf8().constData());
    if (SUCCEEDED(hr))
        hr = module->SetUseCompressor(useCompressor_->isChecked() ? TRUE : FALSE);
    int selected = encoderList_->currentIndex();
    // With -1 or an out-of-range selection, SetEncoder is skipped and hr keeps the earlier result.
    if (SUCCEEDED(hr) && selected >= 0 && selected < static_cast<int>(encoders_.size()))
        hr = module->SetEncoder(&encoders_[static_cast<size_t>(selected)].clsid);
    return hr;
}

}  // namespace zoraz::timelapse
