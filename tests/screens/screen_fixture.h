// Songs set up directly in the data segment for the screen tests, the text page they draw on,
// and golden snapshots of it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "playback/module_builder.h"
#include "support/test_machine.h"

namespace screens_test {

using playback_test::Slot;

// A test machine with text page 1 on display.
class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest();

  // Allocates pattern p's block through DOS, every slot empty (FFh 00h FFh).
  void AddPattern(uint8_t p);
  void PutSlot(uint8_t pattern, uint8_t row, uint8_t channel, Slot slot);
  // Name bytes of sample i, zero-padded to 13.
  void NameSample(uint8_t i, std::string_view name);
  void SetOrders(std::initializer_list<uint8_t> orders);  // LastOrder follows; the rest is FFh
  void SetSongText(std::string_view text);                // 108 bytes, blank-padded

  // The fixture song: three samples, two patterns of varied slots, ten order entries.
  void SetUpFixtureSong();

  // The player running on the main screen, the first tick to draw in full.
  void StartMainScreen();
  // One PC-timer interrupt: the display handler, entered with interrupts off.
  void Tick();

  // Text page 1.
  uint8_t Character(int row, int column) const;
  uint8_t Attribute(int row, int column) const;
  std::string Text(int row, int column, int count) const;
  uint8_t* Page() const;

  test_support::TestMachine tm_;
};

// Compares the displayed page with tests/screens/golden/<name>.txt (the headless snapshot
// format). With ZUNDA_REGENERATE_GOLDEN set the file is rewritten and the test fails.
void ExpectGoldenPage(platform::Machine& machine, const std::string& name);

}  // namespace screens_test
