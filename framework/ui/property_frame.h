// PropertyFrame: the modal frame that shows the settings pages of several objects together,
// one tab per page, with OK, Cancel and Apply.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "platform/com/comptr.h"
#include "platform/com/propertypage.h"

class QDialogButtonBox;
class QTabWidget;

namespace zoraz {

class PropertyFrame : public QDialog {
    Q_OBJECT
public:
    // Creates each page by class id, hands it every object and activates it in its tab.
    // Pages that cannot be created are left out.
    PropertyFrame(HWND owner, const std::u16string& caption, ULONG objectCount, IUnknown** objects,
                  ULONG pageCount, const CLSID* pages);
    ~PropertyFrame() override;

    int PageCount() const { return static_cast<int>(pages_.size()); }
    IPropertyPage* Page(int index) const { return pages_[index].page.Get(); }
    QTabWidget* Tabs() const { return tabs_; }
    bool ApplyEnabled() const;

    // Applies every dirty page in tab order. On the first failure it tells the user, selects
    // that page and returns false; the frame stays open.
    bool ApplyAll();

    // Called by a page's site when the page reports a change.
    void OnPageStatusChange(DWORD flags);

    void accept() override;  // OK: apply, then close only when every page applied

private:
    struct Entry {
        ComPtr<IPropertyPage> page;
        ComPtr<IPropertyPageSite> site;
        QWidget* container = nullptr;
        std::u16string title;
    };

    bool eventFilter(QObject* watched, QEvent* event) override;
    void ReleasePages();

    std::vector<Entry> pages_;
    QTabWidget* tabs_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

// Shows the frame modally over `owner` and returns when it closes: S_OK.
HRESULT ShowPropertyFrame(HWND owner, const std::u16string& caption, ULONG objectCount,
                          IUnknown** objects, ULONG pageCount, const CLSID* pages);

}  // namespace zoraz
