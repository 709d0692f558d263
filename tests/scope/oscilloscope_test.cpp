// The oscilloscope on the emulated card: the trace scale, stopped and playing voices, the
// erase that restores exactly what the last frame covered, and the port sequence of a reading.
#include "scope/oscilloscope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "card/card_memory.h"
#include "card/card_ports.h"
#include "card/card_reset.h"
#include "card/register_access.h"
#include "card_trace.h"
#include "gf1/gf1_card.h"
#include "platform/pc.h"
#include "scope/scope_data.h"
#include "shared/shared_data.h"
#include "support/test_machine.h"

namespace {

using test_support::TestMachine;

class Oscilloscope : public ::testing::Test {
 protected:
  explicit Oscilloscope(uint32_t card_kib = 1024)
      : card_(tm_->bus(), tm_->scheduler(), tm_->pic(), gf1::Gf1Config{0x220, card_kib}) {
    FillGusPorts(0x220);
    shared_ds.CardIrq = 5;
    ResetCard();
    scope_ds.ScopeColour = 15;
    bios::SetVideoMode(0x13);
    PaintBackdrop(0);
  }

  // A backdrop whose every pixel differs from its neighbours, and never 15.
  void PaintBackdrop(uint8_t seed) {
    for (uint32_t i = 0; i < 65536; ++i) {
      uint8_t colour = static_cast<uint8_t>(i * 7 + i / 320 + seed);
      if (colour == 15) colour = 16;
      Screen()[i] = colour;
    }
  }

  uint8_t* Screen() { return pc::Bytes(pc::FarPtr{0xA000, 0}); }
  std::vector<uint8_t> ScreenCopy() { return {Screen(), Screen() + 65536}; }

  // Parks voice v, stopped, over card address a.
  void ParkVoice(uint8_t v, uint32_t a) {
    SelectVoice(v);
    WriteGf1Byte(gf1_chip::reg::kVoiceControl, 0x03);
    WriteGf1Word(gf1_chip::reg::kCurrentAddressHigh, gf1_chip::VoiceAddressHigh(a));
    WriteGf1Word(gf1_chip::reg::kCurrentAddressLow, gf1_chip::VoiceAddressLow(a));
  }

  // Voice v loops over the bytes at a..a+length-1 at frequency control value fc.
  void LoopVoice(uint8_t v, uint32_t a, uint32_t length, uint16_t fc) {
    ParkVoice(v, a);
    WriteGf1Word(gf1_chip::reg::kLoopStartHigh, gf1_chip::VoiceAddressHigh(a));
    WriteGf1Word(gf1_chip::reg::kLoopStartLow, gf1_chip::VoiceAddressLow(a));
    WriteGf1Word(gf1_chip::reg::kEndHigh, gf1_chip::VoiceAddressHigh(a + length));
    WriteGf1Word(gf1_chip::reg::kEndLow, gf1_chip::VoiceAddressLow(a + length));
    WriteGf1Word(gf1_chip::reg::kFrequencyControl, fc);
    WriteGf1Byte(gf1_chip::reg::kVoiceControl, 0x08);
  }

  void Poke(uint32_t a, uint8_t value) {
    DramPoke(static_cast<uint16_t>(a), static_cast<uint8_t>(a >> 16), value);
  }

  // The offsets at which the screen differs from `before`.
  std::set<uint16_t> Changed(const std::vector<uint8_t>& before) {
    std::set<uint16_t> changed;
    for (uint32_t i = 0; i < 65536; ++i) {
      if (Screen()[i] != before[i]) changed.insert(static_cast<uint16_t>(i));
    }
    return changed;
  }

  static std::set<uint16_t> Offsets(const ScopeDot (&dots)[100]) {
    std::set<uint16_t> offsets;
    for (const ScopeDot& d : dots) offsets.insert(d.offset);
    return offsets;
  }

