// The module through the real kernel: its settings with both sets of defaults, its interface's
// results, its verbs, and its tap put in and taken out of the video module's graph.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/com/taskmem.h"
#include "platform/imaging/encoders.h"
#include "platform/registry/regkey.h"
#include "tests/support/page_host.h"
#include "tests/timelapse/timelapse_fixture.h"

namespace timelapsetest {
namespace {

// The registry key the module keeps its settings under for the current user; the tests read its
// values and damage them directly.
constexpr const char* kKey = "Software\\Korvane\\Time Lapse Capture";

// Reads into a zeroed buffer of kZorazPathSize characters; a failing GetFolder is recorded by
// EXPECT without ending the test, and an empty string comes back.
std::string FolderOf(IZorazTimeLapse* t)
{
    char text[kZorazPathSize] = {};
    EXPECT_EQ(t->GetFolder(text), S_OK);
    return text;
}
// Same pattern as FolderOf, for the file-name template.
std::string Template(IZorazTimeLapse* t)
{
    char text[kZorazPathSize] = {};
    EXPECT_EQ(t->GetTemplate(text), S_OK);
    return text;
}

// The name of the filter the camera's preview pin feeds.
std::u16string PreviewPeer(IZorazVideo* video)
{
    ComPtr<IGraphBuilder> graph;
    // When the video module will not lend its graph, this marker is returned; it cannot equal a
    // filter name, so comparisons with the renderer's name fail visibly.
    if (FAILED(video->LockFilterGraph(graph.Put(), TRUE)))
        return u"(not lent)";
    ComPtr<ICaptureGraphBuilder2> builder;
    MediaCreateInstance(CLSID_CaptureGraphBuilder2, IID_ICaptureGraphBuilder2, builder.PutVoid());
    builder->SetFiltergraph(graph.Get());
    ComPtr<IBaseFilter> camera;
    ComPtr<IPin> preview, peer;
    std::u16string name;
    PIN_INFO pin{};
    // Each step runs only if the one before succeeded: the VideoCapture filter, its preview output
    // pin, the pin connected to it, and that pin's filter. A break anywhere leaves the name empty.
    if (SUCCEEDED(graph->FindFilterByName(u"VideoCapture", camera.Put())) &&
        SUCCEEDED(builder->FindPin(camera.Get(), PINDIR_OUTPUT, &PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, FALSE, 0,
                                   preview.Put())) &&
        SUCCEEDED(preview->ConnectedTo(peer.Put())) && SUCCEEDED(peer->QueryPinInfo(&pin))) {
        FILTER_INFO filter{};
        // QueryPinInfo and QueryFilterInfo hand back counted references in pFilter and pGraph,
        // which is why both are released here.
        pin.pFilter->QueryFilterInfo(&filter);
        name = filter.achName;
        pin.pFilter->Release();
        if (filter.pGraph)
            filter.pGraph->Release();
    }
    // Every path after a successful lock reaches this, so the graph is not left locked.
    video->UnlockFilterGraph();
    return name;
}

using ModuleTest = TimeLapseTest;

TEST_F(ModuleTest, ANewKeyGivesTheDefaultsWithTheDocumentsFolderAndTheFirstEncoder)
{
    // With no settings key, the module starts from these defaults: interval 10, the home Documents
    // folder, template img$1.bmp, both flags off and the first listed encoder.
    ASSERT_EQ(LoadTimeLapse(), S_OK);
    LONG interval = 0;
    EXPECT_EQ(timeLapse_->GetInterval(&interval), S_OK);
    EXPECT_EQ(interval, 10);
    EXPECT_EQ(FolderOf(timeLapse_.Get()), env_.Home() + "/Documents");
    EXPECT_EQ(Template(timeLapse_.Get()), "img$1.bmp");
    EXPECT_EQ(timeLapse_->IsUseCompressor(), S_FALSE);
    EXPECT_EQ(timeLapse_->IsTimeStamp(), S_FALSE);
    CLSID encoder{};
    EXPECT_EQ(timeLapse_->GetEncoder(&encoder), S_OK);
    EXPECT_EQ(encoder, zoraz::imaging::ImageEncoders().front().clsid);
    // Null out-pointers are answered with E_POINTER.
    EXPECT_EQ(timeLapse_->GetEncoder(nullptr), E_POINTER);
    EXPECT_EQ(timeLapse_->GetInterval(nullptr), E_POINTER);
    char name[64] = {};
    EXPECT_EQ(timeLapse_->GetName(name, sizeof name), S_OK);
    EXPECT_STREQ(name, "Time Lapse Capture");
    CLSID clsid{};
    EXPECT_EQ(timeLapse_->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_TimeLapse);
}

TEST_F(ModuleTest, SettingsAreWrittenAtTerminateAndAnExistingKeyWithoutPathGivesNoFolder)
{
    ASSERT_EQ(LoadTimeLapse(), S_OK);
    const zoraz::imaging::ImageEncoder* png = zoraz::imaging::FindEncoderByExtension("png");
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(timeLapse_->SetInterval(3723), S_OK);
    EXPECT_EQ(timeLapse_->SetFolder("/pictures/50%"), S_OK);
    EXPECT_EQ(timeLapse_->SetTemplate("shot$1.$2"), S_OK);
    EXPECT_EQ(timeLapse_->SetUseCompressor(TRUE), S_OK);
    EXPECT_EQ(timeLapse_->SetTimeStamp(TRUE), S_OK);
    EXPECT_EQ(timeLapse_->SetEncoder(&png->clsid), S_OK);
    // The values are checked in the key only after UnloadTimeLapse, so this shows that unloading
    // is what writes them.
    UnloadTimeLapse();
    {
        RegKey key = RegKey::Open(HKEY_CURRENT_USER, kKey);
        ASSERT_TRUE(key.IsOpen());
        // 3723 seconds is 1 h 2 min 3 s, the same value whose split the pages test checks.
        EXPECT_EQ(key.ReadDword("Time").value_or(0), 3723u);
        EXPECT_EQ(key.ReadString("Path").value_or(""), "/pictures/50%");
        EXPECT_EQ(key.ReadString("Template").value_or(""), "shot$1.$2");
        EXPECT_EQ(key.ReadDword("UseCompressor").value_or(0), 1u);
        EXPECT_EQ(key.ReadDword("TimeStamp").value_or(0), 1u);
        // The encoder is stored as a braced class-id string, here the one set from png->clsid
        // above.
        EXPECT_EQ(key.ReadString("Compressor").value_or(""), "{557CF406-1A04-11D3-9A73-0000F81EF32E}");
    }
    // A reload reads back what the unload wrote.
    ASSERT_EQ(LoadTimeLapse(), S_OK);
    LONG interval = 0;
    timeLapse_->GetInterval(&interval);
    EXPECT_EQ(interval, 3723);
    EXPECT_EQ(FolderOf(timeLapse_.Get()), "/pictures/50%");
    EXPECT_EQ(timeLapse_->IsTimeStamp(), S_OK);
    CLSID encoder{};
    timeLapse_->GetEncoder(&encoder);
    EXPECT_EQ(encoder, png->clsid);
    UnloadTimeLapse();

    // The key is there, the folder value is not: no folder, and Start asks for one.
    {
        RegKey key = RegKey::Open(HKEY_CURRENT_USER, kKey);
        // Only Path is removed and two values are spoiled, so the key still exists. That is the
        // case that gives no folder instead of the Documents default.
        ASSERT_TRUE(key.DeleteValue("Path"));
        key.WriteString("Compressor", "not a class id");
        key.WriteDword("Time", 0xFFFFFFFFu);
    }
    ASSERT_EQ(LoadTimeLapse(), S_OK);
    EXPECT_EQ(FolderOf(timeLapse_.Get()), "");
    EXPECT_EQ(timeLapse_->Start(), E_PENDING);
    timeLapse_->GetEncoder(&encoder);
    // An unparsable Compressor falls back to the first encoder, and a Time of 0xFFFFFFFF falls
    // back to the default interval of 10.
    EXPECT_EQ(encoder, zoraz::imaging::ImageEncoders().front().clsid);
    timeLapse_->GetInterval(&interval);
    EXPECT_EQ(interval, 10);
}

TEST_F(ModuleTest, FoldersAndTemplatesThatDoNotFitAreRefusedNotCut)
{
    ASSERT_EQ(LoadTimeLapse(), S_OK);
    // 259 characters are accepted and 260 are refused whole; the reads after each refusal show
    // that the earlier value is kept, not a shortened one.
    std::string fits(259, 'f'), tooLong(260, 'l');
    EXPECT_EQ(timeLapse_->SetFolder(fits.c_str()), S_OK);
    EXPECT_EQ(timeLapse_->SetFolder(tooLong.c_str()), E_INVALIDARG);
    EXPECT_EQ(FolderOf(timeLapse_.Get()), fits);
    EXPECT_EQ(timeLapse_->SetTemplate(fits.c_str()), S_OK);
    EXPECT_EQ(timeLapse_->SetTemplate(tooLong.c_str()), E_INVALIDARG);
    EXPECT_EQ(Template(timeLapse_.Get()), fits);
    EXPECT_EQ(timeLapse_->SetFolder(nullptr), E_POINTER);
    EXPECT_EQ(timeLapse_->GetFolder(nullptr), E_POINTER);
    EXPECT_EQ(timeLapse_->SetEncoder(nullptr), E_POINTER);
    // -1 and 2147484 are both refused, and the interval stays at its default of 10.
    EXPECT_EQ(timeLapse_->SetInterval(-1), E_INVALIDARG);
    EXPECT_EQ(timeLapse_->SetInterval(2147484), E_INVALIDARG);
    LONG interval = 0;
    timeLapse_->GetInterval(&interval);
    EXPECT_EQ(interval, 10);
}

TEST_F(ModuleTest, StartWantsAFolderAndATemplateAndIntervalZeroRunsNoTimer)
{
    ASSERT_EQ(LoadTimeLapse(), S_OK);
    ASSERT_EQ(timeLapse_->SetFolder(""), S_OK);
    // An empty folder, and then an empty template, each stop Start with E_PENDING, and a refused
    // Start arms no timer.
    EXPECT_EQ(timeLapse_->Start(), E_PENDING);
    ASSERT_EQ(timeLapse_->SetFolder(Folder("pics").c_str()), S_OK);
    ASSERT_EQ(timeLapse_->SetTemplate(""), S_OK);
    EXPECT_EQ(timeLapse_->Start(), E_PENDING);
    EXPECT_TRUE(zoraz::clock::PendingTestWakeups().empty());
    ASSERT_EQ(timeLapse_->SetTemplate("img$1.bmp"), S_OK);
    ASSERT_EQ(timeLapse_->SetInterval(0), S_OK);
    // Interval 0 lets Start succeed but arms nothing.
    EXPECT_EQ(timeLapse_->Start(), S_OK);
    EXPECT_TRUE(zoraz::clock::PendingTestWakeups().empty());

    // Re-arming replaces: one timer, due one period after the last Start.
    ASSERT_EQ(timeLapse_->SetInterval(5), S_OK);
    EXPECT_EQ(timeLapse_->Start(), S_OK);
    Advance(3);
    // Worked case: Start at t, then Advance(3), then Start again. The first timer is gone, and the
    // only one left is due at t+3+5, which is Now()+5.
    EXPECT_EQ(timeLapse_->Start(), S_OK);
    auto pending = zoraz::clock::PendingTestWakeups();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0], clock_.Now() + 5 * kTicksPerSecond);
    // A new interval waits for the next Start.
    ASSERT_EQ(timeLapse_->SetInterval(60), S_OK);
    // After 5 more seconds the timer has fired and re-armed with the 5-second period it was
    // started with, not 60, so the one wakeup is again Now()+5.
    Advance(5);
    pending = zoraz::clock::PendingTestWakeups();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0], clock_.Now() + 5 * kTicksPerSecond);
    EXPECT_EQ(timeLapse_->Stop(), S_OK);
    EXPECT_TRUE(zoraz::clock::PendingTestWakeups().empty());
}

