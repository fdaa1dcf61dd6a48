// Internal: GStreamer caps <-> media types, and the choice of one fixed format out of many.
#pragma once

#include <gst/gst.h>

#include "platform/media/media_types.h"

namespace zoraz::media {

// Fills `type` (format block task-allocated) from fixed or unfixed caps (the first structure,
// fixated). E_FAIL for empty caps.
HRESULT CapsToMediaType(const GstCaps* caps, AM_MEDIA_TYPE* type);

// One fixed structure out of `caps`: raw video preferred over JPEG, the size nearest to
// `width` × `height` and the rate nearest to `fps`; sound nearest to 44.1 kHz. New caps, or null
// for empty caps.
GstCaps* ChooseFormat(const GstCaps* caps, int width, int height, int fps);

// The frame rate fraction of an average time per frame: whole rates stay whole (333333 -> 30/1).
void FrameRateOf(REFERENCE_TIME averageTimePerFrame, int* numerator, int* denominator);

// The GStreamer format name of an RGB preview subtype ("BGRx", "BGR", "GRAY8"); null otherwise.
const char* PreviewFormatOf(const GUID& subtype);

}  // namespace zoraz::media
