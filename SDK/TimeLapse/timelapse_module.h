// TimeLapseModule: the time-lapse module object (IModule, IZorazTimeLapse, ISpecifyPropertyPages,
// IModuleCommands). Keeps a frame tap in the video module's preview path and, while started,
// writes the tap's latest frame as a numbered picture at every tick of its interval timer on
// the apartment thread.
#pragma once

#include <memory>
#include <string>

#include "SDK/TimeLapse/timelapse_settings.h"
#include "framework/com_object.h"
#include "interfaces/kernel.h"
#include "interfaces/timelapse.h"
#include "interfaces/video.h"
#include "platform/clock/wakeup_timer.h"
#include "platform/media/sample_grabber.h"

struct IBaseFilter;

namespace zoraz::timelapse {

class TimeLapseModule final
    : public zoraz::ComObject<TimeLapseModule, IZorazTimeLapse, zoraz::Alias<IModule, IZorazTimeLapse>,
                             ISpecifyPropertyPages, IModuleCommands> {
public:
    TimeLapseModule();

    // IModule
    HRESULT Initialize(IZorazKernel* kernel) override;
    HRESULT Terminate() override;
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT GetName(char* buffer, int size) override;

    // IZorazTimeLapse
    HRESULT SetInterval(LONG seconds) override;
    HRESULT GetInterval(LONG* seconds) override;
    HRESULT Start() override;
    HRESULT Stop() override;
    HRESULT SetFolder(const char* folder) override;
    HRESULT GetFolder(char* buffer) override;
    HRESULT SetTemplate(const char* fileTemplate) override;
    HRESULT GetTemplate(char* buffer) override;
    HRESULT SetEncoder(const CLSID* encoder) override;
    HRESULT GetEncoder(CLSID* encoder) override;
    HRESULT SetUseCompressor(BOOL use) override;
    HRESULT IsUseCompressor() override;
    HRESULT SetTimeStamp(BOOL stamp) override;
    HRESULT IsTimeStamp() override;

    // ISpecifyPropertyPages
    HRESULT GetPages(CAUUID* pages) override;

    // IModuleCommands
    HRESULT GetCommands(char*** names, LONG* count) override;
    HRESULT InvokeCommand(const char* name) override;

private:
    ~TimeLapseModule() override;

    HRESULT FindVideo();
    HRESULT SpliceTap();
    void RemoveTap();
    void RebuildPattern();
    void OnTick();
    void TakePicture();
    void DropReferences();

    ComPtr<IZorazKernel> kernel_;
    ComPtr<IZorazVideo> video_;
    ComPtr<IBaseFilter> tapFilter_;
    ComPtr<ISampleGrabber> tap_;
    TimeLapseSettings settings_;
    std::string pattern_ = "img%d.bmp";
    LONG series_ = 0;
    LONG runningInterval_ = 0;  // the period the timer was armed with
    std::unique_ptr<zoraz::clock::WakeupTimer> timer_;
};

}  // namespace zoraz::timelapse
