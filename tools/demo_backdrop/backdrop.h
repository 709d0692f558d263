// The demo's backdrop: a night sky over a glowing grid, painted for the oscilloscope.
#pragma once

#include "demo_backdrop/bmp_writer.h"

namespace demo_backdrop {

// The band the scope's trace runs in (columns and rows, inclusive). The picture keeps it to
// the smooth sky gradient, so the trace reads clearly.
inline constexpr int kCalmLeft = 110;
inline constexpr int kCalmRight = 209;
inline constexpr int kCalmTop = 100;
inline constexpr int kCalmBottom = 160;
// First row of the ground.
inline constexpr int kHorizon = 166;

IndexedImage PaintBackdrop();

}  // namespace demo_backdrop
