// Hosting a property page in a test.
#include "tests/reminders_support/page_host.h"

#include <gtest/gtest.h>

#include "platform/com/runtime.h"

namespace remindertest {

// Each early return leaves active_ false: a failed CoCreateInstance leaves page_ null, and a
// failed SetObjects skips Activate, so the destructor later skips Deactivate.
PageHost::PageHost(const CLSID& page, const std::vector<ComPtr<IUnknown>>& objects, HRESULT* setObjectsResult)
    : parent_(std::make_unique<QWidget>())
{
    EXPECT_EQ(CoCreateInstance(page, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage, page_.PutVoid()), S_OK);
    if (!page_)
        return;
    // SetObjects takes a plain array, so the pointers are collected here; they stay owned by
    // `objects`.
    std::vector<IUnknown*> raw;
    for (const auto& o : objects)
        raw.push_back(o.Get());
    HRESULT hr = page_->SetObjects(static_cast<ULONG>(raw.size()), raw.data());
    if (setObjectsResult)
        *setObjectsResult = hr;
    else
        EXPECT_EQ(hr, S_OK);
    if (FAILED(hr))
        return;
    RECT rect{0, 0, 600, 420};
    EXPECT_EQ(page_->Activate(parent_.get(), &rect, FALSE), S_OK);
    active_ = true;
}

PageHost::~PageHost()
{
    if (!page_)
        return;
    // Deactivate runs only when Activate was reached; SetObjects with a count of zero then lets
    // the page drop the objects it was given.
    if (active_)
        page_->Deactivate();
    IUnknown* none = nullptr;
    page_->SetObjects(0, &none);
}

}  // namespace remindertest
