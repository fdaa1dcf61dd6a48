// The time-lapse module's two settings pages: the interval and the time stamp (page 1); the
// folder, the file name template and the picture format (page 2).
#pragma once

#include <vector>

#include "framework/ui/property_page.h"
#include "interfaces/timelapse.h"
#include "platform/imaging/encoders.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace zoraz::timelapse {

class IntervalPage final : public zoraz::PropertyPage<IntervalPage, IZorazTimeLapse> {
public:
    IntervalPage();

private:
    ~IntervalPage() override = default;

    void OnInitDialog(QWidget* page) override;
    HRESULT OnApply(IZorazTimeLapse* module) override;

    QLineEdit* hours_ = nullptr;
    QLineEdit* minutes_ = nullptr;
    QLineEdit* seconds_ = nullptr;
    QCheckBox* timeStamp_ = nullptr;
};

class OutputPage final : public zoraz::PropertyPage<OutputPage, IZorazTimeLapse> {
public:
    OutputPage();

private:
    ~OutputPage() override = default;

    void OnInitDialog(QWidget* page) override;
    HRESULT OnApply(IZorazTimeLapse* module) override;
    void Browse();

    // Read once, when the page is made, as the list it shows.
    std::vector<zoraz::imaging::ImageEncoder> encoders_;
    QLineEdit* folder_ = nullptr;
    QLineEdit* template_ = nullptr;
    QCheckBox* useCompressor_ = nullptr;
    QComboBox* encoderList_ = nullptr;
};

}  // namespace zoraz::timelapse
