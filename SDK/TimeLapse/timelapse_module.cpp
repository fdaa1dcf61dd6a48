// The time-lapse module object.
#include "SDK/TimeLapse/timelapse_module.h"

#include <cstring>
#include <new>

#include "SDK/TimeLapse/file_pattern.h"
#include "SDK/TimeLapse/picture.h"
#include "framework/module_helpers.h"
#include "interfaces/module_names.h"
#include "platform/clock/local_time.h"
#include "platform/com/taskmem.h"
#include "platform/imaging/encoders.h"
#include "platform/media/frame_tap.h"
#include "platform/media/media.h"

namespace zoraz::timelapse {
namespace {

// The two command names that GetCommands lists and InvokeCommand matches; the match uses strcmp,
// so it is case-sensitive.
constexpr const char* kStart = "Start";
constexpr const char* kStop = "Stop";

// Stores `text` in `target` whole or not at all. Null gives E_POINTER and a text longer than
// kMaxPathChars gives E_INVALIDARG, both leaving `target` as it was: a 259-character folder is
// kept, a 260-character one refused.
HRESULT StoreText(const char* text, std::string* target)
{
    if (text == nullptr)
        return E_POINTER;
    size_t length = std::strlen(text);
    // Cutting a path would write the pictures somewhere the user never chose.
    if (length > kMaxPathChars)
        return E_INVALIDARG;
    target->assign(text, length);
    return S_OK;
}

// Copies `text` with its terminating zero into `buffer`; a null buffer gives E_POINTER.
HRESULT CopyText(const std::string& text, char* buffer)
{
    if (buffer == nullptr)
        return E_POINTER;
    std::memcpy(buffer, text.c_str(), text.size() + 1);  // at most kZorazPathSize bytes
    return S_OK;
}

// The encoder a picture is written with: the chosen one when compression is on, else BMP, so
// that a file's content always matches the "bmp" its name was given.
const zoraz::imaging::ImageEncoder* EncoderFor(bool useCompressor, REFCLSID chosen)
{
    const zoraz::imaging::ImageEncoder* encoder =
        useCompressor ? zoraz::imaging::FindEncoder(chosen) : zoraz::imaging::FindEncoderByExtension("bmp");
    // When the lookup finds nothing, the first known encoder is used; Initialize returns E_FAIL
    // when that list is empty.
    return encoder ? encoder : &zoraz::imaging::ImageEncoders().front();
}

}  // namespace

// The timer calls OnTick on each expiry. It is made once and lives as long as the module, so Start
// and Stop only arm and disarm it.
TimeLapseModule::TimeLapseModule() : timer_(std::make_unique<zoraz::clock::WakeupTimer>([this] { OnTick(); })) {}

TimeLapseModule::~TimeLapseModule() = default;

HRESULT TimeLapseModule::Initialize(IZorazKernel* kernel)
{
    if (kernel == nullptr)
        return E_POINTER;
    // Settings, pattern and numbering are reset before any check, so even a failed Initialize
    // leaves the defaults in place.
    settings_ = TimeLapseSettings();
    pattern_ = "img%d.bmp";
    series_ = 0;
    if (zoraz::imaging::ImageEncoders().empty())
        return E_FAIL;
    kernel_ = ComPtr<IZorazKernel>::Share(kernel);
    // The first encoder becomes the format for a first run or an unparsable Compressor value. The
    // pattern is rebuilt because the loaded template and format replace the defaults above.
    settings_ = LoadTimeLapseSettings(zoraz::imaging::ImageEncoders().front().clsid);
    RebuildPattern();

    // The video module is found or added, then the tap is spliced into its preview. If either step
    // fails, every reference taken so far is released and the failure is returned.
    HRESULT hr = FindVideo();
    if (SUCCEEDED(hr))
        hr = SpliceTap();
    if (FAILED(hr))
        DropReferences();
    return hr;
}

HRESULT TimeLapseModule::FindVideo()
{
    // A video module already loaded is used. Only when the lookup fails is it added to the kernel
    // and looked up once more.
    HRESULT hr = kernel_->FindModuleInterface(IID_IZorazVideo, video_.PutVoid());
    if (SUCCEEDED(hr))
        return hr;
    if (FAILED(hr = kernel_->AddModule(CLSID_ZorazVideo)))
        return hr;
    return kernel_->FindModuleInterface(IID_IZorazVideo, video_.PutVoid());
}

HRESULT TimeLapseModule::SpliceTap()
{
    ComPtr<IGraphBuilder> graph;
    // The graph stays locked while the tap is built and spliced, and is unlocked on every path
    // once the lock succeeded.
    HRESULT hr = video_->LockFilterGraph(graph.Put(), FALSE);
    if (FAILED(hr))
        return hr;
    ComPtr<IBaseFilter> filter;
    ComPtr<ISampleGrabber> tap;
    // The grabber keeps running after the first sample and buffers samples, so each tick can copy
    // the latest frame. Each step runs only if the previous one succeeded, and hr carries the
    // first failure out.
    if (SUCCEEDED(hr = MediaCreateInstance(CLSID_SampleGrabber, IID_IBaseFilter, filter.PutVoid())) &&
        SUCCEEDED(hr = filter.As(&tap)) && SUCCEEDED(hr = tap->SetOneShot(FALSE)) &&
        SUCCEEDED(hr = tap->SetBufferSamples(TRUE)) &&
        SUCCEEDED(hr = zoraz::media::SpliceIntoPreview(graph.Get(), nullptr, filter.Get()))) {
        // The members are set only on full success, so a null tap_ means no tap was spliced.
        tapFilter_ = std::move(filter);
        tap_ = std::move(tap);
    }
    video_->UnlockFilterGraph();
    return hr;
}

void TimeLapseModule::RemoveTap()
{
    // Nothing to undo when the splice never succeeded or the video module is already released.
    if (!tap_ || !video_)
        return;
    ComPtr<IGraphBuilder> graph;
    if (SUCCEEDED(video_->LockFilterGraph(graph.Put(), FALSE))) {
        zoraz::media::RemoveFromPreview(graph.Get(), tapFilter_.Get());
        video_->UnlockFilterGraph();
    } else {
        // The graph is running and cannot be rewired: the tap stays and passes frames through,
        // holding on to none.
        tap_->SetBufferSamples(FALSE);
    }
}

void TimeLapseModule::DropReferences()
{
    // The timer is stopped before the tap is released, so no later tick goes on to read frames
    // through it.
    timer_->Stop();
    tap_.Reset();
    tapFilter_.Reset();
    video_.Reset();
    kernel_.Reset();
}

HRESULT TimeLapseModule::Terminate()
{
    // Order matters: the settings are saved before anything is released, and RemoveTap needs
    // video_, which DropReferences then clears.
    timer_->Stop();
    SaveTimeLapseSettings(settings_);
    RemoveTap();
    DropReferences();
    return S_OK;
}

HRESULT TimeLapseModule::GetClassID(CLSID* clsid)
{
    return zoraz::CopyClassId(CLSID_TimeLapse, clsid);
}

HRESULT TimeLapseModule::GetName(char* buffer, int size)
{
    return zoraz::CopyModuleName(kModuleNameTimeLapse, buffer, size);
}

HRESULT TimeLapseModule::SetInterval(LONG seconds)
{
    // Longer than a timer can wait in one piece, or negative: not an interval.
    if (seconds < 0 || seconds > kMaxInterval)
        return E_INVALIDARG;
    // Zero is accepted and makes the next Start disarm the timer. The largest accepted value,
    // 2147483 seconds, becomes 2147483000 when Start multiplies it by 1000.
    settings_.interval = seconds;
    return S_OK;
}

HRESULT TimeLapseModule::GetInterval(LONG* seconds)
{
    if (seconds == nullptr)
        return E_POINTER;
    *seconds = settings_.interval;
    return S_OK;
}

HRESULT TimeLapseModule::Start()
{
    // Without a folder and a template there is nowhere to write, so E_PENDING is returned and the
    // timer is left as it was.
    if (settings_.folder.empty() || settings_.fileTemplate.empty())
        return E_PENDING;
    // The period is copied, so a SetInterval while running changes nothing until the next Start;
    // OnTick re-arms with this copy.
    runningInterval_ = settings_.interval;
    if (runningInterval_ == 0) {
        timer_->Stop();
        return S_OK;
    }
    // Seconds are multiplied by 1000 in 64-bit arithmetic: an interval of 10 arms the timer with
    // 10000.
    timer_->Start(static_cast<uint64_t>(runningInterval_) * 1000);
    return S_OK;
}

HRESULT TimeLapseModule::Stop()
{
    // Only disarms the timer. series_ is kept, so a later Start continues the numbering.
    timer_->Stop();
    return S_OK;
}

HRESULT TimeLapseModule::SetFolder(const char* folder)
{
    return StoreText(folder, &settings_.folder);
}

HRESULT TimeLapseModule::GetFolder(char* buffer)
{
    return CopyText(settings_.folder, buffer);
}

HRESULT TimeLapseModule::SetTemplate(const char* fileTemplate)
{
    // The pattern is rebuilt only when the template was stored; a refused template leaves both
    // unchanged.
    HRESULT hr = StoreText(fileTemplate, &settings_.fileTemplate);
    if (SUCCEEDED(hr))
        RebuildPattern();
    return hr;
}

HRESULT TimeLapseModule::GetTemplate(char* buffer)
{
    return CopyText(settings_.fileTemplate, buffer);
}

HRESULT TimeLapseModule::SetEncoder(const CLSID* encoder)
{
    if (encoder == nullptr)
        return E_POINTER;
    // Any class id is accepted here; an id with no matching encoder falls back in EncoderFor when
    // a picture is written. The pattern is rebuilt because PatternExtension takes the encoder.
    settings_.encoder = *encoder;
    RebuildPattern();
    return S_OK;
}

HRESULT TimeLapseModule::GetEncoder(CLSID* encoder)
{
    if (encoder == nullptr)
        return E_POINTER;
    *encoder = settings_.encoder;
    return S_OK;
}

HRESULT TimeLapseModule::SetUseCompressor(BOOL use)
{
    // The pattern follows at the next SetTemplate or SetEncoder.
    settings_.useCompressor = use != FALSE;
    return S_OK;
}

HRESULT TimeLapseModule::IsUseCompressor()
{
    // S_OK means on and S_FALSE means off; both are success codes.
    return settings_.useCompressor ? S_OK : S_FALSE;
}

HRESULT TimeLapseModule::SetTimeStamp(BOOL stamp)
{
    settings_.timeStamp = stamp != FALSE;
    return S_OK;
}

HRESULT TimeLapseModule::IsTimeStamp()
{
    return settings_.timeStamp ? S_OK : S_FALSE;
}

HRESULT TimeLapseModule::GetPages(CAUUID* pages)
{
    return zoraz::ReturnPages(pages, {&CLSID_TLPropPage1, &CLSID_TLPropPage2});
}

HRESULT TimeLapseModule::GetCommands(char*** names, LONG* count)
{
    if (names == nullptr || count == nullptr)
        return E_POINTER;
    *names = nullptr;
    *count = 0;
    // The outputs were cleared first, so every failure returns null and 0. The array and both
    // names are task-allocated; the caller frees each name and then the array.
    auto** list = static_cast<char**>(CoTaskMemAlloc(2 * sizeof(char*)));
    if (list == nullptr)
        return E_OUTOFMEMORY;
    list[0] = CoTaskStrDup(kStart);
    list[1] = CoTaskStrDup(kStop);
    // If either copy failed, both names and the array are freed together and nothing is handed
    // out.
    if (list[0] == nullptr || list[1] == nullptr) {
        CoTaskMemFree(list[0]);
        CoTaskMemFree(list[1]);
        CoTaskMemFree(list);
        return E_OUTOFMEMORY;
    }
    *names = list;
    *count = 2;
    return S_OK;
}

HRESULT TimeLapseModule::InvokeCommand(const char* name)
{
    // A null or unknown name falls through both checks to E_INVALIDARG.
    if (name != nullptr && std::strcmp(name, kStart) == 0)
        return Start();
    if (name != nullptr && std::strcmp(name, kStop) == 0)
        return Stop();
    return E_INVALIDARG;
}

void TimeLapseModule::RebuildPattern()
{
    // The template is combined with the extension for the current format, giving the pattern that
    // PicturePath fills with the series number.
    pattern_ = BuildFilePattern(settings_.fileTemplate, PatternExtension(settings_.useCompressor, settings_.encoder));
}

void TimeLapseModule::OnTick()
{
    // Re-armed first, so a slow save never delays the series.
    timer_->Start(static_cast<uint64_t>(runningInterval_) * 1000);
    TakePicture();
}

void TimeLapseModule::TakePicture()
{
    std::vector<BYTE> frame;
    if (!CopyLatestFrame(tap_.Get(), &frame))
        return;  // no frame yet: the next tick tries again, with the same number
    // The number is taken once a frame is copied, so a tick whose geometry read or write fails
    // still uses up its number.
    std::string path = PicturePath(settings_.folder, pattern_, series_);
    // Incremented as unsigned, so past the largest LONG the count wraps to the negative end
    // instead of overflowing a signed add.
    series_ = static_cast<LONG>(static_cast<ULONG>(series_) + 1u);
    FrameGeometry geometry;
    if (!ReadFrameGeometry(tap_.Get(), &geometry))
        return;
    // The stamp time is read when the picture is written, not taken from the frame.
    PictureOptions options{EncoderFor(settings_.useCompressor, settings_.encoder), settings_.timeStamp,
                           zoraz::clock::NowSystemTime()};
    std::string error;
    // A picture that cannot be written is lost; the series goes on with the next one.
    WritePicture(&frame, geometry, options, path, &error);
}

}  // namespace zoraz::timelapse
