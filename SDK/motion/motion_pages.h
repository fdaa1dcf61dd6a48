// The motion detector's two settings pages: DetectionPage (dialog 107: threshold, blobs, how
// often to look, how many motion frames trigger, how long to ignore after a trigger) and
// SavingPage (dialog 108: whether, where and how much to save when triggered).
#pragma once

#include "framework/ui/property_page.h"
#include "interfaces/motion.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSlider;

namespace zoraz::motion {

class DetectionPage final : public zoraz::PropertyPage<DetectionPage, IMotionDetect> {
public:
    DetectionPage();

private:
    ~DetectionPage() override = default;

    void OnInitDialog(QWidget* page) override;
    HRESULT OnApply(IMotionDetect* module) override;

    QSlider* threshold_ = nullptr;
    QSlider* blobs_ = nullptr;
    QLineEdit* thresholdShown_ = nullptr;
    QLineEdit* blobsShown_ = nullptr;
    QLineEdit* skip_ = nullptr;
    QLineEdit* trigger_ = nullptr;
    QLineEdit* wait_ = nullptr;
};

class SavingPage final : public zoraz::PropertyPage<SavingPage, IMotionDetect> {
public:
    SavingPage();

private:
    ~SavingPage() override = default;

    void OnInitDialog(QWidget* page) override;
    HRESULT OnApply(IMotionDetect* module) override;
    // Controls 1008 to 1011 follow the check box.
    void EnableSaving(bool on);
    void Browse();

    QCheckBox* save_ = nullptr;
    QLineEdit* frames_ = nullptr;
    QLineEdit* space_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QPushButton* browse_ = nullptr;
};

}  // namespace zoraz::motion
