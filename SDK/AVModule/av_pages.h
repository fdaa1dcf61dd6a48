// The audio/video module's two settings pages: CapturePage (dialog 107: devices, time limit,
// frame rate) and FilePage (dialog 108: temporary file, preallocation, capture file,
// compressors). Each lists its devices or compressors once, when it is created.
#pragma once

#include <vector>

#include "framework/ui/property_page.h"
#include "interfaces/video.h"
#include "platform/media/devices.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace zoraz::video {

class CapturePage final : public zoraz::PropertyPage<CapturePage, IZorazVideo> {
public:
    CapturePage();

private:
    ~CapturePage() override = default;

    void OnInitDialog(QWidget* page) override;
    HRESULT OnApply(IZorazVideo* module) override;

    std::vector<ComPtr<IMoniker>> videoDevices_, audioDevices_;
    QComboBox* video_ = nullptr;
    QComboBox* audio_ = nullptr;
    QCheckBox* useTimeLimit_ = nullptr;
    QLineEdit* timeLimit_ = nullptr;
    QCheckBox* useFrameRate_ = nullptr;
    QLineEdit* frameRate_ = nullptr;
};

class FilePage final : public zoraz::PropertyPage<FilePage, IZorazVideo> {
public:
    FilePage();

private:
    ~FilePage() override = default;

    void OnInitDialog(QWidget* page) override;
    HRESULT OnApply(IZorazVideo* module) override;
    void Browse(QLineEdit* target);

    std::vector<ComPtr<IMoniker>> videoCompressors_, audioCompressors_;
    QCheckBox* preallocate_ = nullptr;
    QLineEdit* size_ = nullptr;
    QCheckBox* useTemp_ = nullptr;
    QLineEdit* temp_ = nullptr;
    QLineEdit* captureFile_ = nullptr;
    QCheckBox* useVideoCompressor_ = nullptr;
    QCheckBox* useAudioCompressor_ = nullptr;
    QComboBox* videoCompressor_ = nullptr;
    QComboBox* audioCompressor_ = nullptr;
};

// Builds the controls of the pages (shared by both).
namespace controls {
QCheckBox* Check(QWidget* parent, const char* name, int id, const QString& text);
QLineEdit* Edit(QWidget* parent, const char* name, int id);
QComboBox* List(QWidget* parent, const char* name, int id);
// Fills `list` with the friendly names of `monikers` and selects the one named like `current`
// (else the first).
void Fill(QComboBox* list, const std::vector<ComPtr<IMoniker>>& monikers, IMoniker* current);
// The moniker of the selected entry, or null.
IMoniker* Selected(QComboBox* list, const std::vector<ComPtr<IMoniker>>& monikers);
}  // namespace controls

}  // namespace zoraz::video
