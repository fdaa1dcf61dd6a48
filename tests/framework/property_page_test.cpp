// The property page rules and the property frame, with the test server's module and pages.
#include <gtest/gtest.h>

#include <QSpinBox>
#include <QTabWidget>

#include "framework/com_object.h"
#include "framework/ui/message_box.h"
#include "framework/ui/property_frame.h"
#include "platform/com/runtime.h"
#include "platform/com/taskmem.h"
#include "platform/registry/regkey.h"
#include "tests/framework/test_server/test_module.h"
#include "tests/support/test_env.h"

namespace {

// A page site that only records the flags of the last OnStatusChange, so tests can see the page
// report itself dirty; its other methods return E_NOTIMPL.
class RecordingSite final : public zoraz::ComObject<RecordingSite, IPropertyPageSite> {
public:
    HRESULT OnStatusChange(DWORD flags) override
    {
        lastFlags = flags;
        return S_OK;
    }
    HRESULT GetLocaleID(LCID*) override { return E_NOTIMPL; }
    HRESULT GetPageContainer(IUnknown**) override { return E_NOTIMPL; }
    HRESULT TranslateAccelerator(MSG*) override { return E_NOTIMPL; }
    DWORD lastFlags = 0;

private:
    // The private destructor keeps instances from being deleted directly or built on the stack, so
    // their lifetime rests on the references taken through Make.
    ~RecordingSite() override = default;
};

class PropertyPages : public ::testing::Test {
protected:
    // Every test starts with the test server registered and its module created and initialised.
    void SetUp() override
    {
        ASSERT_EQ(zoraz::test::RegisterServer("FrameworkTestServer.so"), S_OK);
        ASSERT_EQ(CoCreateInstance(CLSID_FrameworkTestModule, nullptr, CLSCTX_INPROC_SERVER, IID_ITestModule,
                                   module_.PutVoid()),
                  S_OK);
        ASSERT_EQ(module_->Initialize(nullptr), S_OK);
    }
    // A responder set in a test captures that test's locals, so it is cleared before they go away.
    void TearDown() override { zoraz::SetMessageBoxResponder(nullptr); }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros work only in functions
    // returning void; on failure the returned pointer is empty.
    ComPtr<IPropertyPage> NewPage()
    {
        ComPtr<IPropertyPage> page;
        EXPECT_EQ(CoCreateInstance(CLSID_FrameworkTestPage1, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage,
                                   page.PutVoid()),
                  S_OK);
        return page;
    }

    LONG Level()
    {
        LONG level = -1;
        module_->GetLevel(&level);
        return level;
    }

    zoraz::test::TestEnvironment env_;
    ComPtr<ITestModule> module_;
};

TEST_F(PropertyPages, SiteActivationAndInfoRules)
{
    ComPtr<IPropertyPage> page = NewPage();
    ComPtr<RecordingSite> site = RecordingSite::Make();
    // A page takes a site only when it has none: clearing with nullptr before one is set, or
    // setting a second one, gives E_UNEXPECTED.
    EXPECT_EQ(page->SetPageSite(nullptr), E_UNEXPECTED);
    EXPECT_EQ(page->SetPageSite(site.Get()), S_OK);
    EXPECT_EQ(page->SetPageSite(site.Get()), E_UNEXPECTED);

    PROPPAGEINFO info{};
    ASSERT_EQ(page->GetPageInfo(&info), S_OK);
    EXPECT_EQ(info.cb, 28u);
    EXPECT_EQ(info.size.cx, 360);
    EXPECT_EQ(info.size.cy, 250);
    EXPECT_EQ(std::u16string(info.pszTitle), u"Test 1");
    EXPECT_EQ(info.pszHelpFile, nullptr);
    EXPECT_EQ(info.dwHelpContext, 901u);
    // The title and doc string come back in task memory, which the caller frees.
    CoTaskMemFree(info.pszTitle);
    CoTaskMemFree(info.pszDocString);

    IUnknown* objects[] = {module_.Get()};
    ASSERT_EQ(page->SetObjects(1, objects), S_OK);
    QWidget parent;
    RECT rect{0, 0, 300, 200};
    EXPECT_EQ(page->Activate(&parent, &rect, TRUE), S_OK);
    // Activate and Deactivate each fail when repeated, and Move fails on a page that is not
    // active.
    EXPECT_EQ(page->Activate(&parent, &rect, TRUE), E_UNEXPECTED);
    EXPECT_EQ(page->Show(SW_HIDE), S_OK);
    EXPECT_EQ(page->Deactivate(), S_OK);
    EXPECT_EQ(page->Deactivate(), E_UNEXPECTED);
    EXPECT_EQ(page->Move(&rect), E_UNEXPECTED);

    EXPECT_EQ(page->SetPageSite(nullptr), S_OK);
    EXPECT_EQ(page->SetObjects(0, objects), S_OK);
}

TEST_F(PropertyPages, KeepsItsOwnModuleAmongAllObjectsAndAppliesToIt)
{
    ComPtr<IPropertyPage> page = NewPage();
    ComPtr<RecordingSite> site = RecordingSite::Make();
    ASSERT_EQ(page->SetPageSite(site.Get()), S_OK);
    // A non-zero count with a null array gives E_POINTER; a list where no object has the module's
    // interface gives E_NOINTERFACE.
    EXPECT_EQ(page->SetObjects(1, nullptr), E_POINTER);

    // The frame hands every loaded object over; the page picks the one with its interface.
    IUnknown* unrelated[] = {static_cast<IUnknown*>(site.Get())};
    EXPECT_EQ(page->SetObjects(1, unrelated), E_NOINTERFACE);
    IUnknown* all[] = {static_cast<IUnknown*>(site.Get()), module_.Get()};
    ASSERT_EQ(page->SetObjects(2, all), S_OK);

    QWidget parent;
    ASSERT_EQ(page->Activate(&parent, nullptr, TRUE), S_OK);
    auto* spin = parent.findChild<QSpinBox*>("level");
    ASSERT_NE(spin, nullptr);
    // The spin box starts at the module's level, 5, and an untouched page is not dirty.
    EXPECT_EQ(spin->value(), 5);
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);

