// PageHost: a reminder's property page created by class id, given the objects the program's
// property frame would give it, and shown in a plain parent widget; tests reach its controls by
// their object names.
#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "platform/com/comptr.h"
#include "platform/com/propertypage.h"

namespace remindertest {

class PageHost {
public:
    // Creates the page, hands it `objects` and activates it. `setObjectsResult` receives what
    // SetObjects returned; the page is activated only when that succeeded.
    PageHost(const CLSID& page, const std::vector<ComPtr<IUnknown>>& objects, HRESULT* setObjectsResult = nullptr);
    // Deactivates the page and releases its objects, as the frame does when it closes.
    ~PageHost();

    IPropertyPage* Page() const { return page_.Get(); }
    bool Active() const { return active_; }
    template <class W>
    W* Control(const char* name) const
    {
        return parent_->findChild<W*>(QString::fromLatin1(name));
    }

private:
    std::unique_ptr<QWidget> parent_;
    ComPtr<IPropertyPage> page_;
    bool active_ = false;
};

}  // namespace remindertest
