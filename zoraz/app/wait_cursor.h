// WaitCursor: shows the busy cursor while it lives.
#pragma once

#include <QApplication>
#include <QCursor>

namespace zoraz::app {

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace zoraz::app
