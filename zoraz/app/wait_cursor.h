// WaitCursor and NormalCursor: the pointer shown over the program's windows while they live.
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

// NormalCursor: the ordinary arrow while it lives, above any wait cursor: a question asked in
// the middle of a wait is answered with the ordinary pointer.
class NormalCursor {
public:
    NormalCursor() { QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor)); }
    ~NormalCursor() { QApplication::restoreOverrideCursor(); }
    NormalCursor(const NormalCursor&) = delete;
    NormalCursor& operator=(const NormalCursor&) = delete;
};

}  // namespace zoraz::app
