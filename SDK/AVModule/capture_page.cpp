// The capture settings page (dialog 107): video and audio device, the stored time limit
// (shown disabled) and the forced frame rate.
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

#include "SDK/AVModule/av_pages.h"
#include "platform/media/media_types.h"

namespace zoraz::video {

using namespace controls;

// Both device lists are enumerated once here, so a device plugged in later appears only on a page
// created after it.
CapturePage::CapturePage()
    : PropertyPage({107, u"Audio/Video Capture Settings", u"AV general settings", 130, u"Addonhelp.chm"}),
      videoDevices_(zoraz::media::ListCategory(CLSID_VideoInputDeviceCategory)),
      audioDevices_(zoraz::media::ListCategory(CLSID_AudioInputDeviceCategory))
{
}

void CapturePage::OnInitDialog(QWidget* page)
{
    auto* form = new QFormLayout(page);
    video_ = List(page, "VideoDevice", 1000);
    audio_ = List(page, "AudioDevice", 1001);
    form->addRow(QStringLiteral("Video Device"), video_);
    form->addRow(QStringLiteral("Audio Device"), audio_);

    useTimeLimit_ = Check(page, "StopAfter", 1002, QStringLiteral("Stop after"));
    timeLimit_ = Edit(page, "TimeLimit", 1003);
    auto* limitRow = new QHBoxLayout;
    limitRow->addWidget(useTimeLimit_);
    limitRow->addWidget(timeLimit_);
    limitRow->addWidget(new QLabel(QStringLiteral("seconds"), page));
    form->addRow(limitRow);

    useFrameRate_ = Check(page, "SetFrameRate", 1004, QStringLiteral("Set frame rate at"));
    frameRate_ = Edit(page, "FrameRate", 1005);
    // The validator limits typing to 0 through 1000; OnApply still checks that the text parses.
    frameRate_->setValidator(new QIntValidator(0, 1000, frameRate_));
    auto* rateRow = new QHBoxLayout;
    rateRow->addWidget(useFrameRate_);
    rateRow->addWidget(frameRate_);
    rateRow->addWidget(new QLabel(QStringLiteral("fps"), page));
    form->addRow(rateRow);

    // With no module both lists get a null current moniker, and the time limit and frame rate
    // checkboxes stay cleared.
    IZorazVideo* module = Module();
    ComPtr<IMoniker> videoDevice, audioDevice;
    if (module) {
        module->GetVideoDevice(videoDevice.Put());
        module->GetAudioDevice(audioDevice.Put());
    }
    Fill(video_, videoDevices_, videoDevice.Get());
    Fill(audio_, audioDevices_, audioDevice.Get());

    // The time limit is kept but not offered: nothing would stop a capture after it.
    LONG seconds = 0;
    // Only S_OK counts as an active limit; S_FALSE, also used when there is no module, leaves the
    // box cleared but still shows the returned seconds.
    HRESULT limit = module ? module->GetTimeLimit(&seconds) : S_FALSE;
    useTimeLimit_->setChecked(limit == S_OK);
    timeLimit_->setText(QString::number(seconds));
    useTimeLimit_->setEnabled(false);
    timeLimit_->setEnabled(false);

    LONG rate = 0;
    // The rate edit is enabled only while a rate is forced; otherwise it shows 0 and stays
    // disabled until the checkbox is clicked.
    if (module && module->GetFrameRate(&rate) == S_OK) {
        useFrameRate_->setChecked(true);
        frameRate_->setText(QString::number(rate));
        frameRate_->setEnabled(true);
    } else {
        useFrameRate_->setChecked(false);
        frameRate_->setText(QStringLiteral("0"));
        frameRate_->setEnabled(false);
    }

    // Clicking a checkbox enables or disables its edit and marks the page dirty; typing into the
    // edit also marks it dirty, while the setText calls above do not, because textEdited fires
    // only on user edits.
    auto follow = [this](QCheckBox* box, QLineEdit* edit) {
        QObject::connect(box, &QCheckBox::clicked, edit, [this, box, edit] {
            edit->setEnabled(box->isChecked());
            SetDirty();
        });
        QObject::connect(edit, &QLineEdit::textEdited, edit, [this] { SetDirty(); });
    };
    follow(useTimeLimit_, timeLimit_);
    follow(useFrameRate_, frameRate_);
}

HRESULT CapturePage::OnApply(IZorazVideo* module)
{
    HRESULT hr = S_OK;
    // With no camera at all there is no device to set; the rest of the page still applies.
    if (IMoniker* video = Selected(video_, videoDevices_); video && FAILED(hr = module->SetVideoDevice(video)))
        return hr;
    // The audio choice is passed even when null (no audio devices); VideoModule's SetAudioDevice
    // takes null as having no sound device.
    if (FAILED(hr = module->SetAudioDevice(Selected(audio_, audioDevices_))))
        return hr;
    bool ok = true;
    // An unchecked box sends rate 0. A checked box with text that does not parse, such as an empty
    // edit, returns E_INVALIDARG after both devices have already been applied.
    LONG rate = useFrameRate_->isChecked() ? frameRate_->text().toInt(&ok) : 0;
    if (!ok)
        return E_INVALIDARG;
    // The time limit is never applied from this page.
    return module->SetFrameRate(rate);
}

}  // namespace zoraz::video
