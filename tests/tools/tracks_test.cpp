/*
 * Tests the text notation for tracks and the operations built on it. ParseTrack turns tokens into
 * slots with the help of a voice, EchoOf and DoubleOf derive further tracks, and MakePattern joins
 * one track per channel. Expected echoes and doubles are written in the same notation, so they
 * depend on the token test holding.
 */
#include "demo_song/tracks.h"

#include <gtest/gtest.h>

namespace demo_song {
namespace {

// Pitched notes use sample 3 at volume 12 unless the token says otherwise. Each letter carries its
// own sample, note and volume: K plays note 25 of sample 5 at volume 15.
const Voice kVoice{3, 12, {{'K', 5, 25, 15}, {'S', 6, 30, 13}}};

TEST(Tracks, TokensBecomeSlots) {
  struct Case {
    const char* token;
    Slot slot;
  };
  // A note's number is 12 * (octave - 1) plus its semitone, so A-4 is 36 + 9 = 45. Volume and
  // command digits are hexadecimal: x2F is command 2 with parameter 15.
  const Case cases[] = {
      {"C#1", NoteSlot(1, 3, 12)},
      {"C-3", NoteSlot(24, 3, 12)},
      {"F#3", NoteSlot(30, 3, 12)},
      {"B-5", NoteSlot(59, 3, 12)},
      {"A-4v9", NoteSlot(45, 3, 9)},
      {"E-5x2F", NoteSlot(52, 3, 12, kTonePortamento, 15)},
      {"B-4vAx33", NoteSlot(47, 3, 10, kFrequencyAdjust, 3)},
      {"K", NoteSlot(25, 5, 15)},
      {"Sv7", NoteSlot(30, 6, 7)},
      {"~v6", VolumeSlot(6)},
      {"~v0x41", VolumeSlot(0, kVibrato, 1)},
      {"^", VolumeSlot(0)},
      {".", EmptySlot()},
      {".x55", EmptySlot(kSetTempo, 5)},
      {".x04", EmptySlot(kPortamentoUp, 4)},
  };
  for (const Case& c : cases) {
    const Track track = ParseTrack(c.token, kVoice);
    ASSERT_EQ(track.size(), 1u) << c.token;
    EXPECT_EQ(track[0], c.slot) << c.token;
  }
}

TEST(Tracks, BarLinesAndLineBreaksOnlySeparate) {
  const Track track = ParseTrack("C-3 . |  K\n~v3 | .", kVoice);
  EXPECT_EQ(track, (Track{NoteSlot(24, 3, 12), EmptySlot(), NoteSlot(25, 5, 15), VolumeSlot(3),
                          EmptySlot()}));
  // The repeats must stay separated: run together, the text would hold the token "K." and fewer
  // than six slots.
  EXPECT_EQ(ParseTrack(Repeat(". K", 3), kVoice).size(), 6u);
}

TEST(Tracks, UnreadableTokensAreRefused) {
  // C-1 and C-6 are well formed but give notes 0 and 60, just outside 1..59.
  for (const char* token : {"H", "C-6", "C-1", "C-0", "E#3", "Cb3", "C-", "~", "~x41", "^v3", ".v3",
                            "C-3v", "C-3vG", "C-3x6", "C-3x61", "C-3x4", "C-3 x41", "K9", "c-3"}) {
    EXPECT_THROW(ParseTrack(token, kVoice), std::invalid_argument) << token;
  }
}

TEST(Tracks, EchoRepeatsLaterAndQuieterAndFadesAlone) {
  const Track lead = ParseTrack("C-4 . . . . . . . E-4x2F D-4x55 . . ^ . . . .x41", kVoice);
  // The note from row 0 returns on row 3 at volume 6 and fades to 4 and 2 at two-row intervals.
  // The tempo command is dropped, and the lead's last row would land past the end, so it vanishes.
  const Track echo = EchoOf(lead, 3, 8);
  ASSERT_EQ(echo.size(), lead.size());
  const Track expected =
      ParseTrack(". . . C-4v6 . ~v4 . ~v2 . . . E-4v6x2F D-4v6 . ~v4 ^ .", kVoice);
  EXPECT_EQ(echo, expected);
}

TEST(Tracks, DoubleDetunesPlainNotesAndSkipsVibratoAndTempo) {
  const Track lead = ParseTrack("C-4 .x42 E-4x2F ~v9x41 .x1F .x55 G-4x54 ^", kVoice);
  const Track twin = DoubleOf(lead, 11, 3);
  // Notes with a free command get the detune x33, as does G-4 once its tempo command is gone;
  // portamento commands are kept instead.
  EXPECT_EQ(twin, ParseTrack("C-4v9x33 . E-4v9x2F ~v7 .x1F . G-4v9x33 ^", kVoice));
}

TEST(Tracks, PatternsNeedTracksOfTheirLength) {
  std::array<Track, kChannels> tracks;
  tracks.fill(Track(32, EmptySlot()));
  // Tracks are indexed by channel, then row; the pattern swaps the two.
  tracks[6][5] = NoteSlot(25, 5, 15);
  const Pattern pattern = MakePattern(2, 32, tracks);
  EXPECT_EQ(pattern.tempo, 2);
  EXPECT_EQ(pattern.last_row, 31);
  EXPECT_EQ(pattern.rows[5][6], NoteSlot(25, 5, 15));
  EXPECT_EQ(pattern.rows[40][6], EmptySlot()) << "rows behind the break hold nothing";
  tracks[3].pop_back();
  EXPECT_THROW(MakePattern(2, 32, tracks), std::invalid_argument);
}

}  // namespace
}  // namespace demo_song
