// The driver's register sequences as recorded on the port bus, step for step.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "card/card_data.h"
#include "card/card_memory.h"
#include "card/card_ports.h"
#include "card/card_reset.h"
#include "card/play_timer.h"
#include "card_trace.h"
#include "platform/pc.h"
#include "shared/shared_data.h"
#include "support/test_machine.h"

namespace {

using card_test::Describe;
using card_test::Steps;
using test_support::TestMachine;

// The register that AckPlayTimer selects; in a log it tells the storm handler's selects from the
// driver's own.
constexpr uint16_t kAckSelect = 0x45;

// A PC timer so fast that an interrupt is due at every bus point: its handler acknowledges as
// the play-timer handler does, so any select left unguarded would be split from its data.
int g_storm_interrupts = 0;
// AckPlayTimer also sends the end of interrupt to both controllers, without which the timer could
// not interrupt again.
void StormHandler() {
  ++g_storm_interrupts;
  AckPlayTimer();
}

void StartInterruptStorm() {
  // The counter is a global that outlives a test, so it starts over here.
  g_storm_interrupts = 0;
  pc::SetVector(0x08, StormHandler);
  // Held off while the divisor is written in two halves, so that no storm interrupt lands between
  // them.
  pc::InterruptsOff off;
  // 36h sets channel 0 to take its divisor low byte first, then high byte: 6 and 0 make 0006h.
  pc::OutByte(0x43, 0x36);
  pc::OutByte(0x40, 6);  // 5.03 us, just above the handler's five bus cycles
  pc::OutByte(0x40, 0);
}

// Returns right after a storm interrupt: the next one falls due within the next bus cycle.
void SyncToStorm() {
  // The port reads in the loop are there to give the bus points at which a due interrupt can be
  // taken.
  const int seen = g_storm_interrupts;
  while (g_storm_interrupts == seen) pc::InByte(0x300);
}

// One select serves both data writes to register 45h, 00h and then 08h. The 20h at ports 20h and
// A0h is the end of interrupt for the master and the slave controller.
std::vector<std::string> AckSteps() {
  return Steps{}
      .Out(card_test::kSelectPort, 0x45)
      .Out(card_test::kDataHighPort, 0x00)
      .Out(card_test::kDataHighPort, 0x08)
      .Out(0x20, 0x20)
      .Out(0xA0, 0x20)
      .lines;
}

class DriverSequences : public ::testing::Test {
 protected:
  // The body runs after tm_ is constructed, so the machine exists first. googletest builds a new
  // fixture for each test, which puts the ports back at 220h after a test that moved them.
  DriverSequences() { FillGusPorts(card_test::kBase); }
  TestMachine tm_;
};

TEST_F(DriverSequences, GusPortsFollowTheBasePort) {
  // A base other than the fixture's shows that the ports are computed anew: 240h + 102h gives the
  // voice port 342h.
  FillGusPorts(0x240);
  const GusPortSet& p = card_ds.GusPorts;
  EXPECT_EQ(p.BasePort, 0x240);
  EXPECT_EQ(p.IrqStatusPort, 0x246);
  EXPECT_EQ(p.TimerControlPort, 0x248);
  EXPECT_EQ(p.TimerDataPort, 0x249);
  EXPECT_EQ(p.IrqDmaControlPort, 0x24B);
  EXPECT_EQ(p.VoiceSelectPort, 0x342);
  EXPECT_EQ(p.RegisterSelectPort, 0x343);
  EXPECT_EQ(p.DataLowPort, 0x344);
  EXPECT_EQ(p.DataHighPort, 0x345);
  EXPECT_EQ(p.DramDataPort, 0x347);
}

TEST_F(DriverSequences, DetectCardWithoutACardFollowsItsStepsAndFindsNothing) {
  // A reference to the live log: later accesses keep appending to it, and clearing it starts a new
  // trace.
  auto& log = tm_.Record();
  EXPECT_EQ(DetectCard(), 0);
  // 55h goes to address 100h before address 0 is read back, so a value merely left over from the
  // last write would be 55h and not the AAh looked for.
  const auto expected = Steps{}
                            .Reg8(0x4C, 0x00)
                            .Delay()
                            .Delay()
                            .Reg8(0x4C, 0x01)
                            .Reg16(0x43, 0x0000)
                            .Reg8(0x44, 0x00)
                            .Out(card_test::kDramPort, 0xAA)
                            .Reg16(0x43, 0x0100)
                            .Reg8(0x44, 0x00)
                            .Out(card_test::kDramPort, 0x55)
                            .Reg16(0x43, 0x0000)
                            .Reg8(0x44, 0x00)
                            .In(card_test::kDramPort)
                            .Reg8(0x4C, 0x01)
                            .lines;
  EXPECT_EQ(Describe(log), expected);
}

// The marks go into the last byte of each 256 KiB bank; without a card the first check fails,
// the smallest card is taken and its last byte gets silence.
TEST_F(DriverSequences, MeasureCardMemoryWithoutACardTakesOneBank) {
  auto& log = tm_.Record();
  MeasureCardMemory();
  EXPECT_EQ(card_ds.CardMemorySize, 0x40000u);
  Steps s;
  // Sets a card address low word first: 3FFFFh is FFFFh in register 43h, then 03h in 44h.
  // UploadSampleBlock writes the two in the opposite order, so the helper fits this routine only.
  const auto at = [&s](uint32_t address) -> Steps& {
    return s.Reg16(0x43, static_cast<uint16_t>(address))
        .Reg8(0x44, static_cast<uint8_t>(address >> 16));
  };
  at(0x3FFFF).Out(card_test::kDramPort, 0x5A);  // bank 0's mark
  at(0x7FFFF).Out(card_test::kDramPort, 0x11);  // bank 1's mark
  at(0x00000).Out(card_test::kDramPort, 0xAA);
  at(0x3FFFF).In(card_test::kDramPort);         // not 5Ah: no bank 1
  at(0x3FFFF).Out(card_test::kDramPort, 0x00);  // silence in the last byte
  EXPECT_EQ(Describe(log), s.lines);
}

TEST_F(DriverSequences, ResetCardFollowsItsSixteenSteps) {
  // Decides the latch value expected below: IRQ 5 has latch code 2.
  shared_ds.CardIrq = 5;
  auto& log = tm_.Record();
  ResetCard();
  Steps s;
  s.Out(card_test::kMixPort, 0x0B);
  s.Reg8(0x4C, 0x00).Delay().Delay();
  s.Reg8(0x4C, 0x01).Delay().Delay();
  s.Reg8(0x41, 0x00).Reg8(0x45, 0x00).Reg8(0x49, 0x00);
  s.Reg8(0x0E, 0x0D);
  // The values read are not compared. On the GF1 these reads clear pending interrupt requests, and
  // the register reads come again after the voices are stopped.
  s.In(card_test::kIrqStatusPort);
  s.Read8(0x41).Read8(0x49).Read8(0x8F);
  for (uint8_t v = 0; v <= 12; ++v) {
    // v runs from 0 to 12; register 0Ch gets 04h for even voices and FBh for odd ones.
    s.Voice(v).Reg8(0x00, 0x03).Reg8(0x0D, 0x03).Reg8(0x0C, v % 2 == 0 ? 0x04 : 0xFB);
  }
  s.Read8(0x41).Read8(0x49).Read8(0x8F);
  s.Reg8(0x4C, 0x07).Reg8(0x4C, 0x07);
  // Bit 6, the difference between 4Bh and 0Bh, directs the next write at kIrqDmaPort to the IRQ
  // latch, so these three writes must stay in this order.
  s.Out(card_test::kMixPort, 0x4B);
  s.Out(card_test::kIrqDmaPort, 0x02);
  s.Out(card_test::kMixPort, 0x0B);
  s.Reg8(0x41, 0x00).Reg8(0x45, 0x00).Reg8(0x49, 0x00);
  s.Out(card_test::kTimerDataPort, 0x80).Out(card_test::kTimerDataPort, 0x00);
  s.Out(card_test::kMixPort, 0x0B);
  EXPECT_EQ(Describe(log), s.lines);
}

TEST_F(DriverSequences, ResetCardHoldsInterruptsOffUntilTheChipIsInReset) {
  StartInterruptStorm();
  // Places the next interrupt inside the guarded writes; without this it might fall due later and
  // the test would prove little.
  SyncToStorm();
  auto& log = tm_.Record();
  ResetCard();
  const auto lines = Describe(log);
  // An assertion that ends the test, because lines[3] and lines[4] are read below.
  ASSERT_GT(lines.size(), 4u);
  const auto first = Steps{}.Out(card_test::kMixPort, 0x0B).Reg8(0x4C, 0x00).lines;
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3), first);
  // The request that waited is taken at the first bus point after the guard: the delay's read
  // that follows the reset write.
  EXPECT_EQ(lines[3], "in 300");
  EXPECT_EQ(lines[4], Describe(platform::PortAccess{0, card_test::kSelectPort, 8,
                                                    platform::PortDirection::kWrite, kAckSelect}));
}

