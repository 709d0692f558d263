#include "screens/live_displays.h"

namespace {

// Note k (0..59) is pitch k mod 12 of octave 1 + k div 12; 60 and 61 have no name, 62 and 63
// show nothing.
constexpr std::array<NoteName, 64> BuildNoteNames() {
  constexpr char kPitches[] = "C-C#D-D#E-F-F#G-G#A-A#B-";
  std::array<NoteName, 64> names{};
  for (int k = 0; k < 60; ++k) {
    names[k] = {static_cast<uint8_t>(kPitches[2 * (k % 12)]),
                static_cast<uint8_t>(kPitches[2 * (k % 12) + 1]),
                static_cast<uint8_t>('1' + k / 12)};
  }
  names[60] = names[61] = NoteName{'?', '?', '?'};
  names[62] = names[63] = NoteName{' ', ' ', ' '};
  return names;
}

}  // namespace

constexpr std::array<NoteName, 64> NoteNames = BuildNoteNames();
