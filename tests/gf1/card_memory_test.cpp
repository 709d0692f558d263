// Card memory through the DRAM peek/poke registers (43h/44h and base + 107h).
#include <gtest/gtest.h>

#include <stdexcept>

#include "card_rig.h"

namespace gf1_test {
namespace {

// The two addresses differ in bit 8 alone, so the second poke would overwrite the first if the
// card dropped that bit.
TEST(CardMemory, DetectionPokesReadBackAfterReset) {
  CardRig rig;
  rig.Write8(0x4C, 0x00);
  rig.Write8(0x4C, 0x01);
  rig.Poke(0x00000, 0xAA);
  rig.Poke(0x00100, 0x55);
  EXPECT_EQ(rig.Peek(0x00000), 0xAA);
  EXPECT_EQ(rig.Peek(0x00100), 0x55);
  EXPECT_EQ(rig.Peek(0x00001), 0x00);  // power-on contents are zero
}

TEST(CardMemory, AboveTheInstalledBanksWritesAreLostAndReadsGiveZero) {
  for (const uint32_t kib : {256u, 512u, 768u, 1024u}) {
    SCOPED_TRACE(kib);
    CardRig rig(gf1::Gf1Config{.memory_kib = kib});
    const uint32_t installed = kib * 1024;
    rig.Poke(installed - 1, 0x12);
    EXPECT_EQ(rig.Peek(installed - 1), 0x12);
    // At 1024 KiB memory fills the 20-bit address space: nothing lies above it to try, and FFFFFh
    // is the last installed byte, holding 12h.
    if (installed == 0x100000) continue;
    // Comes before the pokes above the top, so that a 55h wrapping round to address 0 would
    // replace it.
    rig.Poke(0x00000, 0xAA);
    rig.Poke(installed, 0x55);
    rig.Poke(0xFFFFF, 0x66);
    EXPECT_EQ(rig.Peek(installed), 0x00);
    EXPECT_EQ(rig.Peek(0xFFFFF), 0x00);
    EXPECT_EQ(rig.Peek(0x00000), 0xAA) << "a missing bank aliased onto bank 0";
  }
}

// 255 and 1025 lie one step outside 256 and 1024, the end sizes the test above builds cards with.
TEST(CardMemory, SizeOutsideTheBoardsRangeIsRefused) {
  platform::PortBus bus;
  platform::Scheduler scheduler;
  platform::PicPair pic(bus);
  for (const uint32_t kib : {0u, 255u, 1025u}) {
    EXPECT_THROW(gf1::Gf1Card(bus, scheduler, pic, gf1::Gf1Config{.memory_kib = kib}),
                 std::invalid_argument);
  }
}

}  // namespace
}  // namespace gf1_test
