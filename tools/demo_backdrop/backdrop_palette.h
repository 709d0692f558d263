// The colours of the backdrop: ramps for each part of the picture, and one colour kept
// brighter than all others for the oscilloscope's trace.
#pragma once

#include <array>
#include <cstdint>

#include "demo_backdrop/bmp_writer.h"

namespace demo_backdrop {

// Sky from the top of the picture down to the horizon.
inline constexpr int kSkyFirst = 0;
inline constexpr int kSkySteps = 80;
// The ground's grid: level 0 is bare ground, the last level a full grid line.
inline constexpr int kGridFirst = 80;
inline constexpr int kGridLevels = 64;
// Mountains: the far range, its lit ridge, the near range.
inline constexpr int kFarMountain = 144;
inline constexpr int kMountainRidge = 145;
inline constexpr int kNearMountain = 146;
// Stars, dim to bright.
inline constexpr int kStarFirst = 160;
inline constexpr int kStarLevels = 16;
// The moon: level n covers n sixteenths of a pixel, blended over the sky at `kMoonSkyStep`.
inline constexpr int kMoonFirst = 176;
inline constexpr int kMoonLevels = 17;
inline constexpr int kMoonSkyStep = 20;
// The trace colour: the only entry this bright, so the player picks it for the scope.
inline constexpr int kTraceColour = 255;

std::array<Rgb, kPaletteSize> MakeBackdropPalette();

}  // namespace demo_backdrop
