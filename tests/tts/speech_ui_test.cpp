// The speech module's "Say It" window and its settings page.
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>

#include "SDK/TTS/voice_token.h"
#include "platform/com/runtime.h"
#include "platform/com/taskmem.h"
#include "tests/tts/tts_fixture.h"

namespace ttstest {
namespace {

// Finds the Say It window among the top-level widgets by object name. Because topLevelWidgets also
// lists hidden windows, a null result means the window no longer exists, not merely that it is
// hidden.
QWidget* SayItWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("SayItWindow"))
            return w;
    return nullptr;
}

TEST_F(SpeechTest, ShowHideOpensAndClosesTheSayItWindow)
{
    Load();
    ComPtr<IModuleCommands> commands;
    ASSERT_EQ(speech_.As(&commands), S_OK);
    char** names = nullptr;
    LONG count = 0;
    // GetCommands returns task-allocated memory, so each name and the array itself are freed with
    // CoTaskMemFree.
    ASSERT_EQ(commands->GetCommands(&names, &count), S_OK);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(names[0], "Show/Hide");
    CoTaskMemFree(names[0]);
    CoTaskMemFree(names);

    ASSERT_EQ(commands->InvokeCommand("Show/Hide"), S_OK);
    QWidget* window = SayItWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Text-to-Speech"));

    ASSERT_EQ(commands->InvokeCommand("Show/Hide"), S_OK);
    EXPECT_EQ(SayItWindow(), nullptr);
    // Command names match exactly, including case. Anything else, null included, gives
    // E_INVALIDARG.
    for (const char* other : {"show/hide", "SHOW/HIDE", "Show", ""})
        EXPECT_EQ(commands->InvokeCommand(other), E_INVALIDARG) << other;
    EXPECT_EQ(commands->InvokeCommand(nullptr), E_INVALIDARG);
}

TEST_F(SpeechTest, SayItSpeaksWhatWasTypedUpToItsLimit)
{
    Load();
    ASSERT_EQ(speech_->SetVolume(100), S_OK);
    ComPtr<IModuleCommands> commands;
    ASSERT_EQ(speech_.As(&commands), S_OK);
    ASSERT_EQ(commands->InvokeCommand("Show/Hide"), S_OK);
    QWidget* window = SayItWindow();
    ASSERT_NE(window, nullptr);
    auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("Text"));
    auto* button = window->findChild<QPushButton*>(QStringLiteral("SayIt"));
    ASSERT_TRUE(text && button);
    EXPECT_EQ(button->text(), QStringLiteral("Say It"));

    text->setPlainText(QStringLiteral("Time for your walk."));
    const int before = log_->ended;
    button->click();
    ASSERT_TRUE(WaitForEnds(before + 1));
    std::vector<zoraz::test::Wave> waves = Captured();
    ASSERT_EQ(waves.size(), 1u);
    EXPECT_GT(waves[0].Peak(), 3000);

    // Far more than fits: what is said is the first 1023 bytes (the engine's output may differ
    // by a few samples with what it said before), not the whole text.
    QString words;
    // 200 repeats of a 6-character ASCII word give 1200 characters, so the first 1023 characters
    // are also the first 1023 bytes.
    for (int i = 0; i < 200; ++i)
        words += QStringLiteral("ready ");
    text->setPlainText(words);
    button->click();
    ASSERT_TRUE(WaitForEnds(before + 2));
    // Speaks the cut-off text and the whole text directly, as captures [2] and [3], for comparison
    // with the button's capture [1].
    SpeakAndWait({words.left(1023).toStdU16String(), words.toStdU16String()});
    waves = Captured();
    ASSERT_EQ(waves.size(), 4u);
    EXPECT_NEAR(waves[1].Seconds(), waves[2].Seconds(), 0.01 * waves[2].Seconds());
    EXPECT_GT(waves[3].Seconds(), 1.1 * waves[1].Seconds());
    // Closes the window so it does not outlive the test.
    commands->InvokeCommand("Show/Hide");
}

