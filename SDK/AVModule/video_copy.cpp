// VideoModule: the copy of a finished capture from the temporary file to the capture file.
#include "SDK/AVModule/copy_progress.h"
#include "SDK/AVModule/video_module.h"

namespace zoraz::video {

HRESULT VideoModule::CopyCapture()
{
    std::u16string from = zoraz::media::ToUtf16(tempFile_);
    std::u16string to = zoraz::media::ToUtf16(captureFile_);
    ComPtr<CopyProgress> progress = CopyProgress::Make(captureFile_);
    // The reason of a failure is not shown; the caller gets the result.
    return builder_->CopyCaptureFile(from.data(), to.data(), FALSE, progress.Get());
}

}  // namespace zoraz::video
