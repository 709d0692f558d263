/*
 * Turns one pattern row into channel state and voice calls. DecodeRow finds the row from the order
 * list and RowOffset and hands each channel's three bytes to DecodeSlot, which settles frequency,
 * effect, volume and sample before it calls the voice functions. The playing position is only read
 * here, so AdvanceRow must move it after DecodeRow returns. A tempo command writes the shared
 * Tempo and so overrides the one AdvanceRow may just have set.
 */
#include "playback/row_decoder.h"

#include "card/voice_control.h"
#include "playback/effects.h"
#include "playback/pattern_limits.h"
#include "playback/playback_data.h"
#include "playback/playback_tables.h"
#include "shared/shared_data.h"

namespace {

// Slot byte 0 values that hold no note.
constexpr uint8_t kNoNoteNoVolume = 0xFF;
constexpr uint8_t kNoNoteVolume = 0xFE;

// Slot commands.
constexpr uint8_t kCommandPortaUp = 0;
constexpr uint8_t kCommandPortaDown = 1;
constexpr uint8_t kCommandTonePorta = 2;
constexpr uint8_t kCommandFrequencyAdjust = 3;
constexpr uint8_t kCommandVibrato = 4;
constexpr uint8_t kCommandSetTempo = 5;
constexpr uint8_t kCommandNone = 15;

constexpr uint8_t kTonePortaScale = 4;
constexpr uint8_t kFrequencyAdjustScale = 2;

uint16_t SlotFrequency(uint8_t b0) {
  return NoteFrequencies[b0 >> 2];
}

// Bytes 65h 3Ah, for example, give note 25 (frequency 2400), sample 19 and volume entry 10.
void DecodeSlot(ChannelStateRecord& ch, uint8_t b0, uint8_t b1, uint8_t b2) {
  const uint8_t command = b2 >> 4;
  const uint8_t value = b2 & 0x0F;
  const bool has_note = b0 < kNoNoteVolume;

  // Cleared on every row, so a frequency adjust has to be repeated to last beyond its own row.
  ch.PitchAdjust = 0;
  if (command == kCommandTonePorta) {
    // Frequency is left alone on this path, so the slide starts from the pitch the channel already
    // has.
    ch.Effect = kEffectTonePorta;
    ch.PortaTarget = SlotFrequency(b0);
    ch.EffectValue = value * kTonePortaScale;
  } else if (has_note) {
    ch.Frequency = SlotFrequency(b0);
  }

  switch (command) {
    case kCommandPortaUp:
      ch.Effect = kEffectPortaUp;
      ch.EffectValue = value;
      break;
    case kCommandPortaDown:
      ch.Effect = kEffectPortaDown;
      ch.EffectValue = value;
      break;
    case kCommandFrequencyAdjust:
      ch.Effect = kEffectNone;
      ch.PitchAdjust = value * kFrequencyAdjustScale;
      break;
    case kCommandVibrato:
      ch.Effect = kEffectVibrato;
      ch.EffectValue = value;
      break;
    case kCommandSetTempo:
      // Four bits cannot exceed the 16 entries of TempoTicks; when several slots of a row set the
      // tempo, the highest channel wins.
      playback_ds.PlayState.Tempo = value;
      if (has_note) ch.Effect = kEffectNone;
      break;
    case kCommandNone:
      if (has_note) ch.Effect = kEffectNone;
      break;
    default:  // tone portamento, done above; 6..14 leave the running effect alone
      break;
  }

  ch.Volume = VolumeTable[b1 & 0x0F];
  ch.Sample = static_cast<uint8_t>(((b0 & 0x03) << 4) | (b1 >> 4));

  if (b0 == kNoNoteNoVolume) {
    if (command == kCommandFrequencyAdjust) RetuneChannel();
  } else if (b0 == kNoNoteVolume) {
    if (command == kCommandFrequencyAdjust) RetuneChannel();
    SetChannelVolume();
  } else {
    StartNote();
  }
}

}  // namespace

void DecodeRow() {
  const uint8_t pattern = playback_ds.ModuleHeader.OrderList[playback_ds.PlayState.OrderIndex];
  const pc::FarPtr row = playback_ds.PatternTable[pattern] + playback_ds.PlayState.RowOffset;
  // The voice calls take no channel argument, so the loop counts in the shared CurrentChannel.
  for (shared_ds.CurrentChannel = 0; shared_ds.CurrentChannel < kChannels;
       ++shared_ds.CurrentChannel) {
    const pc::FarPtr slot = row + static_cast<uint16_t>(shared_ds.CurrentChannel * kSlotBytes);
    DecodeSlot(shared_ds.ChannelState[shared_ds.CurrentChannel], pc::PeekByte(slot),
               pc::PeekByte(slot + 1), pc::PeekByte(slot + 2));
  }
}
