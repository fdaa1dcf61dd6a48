// The help window.
#include "zoraz/app/help_window.h"

#include <QHBoxLayout>
#include <QImage>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "zoraz/app/pictures.h"
#include "zoraz/app/url_opener.h"

namespace zoraz::app {
namespace {

// The window title before a page is shown, and for any page without a title of its own.
constexpr const char* kHelpTitle = "Zoraz Help";

// What the pages' own style sheet asks for beyond the viewer's means (variables, gradients,
// boxes), said in the terms it understands.
constexpr const char* kViewerStyle =
    "body { font-size: 11pt; color: #1d232a; }"
    "h1 { color: #123456; } h2 { color: #123456; } h3 { color: #123456; }"
    "a { color: #2878a0; }"
    "nav a { margin-right: 18px; }"
    "code, kbd, pre { font-family: monospace; }"
    "table { border-collapse: collapse; } th, td { padding: 4px; border: 1px solid #d8dee4; }";

// The widest a picture is shown: screenshots of whole windows would otherwise push the text
// sideways, and the viewer has no "max-width" of its own.
constexpr int kWidestPicture = 680;

// A text browser that narrows wide pictures as the pages load them.
class HelpBrowser final : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl& name) override
    {
        // The base class does the loading. Only valid image resources are examined; everything
        // else passes through unchanged.
        QVariant resource = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::ImageResource || !resource.isValid())
            return resource;
        QImage picture;
        // An image may arrive as raw file bytes or as an image already, so both forms end up in
        // one QImage.
        if (resource.canConvert<QByteArray>())
            picture.loadFromData(resource.toByteArray());
        else
            picture = resource.value<QImage>();
        // Pictures that cannot be decoded, or that already fit, are returned as loaded. Wider ones
        // are scaled keeping their proportions: 1360 by 800 becomes 680 by 400.
        if (picture.isNull() || picture.width() <= kWidestPicture)
            return resource;
        return picture.scaledToWidth(kWidestPicture, Qt::SmoothTransformation);
    }
};

}  // namespace

HelpWindow::HelpWindow(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setWindowTitle(kHelpTitle);
    setWindowIcon(ProgramIcon());
    resize(760, 560);

    back_ = new QPushButton("< Back", this);
    forward_ = new QPushButton("Forward >", this);
    contents_ = new QPushButton("Contents", this);
    // Both buttons start disabled. The browser's backwardAvailable and forwardAvailable signals
    // enable them as the history grows.
    back_->setEnabled(false);
    forward_->setEnabled(false);

    browser_ = new HelpBrowser(this);
    // Links are followed here, so pages stay in this window and web addresses leave it.
    browser_->setOpenLinks(false);
    browser_->document()->setDefaultStyleSheet(kViewerStyle);
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::showTitle);
    connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(contents_, &QPushButton::clicked, this, [this] {
        // home_ is empty until the first showPage, so Contents does nothing before a page has been
        // shown.
        if (home_.isValid())
            browser_->setSource(home_);
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    buttons->addWidget(contents_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_);
}

void HelpWindow::showPage(const QUrl& page)
{
    // The first page ever shown becomes the Contents page; later calls leave it alone.
    if (!home_.isValid())
        home_ = page;
    // The source is set only when it differs, so a request for the page already on screen just
    // brings the window forward.
    if (browser_->source() != page)
        browser_->setSource(page);
    show();
    raise();
    activateWindow();
}

void HelpWindow::followLink(const QUrl& link)
{
    // Links are resolved against the current page, so "topics.html" on .../help/index.html gives
    // .../help/topics.html. Local files open here; any other address goes to OpenUrl.
    const QUrl target = browser_->source().resolved(link);
    if (target.isLocalFile()) {
        browser_->setSource(target);
        return;
    }
    OpenUrl(target);
}

void HelpWindow::showTitle()
{
    const QString page = browser_->documentTitle();
    // A page without a title gives empty text, which falls back to the fixed title.
    setWindowTitle(page.isEmpty() ? QString(kHelpTitle) : page);
}

}  // namespace zoraz::app
