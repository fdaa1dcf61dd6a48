// The time stamp's text and where it goes.
#include "SDK/TimeLapse/time_stamp.h"

#include <cstdio>

#include "platform/imaging/frame_image.h"

namespace zoraz::timelapse {

std::string StampText(const SYSTEMTIME& t)
{
    char text[64];
    std::snprintf(text, sizeof text, "%d:%d:%d %d/%d/%d", t.wHour, t.wMinute, t.wSecond, t.wMonth, t.wDay, t.wYear);
    return text;
}

void DrawTimeStamp(QImage* picture, const SYSTEMTIME& time)
{
    // The face the stamp has always had where it is installed; else the serif face.
    const zoraz::imaging::TextStyle style{QStringLiteral("Times New Roman"), 12, true, 0xFF000000};
    QPoint at(2 * picture->width() / 3, picture->height() - 15);
    zoraz::imaging::DrawText(picture, QString::fromStdString(StampText(time)), style, at);
}

}  // namespace zoraz::timelapse
