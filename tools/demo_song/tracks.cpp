/*
 * Turns track text into slots, derives softer companion tracks from finished ones, and assembles
 * one track per channel into a pattern. ParseTrack cuts the text into tokens; for each, ReadToken
 * takes a base slot from ReadHead and then applies the volume and the command. EchoOf and DoubleOf
 * work on slots rather than text, and both pass them through Quieter. Unreadable tokens and wrong
 * row counts end in std::invalid_argument.
 */
#include "demo_song/tracks.h"

#include <stdexcept>

namespace demo_song {

namespace {

[[noreturn]] void Fail(std::string_view token, const char* why) {
  throw std::invalid_argument("track token \"" + std::string(token) + "\": " + why);
}

int HexDigit(std::string_view token, size_t at) {
  if (at >= token.size()) Fail(token, "missing hex digit");
  const char c = token[at];
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  Fail(token, "bad hex digit");
}

// Semitone of C..B, or -1.
int Semitone(char letter) {
  // The index in this string is the semitone: C 0, D 2, E 4, F 5, G 7, A 9, B 11. Blanks hold the
  // places of the sharps, so a blank must not count as a match.
  constexpr std::string_view kLetters = "C D EF G A B";
  const size_t at = kLetters.find(letter);
  return letter != ' ' && at != std::string_view::npos ? static_cast<int>(at) : -1;
}

// The head of a token (note, drum, "~", "^" or "."), and where its modifiers begin.
Slot ReadHead(std::string_view token, const Voice& voice, size_t* end) {
  const char first = token[0];
  if (first == '.') {
    *end = 1;
    return EmptySlot();
  }
  if (first == '~' || first == '^') {
    *end = 1;
    // For "~" the 0 is a placeholder: ReadToken insists on a volume after it.
    return VolumeSlot(0);
  }
  const int semitone = Semitone(first);
  if (semitone >= 0) {
    if (token.size() < 3 || (token[1] != '-' && token[1] != '#') || token[2] < '1' ||
        token[2] > '5') {
      Fail(token, "bad note");
    }
    if (token[1] == '#' && (first == 'E' || first == 'B')) Fail(token, "no such note");
    *end = 3;
    // C-3 gives 12 * 2 + 0 = 24 and F#3 gives 24 + 5 + 1 = 30; C-1 comes to 0 and is refused.
    const int note = 12 * (token[2] - '1') + semitone + (token[1] == '#' ? 1 : 0);
    if (note < 1) Fail(token, "note 0 has no frequency");
    return NoteSlot(static_cast<uint8_t>(note), voice.sample, voice.volume);
  }
  for (const KitHit& hit : voice.kit) {
    if (hit.name == first) {
      *end = 1;
      return NoteSlot(hit.note, hit.sample, hit.volume);
    }
  }
  Fail(token, "unknown note or drum");
}

Slot ReadToken(std::string_view token, const Voice& voice) {
  size_t at = 0;
  Slot slot = ReadHead(token, voice, &at);
  bool has_volume = token[0] == '^';
  // The volume must precede the command: in "C-4x2Fv9" the v9 is left over and refused as trailing
  // characters.
  if (at < token.size() && token[at] == 'v') {
    if (token[0] == '.' || token[0] == '^') Fail(token, "no volume here");
    slot = WithVolume(slot, static_cast<uint8_t>(HexDigit(token, at + 1)));
    has_volume = true;
    at += 2;
  }
  if (token[0] == '~' && !has_volume) Fail(token, "a volume change needs a volume");
  if (at < token.size() && token[at] == 'x') {
    const int command = HexDigit(token, at + 1);
    if (command > kSetTempo && command != kNoCommand) Fail(token, "no such command");
    slot = WithCommand(slot, static_cast<uint8_t>(command),
                       static_cast<uint8_t>(HexDigit(token, at + 2)));
    at += 3;
  }
  if (at != token.size()) Fail(token, "trailing characters");
  return slot;
}

// A row with a command does not count as empty even without a note, so EchoOf puts no fade step
// over it.
bool IsPlainEmpty(const Slot& slot) {
  return slot.b0 == 0xFF && slot.CommandNumber() == kNoCommand;
}

// Adding 7 rounds to the nearest step: volume 9 at level 8 is 72 / 15 = 4.8 and gives 5.
uint8_t Scaled(uint8_t volume, uint8_t level) {
  return static_cast<uint8_t>((volume * level + 7) / 15);
}

// The slot with its volume at `level` / 15 (notes and volume changes), tempo commands dropped.
Slot Quieter(Slot slot, uint8_t level) {
  if (slot.b0 != 0xFF) slot = WithVolume(slot, Scaled(slot.Volume(), level));
  if (slot.CommandNumber() == kSetTempo) slot = WithCommand(slot, kNoCommand, 0);
  return slot;
}

}  // namespace

Track ParseTrack(std::string_view text, const Voice& voice) {
  Track track;
  size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ' || text[at] == '\n') {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
    const std::string_view token = text.substr(at, end - at);
    if (token != "|") track.push_back(ReadToken(token, voice));
    at = end;
  }
  return track;
}

