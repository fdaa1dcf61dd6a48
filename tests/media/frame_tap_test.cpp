// Splicing frame taps into the preview path and taking them out again: the preview pin always
// ends up feeding something, stacked taps come out in any order, and a removed tap sees no
// further frame.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/media/frame_tap.h"
#include "tests/media/media_test_support.h"
#include "tests/support/test_env.h"

namespace zoraz::test {
namespace {

const bool kVirtual = UseVirtualDevices();

class CountFrames final : public ISampleGrabberCB {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        *out = (iid == IID_IUnknown || iid == IID_ISampleGrabberCB) ? this : nullptr;
        return *out ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT SampleCB(double, IMediaSample*) override
    {
        ++frames;
        return S_OK;
    }
    HRESULT BufferCB(double, BYTE*, LONG) override { return S_OK; }
    std::atomic<int> frames{0};
};

ComPtr<IBaseFilter> NewTap(CountFrames* counter)
{
    ComPtr<IBaseFilter> tap;
    MediaCreateInstance(CLSID_SampleGrabber, IID_IBaseFilter, tap.PutVoid());
    ComPtr<ISampleGrabber> grabber;
    if (tap && SUCCEEDED(tap.As(&grabber)))
        grabber->SetCallback(counter, 0);
    return tap;
}

// The filter the preview pin feeds.
ComPtr<IBaseFilter> PreviewPeer(CaptureGraph& g)
{
    ComPtr<IPin> preview, peer;
    PIN_INFO info{};
    if (FAILED(g.builder->FindPin(g.camera.Get(), PINDIR_OUTPUT, &PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, FALSE, 0,
                                  preview.Put())) ||
        FAILED(preview->ConnectedTo(peer.Put())) || FAILED(peer->QueryPinInfo(&info)))
        return nullptr;
    return ComPtr<IBaseFilter>::Adopt(info.pFilter);
}

TEST(FrameTap, StackedTapsComeOutInAnyOrderAndTheRendererIsFedAgain)
{
    TestEnvironment env;
    CaptureGraph g;
    ASSERT_EQ(g.Build(env.Root() + "/LNS-tap", false), S_OK);
    ComPtr<IBaseFilter> renderer = PreviewPeer(g);
    ASSERT_TRUE(renderer);

    CountFrames first, second;
    ComPtr<IBaseFilter> a = NewTap(&first), b = NewTap(&second);
    ASSERT_EQ(zoraz::media::SpliceIntoPreview(g.graph.Get(), g.builder.Get(), a.Get()), S_OK);
    EXPECT_EQ(PreviewPeer(g).Get(), a.Get());
    // A second tap goes next to the camera, in front of the first.
    ASSERT_EQ(zoraz::media::SpliceIntoPreview(g.graph.Get(), nullptr, b.Get()), S_OK);
    EXPECT_EQ(PreviewPeer(g).Get(), b.Get());
    ASSERT_EQ(g.control->Run(), S_OK);
    Pump(500);
    ASSERT_EQ(g.control->Stop(), S_OK);
    EXPECT_GT(first.frames.load(), 3);
    EXPECT_GT(second.frames.load(), 3);

    // The first one out: the second now feeds the renderer.
    ASSERT_EQ(zoraz::media::RemoveFromPreview(g.graph.Get(), a.Get()), S_OK);
    EXPECT_EQ(zoraz::media::RemoveFromPreview(g.graph.Get(), a.Get()), VFW_E_NOT_FOUND);
    int firstSeen = first.frames.load(), secondSeen = second.frames.load();
    ASSERT_EQ(g.control->Run(), S_OK);
    Pump(500);
    ASSERT_EQ(g.control->Stop(), S_OK);
    EXPECT_EQ(first.frames.load(), firstSeen);
    EXPECT_GT(second.frames.load(), secondSeen + 3);

    ASSERT_EQ(zoraz::media::RemoveFromPreview(g.graph.Get(), b.Get()), S_OK);
    EXPECT_EQ(PreviewPeer(g).Get(), renderer.Get());
    secondSeen = second.frames.load();
    ASSERT_EQ(g.control->Run(), S_OK);
    Pump(300);
    ASSERT_EQ(g.control->Stop(), S_OK);
    EXPECT_EQ(second.frames.load(), secondSeen);
}

TEST(FrameTap, ASpliceThatCannotBeMadeLeavesTheGraphAsItWas)
{
    TestEnvironment env;
    CaptureGraph g;
    ASSERT_EQ(g.Build(env.Root() + "/LNS-tap", false), S_OK);
    ComPtr<IBaseFilter> renderer = PreviewPeer(g);
    CountFrames counter;
    ComPtr<IBaseFilter> tap = NewTap(&counter);
    // Spliced once already: adding it again is refused and the first splice stands.
    ASSERT_EQ(zoraz::media::SpliceIntoPreview(g.graph.Get(), g.builder.Get(), tap.Get()), S_OK);
    EXPECT_TRUE(FAILED(zoraz::media::SpliceIntoPreview(g.graph.Get(), g.builder.Get(), tap.Get())));
    EXPECT_EQ(PreviewPeer(g).Get(), tap.Get());
    ASSERT_EQ(zoraz::media::RemoveFromPreview(g.graph.Get(), tap.Get()), S_OK);
    EXPECT_EQ(PreviewPeer(g).Get(), renderer.Get());

    // A graph without a camera has no preview pin to tap.
    ComPtr<IGraphBuilder> empty;
    ASSERT_EQ(MediaCreateInstance(CLSID_FilterGraph, IID_IGraphBuilder, empty.PutVoid()), S_OK);
    EXPECT_TRUE(FAILED(zoraz::media::SpliceIntoPreview(empty.Get(), nullptr, tap.Get())));
    EXPECT_EQ(zoraz::media::RemoveFromPreview(empty.Get(), tap.Get()), VFW_E_NOT_FOUND);
    EXPECT_EQ(zoraz::media::SpliceIntoPreview(nullptr, nullptr, tap.Get()), E_POINTER);
    EXPECT_EQ(zoraz::media::SpliceIntoPreview(empty.Get(), nullptr, nullptr), E_POINTER);
}

}  // namespace
}  // namespace zoraz::test
