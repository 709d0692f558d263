/*
 * Supplies the voices that track text is parsed with, and builds pad and bass tracks from bar
 * shapes and chords. Filled writes a chord note into each shape, the bars are joined into one
 * text, and ParseTrack turns that text into a track.
 */
#include "demo_song/song_parts.h"

#include <stdexcept>

#include "demo_song/instruments.h"

namespace demo_song {

namespace {

// C-3, the note the drums are designed for.
constexpr uint8_t kDrumNote = 24;

// With note A-2 the shape "@ . %" becomes "A-2 . A-3 ". The octave must be 1 to 4 even if the
// shape has no '%'. The closing blank keeps a bar's last step apart from the next bar's first.
std::string Filled(std::string_view shape, std::string_view note) {
  std::string up(note);
  if (up.size() != 3 || up[2] < '1' || up[2] > '4') {
    throw std::invalid_argument("bad chord note " + up);
  }
  ++up[2];
  std::string out;
  for (const char c : shape) {
    if (c == '@') {
      out += note;
    } else if (c == '%') {
      out += up;
    } else {
      out += c;
    }
  }
  return out + ' ';
}

}  // namespace

const Voice& LeadVoice() {
  static const Voice voice{kLead, 12, {}};
  return voice;
}

const Voice& SoftLeadVoice() {
  static const Voice voice{kLead, 9, {}};
  return voice;
}

const Voice& PadVoice() {
  static const Voice voice{kPad, 9, {}};
  return voice;
}

const Voice& BassVoice() {
  static const Voice voice{kBass, 12, {}};
  return voice;
}

const Voice& DrumVoice() {
  static const Voice voice{kTom, 13, {{'K', kKick, kDrumNote, 15}, {'S', kSnare, kDrumNote, 13}}};
  return voice;
}

const Voice& HatVoice() {
  // The closed hat plays two octaves up (shorter and brighter), the open one an octave up.
  static const Voice voice{
      kHat, 8, {{'H', kHat, kDrumNote + 24, 8}, {'O', kHat, kDrumNote + 12, 7}}};
  return voice;
}

std::array<Track, 3> PadTracks(std::initializer_list<ChordBar> bars) {
  std::array<Track, 3> tracks;
  // Each pass takes one chord note through the whole run of bars.
  for (int voice = 0; voice < 3; ++voice) {
    std::string text;
    for (const ChordBar& bar : bars) text += Filled(bar.shape, bar.chord.pad[voice]);
    tracks[voice] = ParseTrack(text, PadVoice());
  }
  return tracks;
}

Track BassTrack(std::initializer_list<ChordBar> bars) {
  std::string text;
  for (const ChordBar& bar : bars) text += Filled(bar.shape, bar.chord.root);
  return ParseTrack(text, BassVoice());
}

Track Silence(int rows) {
  // The slots carry no note, volume or command. The count must not be negative, as the cast would
  // make it huge.
  return Track(static_cast<size_t>(rows), EmptySlot());
}

}  // namespace demo_song
