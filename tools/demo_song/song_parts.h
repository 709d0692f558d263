// Building blocks of the demo song's patterns: its voices, chords and bar shapes.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "demo_song/tracks.h"

namespace demo_song {

// Channels of the demo song.
enum Channel : int {
  kLeadChannel,  // melody
  kTwinChannel,  // echo or detuned double of the melody
  kPadLow,       // the three notes of the chords
  kPadMiddle,
  kPadHigh,
  kBassChannel,
  kDrumChannel,  // kick, snare and toms
  kHatChannel,   // hi-hats, and the tempo commands
};

const Voice& LeadVoice();
const Voice& SoftLeadVoice();  // the lead of the intro
const Voice& PadVoice();
const Voice& BassVoice();
const Voice& DrumVoice();  // notes are toms; K kick, S snare
const Voice& HatVoice();   // H closed, O open (the hat an octave lower)

// A chord: its three pad notes and the bass root.
struct Chord {
  std::array<std::string_view, 3> pad;
  std::string_view root;
};

inline constexpr Chord kAm{{"A-3", "C-4", "E-4"}, "A-2"};
inline constexpr Chord kF{{"A-3", "C-4", "F-4"}, "F-2"};
inline constexpr Chord kC{{"G-3", "C-4", "E-4"}, "C-3"};
inline constexpr Chord kG{{"G-3", "B-3", "D-4"}, "G-2"};
inline constexpr Chord kEm{{"G-3", "B-3", "E-4"}, "E-2"};
inline constexpr Chord kDm{{"A-3", "D-4", "F-4"}, "D-2"};

// One bar of a part: a shape of track text in which '@' stands for the note and '%' for the
// note an octave higher, and the chord it follows.
struct ChordBar {
  std::string_view shape;
  Chord chord;
};

// Tracks of the three pad channels, and of the bass, over a run of bars.
std::array<Track, 3> PadTracks(std::initializer_list<ChordBar> bars);
Track BassTrack(std::initializer_list<ChordBar> bars);

// A track of `rows` rows of nothing.
Track Silence(int rows);

}  // namespace demo_song
