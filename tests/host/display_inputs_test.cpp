// The inputs a frame is drawn from change exactly when the frame would: the window draws only
// then.
#include <gtest/gtest.h>

#include "host/core/display_frame.h"

namespace host {
namespace {

TEST(DisplayInputsTest, ChangeWithTheScreenAndWithTheBlinkOnlyWhereACellBlinks) {
  platform::Machine machine{platform::MachineConfig{}};
  uint8_t* cell = machine.memory() + platform::Vga::TextPageAddress(0);
  const auto inputs = [&](bool blink) { return DisplayInputs(machine, blink); };
  EXPECT_EQ(inputs(true), inputs(false));  // nothing blinks
  const auto before = inputs(true);
  cell[0] = 'X';
  EXPECT_NE(inputs(true), before);
  cell[1] = 0x9E;  // blinking
  EXPECT_NE(inputs(true), inputs(false));
  EXPECT_NE(RenderDisplay(machine, true).pixels, RenderDisplay(machine, false).pixels);

  machine.vga().SetMode(0x13);
  const auto graphics = inputs(true);
  EXPECT_EQ(graphics, inputs(false));  // no blink in 13h
  machine.memory()[platform::Vga::kGraphicsBase + 100] = 7;
  EXPECT_NE(inputs(true), graphics);
}

}  // namespace
}  // namespace host
