// The smallest machine around one GF1 card: port bus, scheduler, interrupt controllers and the
// card, with its output kept in a MemorySink. Accesses go through the bus the way the driver
// makes them, each one an ISA cycle (1 us) after the previous.
#pragma once

#include <cstdint>
#include <random>

#include "gf1/gf1_card.h"
#include "gf1/memory_sink.h"
#include "platform/pic.h"
#include "platform/port_bus.h"
#include "platform/scheduler.h"

namespace gf1_test {

inline constexpr platform::Nanoseconds kPortCycle = 1000;
inline constexpr platform::Nanoseconds kMillisecond = 1'000'000;

// A voice set up to play: card memory addresses and the registers the driver writes.
struct VoicePlay {
  uint32_t start = 0;
  uint32_t loop_start = 0;
  uint32_t end = 0;
  bool loop = false;
  uint16_t frequency = 0x0400;  // FC: one sample per frame
  uint16_t volume = 0xFFF0;     // 09h as written
  uint8_t pan = 7;
};

class Gf1Rig {
 public:
  explicit Gf1Rig(gf1::Gf1Config config = {});

  void Out(uint16_t offset, uint8_t value);
  void OutWord(uint16_t offset, uint16_t value);
  uint8_t In(uint16_t offset);
  uint16_t InWord(uint16_t offset);

  // Register select at base + 103h, then the byte at base + 105h or the word at base + 104h.
  void Write8(uint8_t number, uint8_t value);
  void Write16(uint8_t number, uint16_t value);
  uint8_t Read8(uint8_t number);
  uint16_t Read16(uint8_t number);
  void SelectVoice(uint8_t voice) { Out(0x102, voice); }
  // A card memory address in the voice address form, high register then low.
  void WriteAddress(uint8_t high_register, uint32_t address);

  void Poke(uint32_t address, uint8_t value);
  uint8_t Peek(uint32_t address);

  // The driver's reset and start: chip reset, 14 voices, running with DACs on, line out on.
  void StartCard();
  void Play(uint8_t voice, const VoicePlay& play);

  // Lets machine time pass, then renders everything due into the sink.
  void Run(platform::Nanoseconds duration);
  platform::Nanoseconds now() const { return scheduler.Now(); }

  platform::PortBus bus;
  platform::Scheduler scheduler;
  platform::PicPair pic{bus};
  gf1::Gf1Config config;
  gf1::Gf1Card card;
  gf1::MemorySink sink;
};

// One random action on a voice, or a wait, drawn the same way for every rig it is made on.
struct RandomVoiceStep {
  // The voice is one of 0 .. voices - 1.
  static RandomVoiceStep Draw(std::mt19937& rng, uint8_t voices);
  // Noise in the card memory that the steps play from.
  static void FillMemory(Gf1Rig& rig);
  bool is_wait() const { return action >= 7; }
  void MakeOn(Gf1Rig& rig) const;

  uint8_t voice = 0;
  uint32_t action = 0;
  VoicePlay play;
  uint8_t byte = 0;
  uint16_t word = 0;
  platform::Nanoseconds wait = 0;
};

}  // namespace gf1_test
