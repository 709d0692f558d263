// A picture drawn in a front-end's pixel words into a frame it drew before is the picture drawn
// afresh (or its rows), word for word, whatever the frame held.
#include "host/core/display_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace host {
namespace {

// The canvas's order, as the web page draws it.
uint32_t Swapped(uint32_t rgb) {
  return 0xFF000000 | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

std::vector<uint32_t> InWords(Frame frame) {
  std::transform(frame.pixels.begin(), frame.pixels.end(), frame.pixels.begin(), Swapped);
  return frame.pixels;
}

TEST(DisplayFrameTest, DrawnIntoAUsedFrameInOtherWordsAsDrawnAfresh) {
  platform::Machine machine{platform::MachineConfig{}};
  uint8_t* page = machine.memory() + platform::Vga::TextPageAddress(0);
  for (int i = 0; i < 80 * 25; ++i) {
    page[i * 2] = static_cast<uint8_t>(i * 7);       // line graphics among them
    page[i * 2 + 1] = static_cast<uint8_t>(i * 13);  // blinking ones too
  }
  Frame frame;
  RenderDisplayInto(machine, true, Swapped, frame);
  EXPECT_EQ(frame.pixels, InWords(RenderDisplay(machine, true)));

  // Two character rows, in the other blink phase, over the whole screen drawn before.
  RenderTextRowsInto(machine, false, 3, 2, Swapped, frame);
  const std::vector<uint32_t> screen = InWords(RenderDisplay(machine, false));
  EXPECT_EQ(frame.width, 720);
  EXPECT_EQ(frame.height, 32);
  EXPECT_EQ(frame.pixels,
            std::vector<uint32_t>(screen.begin() + 48 * 720, screen.begin() + 80 * 720));

  machine.vga().SetMode(0x13);
  uint8_t* pixels = machine.memory() + platform::Vga::kGraphicsBase;
  for (int i = 0; i < 320 * 200; ++i) pixels[i] = static_cast<uint8_t>(i * 31);
  RenderDisplayInto(machine, true, Swapped, frame);
  EXPECT_EQ(frame.width, 320);
  EXPECT_EQ(frame.height, 200);
  EXPECT_EQ(frame.pixels, InWords(RenderDisplay(machine, true)));
}

}  // namespace
}  // namespace host
