// A real three-class server (module and two pages) that the framework tests load through the
// registry. TEST_SERVER_KIND picks how it (un)registers.
#include <QSpinBox>
#include <QVBoxLayout>

#include "framework/class_table.h"
#include "framework/module_helpers.h"
#include "framework/settings.h"
#include "framework/ui/property_page.h"
#include "tests/framework/test_server/test_module.h"

namespace {

class TestModule final
    : public zoraz::ComObject<TestModule, ITestModule, zoraz::Alias<IModule, ITestModule>,
                              ISpecifyPropertyPages> {
public:
    HRESULT Initialize(IZorazKernel*) override
    {
        bool existed = false;
        // The stored level is read only when the settings key already existed; otherwise, or when
        // Level cannot be read, the default 5 stays.
        RegKey key = zoraz::OpenSettingsForRead(kTestModuleName, &existed);
        if (existed)
            level_ = static_cast<LONG>(key.ReadDword("Level").value_or(level_));
        return S_OK;
    }
    HRESULT Terminate() override
    {
        // Termination always writes the current level, so the settings key exists afterwards even
        // if it did not before.
        RegKey key = zoraz::OpenSettingsForWrite(kTestModuleName);
        key.WriteDword("Level", static_cast<DWORD>(level_));
        return S_OK;
    }
    HRESULT GetClassID(CLSID* clsid) override { return zoraz::CopyClassId(CLSID_FrameworkTestModule, clsid); }
    HRESULT GetName(char* buffer, int size) override
    {
        return zoraz::CopyModuleName(kTestModuleName, buffer, size);
    }
    HRESULT SetLevel(LONG level) override
    {
        // Negative levels are rejected, although the page's spin box allows down to -100, so
        // applying a negative value fails.
        if (level < 0)
            return E_INVALIDARG;
        level_ = level;
        return S_OK;
    }
    HRESULT GetLevel(LONG* level) override
    {
        if (level == nullptr)
            return E_POINTER;
        *level = level_;
        return S_OK;
    }
    HRESULT GetPages(CAUUID* pages) override
    {
        // Both page classes are returned, Page1 first.
        return zoraz::ReturnPages(pages, {&CLSID_FrameworkTestPage1, &CLSID_FrameworkTestPage2});
    }

private:
    ~TestModule() override = default;

    // The level used until Initialize reads a stored one or SetLevel changes it.
    LONG level_ = 5;
};

// A page with one spin box named "level" that edits the module's level.
template <int N>
class TestPage final : public zoraz::PropertyPage<TestPage<N>, ITestModule> {
public:
    // N picks the page's first constructor argument and its title; for example N = 2 gives 108,
    // "Test 2" and 902.
    TestPage()
        : zoraz::PropertyPage<TestPage<N>, ITestModule>(
              {static_cast<WORD>(106 + N), N == 1 ? u"Test 1" : u"Test 2", u"Test page", 900u + N})
    {
    }

private:
    ~TestPage() override = default;

    void OnInitDialog(QWidget* page) override
    {
        // The spin box is parented to the page, so Qt owns and deletes it; spin_ is only a
        // borrowed pointer.
        spin_ = new QSpinBox(page);
        spin_->setObjectName(QStringLiteral("level"));
        spin_->setRange(-100, 100);
        LONG level = 0;
        // The GetLevel result is ignored; on failure the spin box shows 0.
        this->Module()->GetLevel(&level);
        spin_->setValue(level);
        // Any change marks the page dirty, so the framework will later call OnApply.
        QObject::connect(spin_, &QSpinBox::valueChanged, [this] { this->SetDirty(); });
        (new QVBoxLayout(page))->addWidget(spin_);
    }
    // The module's answer is passed back unchanged, so E_INVALIDARG from a negative value reaches
    // the caller.
    HRESULT OnApply(ITestModule* module) override { return module->SetLevel(spin_->value()); }

    QSpinBox* spin_ = nullptr;
};

// These ProgIDs and descriptions are the exact strings registration_test expects in the registry.
constexpr zoraz::ClassEntry kClasses[] = {
    {&CLSID_FrameworkTestModule, "Zoraz.FrameworkTest.1", "Zoraz.FrameworkTest",
     "QBX Zoraz Framework Test", &zoraz::CreateInstance<TestModule>},
    {&CLSID_FrameworkTestPage1, "Zoraz.FTPropPage1.1", "Zoraz.FTPropPage1",
     "QBX Zoraz Framework Test Page 1", &zoraz::CreateInstance<TestPage<1>>},
    {&CLSID_FrameworkTestPage2, "Zoraz.FTPropPage2.1", "Zoraz.FTPropPage2",
     "QBX Zoraz Framework Test Page 2", &zoraz::CreateInstance<TestPage<2>>},
};

// TEST_SERVER_KIND selects the ServerKind enumerator, so one source builds the ordinary,
// settings-keeping and kernel test libraries.
constexpr zoraz::ServerInfo kServer{kClasses, kTestModuleName, zoraz::ServerKind::TEST_SERVER_KIND};

}  // namespace

ZORAZ_SERVER_EXPORTS(kServer)

// Test hooks: the live object and lock counts of this server.
ZORAZ_EXPORT LONG TestServerObjectCount() { return zoraz::server::ObjectCount(); }
