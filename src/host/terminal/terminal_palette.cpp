/*
 * Decides how a pair of 24-bit colours is shown at the depth of a terminal and writes the choice
 * as SGR parameters. The terminal's type, colour count and COLORTERM select a depth and a palette,
 * from which TerminalColours is built. Sgr answers from its cache and calls Encode on a miss. At
 * 16 or 8 colours Encode relies on ChooseAnsi, which fixes the background first and then looks for
 * a foreground that stands out from it; at 256 each colour is matched by itself.
 */
#include "host/terminal/terminal_palette.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace host {

namespace {

// Squared distance over the three colour bytes. Only the order of distances matters, so no root is
// taken; the largest, black to white, is 3 * 255 * 255 = 195075 and fits an int.
int Distance(uint32_t a, uint32_t b) {
  int sum = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    sum += d * d;
  }
  return sum;
}

constexpr size_t kCacheLimit = 8192;

// A pair whose text stands out by this contrast ratio (or by what it had, if less) is legible;
// 3:1 is the usual floor for large text. A terminal colour a little short of the VGA's pair
// (mlterm's dark grey on black) is still taken: kContrastSlack of the ratio wanted is enough.
constexpr double kLegibleContrast = 3.0;
constexpr double kContrastSlack = 0.75;

// Undoes the sRGB curve, since luminance has to be summed from linear light.
double Linear(uint32_t component) {
  const double c = component / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance, 0 (black) to 1 (white).
double Luminance(uint32_t rgb) {
  return 0.2126 * Linear((rgb >> 16) & 0xFF) + 0.7152 * Linear((rgb >> 8) & 0xFF) +
         0.0722 * Linear(rgb & 0xFF);
}

}  // namespace

