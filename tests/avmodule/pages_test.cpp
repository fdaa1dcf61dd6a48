// The two settings pages: what they show when they open, which controls mark them changed,
// and what Apply hands to the module.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <filesystem>

#include "platform/com/runtime.h"
#include "platform/com/taskmem.h"
#include "tests/support/page_host.h"
#include "tests/avmodule/avmodule_fixture.h"

namespace avtest {
namespace {

// The fixture is also the page host; Open gives each page the kernel and the video module as its
// objects.
class PagesTest : public VideoModuleTest, protected zoraz::test::PageHost {
protected:
    ComPtr<IPropertyPage> Open(REFCLSID clsid) { return OpenPage(clsid, {kernel_.Get(), video_.Get()}); }
};

TEST_F(PagesTest, CapturePageShowsTheSettingsAndAppliesDevicesAndRate)
{
    setenv("ZORAZ_VIRTUAL_CAMERAS", "2", 1);
    ASSERT_EQ(Load(), S_OK);
    // The time limit is stored before the page opens; the page shows it with its controls
    // disabled, and Apply leaves it at 45.
    ASSERT_EQ(video_->SetTimeLimit(45), S_OK);
    ComPtr<IPropertyPage> page = Open(CLSID_AVPropPage1);
    PROPPAGEINFO info{};
    ASSERT_EQ(page->GetPageInfo(&info), S_OK);
    EXPECT_EQ(std::u16string(info.pszTitle), u"Audio/Video Capture Settings");
    EXPECT_EQ(std::u16string(info.pszHelpFile), u"Addonhelp.chm");
    EXPECT_EQ(info.dwHelpContext, 130u);
    // GetPageInfo returns its strings in task memory, and the caller frees each of them, the
    // unchecked doc string included.
    CoTaskMemFree(info.pszTitle);
    CoTaskMemFree(info.pszDocString);
    CoTaskMemFree(info.pszHelpFile);

    auto* video = Control<QComboBox>("VideoDevice");
    auto* audio = Control<QComboBox>("AudioDevice");
    ASSERT_EQ(video->count(), 2);
    EXPECT_EQ(video->currentText(), QStringLiteral("Test Pattern Camera"));
    EXPECT_EQ(audio->currentText(), QStringLiteral("Test Microphone"));
    // The stored time limit is shown but not offered.
    EXPECT_FALSE(Control<QCheckBox>("StopAfter")->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>("TimeLimit")->isEnabled());
    auto* useRate = Control<QCheckBox>("SetFrameRate");
    auto* rate = Control<QLineEdit>("FrameRate");
    EXPECT_FALSE(useRate->isChecked());
    EXPECT_EQ(rate->text(), QStringLiteral("0"));
    EXPECT_FALSE(rate->isEnabled());

    // A new device alone does not mark the page changed; the rate box does.
    video->setCurrentIndex(1);
    // A device change alone leaves the page clean, yet Apply below still hands the new camera to
    // the module.
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    // The click lands on the check box itself at x = 4, through real mouse events instead of a
    // call to click().
    QTest::mouseClick(useRate, Qt::LeftButton, {}, QPoint(4, useRate->height() / 2));
    EXPECT_TRUE(useRate->isChecked());
    EXPECT_TRUE(rate->isEnabled());
    EXPECT_EQ(page->IsPageDirty(), S_OK);
    rate->setText(QStringLiteral("10"));
    ASSERT_EQ(page->Apply(), S_OK);
    // After Apply the page is clean again.
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    LONG fps = 0;
    EXPECT_EQ(video_->GetFrameRate(&fps), S_OK);
    EXPECT_EQ(fps, 10);
    ComPtr<IMoniker> device;
    ASSERT_EQ(video_->GetVideoDevice(device.Put()), S_OK);
    EXPECT_EQ(zoraz::media::FriendlyName(device.Get()), "Test Bars Camera");
    LONG seconds = 0;
    EXPECT_EQ(video_->GetTimeLimit(&seconds), S_OK);
    EXPECT_EQ(seconds, 45);
    Close(page);

    // Reopening the page reads the stored rate, box and camera back from the module.
    page = Open(CLSID_AVPropPage1);
    EXPECT_TRUE(Control<QCheckBox>("SetFrameRate")->isChecked());
    EXPECT_EQ(Control<QLineEdit>("FrameRate")->text(), QStringLiteral("10"));
    EXPECT_EQ(Control<QComboBox>("VideoDevice")->currentText(), QStringLiteral("Test Bars Camera"));
    Close(page);
}

TEST_F(PagesTest, FilePageAppliesInOrderAndClearsTheCompressor)
{
    ASSERT_EQ(Load(), S_OK);
    ASSERT_EQ(video_->SetCaptureFile(Path("before.avi").c_str()), S_OK);
    ComPtr<IPropertyPage> page = Open(CLSID_AVPropPage2);
    auto* useTemp = Control<QCheckBox>("UseTempFile");
    auto* temp = Control<QLineEdit>("TempFile");
    auto* preallocate = Control<QCheckBox>("Preallocate");
    auto* size = Control<QLineEdit>("TempSize");
    auto* capture = Control<QLineEdit>("CaptureFile");
    auto* useVideo = Control<QCheckBox>("UseVideoCompression");
    auto* videoList = Control<QComboBox>("VideoCompressor");
    EXPECT_FALSE(useTemp->isChecked());
    EXPECT_FALSE(temp->isEnabled());
    EXPECT_TRUE(preallocate->isChecked());  // 100 MB by default
    EXPECT_EQ(size->text(), QStringLiteral("100"));
    EXPECT_EQ(capture->text().toStdString(), Path("before.avi"));
    EXPECT_FALSE(useVideo->isChecked());
    EXPECT_FALSE(videoList->isEnabled());

    QTest::mouseClick(useTemp, Qt::LeftButton, {}, QPoint(4, useTemp->height() / 2));
    EXPECT_TRUE(temp->isEnabled());
    EXPECT_EQ(page->IsPageDirty(), S_OK);
    temp->setText(QString::fromStdString(Path("page.tmp")));
    size->setText(QStringLiteral("1"));
    capture->setText(QString::fromStdString(Path("after.avi")));
    QTest::mouseClick(useVideo, Qt::LeftButton, {}, QPoint(4, useVideo->height() / 2));
    EXPECT_TRUE(videoList->isEnabled());
    videoList->setCurrentIndex(videoList->findText(QStringLiteral("JPEG image encoder")));
    // One Apply hands the temp file, its size, the capture file and the compressor to the module
    // together.
    ASSERT_EQ(page->Apply(), S_OK);

    // The getters write the path into this 260-byte buffer.
    char path[260] = {};
    LONG megabytes = 0;
    ASSERT_EQ(video_->GetCaptureFile(path), S_OK);
    EXPECT_EQ(std::string(path), Path("after.avi"));
    EXPECT_EQ(video_->GetTempFile(path, &megabytes), S_OK);
    EXPECT_EQ(std::string(path), Path("page.tmp"));
    EXPECT_EQ(megabytes, 1);
    // Preallocating 1 MB makes the temp file exactly 1 << 20 = 1,048,576 bytes.
    EXPECT_EQ(std::filesystem::file_size(Path("page.tmp")), 1u << 20);
    ComPtr<IMoniker> compressor;
    ASSERT_EQ(video_->GetVideoCompressor(compressor.Put()), S_OK);
    EXPECT_EQ(zoraz::media::FriendlyName(compressor.Get()), "JPEG image encoder");

    // Clearing "Use Video Compression" removes it.
    QTest::mouseClick(useVideo, Qt::LeftButton, {}, QPoint(4, useVideo->height() / 2));
    // Unticking the box and applying clears the compressor, so GetVideoCompressor answers S_FALSE.
    ASSERT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(video_->GetVideoCompressor(compressor.Put()), S_FALSE);

    // A temporary path that does not fit fails the apply, after the capture file is set.
    temp->setText(QString(300, QLatin1Char('x')));
    capture->setText(QString::fromStdString(Path("third.avi")));
    // The 300-character temp path fails the apply, but the capture file set before it keeps its
    // new value.
    EXPECT_EQ(page->Apply(), E_INVALIDARG);
    EXPECT_EQ(video_->GetCaptureFile(path), S_OK);
    EXPECT_EQ(std::string(path), Path("third.avi"));
    Close(page);
}

}  // namespace
}  // namespace avtest