TEST_F(ModuleTest, TheVerbsAreStartAndStop)
{
    ASSERT_EQ(LoadTimeLapse(), S_OK);
    ComPtr<IModuleCommands> commands;
    // The verbs come from a second interface on the same module object.
    ASSERT_EQ(timeLapse_.As(&commands), S_OK);
    char** names = nullptr;
    LONG count = 0;
    // The array and each string in it are task-memory allocations owned by the caller; all of them
    // are freed below.
    ASSERT_EQ(commands->GetCommands(&names, &count), S_OK);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(names[0], "Start");
    EXPECT_STREQ(names[1], "Stop");
    for (LONG i = 0; i < count; ++i)
        CoTaskMemFree(names[i]);
    CoTaskMemFree(names);

    ASSERT_EQ(timeLapse_->SetFolder(Folder("pics").c_str()), S_OK);
    // With a folder set, the Start verb arms exactly one timer, and Stop clears it.
    EXPECT_EQ(commands->InvokeCommand("Start"), S_OK);
    EXPECT_EQ(zoraz::clock::PendingTestWakeups().size(), 1u);
    EXPECT_EQ(commands->InvokeCommand("Stop"), S_OK);
    EXPECT_TRUE(zoraz::clock::PendingTestWakeups().empty());
    // An unknown verb name and a null name both give E_INVALIDARG.
    EXPECT_EQ(commands->InvokeCommand("Calibrate"), E_INVALIDARG);
    EXPECT_EQ(commands->InvokeCommand(nullptr), E_INVALIDARG);
    ASSERT_EQ(timeLapse_->SetFolder(""), S_OK);
    EXPECT_EQ(commands->InvokeCommand("Start"), E_PENDING);

    // The module reports exactly two property pages, in this order.
    EXPECT_EQ(zoraz::test::PageIds(timeLapse_.Get()), (std::vector<CLSID>{CLSID_TLPropPage1, CLSID_TLPropPage2}));
}

