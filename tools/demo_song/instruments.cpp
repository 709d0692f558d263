#include "demo_song/instruments.h"

#include <functional>

#include "demo_song/synth.h"

namespace demo_song {

namespace {

using Wave = std::function<int32_t(int64_t t)>;

// A looping sample: the waveform from t = 0 to the end of the loop
// [loop_start, loop_start + loop_length). The waveform must repeat with the loop length from
// loop_start on.
Sample LoopedSample(const char* name, const Wave& wave, int64_t loop_start, int64_t loop_length,
                    int32_t peak) {
  std::vector<int32_t> values;
  for (int64_t t = 0; t < loop_start + loop_length; ++t) values.push_back(wave(t));
  return Sample{name, ToSampleBytes(values, peak), static_cast<uint32_t>(loop_start),
                static_cast<uint32_t>(loop_start + loop_length)};
}

// A one-shot sample: the waveform, which must end at silence, since the voice comes to rest on
// the silent byte after it.
Sample OneShotSample(const char* name, const Wave& wave, int64_t length, int32_t peak) {
  std::vector<int32_t> values;
  for (int64_t t = 0; t < length; ++t) values.push_back(wave(t));
  return Sample{name, ToSampleBytes(values, peak), 0, kNoLoop};
}

// Sum of the harmonics of the note period, harmonic h + 1 at amplitudes[h] (Q15).
int32_t Harmonics(int64_t t, const std::vector<int32_t>& amplitudes) {
  int32_t sum = 0;
  for (size_t h = 0; h < amplitudes.size(); ++h) {
    sum += Scale(Sine(PeriodicPhase(t, static_cast<int64_t>(h + 1), kNotePeriod)), amplitudes[h]);
  }
  return sum;
}

Sample MakePad() {
  // Two copies of an organ-like tone over a loop of 128 note periods: one of exactly 128 cycles,
  // one of 129 (13.5 cents sharp). They beat once per loop, about once a second on C-3.
  constexpr int64_t kLoop = 128 * kNotePeriod;
  constexpr int64_t kAttack = 16 * kNotePeriod;
  const int32_t partials[] = {32768, 14000, 7000, 3500, 1200};
  const Wave wave = [&](int64_t t) {
    int32_t sum = 0;
    for (int64_t h = 1; h <= 5; ++h) {
      sum += Scale(Sine(PeriodicPhase(t, 128 * h, kLoop)), partials[h - 1]);
      sum += Scale(Sine(PeriodicPhase(t, 129 * h, kLoop)), partials[h - 1]);
    }
    return Scale(sum, Rise(t, kAttack));
  };
  return LoopedSample("soft pad", wave, kAttack, kLoop, 100);
}

Sample MakeLead() {
  // Harmonics falling off a little faster than a saw's; the attack peaks, then settles at 80 %.
  constexpr int64_t kAttack = 200;
  constexpr int64_t kSettled = 16 * kNotePeriod;
  const std::vector<int32_t> harmonics = {32768, 15000, 10000, 6500, 5000, 3300, 2500, 1500};
  const Wave wave = [&](int64_t t) {
    const int32_t settle =
        kUnity - Scale(kUnity / 5, kUnity - Fall(t - kAttack, kSettled - kAttack, 1));
    const int32_t envelope = t < kAttack ? Rise(t, kAttack) : settle;
    return Scale(Harmonics(t, harmonics), envelope);
  };
  return LoopedSample("glass lead", wave, kSettled, 16 * kNotePeriod, 105);
}

Sample MakeBass() {
  // A saw of ten harmonics; harmonic h keeps 2 / (h + 1) of its level once the pluck has faded.
  constexpr int64_t kPluck = 32 * kNotePeriod;
  const Wave wave = [](int64_t t) {
    const int32_t pluck = Fall(t, kPluck, 2);
    std::vector<int32_t> harmonics;
    for (int32_t h = 1; h <= 10; ++h) {
      const int32_t sustain = 2 * kUnity / (h + 1);
      harmonics.push_back((sustain + Scale(kUnity - sustain, pluck)) / h);
    }
    return Scale(Harmonics(t, harmonics), Rise(t, 24));
  };
  return LoopedSample("round bass", wave, kPluck, 8 * kNotePeriod, 110);
}

Sample MakeKick() {
  constexpr int64_t kLength = 2400;
  uint32_t phase = 0;
  Noise click(0x1234567);
  const Wave wave = [&](int64_t t) {
    const int32_t value = Sine(phase) + Scale(click.Next(), Fall(t, 40, 1) / 4);
    phase += PhaseStep(48000 + Scale(112000, Fall(t, 700, 2)));
    return Scale(value, Fall(t, kLength, 2));
  };
  return OneShotSample("kick", wave, kLength, 120);
}

Sample MakeSnare() {
  constexpr int64_t kLength = 1800;
  Noise noise(0x2468ACE);
  int32_t previous = 0;
  const Wave wave = [&](int64_t t) {
    const int32_t white = noise.Next();
    const int32_t bright = white - previous / 2;
    previous = white;
    const int32_t body =
        Scale(Sine(PhaseStep(190000) * static_cast<uint32_t>(t)), Scale(20000, Fall(t, 900, 2))) +
        Scale(Sine(PhaseStep(330000) * static_cast<uint32_t>(t)), Scale(10000, Fall(t, 500, 2)));
    return body + Scale(bright, Scale(26000, Fall(t, kLength, 3)));
  };
  return OneShotSample("snare", wave, kLength, 118);
}

Sample MakeHat() {
  constexpr int64_t kLength = 2000;
  Noise noise(0x13579BD);
  int32_t previous = 0;
  const Wave wave = [&](int64_t t) {
    const int32_t white = noise.Next();
    const int32_t edge = white - previous;
    previous = white;
    return Scale(edge, Scale(24576, Fall(t, 500, 4)) + Scale(8192, Fall(t, kLength, 3)));
  };
  return OneShotSample("hi-hat", wave, kLength, 100);
}

Sample MakeTom() {
  constexpr int64_t kLength = 3000;
  uint32_t phase = 0;
  uint32_t overtone = 0;  // an inharmonic partial at 1.5 times the pitch, fading first
  const Wave wave = [&](int64_t t) {
    const int32_t value = Sine(phase) + Scale(Sine(overtone), Scale(6500, Fall(t, 1200, 2)));
    const uint32_t step = PhaseStep(125000 + Scale(45000, Fall(t, 900, 2)));
    phase += step;
    overtone += step + step / 2;
    return Scale(value, Fall(t, kLength, 2));
  };
  return OneShotSample("tom", wave, kLength, 120);
}

}  // namespace

std::vector<Sample> MakeInstruments() {
  return {MakePad(), MakeLead(), MakeBass(), MakeKick(), MakeSnare(), MakeHat(), MakeTom()};
}

}  // namespace demo_song