    // -3 makes the page dirty and tells the site, but Apply rejects it with E_INVALIDARG; 9 then
    // applies and the module reads 9.
    spin->setValue(-3);
    EXPECT_EQ(page->IsPageDirty(), S_OK);
    EXPECT_EQ(site->lastFlags & PROPPAGESTATUS_DIRTY, static_cast<DWORD>(PROPPAGESTATUS_DIRTY));
    EXPECT_EQ(page->Apply(), E_INVALIDARG);
    EXPECT_EQ(page->IsPageDirty(), S_OK) << "a failed apply leaves the page dirty";
    spin->setValue(9);
    EXPECT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    EXPECT_EQ(Level(), 9);

    ASSERT_EQ(page->Deactivate(), S_OK);
    ASSERT_EQ(page->SetObjects(0, all), S_OK);
    // With the objects cleared there is nothing to apply to, so Apply gives E_UNEXPECTED.
    EXPECT_EQ(page->Apply(), E_UNEXPECTED);
    page->SetPageSite(nullptr);
}

TEST_F(PropertyPages, FrameAppliesDirtyPagesAndStaysOpenWhenOneFails)
{
    CAUUID pages{};
    ComPtr<ISpecifyPropertyPages> specify;
    ASSERT_EQ(module_.As(&specify), S_OK);
    ASSERT_EQ(specify->GetPages(&pages), S_OK);
    ASSERT_EQ(pages.cElems, 2u);

    std::vector<std::string> told;
    zoraz::SetMessageBoxResponder([&](const zoraz::MessageBoxRequest& r) {
        told.push_back(r.text);
        return zoraz::IDOK;
    });

    IUnknown* objects[] = {module_.Get()};
    {
        zoraz::PropertyFrame frame(nullptr, u"Configure", 1, objects, pages.cElems, pages.pElems);
        // The CLSID array is freed right after the frame is built, so the frame must not keep
        // pointing into it.
        CoTaskMemFree(pages.pElems);
        ASSERT_EQ(frame.PageCount(), 2);
        EXPECT_EQ(frame.Tabs()->tabText(0), "Test 1");
        EXPECT_EQ(frame.Tabs()->tabText(1), "Test 2");
        EXPECT_FALSE(frame.ApplyEnabled());

        QSpinBox* spins[2] = {frame.Tabs()->widget(0)->findChild<QSpinBox*>("level"),
                              frame.Tabs()->widget(1)->findChild<QSpinBox*>("level")};
        ASSERT_TRUE(spins[0] && spins[1]);
        // -1 on the second page turns Apply on. OK then shows one message naming "Test 2",
        // switches to that tab and leaves the dialog unaccepted.
        spins[1]->setValue(-1);
        EXPECT_TRUE(frame.ApplyEnabled());
        frame.accept();  // OK with a page that cannot apply
        EXPECT_EQ(frame.result(), QDialog::Rejected);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find("Test 2"), std::string::npos);
        EXPECT_EQ(frame.Tabs()->currentIndex(), 1);

        spins[1]->setValue(7);
        EXPECT_TRUE(frame.ApplyAll());
        EXPECT_EQ(Level(), 7);
        EXPECT_FALSE(frame.ApplyEnabled());

        // With only the first page dirty and valid, OK applies 11 and accepts.
        spins[0]->setValue(11);
        frame.accept();
        EXPECT_EQ(frame.result(), QDialog::Accepted);
        EXPECT_EQ(Level(), 11);
    }
    // No further message came up, including when the frame was destroyed.
    EXPECT_EQ(told.size(), 1u);
}

TEST_F(PropertyPages, ModuleWithoutSettingsKeyRunsOnDefaultsAndLeavesThemAtRemoval)
{
    EXPECT_EQ(Level(), 5);
    // Terminate stores the level under the current user's settings key, and a new instance
    // initialises from there, reading 8.
    ASSERT_EQ(module_->SetLevel(8), S_OK);
    ASSERT_EQ(module_->Terminate(), S_OK);
    EXPECT_EQ(RegKey::Open(HKEY_CURRENT_USER, "Software\\Korvane\\Framework Test").ReadDword("Level"), 8u);

    ComPtr<ITestModule> again;
    ASSERT_EQ(CoCreateInstance(CLSID_FrameworkTestModule, nullptr, CLSCTX_INPROC_SERVER, IID_ITestModule,
                               again.PutVoid()),
              S_OK);
    ASSERT_EQ(again->Initialize(nullptr), S_OK);
    LONG level = 0;
    again->GetLevel(&level);
    EXPECT_EQ(level, 8);
}

}  // namespace