  TestMachine tm_;
  gf1::Gf1Card card_;
};

TEST_F(Oscilloscope, EightSilentVoicesDrawAFlatLineOnRow128) {
  // A first frame restores the zero records: pixel 0 gets colour 0.
  Screen()[0] = 0;
  const auto before = ScreenCopy();
  DrawScope();
  std::set<uint16_t> expected;
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(scope_ds.ScopeTrace[i], 128);
    const auto offset = static_cast<uint16_t>(128 * 320 + 110 + i);
    expected.insert(offset);
    EXPECT_EQ(Screen()[offset], 15);
    EXPECT_EQ(scope_ds.ScopeDots[i].offset, offset);
    EXPECT_EQ(scope_ds.ScopeDots[i].colour, before[offset]);
  }
  EXPECT_EQ(Changed(before), expected);
  EXPECT_EQ(scope_ds.ScopeVoice, 8);
}

TEST_F(Oscilloscope, StoppedVoiceAddsItsConstant) {
  struct Case {
    uint8_t card_byte;
    uint8_t row;
  };
  // Seven silent voices give 112; the eighth adds (byte XOR 80h) >> 3.
  for (const Case c :
       {Case{0x7F, 143}, Case{0x80, 112}, Case{0x00, 128}, Case{0xF8, 127}, Case{0x08, 129}}) {
    SCOPED_TRACE(int{c.card_byte});
    Poke(0x12345, c.card_byte);
    ParkVoice(3, 0x12345);
    DrawScope();
    for (int i = 0; i < 100; ++i) ASSERT_EQ(scope_ds.ScopeTrace[i], c.row) << i;
    EXPECT_EQ(Screen()[c.row * 320 + 110 + 50], 15);
  }
}

TEST_F(Oscilloscope, SumsBelowThePictureAreHeldOnItsBottomRow) {
  Poke(0x4000, 0x7F);
  for (uint8_t v = 0; v < 8; ++v) ParkVoice(v, 0x4000);
  const auto before = ScreenCopy();
  DrawScope();
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(scope_ds.ScopeTrace[i], 248);
    EXPECT_EQ(scope_ds.ScopeDots[i].offset, 199 * 320 + 110 + i);
  }
  for (const uint16_t offset : Changed(before)) {
    EXPECT_TRUE(offset >= 199 * 320 + 110 && offset < 199 * 320 + 210) << offset;
  }
  // Back to silence: the bottom row is restored exactly.
  for (uint8_t v = 0; v < 8; ++v) ParkVoice(v, 0);
  DrawScope();
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(Screen()[199 * 320 + 110 + i], before[199 * 320 + 110 + i]);
  }
}

TEST_F(Oscilloscope, FrameChangesOnlyThePixelsItRestoresAndDraws) {
  // A saw tooth over 256 bytes, played by two voices at different speeds.
  for (uint32_t k = 0; k < 256; ++k) Poke(0x1000 + k, static_cast<uint8_t>(k));
  LoopVoice(0, 0x1000, 256, 0x2000);
  LoopVoice(5, 0x1000, 256, 0x0C00);
  const auto backdrop = ScreenCopy();
  DrawScope();
  for (int frame = 0; frame < 5; ++frame) {
    SCOPED_TRACE(frame);
    const auto before = ScreenCopy();
    const std::set<uint16_t> old_dots = Offsets(scope_ds.ScopeDots);
    DrawScope();
    const std::set<uint16_t> new_dots = Offsets(scope_ds.ScopeDots);
    EXPECT_EQ(new_dots.size(), 100u);
    std::set<uint16_t> allowed = old_dots;
    allowed.insert(new_dots.begin(), new_dots.end());
    for (const uint16_t offset : Changed(before)) EXPECT_TRUE(allowed.count(offset)) << offset;
    for (const uint16_t offset : old_dots) {
      if (!new_dots.count(offset)) {
        EXPECT_EQ(Screen()[offset], backdrop[offset]) << offset;
      }
    }
    for (const ScopeDot& d : scope_ds.ScopeDots) {
      EXPECT_EQ(Screen()[d.offset], 15);
      EXPECT_EQ(d.colour, backdrop[d.offset]);  // a saved colour is never a dot's
    }
  }
  // The voices moved: the trace is not flat.
  const auto [low, high] =
      std::minmax_element(std::begin(scope_ds.ScopeTrace), std::end(scope_ds.ScopeTrace));
  EXPECT_GT(*high - *low, 8);
}

