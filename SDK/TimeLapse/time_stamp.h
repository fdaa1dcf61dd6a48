// The date and time drawn into a picture: "9:5:7 3/3/2003" (hour:minute:second month/day/year,
// 24-hour clock, no leading zeros), in a bold serif face of 12 pixels, black, two thirds across
// and 15 pixels above the bottom edge.
#pragma once

#include <QImage>
#include <string>

#include "platform/com/types.h"

namespace zoraz::timelapse {

std::string StampText(const SYSTEMTIME& time);

// Draws the stamp for `time` into `picture`.
void DrawTimeStamp(QImage* picture, const SYSTEMTIME& time);

}  // namespace zoraz::timelapse
