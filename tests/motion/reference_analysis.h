// The analysis of one frame written plainly, step by step as the detector is described: a
// change map with a truncated integer square root, a cleared mask, then the blob scan through
// the buffer. Slow on purpose; the fast analysis must give exactly its results.
#pragma once

#include <cstdint>

#include "SDK/motion/frame_analysis.h"

namespace motiontest {

uint32_t ReferenceAnalyse(const zoraz::motion::FrameGeometry& g, const uint8_t* current, uint8_t* reference, uint8_t* mask,
                          uint32_t threshold);

}  // namespace motiontest
