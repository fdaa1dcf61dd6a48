// The detector module through the kernel: its settings and their two defaults, the interface's
// results, the verbs, the pages, and loading when the video module cannot lend its graph.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <cstring>
#include <ostream>

#include "interfaces/module_names.h"
#include "platform/com/runtime.h"
#include "platform/com/taskmem.h"
#include "platform/media/media.h"
#include "platform/registry/regkey.h"
#include "tests/support/page_host.h"
#include "tests/motion/motion_fixture.h"

namespace motiontest {
namespace {

// The registry key under HKEY_CURRENT_USER where the module keeps its settings; it is built from
// the module's name.
const std::string kKey = std::string("Software\\Korvane\\") + kModuleNameMotionDetect;

// One field for each stored setting, in the order the Defaults test reads them through the
// getters.
struct Stored {
    LONG threshold, blobs, skip, wait, triggerFrames, saveFrames, spaceLimit;
    bool saveImage;
};

// What the module reads with no key, and with a key that holds none of the values.
struct DefaultsCase {
    const char* name;
    bool keyExists;
    // The values the getters must report in this case; the save folder is checked on its own,
    // against the home directory.
    Stored expected;
};
void PrintTo(const DefaultsCase& c, std::ostream* os) { *os << c.name; }

class Defaults : public MotionTest, public ::testing::WithParamInterface<DefaultsCase> {};

TEST_P(Defaults, BothColumns)
{
    const DefaultsCase c = GetParam();
    // Creates the key empty, so the module finds the key but none of its values.
    if (c.keyExists) {
        ASSERT_TRUE(RegKey::Create(HKEY_CURRENT_USER, kKey).IsOpen());
    }
    ASSERT_EQ(LoadMotion(), S_OK);
    Stored got{};
    motion_->GetThreshold(&got.threshold);
    motion_->GetBlobs(&got.blobs);
    motion_->GetSkip(&got.skip);
    motion_->GetWait(&got.wait);
    motion_->GetTriggerFrames(&got.triggerFrames);
    motion_->GetSaveFrames(&got.saveFrames);
    motion_->GetSpaceLimit(&got.spaceLimit);
    got.saveImage = motion_->IsSaveImage() == S_OK;
    const Stored& e = c.expected;
    EXPECT_EQ(got.threshold, e.threshold);
    EXPECT_EQ(got.blobs, e.blobs);
    EXPECT_EQ(got.skip, e.skip);
    EXPECT_EQ(got.wait, e.wait);
    EXPECT_EQ(got.triggerFrames, e.triggerFrames);
    EXPECT_EQ(got.saveFrames, e.saveFrames);
    EXPECT_EQ(got.spaceLimit, e.spaceLimit);
    EXPECT_EQ(got.saveImage, e.saveImage);
    // A 260-byte buffer is enough for any folder the module accepts, as InterfaceResults shows.
    char folder[260] = {};
    ASSERT_EQ(motion_->GetSaveFolder(folder), S_OK);
    EXPECT_EQ(std::string(folder), env_.Home() + "/Documents") << "the user's documents folder";
}

// The two columns differ only in Threshold (15 against 0) and Blobs (5000 against 15). Skip 15,
// Wait 15, TriggerFrames 1, SaveFrames 1, SpaceLimit 10 and saving off are the same for both.
INSTANTIATE_TEST_SUITE_P(Settings, Defaults,
                         ::testing::Values(DefaultsCase{"NoKey", false, {15, 5000, 15, 15, 1, 1, 10, false}},
                                           DefaultsCase{"KeyWithoutValues", true, {0, 15, 15, 15, 1, 1, 10, false}}),
                         [](const ::testing::TestParamInfo<DefaultsCase>& info) { return std::string(info.param.name); });

TEST_F(MotionTest, SettingsAreWrittenAtTerminateAndReadAtTheNextStart)
{
    ASSERT_EQ(LoadMotion(), S_OK);
    const std::string folder = Path("pictures");
    EXPECT_EQ(motion_->SetBlobs(12000), S_OK);
    EXPECT_EQ(motion_->SetThreshold(33), S_OK);
    EXPECT_EQ(motion_->SetSaveImage(TRUE), S_OK);
    EXPECT_EQ(motion_->SetSaveFolder(folder.c_str()), S_OK);
    EXPECT_EQ(motion_->SetSpaceLimit(4095), S_OK);
    UnloadMotion();
    // The key is read after UnloadMotion, so the values must have been written when the module
    // terminated.
    RegKey key = RegKey::Open(HKEY_CURRENT_USER, kKey);
    ASSERT_TRUE(key.IsOpen());
    EXPECT_EQ(key.ReadDword("Blobs"), 12000u);
    EXPECT_EQ(key.ReadString("SaveFolder"), folder);

    ASSERT_EQ(LoadMotion(), S_OK);
    LONG blobs = 0, threshold = 0, space = 0;
    motion_->GetBlobs(&blobs);
    motion_->GetThreshold(&threshold);
    motion_->GetSpaceLimit(&space);
    EXPECT_EQ(blobs, 12000);
    EXPECT_EQ(threshold, 33);
    EXPECT_EQ(space, 4095);
    EXPECT_EQ(motion_->IsSaveImage(), S_OK);
    char stored[260] = {};
    motion_->GetSaveFolder(stored);
    EXPECT_EQ(std::string(stored), folder);
}

TEST_F(MotionTest, InterfaceResults)
{
    ASSERT_EQ(LoadMotion(), S_OK);
    EXPECT_EQ(motion_->GetThreshold(nullptr), E_POINTER);
    EXPECT_EQ(motion_->GetBlobs(nullptr), E_POINTER);
    // Skip and Wait answer a null pointer with E_INVALIDARG, while every other getter here answers
    // with E_POINTER.
    EXPECT_EQ(motion_->GetSkip(nullptr), E_INVALIDARG);
    EXPECT_EQ(motion_->GetWait(nullptr), E_INVALIDARG);
    EXPECT_EQ(motion_->GetSaveFrames(nullptr), E_POINTER);
    EXPECT_EQ(motion_->GetTriggerFrames(nullptr), E_POINTER);
    EXPECT_EQ(motion_->GetSpaceLimit(nullptr), E_POINTER);
    EXPECT_EQ(motion_->GetSaveFolder(nullptr), E_POINTER);
    EXPECT_EQ(motion_->SetSaveFolder(nullptr), E_POINTER);

    // A folder that does not fit is refused whole, and the one before stays.
    const std::string fits = "/" + std::string(258, 'f'), tooLong = "/" + std::string(259, 'x');
    EXPECT_EQ(motion_->SetSaveFolder(fits.c_str()), S_OK);
    EXPECT_EQ(motion_->SetSaveFolder(tooLong.c_str()), E_INVALIDARG);
    char folder[260] = {};
    motion_->GetSaveFolder(folder);
    EXPECT_EQ(std::string(folder), fits);

    CLSID clsid{};
    EXPECT_EQ(motion_->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_MotionDetect);
    char name[64] = {};
    EXPECT_EQ(motion_->GetName(name, sizeof name), S_OK);
    EXPECT_STREQ(name, "Motion Detection");

    EXPECT_EQ(zoraz::test::PageIds(motion_.Get()), (std::vector<CLSID>{CLSID_MDPropPage1, CLSID_MDPropPage2}));
}

TEST_F(MotionTest, VerbsStartStopAndCalibrate)
{
    ASSERT_EQ(LoadMotion(), S_OK);
    ComPtr<IModuleCommands> commands;
    ASSERT_EQ(motion_.As(&commands), S_OK);
    char** names = nullptr;
    LONG count = 0;
    // The array and each name in it come from task memory, and the caller frees every name and
    // then the array.
    ASSERT_EQ(commands->GetCommands(&names, &count), S_OK);
    ASSERT_EQ(count, 3);
    std::vector<std::string> verbs;
    for (LONG i = 0; i < count; ++i) {
        verbs.emplace_back(names[i]);
        CoTaskMemFree(names[i]);
    }
    CoTaskMemFree(names);
    EXPECT_EQ(verbs, (std::vector<std::string>{"Start", "Stop", "Calibrate"}));

    EXPECT_EQ(motion_->IsRunning(), S_FALSE);
    EXPECT_EQ(commands->InvokeCommand("Start"), S_OK);
    EXPECT_EQ(motion_->IsRunning(), S_OK);
    EXPECT_EQ(commands->InvokeCommand("Stop"), S_OK);
    EXPECT_EQ(motion_->IsRunning(), S_FALSE);
    EXPECT_EQ(commands->InvokeCommand("Calibrate"), S_OK);
    // An unknown verb and a null verb both get E_INVALIDARG.
    EXPECT_EQ(commands->InvokeCommand("Jump"), E_INVALIDARG);
    EXPECT_EQ(commands->InvokeCommand(nullptr), E_INVALIDARG);
}

// The pin the camera's preview pin feeds answers ISampleGrabber: the tap is in the preview.
bool TapInPreview(IZorazVideo* video)
{
    ComPtr<IGraphBuilder> graph;
    // Fails to lock while the video module is previewing, so this then reports no tap.
    if (FAILED(video->LockFilterGraph(graph.Put(), FALSE)))
        return false;
    ComPtr<ICaptureGraphBuilder2> builder;
    ComPtr<IBaseFilter> camera;
    ComPtr<IPin> preview, downstream;
    PIN_INFO info{};
    bool tapped = false;
    if (SUCCEEDED(MediaCreateInstance(CLSID_CaptureGraphBuilder2, IID_ICaptureGraphBuilder2, builder.PutVoid())) &&
        SUCCEEDED(builder->SetFiltergraph(graph.Get())) &&
        SUCCEEDED(graph->FindFilterByName(u"VideoCapture", camera.Put())) &&
        SUCCEEDED(builder->FindPin(camera.Get(), PINDIR_OUTPUT, &PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, FALSE, 0,
                                   preview.Put())) &&
        SUCCEEDED(preview->ConnectedTo(downstream.Put())) && SUCCEEDED(downstream->QueryPinInfo(&info))) {
        // QueryPinInfo hands back pFilter with a reference the caller owns; Adopt takes over that
        // reference, so it is released with the ComPtr.
        ComPtr<IBaseFilter> filter = ComPtr<IBaseFilter>::Adopt(info.pFilter);
        ComPtr<ISampleGrabber> grabber;
        tapped = SUCCEEDED(filter.As(&grabber));
    }
    // Runs on every path after a successful lock, whether or not the pin search found a grabber.
    video->UnlockFilterGraph();
    return tapped;
}

TEST_F(MotionTest, VideoModulePreviewingAtInitializeRefusesWithNothingSpliced)
{
    ASSERT_EQ(LoadVideo(), S_OK);
    ASSERT_EQ(video_->StartPreview(), S_OK);
    // The refusal comes from the video module's running preview; the kernel then keeps no
    // detector, and nothing is left spliced into the graph.
    EXPECT_EQ(LoadMotion(), E_PENDING);
    ComPtr<IModule> module;
    EXPECT_TRUE(FAILED(kernel_->GetModule(CLSID_MotionDetect, module.Put()))) << "the kernel discards it";
    ASSERT_EQ(video_->StopPreview(), S_OK);
    EXPECT_FALSE(TapInPreview(video_.Get()));
    // Once the preview has stopped the detector loads and splices its tap.
    ASSERT_EQ(LoadMotion(), S_OK);
    EXPECT_TRUE(TapInPreview(video_.Get()));
    UnloadMotion();
    EXPECT_FALSE(TapInPreview(video_.Get())) << "Terminate takes the tap out";
}

TEST_F(MotionTest, NoVideoModuleFailsToLoad)
{
    // Unregisters the video module's server, so the detector has nothing to splice into and must
    // fail.
    ASSERT_EQ(zoraz::test::UnregisterServer("Lensor.so"), S_OK);
    EXPECT_TRUE(FAILED(LoadMotion()));
    ComPtr<IModule> module;
    EXPECT_TRUE(FAILED(kernel_->GetModule(CLSID_MotionDetect, module.Put())));
}

TEST_F(MotionTest, LoadedWithoutTheVideoModuleItLoadsIt)
{
    ASSERT_EQ(LoadMotion(), S_OK);
    ComPtr<IZorazVideo> video;
    // Loading the detector alone brings the video module into the kernel.
    EXPECT_EQ(kernel_->FindModuleInterface(IID_IZorazVideo, video.PutVoid()), S_OK);
}

// --- the pages ------------------------------------------------------------------------------

class PagesTest : public MotionTest, protected zoraz::test::PageHost {
protected:
    // Hands the page the kernel, the video module and the detector as its objects.
    ComPtr<IPropertyPage> Open(REFCLSID clsid) { return OpenPage(clsid, {kernel_.Get(), video_.Get(), motion_.Get()}); }
};

TEST_F(PagesTest, DetectionPageShowsAndAppliesTheSettings)
{
    ASSERT_EQ(LoadMotion(), S_OK);
    // Fills video_ from the kernel, since LoadMotion loaded the video module itself and Open
    // passes video_ to the page.
    ASSERT_EQ(kernel_->FindModuleInterface(IID_IZorazVideo, video_.PutVoid()), S_OK);
    motion_->SetBlobs(12999);
    motion_->SetThreshold(22);
    ComPtr<IPropertyPage> page = Open(CLSID_MDPropPage1);
    PROPPAGEINFO info{};
    ASSERT_EQ(page->GetPageInfo(&info), S_OK);
    EXPECT_EQ(std::u16string(info.pszTitle), u"Motion Detection 1");
    EXPECT_EQ(std::u16string(info.pszDocString), u"Motion Detection Settings 1/2");
    EXPECT_EQ(info.pszHelpFile, nullptr);
    // Title and doc string come from task memory and are freed by the caller below.
    EXPECT_EQ(info.dwHelpContext, 170u);
    CoTaskMemFree(info.pszTitle);
    CoTaskMemFree(info.pszDocString);

    auto* blobs = Control<QSlider>("Blobs");
    auto* threshold = Control<QSlider>("Threshold");
    // The slider holds Blobs divided by 1000, with the remainder dropped, so 12999 gives 12. The
    // text box shows the slider value times 1000, which is 12000, not the stored 12999.
    EXPECT_EQ(blobs->value(), 12) << "Blobs / 1000";
    EXPECT_EQ(Control<QLineEdit>("BlobsValue")->text(), QStringLiteral("12000"));
    EXPECT_EQ(threshold->value(), 22);
    // CheckEvery shows Skip, whose default is 15; TriggerAfter and Ignore below set TriggerFrames
    // and Wait.
    EXPECT_EQ(Control<QLineEdit>("CheckEvery")->text(), QStringLiteral("15"));
    // Filling the controls from the stored settings does not mark the page dirty.
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);

