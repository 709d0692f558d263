#include "playback/pattern_limits.h"
#include "playback/playback_data.h"
#include "screens/live_displays.h"
#include "screens/order_entry.h"
#include "screens/text_cells.h"
#include "shared/shared_data.h"

namespace {

constexpr uint16_t kFirstLineRow = 14;
constexpr uint8_t kLines = 10;
constexpr uint8_t kCurrentLine = 5;  // screen row 19, the row the next row step plays
constexpr uint16_t kRowNumberColumn = 3;
constexpr uint16_t kFirstSlotColumn = 6;
constexpr uint16_t kSlotStride = 9;
constexpr uint8_t kSlotCells = 8;
constexpr uint16_t kFirstNameRow = 3;
constexpr uint16_t kNameColumn = 44;
constexpr uint8_t kNameBytes = sizeof(SampleInfoRecord::Name);

constexpr uint8_t kBlank = 0x00;  // an empty cell
constexpr uint8_t kNoNote = 0xFF;
constexpr uint8_t kVolumeOnly = 0xFE;
constexpr uint8_t kNoCommand = 15;
constexpr uint8_t kLevelFloor = 4;  // the bar length of volume 0

void BlankCells(uint16_t row, uint16_t column, uint8_t count) {
  for (uint8_t i = 0; i < count; ++i) PutCharacter(row, column + i, kBlank);
}

void PutText(uint16_t row, uint16_t column, const char* text) {
  for (; *text != '\0'; ++text, ++column) PutCharacter(row, column, static_cast<uint8_t>(*text));
}

// Cells 0-1 sample, 2-4 note, 5 volume, 6-7 command of one slot. On the current line a slot
// with a volume also names its sample and sets its channel's level.
void DrawSlot(uint16_t row, uint8_t channel, pc::FarPtr slot, bool current_line) {
  const uint8_t b0 = pc::PeekByte(slot);
  const uint8_t b1 = pc::PeekByte(slot + 1);
  const uint8_t b2 = pc::PeekByte(slot + 2);
  const uint16_t column = kFirstSlotColumn + kSlotStride * channel;
  if (b0 == kNoNote) {
    BlankCells(row, column, 6);
  } else if (b0 == kVolumeOnly) {
    PutText(row, column, "--VOL");
    PutHexDigit(row, column + 5, b1);
  } else {
    const uint8_t sample = static_cast<uint8_t>(((b0 & 0x03) << 4) | (b1 >> 4));
    if (current_line) DrawSampleName(sample, channel);
    PutHexByte(row, column, sample);
    const NoteName& note = NoteNames[b0 >> 2];
    for (size_t i = 0; i < note.size(); ++i) PutCharacter(row, column + 2 + i, note[i]);
    PutHexDigit(row, column + 5, b1);
  }
  if (current_line && b0 != kNoNote) {
    shared_ds.ChannelLevels[channel] = static_cast<uint8_t>((b1 & 0x0F) + kLevelFloor);
  }
  const uint8_t command = b2 >> 4;
  if (command == kNoCommand) {
    PutText(row, column + 6, "--");
  } else {
    PutCharacter(row, column + 6, static_cast<uint8_t>('a' + command));
    PutHexDigit(row, column + 7, b2);
  }
}

}  // namespace

// Lines 0-9 show rows R-5 .. R+4 of the playing pattern, R the row at RowOffset. Rows outside
// 0..63, and every row of an order entry that names no loaded pattern, are blank and not read.
// A new order entry redraws even at the same row: a song of one-row patterns never leaves row 0.
// ShownOrder still holds the entry last drawn here, since DrawPosition runs after this.
void DrawPatternView() {
  const PlayStateRecord& s = playback_ds.PlayState;
  if (s.RowOffset == shared_ds.ShownRow && s.OrderIndex == shared_ds.ShownOrder) return;
  shared_ds.ShownRow = s.RowOffset;
  const uint8_t first_row = static_cast<uint8_t>(s.RowOffset / kRowBytes - kCurrentLine);
  const uint8_t pattern = OrderEntry(s.OrderIndex);
  const bool held = pattern < playback_ds.ModuleHeader.PatternCount && pattern < kPatternSlots;
  const pc::FarPtr first_line =
      held ? playback_ds.PatternTable[pattern] +
                 static_cast<uint16_t>(s.RowOffset - kCurrentLine * kRowBytes)
           : pc::FarPtr{};
  for (uint8_t line = 0; line < kLines; ++line) {
    const uint16_t row = kFirstLineRow + line;
    const uint8_t n = static_cast<uint8_t>(first_row + line);
    if (!held || n >= kPatternRows) {
      BlankCells(row, kRowNumberColumn, 2);
      for (uint8_t c = 0; c < kChannels; ++c) {
        BlankCells(row, kFirstSlotColumn + kSlotStride * c, kSlotCells);
      }
      continue;
    }
    PutHexByte(row, kRowNumberColumn, n);
    const pc::FarPtr row_slots = first_line + static_cast<uint16_t>(line * kRowBytes);
    for (uint8_t c = 0; c < kChannels; ++c) {
      DrawSlot(row, c, row_slots + static_cast<uint16_t>(c * kSlotBytes), line == kCurrentLine);
    }
  }
}

void DrawSampleName(uint8_t sample, uint8_t channel) {
  const uint8_t* name = shared_ds.SampleInfo[sample].Name;
  for (uint8_t i = 0; i < kNameBytes; ++i) {
    PutCharacter(kFirstNameRow + channel, kNameColumn + i, name[i]);
  }
}