TEST_F(ModuleTest, TheTapGoesInAtLoadAndComesOutAtUnloadUnlessThePreviewRuns)
{
    // Load() brings up the video module alone, so the preview pin's original peer, the renderer,
    // can be recorded first.
    ASSERT_EQ(Load(), S_OK);
    std::u16string renderer = PreviewPeer(video_.Get());
    ASSERT_FALSE(renderer.empty());
    ASSERT_EQ(LoadTimeLapse(), S_OK);
    // Loading puts the module's tap between the camera and the renderer; unloading with the graph
    // stopped gives back the direct link.
    EXPECT_NE(PreviewPeer(video_.Get()), renderer);
    UnloadTimeLapse();
    EXPECT_EQ(PreviewPeer(video_.Get()), renderer);

    // Loaded while the preview runs: the graph cannot be lent, the module is not loaded.
    GiveOwner();
    ASSERT_EQ(video_->StartPreview(), S_OK);
    // While the preview runs, the add is refused with E_PENDING and no time-lapse interface is
    // left behind.
    EXPECT_EQ(kernel_->AddModule(CLSID_TimeLapse), E_PENDING);
    ComPtr<IZorazTimeLapse> none;
    EXPECT_TRUE(FAILED(kernel_->FindModuleInterface(IID_IZorazTimeLapse, none.PutVoid())));
    ASSERT_EQ(video_->StopPreview(), S_OK);

    // Unloaded while the preview runs: the tap stays, the preview goes on.
    ASSERT_EQ(LoadTimeLapse(), S_OK);
    ASSERT_EQ(video_->StartPreview(), S_OK);
    // Unloaded mid-preview, the tap stays in the graph: after stopping, the peer is still not the
    // renderer, and the preview can be started again through it.
    UnloadTimeLapse();
    zoraz::test::Pump(300);
    ASSERT_EQ(video_->StopPreview(), S_OK);
    EXPECT_NE(PreviewPeer(video_.Get()), renderer);
    ASSERT_EQ(video_->StartPreview(), S_OK);
    zoraz::test::Pump(300);
    EXPECT_EQ(video_->StopPreview(), S_OK);
}

TEST_F(ModuleTest, WithoutTheVideoModuleLoadedItLoadsIt)
{
    ComPtr<IZorazVideo> none;
    // The video module is absent at first; LoadTimeLapse still succeeds and fills video_ with the
    // module the kernel loaded.
    EXPECT_TRUE(FAILED(kernel_->FindModuleInterface(IID_IZorazVideo, none.PutVoid())));
    ASSERT_EQ(LoadTimeLapse(), S_OK);
    EXPECT_TRUE(video_);
}

TEST_F(ModuleTest, WithoutAVideoModuleToLoadItIsNotLoaded)
{
    // With the video module's server unregistered, the add fails and no time-lapse interface can
    // be found.
    ASSERT_EQ(zoraz::test::UnregisterServer("Lensor.so"), S_OK);
    EXPECT_TRUE(FAILED(kernel_->AddModule(CLSID_TimeLapse)));
    ComPtr<IZorazTimeLapse> none;
    EXPECT_TRUE(FAILED(kernel_->FindModuleInterface(IID_IZorazTimeLapse, none.PutVoid())));
}

}  // namespace
}  // namespace timelapsetest