    // Moving the slider to 3 rewrites the text box to 3000, and that value is what Apply stores.
    blobs->setValue(3);
    EXPECT_EQ(Control<QLineEdit>("BlobsValue")->text(), QStringLiteral("3000"));
    threshold->setValue(50);
    Control<QLineEdit>("CheckEvery")->setText(QStringLiteral("4"));
    Control<QLineEdit>("TriggerAfter")->setText(QStringLiteral("2"));
    Control<QLineEdit>("Ignore")->setText(QStringLiteral("9"));
    EXPECT_EQ(page->IsPageDirty(), S_OK);
    ASSERT_EQ(page->Apply(), S_OK);
    LONG b = 0, t = 0, s = 0, tf = 0, w = 0;
    motion_->GetBlobs(&b);
    motion_->GetThreshold(&t);
    motion_->GetSkip(&s);
    motion_->GetTriggerFrames(&tf);
    motion_->GetWait(&w);
    EXPECT_EQ(b, 3000);
    EXPECT_EQ(t, 50);
    EXPECT_EQ(s, 4);
    EXPECT_EQ(tf, 2);
    EXPECT_EQ(w, 9);
    page->Deactivate();
}

TEST_F(PagesTest, SavingPageEnablesItsControlsWithTheBoxAndAppliesThem)
{
    ASSERT_EQ(LoadMotion(), S_OK);
    ASSERT_EQ(kernel_->FindModuleInterface(IID_IZorazVideo, video_.PutVoid()), S_OK);
    ComPtr<IPropertyPage> page = Open(CLSID_MDPropPage2);
    auto* save = Control<QCheckBox>("SaveImage");
    auto* frames = Control<QLineEdit>("SaveFrames");
    auto* space = Control<QLineEdit>("SpaceLimit");
    auto* folder = Control<QLineEdit>("SaveFolder");
    auto* browse = Control<QPushButton>("Browse");
    // Saving is off by default, and every control that depends on it starts disabled.
    EXPECT_FALSE(save->isChecked());
    for (QWidget* control : std::initializer_list<QWidget*>{frames, space, folder, browse})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_EQ(frames->text(), QStringLiteral("1"));
    EXPECT_EQ(space->text(), QStringLiteral("10"));
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);

