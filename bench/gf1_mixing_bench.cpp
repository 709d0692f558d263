// Mixing speed of the GF1 card into an audio sink, as when rendering: frames per second of host
// time with 8 or 14 voices looping at different pitches, with and without volume ramps updating
// every frame, and the cost of a voice-frame by the length of the loops the voices play. The
// real-time factor is frames per second over the 44.1 kHz mixing rate. The same with the voices
// taken apart into eight stems, or with one voice muted.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "dropping_sink.h"
#include "gf1/gf1_card.h"
#include "platform/pic.h"
#include "platform/port_bus.h"
#include "platform/scheduler.h"

namespace {

constexpr uint16_t kBase = 0x220;
constexpr platform::Nanoseconds kChunk = 10'000'000;  // machine time rendered per iteration

class Bench {
 public:
  Bench() : card_(bus_, scheduler_, pic_, gf1::Gf1Config{}) { card_.SetSink(&sink_); }

  void Write8(uint8_t number, uint8_t value) {
    bus_.WriteByte(kBase + 0x103, number, now_);
    bus_.WriteByte(kBase + 0x105, value, now_);
  }
  void Write16(uint8_t number, uint16_t value) {
    bus_.WriteByte(kBase + 0x103, number, now_);
    bus_.WriteWord(kBase + 0x104, value, now_);
  }
  void Poke(uint32_t address, uint8_t value) {
    Write16(0x43, static_cast<uint16_t>(address));
    Write8(0x44, static_cast<uint8_t>(address >> 16));
    bus_.WriteByte(kBase + 0x107, value, now_);
  }
  void WriteAddress(uint8_t high_register, uint32_t address) {
    Write16(high_register, static_cast<uint16_t>(address >> 7));
    Write16(static_cast<uint8_t>(high_register + 1), static_cast<uint16_t>(address << 9));
  }

  // Voices 0..count-1 loop over their own 8 KiB of noise, by default at different pitches
  // over 7.5 KiB loops; `frequency` and `loop_bytes` give them all one pitch and loop length.
  // With `from_loop_start` they start at the loop's start instead of 256 bytes before it.
  void StartVoices(int count, uint16_t frequency = 0, uint32_t loop_bytes = 0x1E00,
                   bool from_loop_start = false) {
    uint32_t noise = 12345;
    for (uint32_t a = 0; a < 0x20000; ++a) {
      noise = noise * 1103515245 + 12345;
      Poke(a, static_cast<uint8_t>(noise >> 16));
    }
    Write8(0x4C, 0x07);
    Write8(0x0E, 0xCD);
    bus_.WriteByte(kBase, 0x08, now_);
    for (int v = 0; v < count; ++v) {
      const uint32_t start = static_cast<uint32_t>(v) * 0x2000;
      bus_.WriteByte(kBase + 0x102, static_cast<uint8_t>(v), now_);
      Write16(0x01, frequency != 0 ? frequency : static_cast<uint16_t>(0x0100 + v * 0x0123));
      Write16(0x09, 0xC000);
      Write8(0x0C, static_cast<uint8_t>(v));
      WriteAddress(0x0A, from_loop_start ? start + 0x100 : start);
      WriteAddress(0x02, start + 0x100);
      WriteAddress(0x04, start + 0x100 + loop_bytes);
      Write8(0x00, 0x08);
    }
  }

  // Each voice ramps upwards by 1 every frame, from a fresh start.
  void RestartRamps(int count) {
    for (int v = 0; v < count; ++v) {
      bus_.WriteByte(kBase + 0x102, static_cast<uint8_t>(v), now_);
      Write16(0x09, 0x4000);
      Write8(0x07, 0x00);
      Write8(0x08, 0xFF);
      Write8(0x06, 0x01);
      Write8(0x0D, 0x00);
    }
  }

  void RenderChunk(platform::Nanoseconds chunk = kChunk) {
    now_ += chunk;
    scheduler_.RunUntil(now_);
    card_.RenderUpTo(now_);
  }
  size_t frames() const { return sink_.frames(); }
  void SplitIntoStems() {
    for (bench::DroppingSink& stem : stems_) stem_sinks_.push_back(&stem);
    card_.SetStemSinks(stem_sinks_);
  }
  void MuteVoices(uint32_t mask) { card_.SetMutedVoices(mask, now_); }

