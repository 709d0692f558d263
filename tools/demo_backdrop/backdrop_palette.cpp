/*
 * Builds the backdrop's palette by blending between fixed colours. Each ramp fills the index range
 * that the header's constants assign to it, and the painter stores those same indexes as pixels,
 * so the two must agree.
 */
#include "demo_backdrop/backdrop_palette.h"

namespace demo_backdrop {

namespace {

constexpr Rgb kSkyTop{4, 6, 30};
constexpr Rgb kSkyMiddle{38, 18, 72};
constexpr Rgb kSkyHorizon{150, 58, 122};
constexpr int kSkyMiddleStep = 50;
constexpr Rgb kGround{12, 4, 26};
constexpr Rgb kGridLine{255, 70, 200};
constexpr Rgb kDimStar{60, 60, 100};
constexpr Rgb kBrightStar{190, 190, 220};
constexpr Rgb kMoon{215, 205, 165};
constexpr Rgb kTrace{150, 255, 255};

// The colour `step` / `steps` of the way from `from` to `to`, rounded to nearest.
Rgb Blend(Rgb from, Rgb to, int step, int steps) {
  const auto channel = [&](uint8_t a, uint8_t b) {
    // Half of the divisor is added so that the division rounds: red at step 1 of 50 from 4 to 38
    // is (196 + 38 + 25) / 50 = 5. The step must lie in 0..steps, and steps must not be 0.
    return static_cast<uint8_t>((a * (steps - step) + b * step + steps / 2) / steps);
  };
  return {channel(from.red, to.red), channel(from.green, to.green), channel(from.blue, to.blue)};
}

Rgb Sky(int step) {
  if (step < kSkyMiddleStep) return Blend(kSkyTop, kSkyMiddle, step, kSkyMiddleStep);
  // The second ramp has 80 - 1 - 50 = 29 steps, so step 50 is exactly the middle colour and step
  // 79 exactly the horizon's.
  return Blend(kSkyMiddle, kSkyHorizon, step - kSkyMiddleStep, kSkySteps - 1 - kSkyMiddleStep);
}

}  // namespace

std::array<Rgb, kPaletteSize> MakeBackdropPalette() {
  // Entries that no range below covers stay black.
  std::array<Rgb, kPaletteSize> palette{};
  for (int i = 0; i < kSkySteps; ++i) palette[kSkyFirst + i] = Sky(i);
  for (int i = 0; i < kGridLevels; ++i) {
    palette[kGridFirst + i] = Blend(kGround, kGridLine, i, kGridLevels - 1);
  }
  palette[kFarMountain] = {30, 14, 50};
  palette[kMountainRidge] = {70, 34, 92};
  palette[kNearMountain] = {16, 7, 32};
  for (int i = 0; i < kStarLevels; ++i) {
    palette[kStarFirst + i] = Blend(kDimStar, kBrightStar, i, kStarLevels - 1);
  }
  for (int i = 0; i < kMoonLevels; ++i) {
    // Level 0 equals the sky behind the moon and level 16 is the full moon colour, which smooths
    // the edge.
    palette[kMoonFirst + i] = Blend(Sky(kMoonSkyStep), kMoon, i, kMoonLevels - 1);
  }
  palette[kTraceColour] = kTrace;
  return palette;
}

}  // namespace demo_backdrop
