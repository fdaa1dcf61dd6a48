// The copy progress window.
#include "SDK/AVModule/copy_progress.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace zoraz::video {

CopyProgress::CopyProgress(const std::string& target)
{
    // Without a QApplication, window_ and bar_ stay null: Progress then only returns S_OK, and
    // Shown gives -1.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    // The window has no parent, so it is deleted in the destructor; QPointer clears itself if Qt
    // destroys the window first.
    auto* window = new QWidget(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
    window->setObjectName(QStringLiteral("CopyProgressWindow"));
    window->setProperty("templateId", 109);
    window->setWindowTitle(QStringLiteral("Copying"));
    auto* layout = new QVBoxLayout(window);
    auto* text = new QLabel(QStringLiteral("Copy data to %1").arg(QString::fromStdString(target)), window);
    text->setObjectName(QStringLiteral("CopyText"));
    text->setProperty("controlId", 1017);
    auto* bar = new QProgressBar(window);
    bar->setObjectName(QStringLiteral("CopyProgress"));
    bar->setProperty("controlId", 1018);
    bar->setRange(0, 100);
    bar->setValue(0);
    layout->addWidget(text);
    layout->addWidget(bar);
    window->show();
    window_ = window;
    bar_ = bar;
}

// Deleting through data() does nothing when no window was made or it is already gone.
CopyProgress::~CopyProgress() { delete window_.data(); }

HRESULT CopyProgress::Progress(int percent)
{
    if (bar_) {
        bar_->setValue(percent);
        // The copy blocks this thread; let the window show how far it has come.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return S_OK;
}

int CopyProgress::Shown() const { return bar_ ? bar_->value() : -1; }

}  // namespace zoraz::video
