// HelpWindow: the program's own viewer of its HTML help pages, so help shows on every desktop,
// with or without a browser. Links between the pages and their pictures work; addresses on the
// web go to the desktop's browser.
#pragma once

#include <QUrl>
#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace zoraz::app {

class HelpWindow final : public QWidget {
    Q_OBJECT
public:
    // A window of its own that `owner` keeps above itself.
    explicit HelpWindow(QWidget* owner);

    // Shows page `page` (a local file address) and brings the window forward.
    void showPage(const QUrl& page);

    QTextBrowser* browser() const { return browser_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* forwardButton() const { return forward_; }
    QPushButton* contentsButton() const { return contents_; }

private:
    void followLink(const QUrl& link);
    void showTitle();

    QTextBrowser* browser_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* forward_ = nullptr;
    QPushButton* contents_ = nullptr;
    QUrl home_;
};

}  // namespace zoraz::app
