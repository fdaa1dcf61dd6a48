// ZorazTestMuteVideo.so: a module under the video module's class id that loads but does not
// give the video interface, as a damaged or mismatched video module would.
#include "interfaces/video.h"
#include "tests/zoraz/test_modules/test_modules.h"

namespace programtest {
namespace {

class MuteVideo final : public zoraz::ComObject<MuteVideo, IModule> {
public:
    HRESULT Initialize(IZorazKernel*) override { return S_OK; }
    HRESULT Terminate() override { return S_OK; }
    HRESULT GetClassID(CLSID* clsid) override { return zoraz::CopyClassId(CLSID_ZorazVideo, clsid); }
    HRESULT GetName(char* buffer, int size) override { return zoraz::CopyModuleName("Video/Audio Control", buffer, size); }

private:
    ~MuteVideo() override = default;
};

constexpr zoraz::ClassEntry kClasses[] = {
    {&CLSID_ZorazVideo, "Zoraz.ZorazVideo.1", "Zoraz.ZorazVideo", "QBX Zoraz Video/Audio Control",
     &zoraz::CreateInstance<MuteVideo>},
};
constexpr zoraz::ServerInfo kServer{kClasses, "Video/Audio Control", zoraz::ServerKind::Module};

}  // namespace
}  // namespace programtest

ZORAZ_SERVER_EXPORTS(programtest::kServer)
