// PageHost: a module's property page opened in a test as the property frame opens it: created
// by class id, given its objects, activated in a parent widget of its own; its controls found by
// object name; closed by deactivating it and taking its objects back.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QWidget>

#include "platform/com/comptr.h"
#include "platform/com/propertypage.h"
#include "platform/com/runtime.h"
#include "platform/com/taskmem.h"

namespace zoraz::test {

class PageHost {
public:
    ComPtr<IPropertyPage> OpenPage(REFCLSID clsid, std::initializer_list<IUnknown*> objects)
    {
        ComPtr<IPropertyPage> page;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage, page.PutVoid()), S_OK);
        if (!page)
            return page;
        std::vector<IUnknown*> list(objects);
        EXPECT_EQ(page->SetObjects(static_cast<ULONG>(list.size()), list.data()), S_OK);
        parent_ = std::make_unique<QWidget>();
        RECT rect{0, 0, 360, 250};
        EXPECT_EQ(page->Activate(parent_.get(), &rect, TRUE), S_OK);
        return page;
    }

    template <class T>
    T* Control(const char* name)
    {
        T* control = parent_ ? parent_->findChild<T*>(QLatin1String(name)) : nullptr;
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    void Close(ComPtr<IPropertyPage>& page)
    {
        page->Deactivate();
        page->SetObjects(0, nullptr);
        page.Reset();
        parent_.reset();
    }

private:
    std::unique_ptr<QWidget> parent_;
};

// The page ids `object` offers through ISpecifyPropertyPages, in its order; empty when it offers
// none or does not answer.
inline std::vector<CLSID> PageIds(IUnknown* object)
{
    ComPtr<ISpecifyPropertyPages> pages;
    CAUUID ids{};
    if (object == nullptr || FAILED(object->QueryInterface(IID_ISpecifyPropertyPages, pages.PutVoid())) ||
        FAILED(pages->GetPages(&ids)))
        return {};
    std::vector<CLSID> list(ids.pElems, ids.pElems + ids.cElems);
    CoTaskMemFree(ids.pElems);
    return list;
}

}  // namespace zoraz::test
