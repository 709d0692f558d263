// Channel tracks written as text, one token a row, and the transforms the demo song uses.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "demo_song/module_writer.h"

namespace demo_song {

using Track = std::vector<Slot>;  // one slot a row

// A drum of a kit, named in track text by one capital letter other than A..G.
struct KitHit {
  char name;
  uint8_t sample;
  uint8_t note;
  uint8_t volume;
};

// What a track's notes play: a sample at a default volume, and the kit's drums.
struct Voice {
  uint8_t sample;
  uint8_t volume;
  std::vector<KitHit> kit;
};

// Track text: tokens separated by blanks, one a row; "|" marks a bar and is skipped.
//   C-4 F#3  a note, C#1..B-5 (C-3 is note 24, named as the player's pattern view names it),
//            of the voice's sample at its volume
//   K        a drum of the voice's kit
//   ~        a volume change (FEh); needs a volume
//   ^        a note cut: a volume change to 0
//   .        nothing (FFh)
// Each may be followed by vH, a volume (one hex digit), and xCV, a command and its value
// (two hex digits): "A-4v9", "E-5x2F" (tone portamento at speed F), ".x41" (vibrato, depth 1).
// Throws std::invalid_argument on a token it cannot read.
Track ParseTrack(std::string_view text, const Voice& voice);

// Text of `count` copies of a piece of track text.
std::string Repeat(std::string_view text, int count);

// An echo of a track, `delay` rows later: notes and volume changes at `level` / 15 of their
// volumes, and behind each echoed note that rings on alone, two volume steps fading it out.
// Tempo commands are not echoed.
Track EchoOf(const Track& track, int delay, uint8_t level);

// A second voice doubling a track at `level` / 15 of its volumes, each plain note lifted by
// frequency adjust `detune` against the first voice. It does not follow the vibrato or the
// tempo commands.
Track DoubleOf(const Track& track, uint8_t level, uint8_t detune);

// A pattern of `rows` rows (its break at rows - 1) from eight tracks of that many rows.
// Throws std::invalid_argument when a track has another length.
Pattern MakePattern(uint8_t tempo, int rows, const std::array<Track, kChannels>& tracks);

}  // namespace demo_song
