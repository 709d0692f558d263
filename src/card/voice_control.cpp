/*
 * Carries out the sequencer's voice changes by writing GF1 registers. StartNote, RetuneChannel and
 * SetChannelVolume select the voice numbered by CurrentChannel first, because the register writes
 * and RampVolume act on whichever voice was selected last. Pitch, volume and sample number come
 * from the channel's record, which the caller must have filled.
 */
#include "card/voice_control.h"

#include <algorithm>

#include "card/register_access.h"
#include "shared/shared_data.h"

namespace {

namespace reg = gf1_chip::reg;

constexpr uint16_t kAdjustAmount = 0x7F;
constexpr uint16_t kAdjustStep = 10;
constexpr uint16_t kFrequencyDivisor = 12;

constexpr uint8_t kLowestRampLevel = 0x04;
constexpr uint8_t kHighestRampLevel = 0xFD;
constexpr uint16_t kFadeOutVolume = 0x0400;
constexpr uint8_t kRampUp = 0x00;
constexpr uint8_t kRampDown = gf1_chip::ramp_control::kDecreasing;
constexpr uint8_t kRampEnded = gf1_chip::ramp_control::kStopped;  // as the read form shows it
constexpr uint8_t kFastestRamp = 0x3F;

constexpr uint8_t kVoiceOneShot = 0x00;
constexpr uint8_t kVoiceLooping = gf1_chip::voice_control::kLoop;

ChannelStateRecord& Channel() {
  return shared_ds.ChannelState[shared_ds.CurrentChannel];
}

void SelectChannelVoice() {
  SelectVoice(static_cast<uint8_t>(shared_ds.CurrentChannel));
}

void WriteFrequency() {
  const ChannelStateRecord& ch = Channel();
  WriteGf1Word(reg::kFrequencyControl, FrequencyControlValue(ch.Frequency, ch.PitchAdjust));
}

void WriteVoiceAddress(uint8_t high_reg, uint8_t low_reg, uint32_t address) {
  WriteGf1Word(high_reg, gf1_chip::VoiceAddressHigh(address));
  WriteGf1Word(low_reg, gf1_chip::VoiceAddressLow(address));
}

void WaitForRampEnd() {
  PollGf1Byte(reg::kRampControlRead, kRampEnded, kRampPollLimit);
}

}  // namespace

uint16_t FrequencyControlValue(uint16_t frequency, uint16_t pitch_adjust) {
  uint16_t adjusted;
  if (pitch_adjust < kPitchAdjustDown) {
    adjusted = static_cast<uint16_t>(frequency + kAdjustStep * pitch_adjust);
  } else {
    // The low seven bits are the magnitude: at pitch 1200, 83h takes off 30 and gives 1170 / 12 =
    // 97. Comparing before subtracting makes a drop as large as the pitch give 0 instead of
    // wrapping to a high value.
    const uint16_t down = kAdjustStep * (pitch_adjust & kAdjustAmount);
    adjusted = down < frequency ? static_cast<uint16_t>(frequency - down) : 0;
  }
  return adjusted / kFrequencyDivisor;
}

void RampVolume(uint16_t target) {
  const uint8_t current = static_cast<uint8_t>(ReadGf1Word(reg::kCurrentVolumeRead) >> 8);
  const uint8_t c = std::clamp(current, kLowestRampLevel, kHighestRampLevel);
  const uint8_t t = static_cast<uint8_t>(target >> 8);
  const bool up = c < t;
  // Stops any ramp still running before its bounds change.
  WriteGf1Byte(reg::kRampControl, kRampStopped);
  // The start register takes the lower level whichever way the ramp runs: going from 90h to 40h,
  // start is 40h, end is 90h and the direction bit makes it fall.
  WriteGf1Byte(reg::kRampStart, up ? c : t);
  WriteGf1Byte(reg::kRampEnd, up ? t : c);
  WriteGf1Byte(reg::kRampRate, kFastestRamp);
  WriteGf1Byte(reg::kRampControl, up ? kRampUp : kRampDown);
  if (shared_ds.AntiClick != 0) WaitForRampEnd();
}

void StartNote() {
  SelectChannelVoice();
  RampVolume(kFadeOutVolume);
  // The voice is stopped while its address pairs are rewritten. Without AntiClick nothing has
  // waited for the fade above to finish.
  WriteGf1Byte(reg::kVoiceControl, kVoiceStopped);
  WriteFrequency();
  const SampleInfoRecord& s = shared_ds.SampleInfo[Channel().Sample];
  WriteVoiceAddress(reg::kCurrentAddressHigh, reg::kCurrentAddressLow, s.Start);
  WriteVoiceAddress(reg::kLoopStartHigh, reg::kLoopStartLow, s.LoopStart);
  WriteVoiceAddress(reg::kEndHigh, reg::kEndLow, s.End);
  WriteGf1Byte(reg::kVoiceControl, s.OneShot == 1 ? kVoiceOneShot : kVoiceLooping);
  RampVolume(Channel().Volume);
}

void RetuneChannel() {
  SelectChannelVoice();
  WriteFrequency();
}

void SetChannelVolume() {
  SelectChannelVoice();
  RampVolume(Channel().Volume);
}
