// What the VGA shows, as pixels: text mode 80x25 in 9x16 character cells (720x400) with the
// 8x16 font, or mode 13h at 320x200 through the colour registers. Shared by the PNG writer and
// the window.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/machine.h"

namespace host {

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row from the top
};

// 6-bit DAC components as 8-bit ones, v * 255 / 63.
uint32_t Rgb8(platform::Rgb6 colour);

// What a frame is drawn from: the mode, then the displayed text page (with the blink phase
// when a cell blinks) or the 13h pixels and the colour registers. Equal inputs draw equal
// frames, so a front-end may skip drawing when they have not changed.
std::vector<uint8_t> DisplayInputs(const platform::Machine& machine, bool blink_visible);

// The VGA blinks attribute bit 7 at about 1.9 Hz: 16 frames on, 16 off. The phase at a machine
// time.
inline constexpr platform::Nanoseconds kBlinkHalfPeriod = 266'666'667;
inline bool BlinkVisible(platform::Nanoseconds now) {
  return now / kBlinkHalfPeriod % 2 == 0;
}

// blink_visible: the phase of the blink: true shows the characters of cells with attribute
// bit 7 set, false draws them in their background colour.
Frame RenderDisplay(const platform::Machine& machine, bool blink_visible);

// A front-end's pixel word for the colour 0xRRGGBB (taken for each of the 16 text colours or
// 256 colour registers, not for each pixel).
using PixelWord = uint32_t (*)(uint32_t rgb);

// As RenderDisplay, in the front-end's pixel words, into `frame`, whose memory is used again (a
// front-end that draws often allocates next to nothing); and in a text mode, only the character
// rows [first_row, first_row + rows) of it, 16 pixel rows each.
void RenderDisplayInto(const platform::Machine& machine, bool blink_visible, PixelWord word,
                       Frame& frame);
void RenderTextRowsInto(const platform::Machine& machine, bool blink_visible, int first_row,
                        int rows, PixelWord word, Frame& frame);

}  // namespace host