// The 0.05 keeps the divisor above zero for black: white on black gives 1.05 / 0.05 = 21. The
// order of the arguments does not matter.
double ContrastRatio(uint32_t a, uint32_t b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace {

// The family must be the whole name or be followed by '-': "xterm-256color" is of family "xterm",
// "xterms" is not. The size is compared before the indexing, so a name equal to the family is not
// read past its end.
bool IsOfFamily(std::string_view term, std::string_view family) {
  return term.substr(0, family.size()) == family &&
         (term.size() == family.size() || term[family.size()] == '-');
}

// Terminal types that announce 8 colours but take the bright forms 90-97 and 100-107.
constexpr std::string_view kBrightFormFamilies[] = {
    "xterm", "mlterm",  "rxvt",  "linux",     "screen", "tmux", "vte",
    "gnome", "konsole", "putty", "alacritty", "kitty",  "foot", "st",
};

}  // namespace

const AnsiPalette kXtermPalette = {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD,
                                   0x00CDCD, 0xE5E5E5, 0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00,
                                   0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
const AnsiPalette kMltermPalette = {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD,
                                    0x00CDCD, 0xE5E5E5, 0x505050, 0xFF0000, 0x00FF00, 0xFFFF00,
                                    0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
const AnsiPalette kVgaPalette = {0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA,
                                 0x00AAAA, 0xAAAAAA, 0x555555, 0xFF5555, 0x55FF55, 0xFFFF55,
                                 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};

const AnsiPalette& PaletteForTerminal(std::string_view term) {
  if (IsOfFamily(term, "linux")) return kVgaPalette;
  if (IsOfFamily(term, "mlterm")) return kMltermPalette;
  return kXtermPalette;
}

TerminalDepth DepthForTerminal(std::string_view term, int colours, std::string_view colorterm) {
  // COLORTERM is tested first, so it gives direct colour even if the terminfo count is only 8.
  if (colorterm == "truecolor" || colorterm == "24bit" || colours >= 0x1000000) {
    return TerminalDepth::kDirect;
  }
  if (colours >= 256) return TerminalDepth::k256;
  if (colours >= 16) return TerminalDepth::k16;
  if (colours >= 8) {
    // With 8 colours announced, "screen" is raised to k16, while a type outside the list, such as
    // "vt220", stays at k8.
    for (const std::string_view family : kBrightFormFamilies) {
      if (IsOfFamily(term, family)) return TerminalDepth::k16;
    }
    return TerminalDepth::k8;
  }
  return TerminalDepth::kNone;
}

int Nearest256(uint32_t rgb) {
  constexpr std::array<int, 6> kLevels = {0, 95, 135, 175, 215, 255};
  // The strict comparison keeps the lower level on a tie: 115 is 20 away from both 95 and 135 and
  // gives 95.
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
  // The ramp is 8, 18, ... 238 in 24 steps; subtracting 3 before the division rounds to the
  // nearest step. An average of 128 gives step 12, level 128, index 244. The clamps hold an
  // average of 255 (25 before clamping) at step 23.
  const int grey_step = std::min(23, std::max(0, (average - 3) / 10));
  const auto grey_level = static_cast<uint32_t>(8 + 10 * grey_step);
  const uint32_t grey = grey_level << 16 | grey_level << 8 | grey_level;
  // On a tie the cube wins. For 0x808080 the cube offers 135 in each channel and the ramp exactly
  // 128, so the grey is taken.
  return Distance(rgb, grey) < Distance(rgb, cube) ? 232 + grey_step : 16 + 36 * r + 6 * g + b;
}

TerminalColours::AnsiPair TerminalColours::ChooseAnsi(uint32_t foreground, uint32_t background,
                                                      Pair pair_kind) const {
  // At k8 a background has only the codes 40-47, while foregrounds are still chosen from all 16,
  // since bold supplies the bright ones.
  const int backgrounds = depth_ == TerminalDepth::k16 ? 16 : 8;
  // Gives the lowest number among equally near colours, or -1 if the predicate allows none.
  auto nearest = [&](uint32_t rgb, int count, auto&& allowed) {
    int best = -1;
    int best_distance = std::numeric_limits<int>::max();
    for (int i = 0; i < count; ++i) {
      const int d = Distance(rgb, palette_[i]);
      if (allowed(i) && d < best_distance) {
        best_distance = d;
        best = i;
      }
    }
    return best;
  };
  AnsiPair pair{};
  pair.background = nearest(background, backgrounds, [](int) { return true; });
  // A cell of one colour must stay solid. Without this, white on white at k8 with the xterm
  // palette would get background 7 but foreground 15.
  if (foreground == background) {
    pair.foreground = pair.background;
    return pair;
  }
  const uint32_t ground = palette_[pair.background];
  // A ratio is at least 1, so 1.0 lets every colour through for areas. Text that had 3:1 or more
  // wants 0.75 * 3 = 2.25; text that had 2:1 wants 1.5.
  const double wanted =
      pair_kind == Pair::kAreas
          ? 1.0
          : kContrastSlack * std::min(ContrastRatio(foreground, background), kLegibleContrast);
  pair.foreground =
      nearest(foreground, 16, [&](int i) { return ContrastRatio(palette_[i], ground) >= wanted; });
  // Black or white stands out from any ground.
  if (pair.foreground < 0) {
    pair.foreground = ContrastRatio(0xFFFFFF, ground) > ContrastRatio(0, ground) ? 15 : 0;
  }
  return pair;
}

std::string TerminalColours::Encode(uint32_t foreground, uint32_t background, Pair pair) const {
  auto rgb = [](uint32_t c) {
    return std::to_string((c >> 16) & 0xFF) + ';' + std::to_string((c >> 8) & 0xFF) + ';' +
           std::to_string(c & 0xFF);
  };
  switch (depth_) {
    case TerminalDepth::kDirect:
      return "0;38;2;" + rgb(foreground) + ";48;2;" + rgb(background);
    case TerminalDepth::k256:
      return "0;38;5;" + std::to_string(Nearest256(foreground)) + ";48;5;" +
             std::to_string(Nearest256(background));
    case TerminalDepth::k16: {
      const AnsiPair ansi = ChooseAnsi(foreground, background, pair);
      // The bright colours have a code range of their own: foreground 12 becomes 94, background 9
      // becomes 101.
      const int f = ansi.foreground < 8 ? 30 + ansi.foreground : 90 + ansi.foreground - 8;
      const int b = ansi.background < 8 ? 40 + ansi.background : 100 + ansi.background - 8;
      return "0;" + std::to_string(f) + ';' + std::to_string(b);
    }
    case TerminalDepth::k8: {
      const AnsiPair ansi = ChooseAnsi(foreground, background, pair);
      // Foreground 12 becomes "0;1;34;". The leading 0 also clears the bold of an earlier cell,
      // which would otherwise brighten a dark colour.
      return std::string(ansi.foreground >= 8 ? "0;1;" : "0;") +
             std::to_string(30 + ansi.foreground % 8) + ';' + std::to_string(40 + ansi.background);
    }
    case TerminalDepth::kNone:
      break;
  }
  return "0";
}

// The string returned belongs to the cache, and a later call may clear it, so a caller that keeps
// it must copy it.
const std::string& TerminalColours::Sgr(uint32_t foreground, uint32_t background, Pair pair) {
  // Background in bits 0-23, foreground in 24-47, the kind of pair in 48; colours must stay within
  // 24 bits or keys would collide. The kind is included because the same colours can be encoded
  // differently for text and for areas.
  const uint64_t key = static_cast<uint64_t>(pair == Pair::kAreas) << 48 |
                       static_cast<uint64_t>(foreground) << 24 | background;
  auto found = cache_.find(key);
  if (found == cache_.end()) {
    // Pictures with many colours would make the cache grow without end.
    if (cache_.size() >= kCacheLimit) cache_.clear();
    found = cache_.emplace(key, Encode(foreground, background, pair)).first;
  }
  return found->second;
}

}  // namespace host
