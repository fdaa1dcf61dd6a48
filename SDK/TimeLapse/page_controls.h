// Control helpers shared by the two pages: each control carries its dialog id as the
// "controlId" property and a stable object name, so the main program and tests find it.
#pragma once

#include <QLineEdit>
#include <QString>

namespace zoraz::timelapse {

template <class W>
W* Tag(W* widget, const char* name, int id)
{
    widget->setObjectName(QLatin1String(name));
    widget->setProperty("controlId", id);
    return widget;
}

// An edit of at most 259 characters, the longest folder or template the module takes.
QLineEdit* PathEdit(QWidget* parent, const char* name, int id);

}  // namespace zoraz::timelapse