    // Clicks near the left edge, half way down the control, so the click lands on the box. Ticking
    // it enables the dependent controls and marks the page dirty.
    QTest::mouseClick(save, Qt::LeftButton, {}, QPoint(4, save->height() / 2));
    EXPECT_TRUE(save->isChecked());
    for (QWidget* control : std::initializer_list<QWidget*>{frames, space, folder, browse})
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_EQ(page->IsPageDirty(), S_OK);
    frames->setText(QStringLiteral("3"));
    space->setText(QStringLiteral("250"));
    const std::string target = Path("cam");
    folder->setText(QString::fromStdString(target));
    ASSERT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(motion_->IsSaveImage(), S_OK);
    LONG f = 0, s = 0;
    motion_->GetSaveFrames(&f);
    motion_->GetSpaceLimit(&s);
    EXPECT_EQ(f, 3);
    EXPECT_EQ(s, 250);
    char stored[260] = {};
    motion_->GetSaveFolder(stored);
    EXPECT_EQ(std::string(stored), target);

    // Unticked, Apply only switches saving off.
    QTest::mouseClick(save, Qt::LeftButton, {}, QPoint(4, save->height() / 2));
    EXPECT_FALSE(frames->isEnabled());
    // Text typed into the disabled field is ignored: Apply only turns saving off, and SaveFrames
    // keeps 3.
    frames->setText(QStringLiteral("7"));
    ASSERT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(motion_->IsSaveImage(), S_FALSE);
    motion_->GetSaveFrames(&f);
    EXPECT_EQ(f, 3);
    page->Deactivate();
}

}  // namespace
}  // namespace motiontest