TEST_F(Oscilloscope, FirstFrameOfAViewRestoresWhatTheLastFrameSaved) {
  Poke(0x200, 0x40);
  ParkVoice(1, 0x200);
  DrawScope();  // the last frame of a view, on backdrop 0
  const auto saved =
      std::vector<ScopeDot>(std::begin(scope_ds.ScopeDots), std::end(scope_ds.ScopeDots));
  // The next view: mode 13h again and another picture.
  bios::SetVideoMode(0x13);
  PaintBackdrop(99);
  ParkVoice(1, 0);
  DrawScope();
  for (const ScopeDot& d : saved) {
    EXPECT_EQ(Screen()[d.offset], d.colour) << d.offset;  // row 136, not under the new row 128
  }
}

TEST_F(Oscilloscope, OneReadingIsNinePortAccessesAllWithInterruptsOff) {
  auto& log = tm_.Record();
  DrawScope();
  using card_test::Steps;
  const std::vector<std::string> trace = card_test::Describe(log);
  ASSERT_EQ(trace.size(), 8u * (1 + 100 * 9));
  // Voice 0, first reading: position 0.
  Steps first;
  first.Voice(0)
      .Read16(0x8A)
      .Read16(0x8B)
      .Reg16(0x43, 0x0000)
      .Reg8(0x44, 0x00)
      .In(card_test::kDramPort);
  EXPECT_EQ(std::vector<std::string>(trace.begin(), trace.begin() + 10), first.lines);
  Steps last_voice;
  last_voice.Voice(7);
  EXPECT_EQ(trace[7 * 901], last_voice.lines[0]);
  EXPECT_EQ(scope_ds.ScopeVoice, 8);
}

// An interrupt requested in the middle of a frame is taken only after its last port access,
// also when the frame is drawn with interrupts enabled.
std::vector<platform::PortAccess>* g_log = nullptr;
size_t g_accesses_at_interrupt = 0;
void RecordingHandler() {
  g_accesses_at_interrupt = g_log->size();
  pc::OutByte(0x20, 0x20);
}

class RaiseLine : public platform::Event {
 public:
  RaiseLine(platform::PicPair& pic, uint8_t irq) : pic_(pic), irq_(irq) {}
  void Fire(platform::Nanoseconds) override { pic_.SetLine(irq_, true); }

 private:
  platform::PicPair& pic_;
  uint8_t irq_;
};

TEST_F(Oscilloscope, InterruptsWaitForTheWholeFrame) {
  pc::SetVector(0x0B, RecordingHandler);  // IRQ 3
  pc::OutByte(0x21, 0xF7);                // only IRQ 3 open
  ASSERT_TRUE(pc::InterruptsEnabled());
  g_log = &tm_.Record();
  RaiseLine raise(tm_->pic(), 3);
  tm_->scheduler().Schedule(&raise, tm_->now() + 1'000'000);  // a frame takes about 7 ms
  DrawScope();
  pc::EnableInterrupts();  // the next bus point takes the request
  EXPECT_EQ(g_accesses_at_interrupt, 8u * (1 + 100 * 9));
  EXPECT_TRUE(pc::InterruptsEnabled());
}

class SmallCardOscilloscope : public Oscilloscope {
 protected:
  SmallCardOscilloscope() : Oscilloscope(256) {}
};

TEST_F(SmallCardOscilloscope, PositionsAboveTheInstalledMemoryReadAsSilence) {
  for (uint8_t v = 0; v < 8; ++v) ParkVoice(v, 0xFFFFF - v * 0x10000);
  DrawScope();
  for (int i = 0; i < 100; ++i) EXPECT_EQ(scope_ds.ScopeTrace[i], 128);
}

}  // namespace
