// The property frame: tabs of module pages, OK / Cancel / Apply.
#include "framework/ui/property_frame.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "framework/com_object.h"
#include "framework/ui/message_box.h"
#include "platform/com/runtime.h"
#include "platform/com/taskmem.h"

namespace zoraz {
namespace {

// The site a page reports its changes to; it outlives its page's use of it only as long as
// the frame holds the page.
class PageSite final : public ComObject<PageSite, IPropertyPageSite> {
public:
    explicit PageSite(PropertyFrame* frame) : frame_(frame) {}
    // Clearing the frame pointer means a page that still holds this site after the frame is gone
    // reports to nothing.
    void Detach() { frame_ = nullptr; }

    HRESULT OnStatusChange(DWORD flags) override
    {
        if (frame_)
            frame_->OnPageStatusChange(flags);
        return S_OK;
    }
    HRESULT GetLocaleID(LCID* locale) override
    {
        if (locale == nullptr)
            return E_POINTER;
        *locale = 0;
        return S_OK;
    }
    HRESULT GetPageContainer(IUnknown** out) override
    {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT TranslateAccelerator(MSG*) override { return E_NOTIMPL; }

private:
    ~PageSite() override = default;

    PropertyFrame* frame_;
};

QString FromUtf16(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

PropertyFrame::PropertyFrame(HWND owner, const std::u16string& caption, ULONG objectCount,
                             IUnknown** objects, ULONG pageCount, const CLSID* pages)
    : QDialog(owner)
{
    setWindowTitle(FromUtf16(caption));
    setModal(true);
    tabs_ = new QTabWidget(this);
    buttons_ = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    // Apply starts disabled and is turned on only when a page reports itself dirty.
    buttons_->button(QDialogButtonBox::Apply)->setEnabled(false);
    connect(buttons_, &QDialogButtonBox::accepted, this, &PropertyFrame::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &PropertyFrame::reject);
    connect(buttons_->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            [this] { ApplyAll(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons_);

    // A null pages array gives an empty frame. A page that cannot be created or sited is dropped
    // without a tab.
    for (ULONG i = 0; pages != nullptr && i < pageCount; ++i) {
        Entry entry;
        if (FAILED(CoCreateInstance(pages[i], nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage,
                                    entry.page.PutVoid())))
            continue;
        entry.site = PageSite::Make(this);
        if (!entry.site || FAILED(entry.page->SetPageSite(entry.site.Get())))
            continue;
        // The result of SetObjects is not checked, so a page that finds no module interface still
        // gets its tab.
        if (objects != nullptr)
            entry.page->SetObjects(objectCount, objects);
        PROPPAGEINFO info{};
        if (SUCCEEDED(entry.page->GetPageInfo(&info))) {
            if (info.pszTitle)
                entry.title = info.pszTitle;
            // The page info strings are CoTaskMem allocations that the caller owns, so all three
            // are freed once the title is copied.
            CoTaskMemFree(info.pszTitle);
            CoTaskMemFree(info.pszDocString);
            CoTaskMemFree(info.pszHelpFile);
        }
        entry.container = new QWidget(tabs_);
        entry.container->setMinimumSize(540, 400);
        // The frame watches each container's resizes so that eventFilter can pass the new size to
        // the page.
        entry.container->installEventFilter(this);
        tabs_->addTab(entry.container, FromUtf16(entry.title));
        RECT rect{0, 0, 540, 400};
        // A page that fails to activate is undone: its objects and site are cleared, and its tab
        // and container are removed.
        if (FAILED(entry.page->Activate(entry.container, &rect, TRUE))) {
            entry.page->SetObjects(0, objects);
            entry.page->SetPageSite(nullptr);
            tabs_->removeTab(tabs_->indexOf(entry.container));
            delete entry.container;
            continue;
        }
        // Only activated pages are kept, so the index of a page in pages_ equals its tab index,
        // which ApplyAll relies on.
        pages_.push_back(std::move(entry));
    }
}

PropertyFrame::~PropertyFrame() { ReleasePages(); }

void PropertyFrame::ReleasePages()
{
    IUnknown* none = nullptr;
    for (Entry& entry : pages_) {
        // Each page is deactivated before it loses its objects and site. The site is then
        // detached, so a late OnStatusChange cannot reach a destroyed frame.
        entry.page->Deactivate();
        entry.page->SetObjects(0, &none);
        entry.page->SetPageSite(nullptr);
        static_cast<PageSite*>(entry.site.Get())->Detach();
    }
    pages_.clear();
}

bool PropertyFrame::ApplyEnabled() const
{
    return buttons_->button(QDialogButtonBox::Apply)->isEnabled();
}

void PropertyFrame::OnPageStatusChange(DWORD flags)
{
    // Only a dirty report enables Apply; a clean report leaves the button alone until ApplyAll
    // recomputes it.
    if (flags & PROPPAGESTATUS_DIRTY)
        buttons_->button(QDialogButtonBox::Apply)->setEnabled(true);
}

bool PropertyFrame::ApplyAll()
{
    for (size_t i = 0; i < pages_.size(); ++i) {
        IPropertyPage* page = pages_[i].page.Get();
        // Clean pages are skipped, and any result other than S_OK from IsPageDirty counts as
        // clean.
        if (page->IsPageDirty() != S_OK)
            continue;
        HRESULT hr = page->Apply();
        // The first failure stops the loop; pages before it stay applied, and Apply keeps its
        // current state.
        if (FAILED(hr)) {
            tabs_->setCurrentIndex(static_cast<int>(i));
            QString title = FromUtf16(pages_[i].title);
            MessageBox(this,
                       QStringLiteral("The settings on the page \"%1\" could not be applied.")
                           .arg(title)
                           .toStdString(),
                       windowTitle().toStdString(), MB_OK | MB_ICONERROR);
            return false;
        }
    }
    // After every page has applied, Apply stays enabled only if some page reports dirty again.
    bool anyDirty = false;
    for (const Entry& entry : pages_)
        anyDirty = anyDirty || entry.page->IsPageDirty() == S_OK;
    buttons_->button(QDialogButtonBox::Apply)->setEnabled(anyDirty);
    return true;
}

void PropertyFrame::accept()
{
    // If any page fails to apply, the dialog stays open.
    if (ApplyAll())
        QDialog::accept();
}

bool PropertyFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        for (Entry& entry : pages_) {
            // Only the page that owns the resized container is moved, with a rect from the origin
            // to the new width and height.
            if (entry.container == watched) {
                RECT rect{0, 0, entry.container->width(), entry.container->height()};
                entry.page->Move(&rect);
            }
        }
    }
    // The event is always passed on, so this filter never consumes it.
    return QDialog::eventFilter(watched, event);
}

HRESULT ShowPropertyFrame(HWND owner, const std::u16string& caption, ULONG objectCount,
                          IUnknown** objects, ULONG pageCount, const CLSID* pages)
{
    // The frame lives on the stack, so its destructor releases the pages when this function
    // returns.
    PropertyFrame frame(owner, caption, objectCount, objects, pageCount, pages);
    frame.exec();
    // The result is S_OK whether the user chose OK or Cancel.
    return S_OK;
}

}  // namespace zoraz
