// The file settings page (dialog 108): temporary file and its preallocation, the capture file,
// and the video and audio compressors.
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "SDK/AVModule/av_pages.h"
#include "SDK/AVModule/video_module.h"
#include "platform/media/media_types.h"

namespace zoraz::video {

using namespace controls;

// Both compressor lists are enumerated once here, as on the capture page.
FilePage::FilePage()
    : PropertyPage({108, u"Audio/Video File Settings", u"AV file settings", 131, u"Addonhelp.chm"}),
      videoCompressors_(zoraz::media::ListCategory(CLSID_VideoCompressorCategory)),
      audioCompressors_(zoraz::media::ListCategory(CLSID_AudioCompressorCategory))
{
}

void FilePage::OnInitDialog(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    useTemp_ = Check(page, "UseTempFile", 1008, QStringLiteral("Use temp file"));
    temp_ = Edit(page, "TempFile", 1009);
    auto* browseTemp = new QPushButton(QStringLiteral("Browse"), page);
    browseTemp->setObjectName(QStringLiteral("BrowseTemp"));
    browseTemp->setProperty("controlId", 1010);
    preallocate_ = Check(page, "Preallocate", 1006, QStringLiteral("Preallocate"));
    size_ = Edit(page, "TempSize", 1007);
    // Sizes from 0 to 2^30 megabytes are accepted while typing; OnApply still checks the parse.
    size_->setValidator(new QIntValidator(0, 1 << 30, size_));
    captureFile_ = Edit(page, "CaptureFile", 1016);
    auto* browseCapture = new QPushButton(QStringLiteral("Browse"), page);
    browseCapture->setObjectName(QStringLiteral("BrowseCapture"));
    browseCapture->setProperty("controlId", 1011);
    useVideoCompressor_ = Check(page, "UseVideoCompression", 1012, QStringLiteral("Use Video Compression"));
    videoCompressor_ = List(page, "VideoCompressor", 1014);
    useAudioCompressor_ = Check(page, "UseAudioCompression", 1013, QStringLiteral("Use Audio Compression"));
    audioCompressor_ = List(page, "AudioCompressor", 1015);

    grid->addWidget(useTemp_, 0, 0);
    grid->addWidget(temp_, 0, 1);
    grid->addWidget(browseTemp, 0, 2);
    grid->addWidget(preallocate_, 1, 0);
    grid->addWidget(size_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("MB"), page), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Save To File"), page), 2, 0);
    grid->addWidget(captureFile_, 2, 1);
    grid->addWidget(browseCapture, 2, 2);
    grid->addWidget(useVideoCompressor_, 3, 0);
    grid->addWidget(videoCompressor_, 3, 1, 1, 2);
    grid->addWidget(useAudioCompressor_, 4, 0);
    grid->addWidget(audioCompressor_, 4, 1, 1, 2);

    IZorazVideo* module = Module();
    // Both path buffers are zero-filled, so a getter that writes nothing still yields an empty
    // string.
    char path[kPathSize] = {};
    LONG megabytes = 0;
    // Only S_OK means the user has a temporary file of their own; otherwise the path edit is
    // unchecked and disabled, though its Browse button stays usable.
    if (module && module->GetTempFile(path, &megabytes) == S_OK) {
        temp_->setText(QString::fromUtf8(path));
        useTemp_->setChecked(true);
    } else {
        temp_->setEnabled(false);
    }
    // Preallocation follows whatever size the module reported, even when GetTempFile did not
    // return S_OK; a size of 0 leaves the box cleared and the size edit empty and disabled.
    preallocate_->setChecked(megabytes != 0);
    size_->setText(megabytes != 0 ? QString::number(megabytes) : QString());
    size_->setEnabled(megabytes != 0);
    char capture[kPathSize] = {};
    // Any success code fills the capture file; on failure the edit stays empty.
    if (module && SUCCEEDED(module->GetCaptureFile(capture)))
        captureFile_->setText(QString::fromUtf8(capture));

    // `get` is a member pointer, so one body serves both the video and the audio compressor.
    auto fillCompressor = [&](QCheckBox* box, QComboBox* list, const std::vector<ComPtr<IMoniker>>& monikers,
                              HRESULT (IZorazVideo::*get)(IMoniker**)) {
        ComPtr<IMoniker> current;
        if (module)
            (module->*get)(current.Put());
        Fill(list, monikers, current.Get());
        // The box is checked only when a compressor is current and some are installed; with none
        // installed the list stays empty and disabled even if the module has one.
        box->setChecked(current && !monikers.empty());
        list->setEnabled(box->isChecked());
    };
    fillCompressor(useVideoCompressor_, videoCompressor_, videoCompressors_, &IZorazVideo::GetVideoCompressor);
    fillCompressor(useAudioCompressor_, audioCompressor_, audioCompressors_, &IZorazVideo::GetAudioCompressor);

    // Unlike the capture page, this only wires the checkbox; typing and list picks are connected
    // separately below.
    auto follow = [this](QCheckBox* box, QWidget* target) {
        QObject::connect(box, &QCheckBox::clicked, target, [this, box, target] {
            target->setEnabled(box->isChecked());
            SetDirty();
        });
    };
    follow(preallocate_, size_);
    follow(useTemp_, temp_);
    follow(useVideoCompressor_, videoCompressor_);
    follow(useAudioCompressor_, audioCompressor_);
    // textEdited and activated fire only on user action, so filling the controls above never marks
    // the page dirty.
    for (QLineEdit* edit : {temp_, size_, captureFile_})
        QObject::connect(edit, &QLineEdit::textEdited, edit, [this] { SetDirty(); });
    for (QComboBox* list : {videoCompressor_, audioCompressor_})
        QObject::connect(list, &QComboBox::activated, list, [this] { SetDirty(); });
    // The page is the connection context, so both Browse connections end when the page widget is
    // destroyed.
    QObject::connect(browseTemp, &QPushButton::clicked, page, [this] { Browse(temp_); });
    QObject::connect(browseCapture, &QPushButton::clicked, page, [this] { Browse(captureFile_); });
}

void FilePage::Browse(QLineEdit* target)
{
    QFileDialog dialog(Window(), QString(), QString(), QStringLiteral("AVI Files (*.avi);;All Files (*.*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Cancelling leaves the edit and the dirty state unchanged; setText does not emit textEdited,
    // so SetDirty is called here directly.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        target->setText(dialog.selectedFiles().front());
        SetDirty();
    }
}

HRESULT FilePage::OnApply(IZorazVideo* module)
{
    // The capture file goes first; any failure returns before the temporary file and compressors,
    // leaving earlier settings applied.
    HRESULT hr = module->SetCaptureFile(captureFile_->text().toUtf8().constData());
    if (FAILED(hr))
        return hr;
    // The UTF-8 bytes are kept in `temp` so that constData stays valid until SetTempFile returns.
    QByteArray temp = temp_->text().toUtf8();
    bool ok = true;
    // Unchecked preallocation sends 0 megabytes; a size that does not parse returns E_INVALIDARG
    // after the capture file has already been set.
    LONG megabytes = preallocate_->isChecked() ? size_->text().toInt(&ok) : 0;
    if (!ok)
        return E_INVALIDARG;
    // An unchecked temp-file box passes a null path, and the megabytes are passed either way.
    if (FAILED(hr = module->SetTempFile(useTemp_->isChecked() ? temp.constData() : nullptr, megabytes)))
        return hr;
    // An unchecked box, or a list with nothing selected, passes null.
    IMoniker* video = useVideoCompressor_->isChecked() ? Selected(videoCompressor_, videoCompressors_) : nullptr;
    if (FAILED(hr = module->SetVideoCompressor(video)))
        return hr;
    IMoniker* audio = useAudioCompressor_->isChecked() ? Selected(audioCompressor_, audioCompressors_) : nullptr;
    return module->SetAudioCompressor(audio);
}

}  // namespace zoraz::video