TEST_F(DriverSequences, StartPlayTimerRunsWholeWithInterruptsOff) {
  StartInterruptStorm();
  auto& log = tm_.Record();
  StartPlayTimer();
  // The guard inside StartPlayTimer must give interrupts back, or the storm's request would never
  // be taken.
  EXPECT_TRUE(pc::InterruptsEnabled());
  const auto expected = Steps{}
                            .Reg8(0x45, 0x23)
                            .Out(0x21, 0x00)
                            .Out(0xA1, 0x00)
                            .Out(0x20, 0x20)
                            .Out(0xA0, 0x20)
                            .Reg8(0x47, 0xE1)
                            .Reg8(0x45, 0x08)
                            .Out(card_test::kTimerControlPort, 0x04)
                            .Out(card_test::kTimerDataPort, 0x02)
                            .Out(card_test::kMixPort, 0x08)
                            .lines;
  const auto lines = Describe(log);
  // One line more than the sequence, for the handler's first access checked at the end.
  ASSERT_GE(lines.size(), expected.size() + 1);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expected.size()), expected);
  // The waiting interrupt comes directly after the last step, which shows that it was due but held
  // back throughout.
  EXPECT_EQ(lines[expected.size()], AckSteps()[0]);
}

TEST_F(DriverSequences, AckPlayTimerSelectsOnceAndWritesTwiceThenEndsAtBothControllers) {
  auto& log = tm_.Record();
  AckPlayTimer();
  EXPECT_EQ(Describe(log), AckSteps());
}