std::string Repeat(std::string_view text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    out += text;
    out += ' ';
  }
  return out;
}

Track EchoOf(const Track& track, int delay, uint8_t level) {
  Track echo(track.size(), EmptySlot());
  for (size_t row = static_cast<size_t>(delay); row < track.size(); ++row) {
    echo[row] = Quieter(track[row - static_cast<size_t>(delay)], level);
  }
  // The fade tests read this copy because the loop writes into echo: a step set two rows on would
  // otherwise make that row look occupied and block the step at four.
  const Track plain = echo;
  for (size_t row = 0; row < plain.size(); ++row) {
    if (!plain[row].HasNote() || plain[row].Volume() == 0) continue;
    const uint8_t volume = plain[row].Volume();
    for (const auto& [distance, fraction] : {std::pair{2u, 2}, std::pair{4u, 1}}) {
      // A step needs the rows up to and including its own to be empty and inside the track. Volume
      // 9 fades to 9 * 2 / 3 = 6 after two rows and 9 / 3 = 3 after four.
      bool alone = row + distance < plain.size();
      for (size_t r = row + 1; alone && r <= row + distance; ++r) alone = IsPlainEmpty(plain[r]);
      if (alone) echo[row + distance] = VolumeSlot(static_cast<uint8_t>(volume * fraction / 3));
    }
  }
  return echo;
}

Track DoubleOf(const Track& track, uint8_t level, uint8_t detune) {
  Track twin;
  for (const Slot& source : track) {
    Slot slot = Quieter(source, level);
    const uint8_t command = slot.CommandNumber();
    // A slot holds one command, so the detune replaces vibrato, while a note with another command
    // keeps it and goes undetuned. Quieter has already dropped a tempo command, so that note does
    // get the detune.
    if (slot.HasNote() && (command == kNoCommand || command == kVibrato)) {
      slot = WithCommand(slot, kFrequencyAdjust, detune);
    } else if (command == kVibrato) {
      slot = WithCommand(slot, kNoCommand, 0);
    }
    twin.push_back(slot);
  }
  return twin;
}

Pattern MakePattern(uint8_t tempo, int rows, const std::array<Track, kChannels>& tracks) {
  if (rows < 1 || rows > kRowsPerPattern) throw std::invalid_argument("pattern rows out of range");
  Pattern pattern;
  pattern.tempo = tempo;
  pattern.last_row = static_cast<uint8_t>(rows - 1);
  for (int channel = 0; channel < kChannels; ++channel) {
    const Track& track = tracks[channel];
    // Checked before the copy below, which indexes the track by row without a bounds test.
    if (track.size() != static_cast<size_t>(rows)) {
      throw std::invalid_argument("channel " + std::to_string(channel) + " has " +
                                  std::to_string(track.size()) + " rows, the pattern " +
                                  std::to_string(rows));
    }
    for (int row = 0; row < rows; ++row) pattern.rows[row][channel] = track[row];
  }
  return pattern;
}

}  // namespace demo_song
