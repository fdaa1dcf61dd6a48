// PropertyPage: the base of every module settings page.
//
// A page edits one module through the module's own interface. The frame gives it every
// object it shows (all loaded modules and the kernel); the page keeps the first one that
// answers its module interface. A concrete page supplies the controls and the transfer:
//
//   class TimerPage final : public zoraz::PropertyPage<TimerPage, IZorazTimer> {
//   public:
//       TimerPage() : PropertyPage({107, u"Timer", u"...", 110}) {}
//   private:
//       void OnInitDialog(QWidget* page) override;   // build controls, fill from Module()
//       HRESULT OnApply(IZorazTimer* module) override; // controls -> module, first failure
//   };
//
// Controls call SetDirty() when the user changes them.
#pragma once

#include <QPointer>
#include <QWidget>
#include <string_view>

#include "framework/com_object.h"
#include "platform/com/propertypage.h"
#include "platform/com/taskmem.h"

namespace zoraz {

struct PageInfo {
    WORD templateId;            // 107 for a module's first page, 108 for its second
    const char16_t* title;       // at most 31 characters
    const char16_t* description; // at most 63 characters
    DWORD helpContext;
    const char16_t* helpFile = nullptr;
};

// Every page reports this size to its frame, in dialog units.
inline constexpr SIZE kPageSize = {360, 250};

template <class Derived, class ModuleInterface>
class PropertyPage : public ComObject<Derived, IPropertyPage> {
public:
    HRESULT SetPageSite(IPropertyPageSite* site) override
    {
        if (site != nullptr && !site_) {
            site_ = ComPtr<IPropertyPageSite>::Share(site);
            return S_OK;
        }
        if (site == nullptr && site_) {
            site_.Reset();
            return S_OK;
        }
        return E_UNEXPECTED;
    }

    HRESULT Activate(HWND parent, const RECT* rect, BOOL) override
    {
        if (window_ != nullptr)
            return E_UNEXPECTED;
        window_ = new (std::nothrow) QWidget(parent);
        if (window_)
            window_->setObjectName(QStringLiteral("PropertyPageWindow"));
        if (window_ == nullptr)
            return E_OUTOFMEMORY;
        initializing_ = true;
        OnInitDialog(window_);
        initializing_ = false;
        if (rect != nullptr)
            window_->setGeometry(rect->left, rect->top, rect->right - rect->left,
                                 rect->bottom - rect->top);
        window_->show();
        return S_OK;
    }

    HRESULT Deactivate() override
    {
        if (window_ == nullptr)
            return E_UNEXPECTED;
        OnDestroy();
        delete window_.data();
        window_ = nullptr;
        return S_OK;
    }

    HRESULT GetPageInfo(PROPPAGEINFO* info) override
    {
        if (info == nullptr)
            return E_POINTER;
        info->cb = 28;
        info->pszTitle = CoTaskStrDup16(Clip(info_.title, 31));
        info->pszDocString = CoTaskStrDup16(Clip(info_.description, 63));
        info->pszHelpFile = info_.helpFile ? CoTaskStrDup16(info_.helpFile) : nullptr;
        info->size = kPageSize;
        info->dwHelpContext = info_.helpContext;
        return S_OK;
    }

    HRESULT SetObjects(ULONG count, IUnknown** objects) override
    {
        if (objects == nullptr)
            return E_POINTER;
        module_.Reset();
        if (count == 0)
            return S_OK;
        for (ULONG i = 0; i < count; ++i) {
            if (objects[i] != nullptr &&
                SUCCEEDED(objects[i]->QueryInterface(IidOf<ModuleInterface>, module_.PutVoid())))
                return S_OK;
        }
        return E_NOINTERFACE;
    }

    HRESULT Show(UINT command) override
    {
        if (window_ == nullptr)
            return E_UNEXPECTED;
        window_->setVisible(command != SW_HIDE);
        return S_OK;
    }

    HRESULT Move(const RECT* rect) override
    {
        if (window_ == nullptr || rect == nullptr)
            return E_UNEXPECTED;
        window_->setGeometry(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
        return S_OK;
    }

    HRESULT IsPageDirty() override { return dirty_ ? S_OK : S_FALSE; }

    HRESULT Apply() override
    {
        if (!module_)
            return E_UNEXPECTED;
        HRESULT hr = OnApply(module_.Get());
        if (SUCCEEDED(hr))
            dirty_ = false;
        return hr;
    }

    HRESULT Help(LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT TranslateAccelerator(MSG*) override { return E_NOTIMPL; }

protected:
    explicit PropertyPage(const PageInfo& info) : info_(info) {}
    ~PropertyPage() override
    {
        if (window_)
            delete window_.data();
    }

    // Builds the controls as children of `page` and fills them from Module().
    virtual void OnInitDialog(QWidget* page) = 0;
    // Transfers the controls to the module; returns the first failing result.
    virtual HRESULT OnApply(ModuleInterface* module) = 0;
    // Frees what the page attached to its controls before they are destroyed.
    virtual void OnDestroy() {}

    ModuleInterface* Module() const { return module_.Get(); }
    QWidget* Window() const { return window_; }

    // Marks the page changed and tells the frame, so it can enable its Apply button. Changes
    // made while the controls are being filled do not count.
    void SetDirty(bool dirty = true)
    {
        if (initializing_)
            return;
        dirty_ = dirty;
        if (site_)
            site_->OnStatusChange(dirty ? PROPPAGESTATUS_DIRTY : PROPPAGESTATUS_CLEAN);
    }

private:
    static std::u16string_view Clip(const char16_t* text, size_t max)
    {
        std::u16string_view view = text ? text : u"";
        return view.substr(0, std::min(view.size(), max));
    }

    PageInfo info_;
    bool dirty_ = false;
    bool initializing_ = false;
    ComPtr<IPropertyPageSite> site_;
    ComPtr<ModuleInterface> module_;
    // The frame may destroy the container before the page is deactivated; QPointer notices.
    QPointer<QWidget> window_;
};

}  // namespace zoraz