TEST_F(DriverSequences, UploadFlipsBit7AndCarriesIntoTheHighWord) {
  const pc::FarPtr source{0x3000, 0x0010};
  const uint8_t bytes[] = {0x00, 0x7F, 0x80, 0xFF};
  for (uint16_t i = 0; i < 4; ++i) pc::PokeByte(source + i, bytes[i]);
  auto& log = tm_.Record();
  // The third byte crosses from 1FFFFh to 20000h, so the high byte goes from 01h to 02h as the low
  // word wraps to 0. Flipping bit 7 turns 00h into 80h and FFh into 7Fh.
  UploadSampleBlock(source, 4, 0x0001FFFE);
  const auto expected = Steps{}
                            .Reg8(0x44, 0x01)
                            .Reg16(0x43, 0xFFFE)
                            .Out(card_test::kDramPort, 0x80)
                            .Reg8(0x44, 0x01)
                            .Reg16(0x43, 0xFFFF)
                            .Out(card_test::kDramPort, 0xFF)
                            .Reg8(0x44, 0x02)
                            .Reg16(0x43, 0x0000)
                            .Out(card_test::kDramPort, 0x00)
                            .Reg8(0x44, 0x02)
                            .Reg16(0x43, 0x0001)
                            .Out(card_test::kDramPort, 0x7F)
                            .lines;
  EXPECT_EQ(Describe(log), expected);
}