class SpeechPageTest : public SpeechTest {
protected:
    // Loads the module, creates the settings page in-process, binds it to the kernel and the
    // speech module, and activates it into a 360 by 250 parent so that its controls can be found
    // by object name.
    void SetUp() override
    {
        SpeechTest::SetUp();
        Load();
        parent_ = std::make_unique<QWidget>();
        ASSERT_EQ(CoCreateInstance(CLSID_TTSPropPage1, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage, page_.PutVoid()),
                  S_OK);
        IUnknown* objects[] = {kernel_.Get(), speech_.Get()};
        ASSERT_EQ(page_->SetObjects(2, objects), S_OK);
        RECT rect{0, 0, 360, 250};
        ASSERT_EQ(page_->Activate(parent_.get(), &rect, FALSE), S_OK);
        voice_ = parent_->findChild<QComboBox*>(QStringLiteral("Voice"));
        rate_ = parent_->findChild<QSlider*>(QStringLiteral("Rate"));
        volume_ = parent_->findChild<QSlider*>(QStringLiteral("Volume"));
        ASSERT_TRUE(voice_ && rate_ && volume_);
    }
    // Deactivates before releasing the page, releases the page before the parent widget holding
    // its controls, and tears down the module fixture last.
    void TearDown() override
    {
        page_->Deactivate();
        page_.Reset();
        parent_.reset();
        SpeechTest::TearDown();
    }

    std::unique_ptr<QWidget> parent_;
    ComPtr<IPropertyPage> page_;
    QComboBox* voice_ = nullptr;
    QSlider* rate_ = nullptr;
    QSlider* volume_ = nullptr;
};

TEST_F(SpeechPageTest, ShowsTheVoicesAndTheModulesSettings)
{
    EXPECT_GT(voice_->count(), 10);
    // Item data holds the voice id and item text holds a description, which is why the two must
    // differ.
    EXPECT_EQ(voice_->currentData().toString().toStdString(), VoiceId());
    EXPECT_FALSE(voice_->currentText().isEmpty());
    EXPECT_NE(voice_->currentText(), voice_->currentData().toString()) << "items show descriptions";
    // The slider ranges match the scales the module accepts, and their starting values are the
    // defaults 5 and 10.
    EXPECT_EQ(rate_->minimum(), -10);
    EXPECT_EQ(rate_->maximum(), 10);
    EXPECT_EQ(rate_->pageStep(), 5);
    EXPECT_EQ(rate_->value(), 5);
    EXPECT_EQ(volume_->minimum(), 0);
    EXPECT_EQ(volume_->maximum(), 100);
    EXPECT_EQ(volume_->pageStep(), 10);
    EXPECT_EQ(volume_->value(), 10);
    EXPECT_EQ(page_->IsPageDirty(), S_FALSE);
}

TEST_F(SpeechPageTest, ApplySetsVoiceRateAndVolume)
{
    // findData returns -1 when no item carries that id, hence the check below.
    const int german = voice_->findData(QStringLiteral("gmw/de"));
    ASSERT_GE(german, 0);
    rate_->setValue(-7);
    EXPECT_EQ(page_->IsPageDirty(), S_OK) << "moving a trackbar is a change";
    volume_->setValue(85);
    voice_->setCurrentIndex(german);
    ASSERT_EQ(page_->Apply(), S_OK);
    EXPECT_EQ(page_->IsPageDirty(), S_FALSE);
    LONG rate = 0, volume = 0;
    speech_->GetRate(&rate);
    speech_->GetVolume(&volume);
    EXPECT_EQ(rate, -7);
    EXPECT_EQ(volume, 85);
    EXPECT_EQ(VoiceId(), "gmw/de");
}

TEST_F(SpeechPageTest, ApplyWithoutAVoiceFailsAndChangesNothing)
{
    voice_->setCurrentIndex(-1);
    rate_->setValue(-2);
    volume_->setValue(60);
    // With no voice selected, Apply refuses and applies neither slider, so rate and volume stay at
    // 5 and 10 and the page remains dirty.
    EXPECT_EQ(page_->Apply(), E_POINTER);
    EXPECT_EQ(page_->IsPageDirty(), S_OK);
    LONG rate = 0, volume = 0;
    speech_->GetRate(&rate);
    speech_->GetVolume(&volume);
    EXPECT_EQ(rate, 5);
    EXPECT_EQ(volume, 10);
}

}  // namespace
}  // namespace ttstest
