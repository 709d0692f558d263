// The emulated GF1 sound card on the ISA port bus (this folder: the card, its voices, timers,
// interrupt line and memory, the mixer and the audio sinks it renders into).
//
//   base + 0     W  mix control: bit 1 mutes the line out, bit 3 drives the latched IRQ line,
//                   bit 6 sends the very next I/O write, if it is to base + 0Bh, to the IRQ latch
//   base + 6     R  IRQ status: bit 2 timer 1, bit 3 timer 2
//   base + 8     W  AdLib index (04h: timer control) / R: timer expired flags
//   base + 9     W  timer control data (see gf1_timers.h)
//   base + Ah    R  the last index written at base + 8
//   base + Bh    W  IRQ latch (after mix control bit 6) or DMA latch: bits 2..0 pick the line
//   base + 102h  RW voice select (0..31)
//   base + 103h  RW register select
//   base + 104h  RW data low: a 16-bit access moves a whole 16-bit register at once; an 8-bit
//                   write only latches the low byte
//   base + 105h  RW data high: 8-bit registers; a write commits the register
//   base + 107h  RW card memory byte at the address in 43h/44h
//
// The other ports of base .. base + Fh are claimed but unused (read FFh). Registers: voice
// 00h..0Dh (gf1_voice.h), active voices 0Eh, DMA 41h/42h, DRAM address 43h/44h, timers
// 45h..47h (gf1_timers.h), sampling 48h/49h, joystick trim 4Bh, reset 4Ch, IRQ source 8Fh.
//
// Power-on: held in reset (4Ch = 00h), line out muted (mix control 0Bh), 14 active voices
// (44.1 kHz), every voice stopped at volume 0, card memory zero, no IRQ line latched.
//
// The card renders lazily: every access that changes or observes the voices (voice registers,
// active voices, reset, mix control, and card memory under a voice) first renders all output
// frames due up to its time into the sink, so the audio is sample-exact against register
// changes; with no sink attached the voices only move on to that time, unmixed. Selects, timers,
// the other global registers, IRQ ports and card memory that no voice can read before its next
// register change neither change nor see the output and render nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "gf1/audio_sink.h"
#include "gf1/gf1_global_registers.h"
#include "gf1/gf1_irq.h"
#include "gf1/gf1_memory.h"
#include "gf1/gf1_timers.h"
#include "gf1/gf1_voice.h"
#include "gf1/mixer.h"
#include "gf1/mixing_clock.h"
#include "platform/pic.h"
#include "platform/port_bus.h"
#include "platform/scheduler.h"

namespace gf1 {

struct Gf1Config {
  uint16_t base_port = 0x220;
  uint32_t memory_kib = 1024;  // 256..1024
};

class Gf1Card : public platform::PortDevice {
 public:
  static constexpr uint32_t kVoices = 32;

  // Claims its ports on `bus`; bus, scheduler and pic must outlive the card. Throws
  // std::invalid_argument for a memory size outside 256..1024 KiB.
  Gf1Card(platform::PortBus& bus, platform::Scheduler& scheduler, platform::PicPair& pic,
          const Gf1Config& config);
  ~Gf1Card() override;
  Gf1Card(const Gf1Card&) = delete;
  Gf1Card& operator=(const Gf1Card&) = delete;

  // nullptr: frames are rendered and dropped.
  void SetSink(AudioSink* sink) { sink_ = sink; }
  // Renders every frame due up to `now` into the sink.
  void RenderUpTo(platform::Nanoseconds now);
  // Bit v set: voice v is left out of the output from `now` on (what is due until then is
  // rendered first). It still advances exactly as before, so nothing read from the card changes.
  void SetMutedVoices(uint32_t mask, platform::Nanoseconds now);
  uint32_t muted_voices() const { return muted_voices_; }
  // One sink per stem, each given the frames the sink is given: voice i alone for i below the
  // last, the last all the voices from there on. Their sum is the output before it saturates,
  // so wherever the output does not clip they add up to it exactly. Empty: no stems.
  void SetStemSinks(std::span<AudioSink* const> sinks);
  uint32_t mixing_rate_hz() const { return clock_.rate_hz(); }

