/*
 * Turns a 0xRRGGBB colour into the number a terminal takes for it. TerminalColour picks the path
 * by depth: the value passes through, or it is matched by squared RGB distance, either against
 * computed cube and grey levels or against the VGA text colours. The helpers keep no state of
 * their own.
 */
#include "host/terminal_palette.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

#include "host/display_frame.h"
#include "platform/vga.h"

namespace host {

namespace {

// At most 3 * 255 * 255 = 195075, well within an int. No root is taken, as results are only
// compared.
int Distance(uint32_t a, uint32_t b) {
  int sum = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    sum += d * d;
  }
  return sum;
}

// ANSI colour number of each VGA text colour (VGA: blue is 1 and red 4; ANSI the other way).
constexpr std::array<int, 16> kAnsiOfVga = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

int NearestAnsi(uint32_t rgb) {
  int best = 0;
  int best_distance = std::numeric_limits<int>::max();
  for (uint8_t vga = 0; vga < 16; ++vga) {
    const int d = Distance(rgb, Rgb8(platform::Vga::TextColour(vga)));
    // Strictly less, so on a tie the lower VGA number wins.
    if (d < best_distance) {
      best_distance = d;
      best = kAnsiOfVga[vga];
    }
  }
  return best;
}

// The 6x6x6 cube (16..231) and the grey ramp (232..255); the first 16 entries are left out,
// since terminals render them as they like.
int Nearest256(uint32_t rgb) {
  constexpr std::array<int, 6> kLevels = {0, 95, 135, 175, 215, 255};
  // A tie goes to the lower level: 115 is 20 away from both 95 and 135 and gives index 1.
  auto nearest_level = [&](int v) {
    int best = 0;
    for (int i = 1; i < 6; ++i) {
      if (std::abs(kLevels[i] - v) < std::abs(kLevels[best] - v)) best = i;
    }
    return best;
  };
  const int r = nearest_level((rgb >> 16) & 0xFF);
  const int g = nearest_level((rgb >> 8) & 0xFF);
  const int b = nearest_level(rgb & 0xFF);
  const uint32_t cube = static_cast<uint32_t>(kLevels[r] << 16 | kLevels[g] << 8 | kLevels[b]);
  const int average =
      static_cast<int>(((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF)) / 3;
  // Steps stand for levels 8, 18 .. 238. Average 12 gives step 0, 13 gives step 1, and 255 would
  // give 25, hence the clamp.
  const int grey_step = std::min(23, std::max(0, (average - 3) / 10));
  const auto grey_level = static_cast<uint32_t>(8 + 10 * grey_step);
  const uint32_t grey = grey_level << 16 | grey_level << 8 | grey_level;
  // A tie goes to the cube. 0x808080 has average 128, step 12 and level 128, an exact match, so it
  // gives 244.
  return Distance(rgb, grey) < Distance(rgb, cube) ? 232 + grey_step : 16 + 36 * r + 6 * g + b;
}

}  // namespace

int TerminalColour(uint32_t rgb, TerminalDepth depth) {
  switch (depth) {
    case TerminalDepth::kDirect:
      return static_cast<int>(rgb & 0xFFFFFF);
    case TerminalDepth::k256:
      return Nearest256(rgb);
    case TerminalDepth::k16:
      return NearestAnsi(rgb);
  }
  return 0;
}

}  // namespace host
