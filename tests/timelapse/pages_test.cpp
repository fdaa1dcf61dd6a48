// Both settings pages over the real module: what they show, what Apply sends, and what marks
// them changed.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include "platform/com/runtime.h"
#include "platform/com/taskmem.h"
#include "platform/imaging/encoders.h"
#include "tests/support/page_host.h"
#include "tests/timelapse/timelapse_fixture.h"

namespace timelapsetest {
namespace {

// PageHost supplies OpenPage, Close and Control lookups by object name; Open gives each page the
// loaded module as its only object.
class PagesTest : public TimeLapseTest, protected zoraz::test::PageHost {
protected:
    ComPtr<IPropertyPage> Open(REFCLSID clsid) { return OpenPage(clsid, {timeLapse_.Get()}); }
};

TEST_F(PagesTest, PageOneSplitsTheIntervalAndAppliesItWithTheTimeStamp)
{
    ASSERT_EQ(LoadTimeLapse(), S_OK);
    ASSERT_EQ(timeLapse_->SetInterval(3723), S_OK);
    ComPtr<IPropertyPage> page = Open(CLSID_TLPropPage1);
    PROPPAGEINFO info{};
    ASSERT_EQ(page->GetPageInfo(&info), S_OK);
    EXPECT_EQ(std::u16string(info.pszTitle), u"Time Lapse 1");
    EXPECT_EQ(std::u16string(info.pszDocString), u"Time Lapse Capture Settings (1/2)");
    EXPECT_EQ(info.dwHelpContext, 140u);
    // The title and doc strings are task-memory allocations the caller must free.
    CoTaskMemFree(info.pszTitle);
    CoTaskMemFree(info.pszDocString);

    auto* hours = Control<QLineEdit>("Hours");
    auto* minutes = Control<QLineEdit>("Minutes");
    auto* seconds = Control<QLineEdit>("Seconds");
    auto* stamp = Control<QCheckBox>("AddTimestamp");
    // 3723 seconds is shown split as 1 h, 2 min, 3 s.
    EXPECT_EQ(hours->text(), "1");
    EXPECT_EQ(minutes->text(), "2");
    EXPECT_EQ(seconds->text(), "3");
    EXPECT_FALSE(stamp->isChecked());
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);

    hours->setText("0");
    // Editing a field marks the page dirty, and a successful Apply clears the mark.
    EXPECT_EQ(page->IsPageDirty(), S_OK);
    minutes->setText("90");
    seconds->setText("5");
    stamp->click();
    ASSERT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    LONG interval = 0;
    timeLapse_->GetInterval(&interval);
    // Worked case: 0 h, 90 min, 5 s applies as 0*3600 + 90*60 + 5 = 5405 seconds; minutes need not
    // be below 60.
    EXPECT_EQ(interval, 5405);
    EXPECT_EQ(timeLapse_->IsTimeStamp(), S_OK);
    Close(page);

