// CopyProgress: the progress window (dialog 109) shown while a capture is copied to the
// user's file: the text "Copy data to <file>" (control 1017) and a progress bar from 0 to 100
// (control 1018), above every other window.
#pragma once

#include <QPointer>
#include <string>

#include "framework/com_object.h"
#include "platform/media/graph.h"

class QProgressBar;
class QWidget;

namespace zoraz::video {

class CopyProgress final : public zoraz::ComObject<CopyProgress, IAMCopyCaptureFileProgress> {
public:
    // Without a user interface (no application object) the copy runs without a window.
    explicit CopyProgress(const std::string& target);

    HRESULT Progress(int percent) override;
    // The value the bar shows, or -1 without a window.
    int Shown() const;

private:
    ~CopyProgress() override;

    QPointer<QWidget> window_;
    QPointer<QProgressBar> bar_;
};

}  // namespace zoraz::video
