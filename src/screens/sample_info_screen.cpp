/*
 * Fills the sample-information screen from the loaded song's header and sample records, then
 * scrolls the sample list until Esc. The caller must already have put the background image on the
 * page, because most fields write only characters and keep its colours. SampleInfoScreen writes
 * the file name, song text and statistics once; after that, only the list is redrawn. The key loop
 * and DrawSampleList share screen_ds.SampleListTop, the index of the sample on the first list
 * line.
 */
#include <algorithm>
#include <cstring>

#include "playback/pattern_limits.h"
#include "playback/playback_data.h"
#include "screens/hex_digits.h"
#include "screens/screen_data.h"
#include "screens/screen_primitives.h"
#include "screens/song_panel.h"
#include "shared/keyboard_input.h"
#include "shared/shared_data.h"

namespace {

constexpr uint8_t kListLines = 20;
constexpr uint16_t kFirstListRow = 4;
constexpr uint16_t kNumberColumn = 63;
constexpr uint16_t kNameColumn = 66;
constexpr uint8_t kNameBytes = sizeof(SampleInfoRecord::Name);
constexpr uint8_t kNameAttribute = 0x09;  // light blue

constexpr uint16_t kFirstStatisticRow = 13;
constexpr uint16_t kStatisticColumn = 35;
constexpr uint32_t kHeaderBytes = sizeof(ModuleHeaderRecord);
constexpr uint32_t kSampleRecordBytes = 25;

// The entries before the first end marker.
uint32_t SequenceCount() {
  const uint8_t* orders = playback_ds.ModuleHeader.OrderList;
  constexpr size_t kEntries = sizeof(playback_ds.ModuleHeader.OrderList);
  // Without a marker, memchr returns null and the whole array counts. A marker in the first entry
  // gives 0.
  const auto* end = static_cast<const uint8_t*>(std::memchr(orders, kOrderEnd, kEntries));
  return static_cast<uint32_t>(end == nullptr ? kEntries : end - orders);
}

// A file shorter than its header and patterns shows the shortfall after a minus sign.
void WriteSignedDecimal(int64_t value, uint16_t offset) {
  if (value < 0) {
    const uint8_t minus = '-';
    WriteChars(&minus, offset, 1);
    // Two bytes are one cell, so -300 puts the minus at offset and the digits in the three cells
    // after it.
    WriteDecimal(static_cast<uint32_t>(-value), offset + 2);
  } else {
    WriteDecimal(static_cast<uint32_t>(value), offset);
  }
}

// The numbers are written without padding or blanking, which suffices because each is drawn once
// on a fresh image.
void WriteStatistics() {
  const ModuleHeaderRecord& h = playback_ds.ModuleHeader;
  const uint32_t sequences = SequenceCount();
  const uint32_t header_bytes = kHeaderBytes + kSampleRecordBytes * h.SampleCount;
  const uint32_t pattern_bytes = uint32_t{kPatternBytes} * h.PatternCount;
  // The sum is signed and 64 bits wide so that a file shorter than its headers and patterns gives
  // a negative number instead of wrapping to a huge one.
  const int64_t sample_bytes = int64_t{playback_ds.ModuleFileSize} - header_bytes - pattern_bytes;
  // Without patterns the ratio has no value; it shows 0.
  const uint32_t ratio = h.PatternCount == 0 ? 0 : sequences * 100 / h.PatternCount;
  const uint32_t values[] = {sequences, h.PatternCount, h.SampleCount, header_bytes, pattern_bytes};
  // The array fills rows 13 to 17; sample bytes, loop order and ratio follow in rows 18, 19 and
  // 20. The order of values must match the labels of the image.
  uint16_t row = kFirstStatisticRow;
  for (const uint32_t value : values) WriteDecimal(value, TextOffset(row++, kStatisticColumn));
  WriteSignedDecimal(sample_bytes, TextOffset(row++, kStatisticColumn));
  WriteDecimal(h.LoopOrder, TextOffset(row++, kStatisticColumn));
  // Entries per hundred patterns, rounded down: 30 entries over 20 patterns show 150.
  WriteDecimal(ratio, TextOffset(row, kStatisticColumn));
}

// The loaded song's own name: the entry chosen last may since have become a directory, or
// another entry of a rebuilt list.
void WriteSongFileName() {
  uint8_t field[1 + sizeof(shared_ds.SongFileName)];
  const char* name = shared_ds.SongFileName;
  // The search stops after 12 characters, so the length stays within field even if no zero byte is
  // found.
  const auto length = static_cast<size_t>(std::find(name, name + 12, '\0') - name);
  field[0] = static_cast<uint8_t>(length);
  std::memcpy(field + 1, shared_ds.SongFileName, length);
  WriteField(field, TextOffset(2, 1), kNameAttribute, kNameBytes);
}

}  // namespace

void SampleInfoScreen() {
  screen_ds.SampleListTop = 0;
  WriteSongFileName();
  for (uint8_t line = 0; line < kSongLines; ++line) {
    WriteChars(playback_ds.ModuleHeader.SongMessage + line * kSongLineBytes,
               TextOffset(5 + line, 1), kSongLineBytes);
  }
  WriteStatistics();
  DrawSampleList();
  // The loop tests KeyString before it reads a key, so an Esc left from an earlier screen would
  // end it at once.
  SetKeyString(0x00);
  while (!KeyStringIs(kKeyEsc)) {
    WaitKey();
    if (KeyStringIs(kKeyUp)) {
      if (screen_ds.SampleListTop > 0) --screen_ds.SampleListTop;
      DrawSampleList();
    } else if (KeyStringIs(kKeyDown)) {
      // Scrolling stops when the last sample is on the bottom line: with 25 samples the top goes
      // no further than 5, and with 20 or fewer it stays 0.
      if (playback_ds.ModuleHeader.SampleCount > screen_ds.SampleListTop + kListLines) {
        ++screen_ds.SampleListTop;
      }
      DrawSampleList();
    }
  }
}

// Rewrites all the lines on each call, unused ones as blanks, so nothing of the previous scroll
// position remains.
void DrawSampleList() {
  for (uint8_t line = 0; line < kListLines; ++line) {
    const uint16_t row = kFirstListRow + line;
    const unsigned index = screen_ds.SampleListTop + line;
    // A count beyond the records that exist lists only those.
    if (index < playback_ds.ModuleHeader.SampleCount &&
        index < static_cast<unsigned>(kSampleRecords)) {
      WriteChars(HexPair(static_cast<uint8_t>(index)).data(), TextOffset(row, kNumberColumn), 2);
      // All 13 bytes are written as they are, which also overwrites a longer name that stood here
      // before.
      WriteChars(shared_ds.SampleInfo[index].Name, TextOffset(row, kNameColumn), kNameBytes);
    } else {
      const uint8_t blanks[] = {' ', ' '};
      WriteChars(blanks, TextOffset(row, kNumberColumn), 2);
      WriteField(BlankName, TextOffset(row, kNameColumn), kNameAttribute, kNameBytes);
    }
  }
}