  uint8_t ReadByte(uint16_t port, platform::Nanoseconds now) override;
  void WriteByte(uint16_t port, uint8_t value, platform::Nanoseconds now) override;
  uint16_t ReadWord(uint16_t port, platform::Nanoseconds now) override;
  void WriteWord(uint16_t port, uint16_t value, platform::Nanoseconds now) override;
  // Rounds that poll 8Dh of the selected voice (select, then a byte at base + 105h) read the
  // same byte until the frame that ends its ramp is due.
  platform::Nanoseconds RoundsQuietUntil(const platform::PollRound& round,
                                         platform::Nanoseconds now) override;
  // The bus holds back the writes to the voice and register selects, the data ports (words at
  // data low) and card memory, and hands them over here, each with its time. A sample upload's
  // writes (for each byte: select 44h, its byte, select 43h, its word, the byte into memory)
  // are taken as a run.
  void WritePosted(std::span<const platform::PostedWrite> writes, platform::Nanoseconds first,
                   platform::Nanoseconds spacing) override;

 private:
  // The ports that register writes and sample uploads use most, which the bus calls directly:
  // each one's write (a 16-bit one for data low) and card memory's read.
  void WriteVoiceSelect(uint8_t value, platform::Nanoseconds now);
  void WriteRegisterSelect(uint8_t value, platform::Nanoseconds now);
  void WriteDataHigh(uint8_t value, platform::Nanoseconds now);
  void WriteDataWord(uint16_t value, platform::Nanoseconds now);
  void WriteDramData(uint8_t value, platform::Nanoseconds now);
  uint8_t ReadDramData(platform::Nanoseconds now);

  // Takes the sample upload bytes the writes start with, the first made at `now`; how many.
  size_t TakeUpload(std::span<const platform::PostedWrite> writes, platform::Nanoseconds now,
                    platform::Nanoseconds spacing);
  // A byte into card memory at `now`, after the frames due that may read it.
  void StoreDram(uint32_t address, uint8_t value, platform::Nanoseconds now);

  Voice& selected_voice() { return voices_[voice_select_ % kVoices]; }
  // Renders what a read of the selected register needs rendered first.
  void RenderForRead(platform::Nanoseconds now);
  // Whether frames still to be rendered may read card memory anywhere in low .. high.
  bool OutputMayRead(uint32_t low, uint32_t high);
  void FindMemoryReads();
  void ForgetMemoryReads();
  // Writes the selected register from the data port's word.
  void WriteRegister(uint16_t data, platform::Nanoseconds now);
  [[gnu::noinline]] void WriteOutputRegister(uint16_t data, platform::Nanoseconds now);
  // The global registers other than the active voices and the reset.
  void WriteQuietGlobal(uint8_t number, uint16_t value);
  uint16_t ReadRegister();
  void ResetChip();

  platform::PortBus& bus_;
  uint16_t base_;
  CardMemory memory_;
  Gf1Irq irq_;
  Gf1Timers timers_;
  MixingClock clock_;
  Mixer mixer_;
  std::array<Voice, kVoices> voices_;
  AudioSink* sink_ = nullptr;
  std::array<int16_t, 2 * Mixer::kBlockFrames> block_{};
  uint32_t muted_voices_ = 0;
  std::vector<AudioSink*> stem_sinks_;
  std::vector<int16_t> stem_block_;  // one block a stem

  // Port-level state.
  MixControl mix_control_;
  bool irq_latch_armed_ = false;  // mix control bit 6 written, no I/O write since
  uint8_t dma_latch_ = 0;
  uint8_t voice_select_ = 0;
  uint8_t register_select_ = 0;
  uint8_t data_low_ = 0;

  // The voice whose 8Dh was last polled and the time before which that cannot change.
  static constexpr uint8_t kNoRampPoll = 0xFF;
  uint8_t ramp_poll_voice_ = kNoRampPoll;
  platform::Nanoseconds ramp_poll_quiet_until_ = 0;

  // What the output reads of card memory, kept until a register write that changes it: when
  // every active voice is steady, the two bytes under each; else anything. The span holds them
  // all (all of memory while they are not known).
  bool memory_reads_known_ = false;
  bool memory_reads_any_ = true;
  uint32_t memory_reads_low_ = 0;  // nothing outside this span is read
  uint32_t memory_reads_high_ = CardMemory::kAddressMask;
  uint8_t memory_reads_count_ = 0;
  std::array<uint32_t, 2 * kVoices> memory_reads_{};

  // Global registers, as last written.
  ActiveVoices active_voices_;
  ResetRegister reset_;
  DramAddress dram_address_;
  uint8_t dma_control_ = 0;
  uint16_t dma_address_ = 0;
  uint8_t sampling_rate_ = 0;
  uint8_t sampling_control_ = 0;
  uint8_t joystick_trim_ = 0;
};

}  // namespace gf1