 private:
  platform::PortBus bus_;
  platform::Scheduler scheduler_;
  platform::PicPair pic_{bus_};
  gf1::Gf1Card card_;
  bench::DroppingSink sink_;
  std::array<bench::DroppingSink, 8> stems_;
  std::vector<gf1::AudioSink*> stem_sinks_;
  platform::Nanoseconds now_ = 0;
};

void CountFrames(benchmark::State& state, size_t frames_rendered) {
  const auto frames = static_cast<double>(frames_rendered);
  state.counters["frames_per_s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["realtime_x"] = benchmark::Counter(frames / 44100, benchmark::Counter::kIsRate);
}

void BM_Gf1Mixing(benchmark::State& state) {
  const auto voices = static_cast<int>(state.range(0));
  const bool ramps = state.range(1) != 0;
  Bench bench;
  bench.StartVoices(voices);
  const size_t first = bench.frames();
  for (auto _ : state) {
    if (ramps) bench.RestartRamps(voices);
    bench.RenderChunk();
  }
  CountFrames(state, bench.frames() - first);
}
BENCHMARK(BM_Gf1Mixing)->ArgNames({"voices", "ramps"})->ArgsProduct({{8, 14}, {0, 1}});

// 14 voices as above with ramps, into eight stems beside the mix (stems 1) or with voice 0
// muted (stems 0).
void BM_Gf1VoicesApart(benchmark::State& state) {
  constexpr int kVoices = 14;
  Bench bench;
  bench.StartVoices(kVoices);
  if (state.range(0) != 0) {
    bench.SplitIntoStems();
  } else {
    bench.MuteVoices(1);
  }
  const size_t first = bench.frames();
  for (auto _ : state) {
    bench.RestartRamps(kVoices);
    bench.RenderChunk();
  }
  CountFrames(state, bench.frames() - first);
}
BENCHMARK(BM_Gf1VoicesApart)->ArgName("stems")->Arg(0)->Arg(1);

// 14 voices playing loops of 32 bytes to 7.5 KiB at one or six samples a frame: host time per
// voice-frame. Short loops pass their end every few frames.
void BM_Gf1LoopLength(benchmark::State& state) {
  constexpr int kVoices = 14;
  Bench bench;
  bench.StartVoices(kVoices, static_cast<uint16_t>(state.range(1)),
                    static_cast<uint32_t>(state.range(0)));
  const size_t first = bench.frames();
  for (auto _ : state) bench.RenderChunk();
  const auto voice_frames = static_cast<double>(bench.frames() - first) * kVoices;
  state.counters["ns_per_voice_frame"] =
      benchmark::Counter(voice_frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["realtime_x"] =
      benchmark::Counter(voice_frames / kVoices / 44100, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Gf1LoopLength)
    ->ArgNames({"loop_bytes", "fc"})
    ->ArgsProduct({{32, 256, 0x1E00}, {0x0400, 0x1800}});

// 14 voices, each on a loop of `loop_bytes` from its start: 8 KiB, or none at all (loop start =
// loop end), where a voice waits once its sample has played. Host time per voice-frame.
void BM_Gf1ParkedVoices(benchmark::State& state) {
  constexpr int kVoices = 14;
  Bench bench;
  bench.StartVoices(kVoices, 0x0400, static_cast<uint32_t>(state.range(0)), true);
  const size_t first = bench.frames();
  for (auto _ : state) bench.RenderChunk();
  const auto voice_frames = static_cast<double>(bench.frames() - first) * kVoices;
  state.counters["ns_per_voice_frame"] =
      benchmark::Counter(voice_frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Gf1ParkedVoices)->ArgName("loop_bytes")->Arg(0x2000)->Arg(0);

// 8 voices as in BM_Gf1Mixing, rendered in blocks of `frames` frames, as a song's register
// writes split them (a write between two frames, a driver waiting out a short ramp): host time
// per voice-frame.
void BM_Gf1BlockLength(benchmark::State& state) {
  constexpr int kVoices = 8;
  const auto frames = static_cast<platform::Nanoseconds>(state.range(0));
  Bench bench;
  bench.StartVoices(kVoices);
  const size_t first = bench.frames();
  for (auto _ : state) {
    // Whole frames at 44.1 kHz, so that each block holds `frames` of them.
    for (platform::Nanoseconds rendered = 0; rendered < kChunk;) {
      const platform::Nanoseconds block = frames * 1'000'000'000 / 44100 + 1;
      bench.RenderChunk(block);
      rendered += block;
    }
  }
  const auto voice_frames = static_cast<double>(bench.frames() - first) * kVoices;
  state.counters["ns_per_voice_frame"] =
      benchmark::Counter(voice_frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Gf1BlockLength)->ArgName("frames")->Arg(1)->Arg(53)->Arg(441);

}  // namespace

BENCHMARK_MAIN();
