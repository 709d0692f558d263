/*
 * Moves the pitch of channels with an active effect one step per call. ApplyTickEffects uses the
 * shared CurrentChannel as its loop counter, so it names the channel at work while RetuneChannel,
 * which takes no argument, runs. The slides change Frequency itself and clear Effect when they are
 * done; vibrato leaves Frequency alone and runs on.
 */
#include "playback/tick_effects.h"

#include "card/voice_control.h"
#include "playback/effects.h"
#include "playback/playback_tables.h"
#include "shared/shared_data.h"

namespace {

constexpr uint16_t kPortaUpBound = 2000;
constexpr uint8_t kLastVibratoPos = 8;

void SlideUp(ChannelStateRecord& ch) {
  ch.Frequency = static_cast<uint16_t>(ch.Frequency + ch.EffectValue);
  // The bound is tested after the step, so the last one may pass it: 1990 + 15 gives 2005, and the
  // slide ends there.
  if (ch.Frequency >= kPortaUpBound) ch.Effect = kEffectNone;
  RetuneChannel();
}

void SlideDown(ChannelStateRecord& ch) {
  // Compared before subtracting, because the unsigned Frequency would wrap below 0.
  if (ch.EffectValue > ch.Frequency) {
    ch.Frequency = 0;
    ch.Effect = kEffectNone;
  } else {
    ch.Frequency = static_cast<uint16_t>(ch.Frequency - ch.EffectValue);
  }
  RetuneChannel();
}

void SlideToTarget(ChannelStateRecord& ch) {
  if (ch.Frequency == ch.PortaTarget) {
    ch.Effect = kEffectNone;
    return;
  }
  if (ch.Frequency > ch.PortaTarget) {
    // A step that would reach or pass the target lands on it: from 100 towards 90 by 15 gives 90.
    if (ch.Frequency - ch.PortaTarget <= ch.EffectValue) {
      ch.Frequency = ch.PortaTarget;
      ch.Effect = kEffectNone;
    } else {
      ch.Frequency = static_cast<uint16_t>(ch.Frequency - ch.EffectValue);
    }
  } else {
    ch.Frequency = static_cast<uint16_t>(ch.Frequency + ch.EffectValue);
    if (ch.Frequency >= ch.PortaTarget) {
      ch.Frequency = ch.PortaTarget;
      ch.Effect = kEffectNone;
    }
  }
  RetuneChannel();
}

void Vibrate(ChannelStateRecord& ch) {
  // Replaces the last offset instead of adding to it, so the pitch swings around Frequency.
  ch.PitchAdjust = VibratoOffset(VibratoTable[ch.VibratoPos], ch.EffectValue);
  RetuneChannel();
  ++ch.VibratoPos;
  if (ch.VibratoPos > kLastVibratoPos) ch.VibratoPos = 0;
}

}  // namespace

uint16_t VibratoOffset(uint8_t entry, uint8_t depth) {
  const int product = static_cast<int8_t>(entry) * depth;
  // Negated before the shift, so both directions round towards 0: -20 gives 1 down, where shifting
  // -20 itself would give -2.
  if (product < 0) return static_cast<uint16_t>(kPitchAdjustDown | ((-product) >> 4));
  return static_cast<uint16_t>(product >> 4);
}

void ApplyTickEffects() {
  for (shared_ds.CurrentChannel = 0; shared_ds.CurrentChannel < kChannels;
       ++shared_ds.CurrentChannel) {
    ChannelStateRecord& ch = shared_ds.ChannelState[shared_ds.CurrentChannel];
    switch (ch.Effect) {
      case kEffectNone:
        break;
      case kEffectPortaUp:
        SlideUp(ch);
        break;
      case kEffectPortaDown:
        SlideDown(ch);
        break;
      case kEffectTonePorta:
        SlideToTarget(ch);
        break;
      default:
        Vibrate(ch);
        break;
    }
  }
}
