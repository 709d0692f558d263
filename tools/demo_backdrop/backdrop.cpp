#include "demo_backdrop/backdrop.h"

#include <algorithm>
#include <cstdlib>

#include "demo_backdrop/backdrop_palette.h"

// Everything is integer arithmetic; shapes are measured in eighths of a pixel and edges are
// smoothed by counting which of 4 x 4 points inside a pixel they cover.

namespace demo_backdrop {

namespace {

constexpr int kSub = 8;  // eighths of a pixel

// The centre of sub-point i (0..3) of pixel p, in eighths.
constexpr int SubPoint(int p, int i) {
  return kSub * p + 2 * i + 1;
}

constexpr int SkyStep(int y) {
  return y * kSkySteps / kHorizon;
}

// The crescent moon: inside the moon's disc, outside the shadow's.
constexpr int kMoonX = 58;
constexpr int kMoonY = 42;
constexpr int kMoonRadius = 15;
constexpr int kShadowX = 65;
constexpr int kShadowY = 37;
constexpr int kShadowRadius = 13;
static_assert(SkyStep(kMoonY) == kMoonSkyStep,
              "the moon's edge colours blend with the sky at its centre");

bool InDisc(int x8, int y8, int cx, int cy, int radius) {
  const int dx = x8 - kSub * cx;
  const int dy = y8 - kSub * cy;
  return dx * dx + dy * dy < kSub * kSub * radius * radius;
}

uint32_t Hash(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

// Stars keep off the scope's band (with a margin), the moon and the glow above the horizon.
bool StarAllowed(int x, int y) {
  if (x < 0 || x >= kWidth || y < 0 || y >= 130) return false;
  if (x >= kCalmLeft - 14 && x <= kCalmRight + 14 && y >= kCalmTop - 12) return false;
  const int dx = x - kMoonX;
  const int dy = y - kMoonY;
  return dx * dx + dy * dy > (kMoonRadius + 6) * (kMoonRadius + 6);
}

void PaintSky(IndexedImage* image) {
  for (int y = 0; y < kHorizon; ++y) {
    for (int x = 0; x < kWidth; ++x) image->At(x, y) = static_cast<uint8_t>(kSkyFirst + SkyStep(y));
  }
}

void PaintStars(IndexedImage* image) {
  for (int y = 0; y < kHorizon; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t h = Hash(x, y);
      if (h % 160 != 0 || !StarAllowed(x, y)) continue;
      // Most stars are faint; towards the horizon they fade out.
      int level = static_cast<int>(((h >> 8) & 15) * ((h >> 12) & 15) / 15);
      if (y > 100) level = level * (130 - y) / 30;
      image->At(x, y) = static_cast<uint8_t>(kStarFirst + level);
      if (level < 12 || (h & 0x10000) == 0) continue;
      // A bright one gets a faint cross of rays.
      for (const auto& [dx, dy] :
           {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
        if (StarAllowed(x + dx, y + dy)) {
          image->At(x + dx, y + dy) = static_cast<uint8_t>(kStarFirst + level / 4);
        }
      }
    }
  }
}

void PaintMoon(IndexedImage* image) {
  for (int y = kMoonY - kMoonRadius - 1; y <= kMoonY + kMoonRadius + 1; ++y) {
    for (int x = kMoonX - kMoonRadius - 1; x <= kMoonX + kMoonRadius + 1; ++x) {
      int covered = 0;
      for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
          const int x8 = SubPoint(x, i);
          const int y8 = SubPoint(y, j);
          if (InDisc(x8, y8, kMoonX, kMoonY, kMoonRadius) &&
              !InDisc(x8, y8, kShadowX, kShadowY, kShadowRadius)) {
            ++covered;
          }
        }
      }
      if (covered > 0) image->At(x, y) = static_cast<uint8_t>(kMoonFirst + covered);
    }
  }
}

// A triangle wave of the given period, 0..amplitude.
int Triangle(int x, int period, int amplitude) {
  const int t = x % period;
  return amplitude * std::abs(2 * t - period) / period;
}

// Mountains rise at both sides and sink to nothing before the scope's columns.
int MountainWindow(int x) {
  return std::clamp(std::abs(x - kWidth / 2) - 56, 0, 40);
}

void PaintMountains(IndexedImage* image) {
  for (int x = 0; x < kWidth; ++x) {
    const int window = MountainWindow(x);
    const int far =
        window * (12 + Triangle(x + 7, 53, 12) + Triangle(x + 31, 23, 6) + Triangle(x, 9, 2)) / 40;
    const int near = window * (4 + Triangle(x + 40, 71, 9) + Triangle(x + 3, 17, 3)) / 40;
    for (int h = 1; h <= far; ++h) {
      image->At(x, kHorizon - h) = static_cast<uint8_t>(h == far ? kMountainRidge : kFarMountain);
    }
    for (int h = 1; h <= near; ++h) {
      image->At(x, kHorizon - h) = static_cast<uint8_t>(kNearMountain);
    }
  }
}

// The ground is a plane seen from above it: a row h eighths below the horizon lies at depth
// kDepthScale / h, lines across it at whole depths; lines along it leave the vanishing point
// at the picture's centre with kSpreadNum / kSpreadDen pixels of spread per row.
constexpr int kDepthScale = 120 * kSub;
constexpr int kFarthestDepth = 14;  // farther lines would run together at the horizon
constexpr int kSpreadNum = 7;
constexpr int kSpreadDen = 5;

bool OnCrossLine(int h8) {
  const int k = (2 * kDepthScale + h8) / (2 * h8);
  return k >= 1 && k <= kFarthestDepth && std::abs(h8 * k - kDepthScale) < kSub / 2 * k;
}

// Lines along the ground are a pixel wide across their slant: the half width measured along
// the row grows with the slope s = j * spread (about sqrt(1 + s^2), taken as s + 0.4).
bool OnAlongLine(int x8, int h8) {
  const int dx8 = x8 - kSub * kWidth / 2;
  const int spread = kSpreadNum * h8;
  const int j = (2 * kSpreadDen * dx8 + (dx8 < 0 ? -spread : spread)) / (2 * spread);
  const int half_width = j == 0 ? kSpreadDen * kSub / 2 : kSub / 2 * (kSpreadNum * std::abs(j) + 2);
  return std::abs(kSpreadDen * dx8 - j * spread) < half_width;
}

void PaintGround(IndexedImage* image) {
  const int rows = kHeight - kHorizon;
  for (int y = kHorizon; y < kHeight; ++y) {
    const int h = y - kHorizon;
    // Lines fade towards the horizon, from a third of their strength there to full at the
    // bottom; the lines along the ground, crowded near the horizon, fade out within 8 rows.
    const int strength = 85 + 171 * h / (rows - 1);
    const int along_strength = strength * std::clamp(h - 1, 0, 8) / 8;
    for (int x = 0; x < kWidth; ++x) {
      int weight = 0;
      for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
          const int h8 = SubPoint(y, j) - kSub * kHorizon;
          if (OnCrossLine(h8)) {
            weight += strength;
          } else if (OnAlongLine(SubPoint(x, i), h8)) {
            weight += along_strength;
          }
        }
      }
      int level = weight * (kGridLevels - 1) / (16 * 256);
      if (y == kHorizon) level = kGridLevels * 3 / 4;  // the horizon glows
      image->At(x, y) = static_cast<uint8_t>(kGridFirst + level);
    }
  }
}

}  // namespace

IndexedImage PaintBackdrop() {
  IndexedImage image;
  image.palette = MakeBackdropPalette();
  PaintSky(&image);
  PaintStars(&image);
  PaintMoon(&image);
  PaintMountains(&image);
  PaintGround(&image);
  return image;
}

}  // namespace demo_backdrop
