#include "screens/song_panel.h"

#include "playback/playback_data.h"
#include "screens/hex_digits.h"
#include "screens/screen_image.h"
#include "screens/screen_primitives.h"
#include "shared/shared_data.h"

namespace {

// The low byte comes first in memory, so this word matches 69h followed by 66h.
constexpr uint16_t kSongMagic = 0x6669;  // the bytes 69h 66h

constexpr uint8_t kKnownSignature[] = {'6', '6', '9', ' '};
constexpr uint8_t kUnknownSignature[] = {'?', '?', '?', '?'};

void WriteHexByte(uint8_t value, uint16_t offset) {
  WriteChars(HexPair(value).data(), offset, 2);
}

}  // namespace

void ShowSongPanel() {
  const ModuleHeaderRecord& h = playback_ds.ModuleHeader;
  ShowScreen(kMainScreen);
  for (uint8_t line = 0; line < kSongLines; ++line) {
    WriteChars(h.SongMessage + line * kSongLineBytes, TextOffset(3 + line, 2), kSongLineBytes);
  }
  WriteChars(h.Magic == kSongMagic ? kKnownSignature : kUnknownSignature, TextOffset(8, 34), 4);
  WriteHexByte(h.SampleCount, TextOffset(8, 7));
  WriteHexByte(h.PatternCount, TextOffset(9, 7));
  // The fresh image has empty position and pattern fields: have the next tick fill them.
  shared_ds.ShownOrder = 0xFF;
  // DrawPosition returns early while ShownOrder equals the current order; a reset to 0 would leave
  // the box empty for a song at its first entry.
  shared_ds.ShownRow = 0xFFFF;
}