TEST_F(DriverSequences, UploadSourceAdvancesByOffsetOnlyAndCountOneStoresOneByte) {
  // 3000:FFFF is linear 3FFFFh. The offset wraps to 3000:0000, whereas linear 40000h is 4000:0000;
  // reading that would store B3h instead of A2h.
  pc::PokeByte({0x3000, 0xFFFF}, 0x11);
  pc::PokeByte({0x3000, 0x0000}, 0x22);
  pc::PokeByte({0x4000, 0x0000}, 0x33);  // the next linear byte, which must not be read
  auto& log = tm_.Record();
  UploadSampleBlock({0x3000, 0xFFFF}, 2, 0x500);
  EXPECT_EQ(card_test::DramWrites(log),
            (std::map<uint32_t, uint8_t>{{0x500, 0x91}, {0x501, 0xA2}}));
  log.clear();
  UploadSampleBlock({0x3000, 0xFFFF}, 1, 0x600);
  EXPECT_EQ(card_test::DramWrites(log), (std::map<uint32_t, uint8_t>{{0x600, 0x91}}));
  // Two selects, two address writes and one data write.
  EXPECT_EQ(log.size(), 5u);
}

TEST_F(DriverSequences, UploadKeepsEachSelectWithItsDataUnderInterrupts) {
  StartInterruptStorm();
  const pc::FarPtr source{0x3000, 0};
  for (uint16_t i = 0; i < 256; ++i) pc::PokeByte(source + i, static_cast<uint8_t>(i));
  auto& log = tm_.Record();
  // The block crosses 20000h after 128 bytes, so the high address byte changes in mid-upload while
  // interrupts keep arriving.
  UploadSampleBlock(source, 256, 0x1FF80);
  // Ends the storm before the log is examined.
  pc::DisableInterrupts();
  for (size_t i = 0; i + 1 < log.size(); ++i) {
    // The handler's own selects are skipped. For the driver's, 43h must be followed by the low
    // data port and 44h by the high one.
    if (log[i].port != card_test::kSelectPort || log[i].value == kAckSelect) continue;
    const uint16_t data_port =
        log[i].value == 0x43 ? card_test::kDataLowPort : card_test::kDataHighPort;
    EXPECT_EQ(log[i + 1].port, data_port) << "select at " << i << " split from its data";
  }
  // More interrupts than bytes, so the upload really was interrupted and the check above did not
  // pass for want of a storm.
  EXPECT_GT(g_storm_interrupts, 256);
  const auto stored = card_test::DramWrites(log);
  ASSERT_EQ(stored.size(), 256u);
  // A select split from its data would also show here, as a byte at a wrong address: byte 0 must
  // be 80h at 1FF80h, byte 255 must be 7Fh at 2007Fh.
  for (uint32_t i = 0; i < 256; ++i) EXPECT_EQ(stored.at(0x1FF80 + i), (i ^ 0x80) & 0xFF);
}

// Needs no machine, hence no fixture: the table and the function are compared with the same list.
TEST(IrqLatch, EachUsableLineHasItsCodeAndEveryOtherNone) {
  const uint8_t expected[16] = {0, 0, 1, 3, 0, 2, 0, 4, 0, 0, 0, 5, 6, 0, 0, 7};
  for (uint8_t irq = 0; irq < 16; ++irq) {
    EXPECT_EQ(IrqLatchTable[irq], expected[irq]) << "IRQ " << int{irq};
    EXPECT_EQ(IrqLatchCode(irq), expected[irq]) << "IRQ " << int{irq};
  }
  // Past the table's 16 entries the function must answer 0 without reading it.
  for (int irq : {16, 17, 99, 255}) EXPECT_EQ(IrqLatchCode(static_cast<uint8_t>(irq)), 0) << irq;
}

TEST_F(DriverSequences, ResetCardLatchesNoLineForAnIrqAbove15) {
  shared_ds.CardIrq = 200;
  auto& log = tm_.Record();
  ResetCard();
  const auto lines = Describe(log);
  // The 4Bh write before it shows that the 00h went to the IRQ latch. The two lines must be
  // adjacent, as std::search looks for an unbroken run and returns the end when there is none.
  const auto latch = Steps{}.Out(card_test::kMixPort, 0x4B).Out(card_test::kIrqDmaPort, 0x00).lines;
  EXPECT_NE(std::search(lines.begin(), lines.end(), latch.begin(), latch.end()), lines.end());
}

}  // namespace
