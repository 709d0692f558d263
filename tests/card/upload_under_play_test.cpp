// A sample upload while the play timer interrupts it and a voice plays the very bytes being
// stored, or stands on one of them, stopped but heard: the card's output, its memory, what the
// handler reads and the machine time come out the same whether the bus holds the upload's
// writes back (the machine's default) or makes each one as it comes.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "card/card_memory.h"
#include "card/card_ports.h"
#include "card/card_reset.h"
#include "card/play_timer.h"
#include "card/register_access.h"
#include "gf1/gf1_card.h"
#include "gf1/memory_sink.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "shared/shared_data.h"
#include "support/test_machine.h"

namespace {

using test_support::TestMachine;

constexpr uint8_t kCardIrq = 5;
constexpr uint8_t kCardVector = 0x08 + kCardIrq;
constexpr uint32_t kLoopStart = 0x1000;
constexpr uint32_t kLoopBytes = 0x2000;

// What the handler saw: voice 0's position at each tick.
std::vector<uint16_t> g_positions;

// Each tick moves voice 0's volume and reads back where it plays, as a play routine would.
void TickHandler() {
  AckPlayTimer();
  SelectVoice(0);
  WriteGf1Word(gf1_chip::reg::kCurrentVolume,
               static_cast<uint16_t>(0x8000 + (g_positions.size() % 64) * 0x100));
  g_positions.push_back(ReadGf1Word(gf1_chip::reg::kCurrentAddressLowRead));
}

void WriteVoiceAddress(uint8_t high_register, uint32_t address) {
  WriteGf1Word(high_register, static_cast<uint16_t>(address >> 7));
  WriteGf1Word(static_cast<uint8_t>(high_register + 1), static_cast<uint16_t>(address << 9));
}

struct Outcome {
  std::vector<int16_t> audio;
  std::vector<uint8_t> memory;
  std::vector<uint16_t> positions;
  platform::Nanoseconds end;
};

Outcome UploadWhilePlaying(bool post_writes, bool looping) {
  platform::MachineConfig config;
  config.post_writes = post_writes;
  TestMachine tm(config);
  gf1::MemorySink sink;
  gf1::Gf1Card card(tm->bus(), tm->scheduler(), tm->pic(), gf1::Gf1Config{});
  card.SetSink(&sink);
  FillGusPorts(0x220);
  MeasureCardMemory();
  shared_ds.CardIrq = kCardIrq;
  ResetCard();
  g_positions.clear();
  pc::SetVector(kCardVector, TickHandler);

  // Voice 0 loops over the bytes the upload is about to store, at 1.5 samples a frame, or
  // stands stopped on one of them.
  SelectVoice(0);
  WriteVoiceAddress(gf1_chip::reg::kCurrentAddressHigh,
                    looping ? kLoopStart : kLoopStart + kLoopBytes / 2);
  WriteVoiceAddress(gf1_chip::reg::kLoopStartHigh, kLoopStart);
  WriteVoiceAddress(gf1_chip::reg::kEndHigh, kLoopStart + kLoopBytes);
  WriteGf1Word(gf1_chip::reg::kFrequencyControl, 0x0C00);
  WriteGf1Word(gf1_chip::reg::kCurrentVolume, 0xC000);
  WriteGf1Byte(gf1_chip::reg::kVoiceControl,
               looping ? gf1_chip::voice_control::kLoop : kVoiceStopped);
  StartPlayTimer();

  const pc::FarPtr source{0x3000, 0};
  for (uint32_t i = 0; i < 0xC000; ++i) {
    pc::PokeByte(source + static_cast<uint16_t>(i), static_cast<uint8_t>(i * 37 + (i >> 9)));
  }
  UploadSampleBlock(source, 0xC000, kLoopStart - 0x800);
  UploadSampleBlock(source, 0x0100, 0x0FFF0);

  Outcome out;
  for (uint32_t a = kLoopStart - 0x800; a < kLoopStart + 0xB800; ++a) {
    out.memory.push_back(DramPeek(static_cast<uint16_t>(a), static_cast<uint8_t>(a >> 16)));
  }
  card.RenderUpTo(tm->now());
  out.audio = sink.samples();
  out.positions = g_positions;
  out.end = tm->now();
  return out;
}

TEST(UploadUnderPlay, SoundsAndStoresTheSameWithTheWritesHeldBackOrNot) {
  for (const bool looping : {true, false}) {
    SCOPED_TRACE(looping ? "a voice looping over the bytes" : "a stopped voice on one of them");
    const Outcome one_by_one = UploadWhilePlaying(false, looping);
    const Outcome held_back = UploadWhilePlaying(true, looping);
    EXPECT_GT(one_by_one.positions.size(), 20u);  // the ticks fell inside the upload
    EXPECT_EQ(held_back.positions, one_by_one.positions);
    EXPECT_EQ(held_back.end, one_by_one.end);
    EXPECT_EQ(held_back.memory, one_by_one.memory);
    ASSERT_EQ(held_back.audio.size(), one_by_one.audio.size());
    EXPECT_TRUE(held_back.audio == one_by_one.audio);
  }
}

// The upload's five writes a byte, written straight to the ports, at `addresses` in their
// order; the bytes they leave in card memory from `low` to `high`, and the machine time.
std::pair<std::vector<uint8_t>, platform::Nanoseconds> StoreBytesAt(
    bool post_writes, const std::vector<uint32_t>& addresses, uint32_t low, uint32_t high) {
  platform::MachineConfig config;
  config.post_writes = post_writes;
  TestMachine tm(config);
  gf1::Gf1Card card(tm->bus(), tm->scheduler(), tm->pic(), gf1::Gf1Config{});
  FillGusPorts(0x220);
  ResetCard();
  uint8_t value = 1;
  for (const uint32_t address : addresses) {
    WriteGf1Byte(gf1_chip::reg::kDramAddressHigh, static_cast<uint8_t>(address >> 16));
    WriteGf1Word(gf1_chip::reg::kDramAddressLow, static_cast<uint16_t>(address));
    pc::OutByte(card_ds.GusPorts.DramDataPort, value++);
  }
  std::vector<uint8_t> memory;
  for (uint32_t a = low; a <= high; ++a) {
    memory.push_back(DramPeek(static_cast<uint16_t>(a), static_cast<uint8_t>(a >> 16)));
  }
  return {memory, tm->now()};
}

std::vector<uint32_t> Counting(uint32_t first, uint32_t bytes) {
  std::vector<uint32_t> addresses(bytes);
  for (uint32_t i = 0; i < bytes; ++i) addresses[i] = first + i;
  return addresses;
}

// Runs shaped like an upload whose addresses do not follow one another: each byte lands where
// its own address says, as it does when the writes are made one by one.
TEST(UploadUnderPlay, BytesOutOfOrderLandAtTheirOwnAddresses) {
  const struct {
    const char* name;
    std::vector<uint32_t> addresses;
  } cases[] = {
      {"downwards", {0x2005, 0x2004, 0x2003, 0x2002, 0x2001, 0x2000}},
      {"the same address again", {0x2000, 0x2001, 0x2001, 0x2002, 0x2002, 0x2003}},
      {"a gap", {0x2000, 0x2001, 0x2003, 0x2004, 0x2005, 0x2007}},
      {"across the top of memory to address 0", {0xFFFFD, 0xFFFFE, 0xFFFFF, 0x100000, 0x100001}},
      {"the address word wrapping under the same high byte", {0x1FFFE, 0x1FFFF, 0x10000, 0x10001}},
      // Runs long enough to be compared several bytes at a time, broken inside such a group.
      {"a gap after a long run",
       {0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2009, 0x200A, 0x200B}},
      {"one address again after a long run",
       {0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009}},
      {"a long run through the middle of the address word", Counting(0x7FFC, 13)},
      {"a long run across a carry into the high byte", Counting(0xFFFA, 13)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const uint32_t low : {0x0u, 0x1FF8u, 0x7FF8u, 0xFFF8u, 0x1FFF8u, 0xFFFF0u}) {
      const auto one_by_one = StoreBytesAt(false, c.addresses, low, low + 0x18);
      EXPECT_EQ(StoreBytesAt(true, c.addresses, low, low + 0x18), one_by_one);
    }
  }
}

}  // namespace
