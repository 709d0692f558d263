// Colours as a terminal can show them, written as the parameters of an SGR sequence
// (ESC [ ... m) that sets both the foreground and the background of a cell.
//
//   kDirect  24-bit colour (38;2;r;g;b), exact: terminals that announce it in COLORTERM.
//   k256     the xterm 256-colour cube and grey ramp (38;5;n); its first 16 entries are left
//            out, since terminals show them as they like.
//   k16      the 16 ANSI colours, the bright ones in the 90-97 and 100-107 forms.
//   k8       the 8 ANSI colours; bright foregrounds through bold, backgrounds the nearest of 8.
//   kNone    no colour at all.
//
// For k16 and k8 the colours are chosen from what the terminal shows for the ANSI numbers
// (its palette, assumed from its type) and each pair keeps the contrast that its text had:
// xterm's light grey (E5E5E5) is close to its white, so the VGA's white on light grey would
// vanish if each colour were only taken to its nearest.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace host {

enum class TerminalDepth { kDirect, k256, k16, k8, kNone };

// What a terminal shows for ANSI colours 0..15, as 0xRRGGBB.
using AnsiPalette = std::array<uint32_t, 16>;

// xterm's defaults, which most terminals share; mlterm differs in colour 8; the Linux console
// shows the VGA's own colours.
extern const AnsiPalette kXtermPalette;
extern const AnsiPalette kMltermPalette;
extern const AnsiPalette kVgaPalette;

// The palette of a terminal type (TERM), by its family name.
const AnsiPalette& PaletteForTerminal(std::string_view term);

// The depth a terminal offers: its terminfo colour count, COLORTERM, and whether the type is
// one known to accept the bright forms although it announces 8 colours.
TerminalDepth DepthForTerminal(std::string_view term, int colours, std::string_view colorterm);

class TerminalColours {
 public:
  TerminalColours(TerminalDepth depth, const AnsiPalette& palette)
      : depth_(depth), palette_(palette) {}

  // Whether the foreground must stand out from the background as much as it did: yes for
  // text, frames and dots; no for cells that are two areas of a picture (half blocks).
  enum class Pair { kLegible, kAreas };

  // SGR parameters for a cell of foreground and background colours 0xRRGGBB; starts with 0
  // (all attributes off), so that it replaces whatever was set.
  const std::string& Sgr(uint32_t foreground, uint32_t background, Pair pair = Pair::kLegible);

  // The ANSI colour numbers chosen for a pair, for k16 and k8.
  struct AnsiPair {
    int foreground;
    int background;
  };
  AnsiPair ChooseAnsi(uint32_t foreground, uint32_t background, Pair pair) const;

 private:
  std::string Encode(uint32_t foreground, uint32_t background, Pair pair) const;

  TerminalDepth depth_;
  const AnsiPalette& palette_;
  std::unordered_map<uint64_t, std::string> cache_;
};

// The index of the xterm 256-colour palette nearest to 0xRRGGBB (16..255).
int Nearest256(uint32_t rgb);

// The contrast ratio of two colours, 1 (equal) to 21 (black and white), from their relative
// luminance.
double ContrastRatio(uint32_t a, uint32_t b);

}  // namespace host