    // Back to 1 h 2 min 3 s through the page.
    page = Open(CLSID_TLPropPage1);
    EXPECT_EQ(Control<QLineEdit>("Hours")->text(), "1");
    // Reopened, 5405 splits back as 1 h 30 min 5 s, with the extra minutes carried into hours.
    EXPECT_EQ(Control<QLineEdit>("Minutes")->text(), "30");
    EXPECT_TRUE(Control<QCheckBox>("AddTimestamp")->isChecked());
    Control<QLineEdit>("Hours")->setText("1");
    Control<QLineEdit>("Minutes")->setText("2");
    Control<QLineEdit>("Seconds")->setText("3");
    ASSERT_EQ(page->Apply(), S_OK);
    timeLapse_->GetInterval(&interval);
    EXPECT_EQ(interval, 3723);
    // More hours than a timer can wait: refused, the interval stays.
    Control<QLineEdit>("Hours")->setText("999999999");
    // The module's refusal comes back from Apply unchanged, and 3723 stays in place.
    EXPECT_EQ(page->Apply(), E_INVALIDARG);
    timeLapse_->GetInterval(&interval);
    EXPECT_EQ(interval, 3723);
    Close(page);
}

TEST_F(PagesTest, PageTwoListsTheEncodersSelectsTheChosenOneAndAppliesInOrder)
{
    ASSERT_EQ(LoadTimeLapse(), S_OK);
    const auto& encoders = zoraz::imaging::ImageEncoders();
    const zoraz::imaging::ImageEncoder* png = zoraz::imaging::FindEncoderByExtension("png");
    ASSERT_NE(png, nullptr);
    ASSERT_EQ(timeLapse_->SetFolder("/tmp/pictures"), S_OK);
    ASSERT_EQ(timeLapse_->SetTemplate("shot$1.$2"), S_OK);
    ASSERT_EQ(timeLapse_->SetUseCompressor(TRUE), S_OK);
    ASSERT_EQ(timeLapse_->SetEncoder(&png->clsid), S_OK);
    ComPtr<IPropertyPage> page = Open(CLSID_TLPropPage2);
    PROPPAGEINFO info{};
    ASSERT_EQ(page->GetPageInfo(&info), S_OK);
    EXPECT_EQ(std::u16string(info.pszTitle), u"Time Lapse 2");
    EXPECT_EQ(std::u16string(info.pszDocString), u"Time Lapse Capture Settings (2/2)");
    EXPECT_EQ(info.dwHelpContext, 141u);
    CoTaskMemFree(info.pszTitle);
    CoTaskMemFree(info.pszDocString);

    auto* folder = Control<QLineEdit>("Folder");
    auto* fileTemplate = Control<QLineEdit>("Template");
    auto* compress = Control<QCheckBox>("UseCompression");
    auto* list = Control<QComboBox>("Encoders");
    EXPECT_EQ(folder->text(), "/tmp/pictures");
    EXPECT_EQ(fileTemplate->text(), "shot$1.$2");
    EXPECT_TRUE(compress->isChecked());
    // The combo holds every encoder in ImageEncoders order, by description, and the chosen PNG
    // encoder is the current entry.
    ASSERT_EQ(list->count(), static_cast<int>(encoders.size()));
    for (int i = 0; i < list->count(); ++i)
        EXPECT_EQ(list->itemText(i).toStdString(), encoders[static_cast<size_t>(i)].description);
    EXPECT_EQ(list->currentText(), "PNG");
    EXPECT_NE(Control<QWidget>("Browse"), nullptr);

    // A new selection alone does not mark the page changed; Apply still sends it.
    list->setCurrentIndex(1);
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    fileTemplate->setText("a$$1b");
    EXPECT_EQ(page->IsPageDirty(), S_OK);
    compress->click();
    ASSERT_EQ(page->Apply(), S_OK);
    CLSID chosen{};
    timeLapse_->GetEncoder(&chosen);
    // Index 1 was selected, so Apply sent encoders[1] even though only the template edit marked
    // the page changed.
    EXPECT_EQ(chosen, encoders[1].clsid);
    EXPECT_EQ(timeLapse_->IsUseCompressor(), S_FALSE);
    char text[kZorazPathSize] = {};
    timeLapse_->GetTemplate(text);
    // The doubled dollar sign is passed through as typed.
    EXPECT_STREQ(text, "a$$1b");
    Close(page);

    // An encoder the list does not hold: the first entry is selected.
    const CLSID unknown = CLSID_TimeLapse;
    ASSERT_EQ(timeLapse_->SetEncoder(&unknown), S_OK);
    page = Open(CLSID_TLPropPage2);
    EXPECT_EQ(Control<QComboBox>("Encoders")->currentIndex(), 0);
    // The edits take no more than the module does.
    EXPECT_EQ(Control<QLineEdit>("Folder")->maxLength(), 259);
    Close(page);
}

}  // namespace
}  // namespace timelapsetest
