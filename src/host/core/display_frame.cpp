/*
 * Draws the display from the machine's video memory, as text or as mode 13h graphics. Each
 * renderer first converts its colours into a small table through the PixelWord function, then
 * looks pixels up there; RenderDisplay takes the same path with plain 0xRRGGBB words.
 * DisplayInputs gathers the bytes those renderers read, so a renderer that comes to depend on
 * something more needs it added there too, or a front-end would skip a needed redraw.
 */
#include "host/core/display_frame.h"

#include "host/core/vga_font.h"

namespace host {

namespace {

constexpr int kCellWidth = 9;
constexpr int kCellHeight = 16;
constexpr int kTextPageBytes = 80 * 25 * 2;

uint32_t AsRgb(uint32_t rgb) {
  return rgb;
}

void RenderMode13Into(const platform::Machine& machine, PixelWord word, Frame& frame) {
  frame.width = 320;
  frame.height = 200;
  frame.pixels.resize(320 * 200);
  uint32_t colours[256];
  const auto& dac = machine.vga().dac();
  for (size_t i = 0; i < 256; ++i) colours[i] = word(Rgb8(dac[i]));
  const uint8_t* pixels = machine.memory() + platform::Vga::kGraphicsBase;
  // Each pixel is one byte, so it cannot index past the 256 colours.
  for (size_t i = 0; i < frame.pixels.size(); ++i) frame.pixels[i] = colours[pixels[i]];
}

}  // namespace

void RenderTextRowsInto(const platform::Machine& machine, bool blink_visible, int first_row,
                        int rows, PixelWord word, Frame& frame) {
  frame.width = 80 * kCellWidth;
  frame.height = rows * kCellHeight;
  // Old pixels need no clearing, as the loops write all 9 columns and 16 lines of each cell.
  frame.pixels.resize(static_cast<size_t>(frame.width) * frame.height);
  uint32_t colours[16];
  for (uint8_t i = 0; i < 16; ++i) colours[i] = word(Rgb8(platform::Vga::TextColour(i)));
  // A row is 160 bytes: 80 pairs of character and attribute. The caller keeps first_row + rows
  // within the page's 25 rows.
  const uint8_t* page = machine.displayed_text_page() + first_row * 160;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < 80; ++column) {
      const uint8_t code = page[row * 160 + column * 2];
      const uint8_t attribute = page[row * 160 + column * 2 + 1];
      // Bit 7 is the blink, which leaves three bits for the background: attribute 9Eh is colour 14
      // on colour 1, blinking.
      const uint32_t background = colours[(attribute >> 4) & 0x07];
      const bool shown = (attribute & 0x80) == 0 || blink_visible;
      const uint32_t foreground = shown ? colours[attribute & 0x0F] : background;
      // The line-drawing characters C0h-DFh repeat their eighth column in the ninth, so that
      // horizontal lines join; every other character has a blank ninth column.
      const bool line_graphic = code >= 0xC0 && code <= 0xDF;
      for (int y = 0; y < kCellHeight; ++y) {
        const uint8_t bits = kVgaFont8x16[code * kCellHeight + y];
        // The cell's line y starts here: row 2, column 5, y 3 is pixel (2 * 16 + 3) * 720 + 5 * 9
        // = 25245.
        uint32_t* out = &frame.pixels[static_cast<size_t>(row * kCellHeight + y) * frame.width +
                                      column * kCellWidth];
        for (int x = 0; x < 8; ++x) out[x] = (bits & (0x80 >> x)) ? foreground : background;
        out[8] = line_graphic && (bits & 0x01) ? foreground : background;
      }
    }
  }
}

void RenderDisplayInto(const platform::Machine& machine, bool blink_visible, PixelWord word,
                       Frame& frame) {
  // Any mode other than 13h is drawn as 80x25 text.
  if (machine.vga().mode() == 0x13) {
    RenderMode13Into(machine, word, frame);
  } else {
    RenderTextRowsInto(machine, blink_visible, 0, 25, word, frame);
  }
}

uint32_t Rgb8(platform::Rgb6 colour) {
  // The mask keeps the result within 8 bits; the division rounds down, so 63 gives 255 and 32
  // gives 129.
  auto scale = [](uint8_t v) { return uint32_t{v & 0x3Fu} * 255 / 63; };
  return scale(colour.red) << 16 | scale(colour.green) << 8 | scale(colour.blue);
}

std::vector<uint8_t> DisplayInputs(const platform::Machine& machine, bool blink_visible) {
  // Reserved and pushed rather than built from a list: GCC 12 at -O3 without link-time
  // optimisation warns falsely about the inserts after a one-element initialiser.
  const bool graphics = machine.vga().mode() == 0x13;
  std::vector<uint8_t> inputs;
  inputs.reserve(graphics ? 1 + 320 * 200 + 3 * 256 : 1 + kTextPageBytes + 1);
  inputs.push_back(machine.vga().mode());
  if (graphics) {
    const uint8_t* pixels = machine.memory() + platform::Vga::kGraphicsBase;
    inputs.insert(inputs.end(), pixels, pixels + 320 * 200);
    for (const platform::Rgb6& colour : machine.vga().dac()) {
      inputs.insert(inputs.end(), {colour.red, colour.green, colour.blue});
    }
    return inputs;
  }
  const uint8_t* page = machine.displayed_text_page();
  inputs.insert(inputs.end(), page, page + kTextPageBytes);
  bool blinks = false;
  // Attributes are the odd bytes of the page; one blinking cell is enough to end the search.
  for (int i = 1; i < kTextPageBytes && !blinks; i += 2) blinks = (page[i] & 0x80) != 0;
  // Without a blinking cell this is 0 in both phases, so a change of phase alone does not alter
  // the inputs.
  inputs.push_back(blinks && blink_visible ? 1 : 0);
  return inputs;
}

Frame RenderDisplay(const platform::Machine& machine, bool blink_visible) {
  Frame frame;
  RenderDisplayInto(machine, blink_visible, AsRgb, frame);
  return frame;
}

}  // namespace host
