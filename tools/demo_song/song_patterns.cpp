/*
 * Holds the song's nine patterns as track text, one function per pattern. Each function parses its
 * lead, bass, drums and hats, fills the pads from chords, derives the twin channel from the lead
 * where there is a melody, and hands everything to Arrange. Tempo changes inside a pattern travel
 * as commands in the hats' text, since a pattern has just one tempo of its own. Some of these
 * commands depend on which pattern comes before or after, so a change to the playing order must be
 * checked against them.
 */
#include "demo_song/song_patterns.h"

#include "demo_song/song_parts.h"

// Rows are sixteenth notes at tempo 4 (12 ticks, 126 beats a minute) and thirty-second notes
// at tempo 2 (6 ticks, the same beat); the intro's tempo 5 is a slower 94 beats a minute.
// Each line of text below is one bar of 16 rows.

namespace demo_song {

namespace {

constexpr uint8_t kSlowTempo = 5;
constexpr uint8_t kGrooveTempo = 4;
// Half the groove's row length: the fill's 32 rows of 6 ticks last 192 ticks, as long as a normal
// bar of 16 rows at 12 ticks.
constexpr uint8_t kFillTempo = 2;
constexpr int kFourBars = 64;
constexpr int kBar32nds = 32;

Pattern Arrange(uint8_t tempo, int rows, const Track& lead, const Track& twin,
                const std::array<Track, 3>& pads, const Track& bass, const Track& drums,
                const Track& hats) {
  // Must follow the order of the Channel enum. Every entry is a Track, so a swapped pair would
  // still compile and play on the wrong channel.
  return MakePattern(tempo, rows, {lead, twin, pads[0], pads[1], pads[2], bass, drums, hats});
}

Track Lead(std::string_view text) {
  return ParseTrack(text, LeadVoice());
}
Track Drums(std::string_view text) {
  return ParseTrack(text, DrumVoice());
}
Track Hats(std::string_view text) {
  return ParseTrack(text, HatVoice());
}

// The lead's echo: a dotted eighth later, at about half its volume.
Track Echo(const Track& lead) {
  // Three rows make a dotted eighth only while a row is a sixteenth note; in a pattern of
  // thirty-second notes the delay would be half as long.
  return EchoOf(lead, 3, 8);
}
// The lead's double: a little quieter and 60 frequency units sharp.
Track Double(const Track& lead) {
  return DoubleOf(lead, 11, 3);
}

// A shape needs exactly 16 steps, because bars are joined end to end and a missing step would pull
// all later bars forward. Here the octave note falls between beats, on rows 6 and 14; in the
// chorus bass it falls on the beats at rows 4 and 12.
constexpr std::string_view kVerseBass = "@ . . . @ . % . @ . . . @ . % .";
// The last bar slides up from G towards the A that follows.
constexpr std::string_view kVerseBassSlide = "@ . . . @ . % . @ . . . @x04 . . .";
constexpr std::string_view kChorusBass = "@ . @ . % . @ . @ . @ . % . @ .";
// The chord is struck once, on row 0, and the later steps change its level: 7, 9, 10, 8 in the
// verse. Levels are hexadecimal digits.
constexpr std::string_view kVersePad = "@v7 . . . ~v9 . . . ~vA . . . ~v8 . . .";
constexpr std::string_view kChorusPad = "@vA . . . . . . . ~v9 . . . ~v8 . . .";
constexpr std::string_view kVerseDrums = "K . . . S . . . K . K . S . . .";
// The fourth bar of each verse: the usual beat plus two snares on rows 14 and 15 that lead into
// the next pattern.
constexpr std::string_view kVerseDrumsTurn = "K . . . S . . . K . K . S . Sv7 Sv9";
constexpr std::string_view kChorusDrums = "K . . . S . . K . . K . S . . .";
constexpr std::string_view kChorusDrumsTurn = "K . . . S . . K . . K . S Sv8 SvA SvC";
constexpr std::string_view kVerseHats = "H . Hv5 . H . Hv5 . H . Hv5 . H . O .";
// Row 15 stays empty behind the open hat on row 14, so no closed hat follows it within the bar.
constexpr std::string_view kChorusHats = "H Hv4 Hv7 Hv4 H Hv4 Hv7 Hv4 H Hv4 Hv7 Hv4 H Hv4 O .";

// Two bars of pads and hats alone, then the lead enters; bass and drums are silent. In the text, x
// takes a command digit and a value digit: x41 is vibrato with value 1, and B-4x2A a tone
// portamento to B-4 with value 10.
Pattern IntroA() {
  const Track lead = ParseTrack(Repeat(". . . . . . . . . . . . . . . .", 2) +
                                    "E-5 . . . . . . . .x41 . . . . . . . "
                                    "D-5 . . . . . . . .x41 . . . B-4x2A . . .",
                                SoftLeadVoice());
  const auto pads = PadTracks({{"@v3 . . . ~v5 . . . ~v7 . . . ~v9 . . .", kAm},
                               {"@v5 . . . ~v6 . . . ~v8 . . . ~v9 . . .", kF},
                               {"@v6 . . . ~v7 . . . ~v8 . . . ~v9 . . .", kC},
                               {"@v6 . . . ~v7 . . . ~v8 . . . ~vA . . .", kG}});
  const Track hats = Hats(Repeat("Hv3 . . . Hv2 . . . Hv3 . . . Hv2 . . .", 4));
  return Arrange(kSlowTempo, kFourBars, lead, Echo(lead), pads, Silence(kFourBars),
                 Silence(kFourBars), hats);
}

// The song's loop returns here, so this pattern follows both IntroA and the outro and has to suit
// either.
Pattern IntroB() {
  const Track lead = ParseTrack(
      "A-4 . . . . . . . C-5 . . . E-5 . . . "
      "F-5 . . . . . . . .x41 . . . E-5 . . . "
      "E-5 . . . . . . . G-5 . . . E-5 . . . "
      "D-5 . . . . . . . .x41 . . . ~v6 . ^ .",
      SoftLeadVoice());
  constexpr std::string_view kPad = "@v6 . . . ~v7 . . . ~v8 . . . ~v7 . . .";
  constexpr std::string_view kBass = "@vB . . . . . . . ~v9 . . . ~v7 . . .";
  // The last bar strikes G again on row 12 and slides it up with x04, towards the A that opens
  // VerseA.
  const Track bass = BassTrack(
      {{kBass, kAm}, {kBass, kF}, {kBass, kC}, {"@vB . . . . . . . ~vA . . . @x04 . . .", kG}});
  const Track drums = Drums(Repeat("Kv9 . . . . . . . . . . . . . . .", 3) +
                            "Kv9 . . . . . . . Kv7 . . . Kv9 . KvB .");
  // Row 0 undoes the outro's slowing down when the song loops back here.
  const Track hats = Hats("Hv5x55 . Hv3 . Hv5 . Hv3 . Hv5 . Hv3 . Hv5 . Hv3 . " +
                          Repeat("Hv5 . Hv3 . Hv5 . Hv3 . Hv5 . Hv3 . Hv5 . Hv3 .", 3));
  return Arrange(kSlowTempo, kFourBars, lead, Echo(lead),
                 PadTracks({{kPad, kAm}, {kPad, kF}, {kPad, kC}, {kPad, kG}}), bass, drums, hats);
}

// Played twice, before VerseB and later straight before ChorusA. Both start at tempo 4 like this
// pattern, so its last row needs no tempo command.
Pattern VerseA() {
  const Track lead = Lead(
      "A-4 . . C-5 . . E-5 . . . . . D-5 . C-5 . "
      "D-5 . C-5 . A-4 . . . .x41 . . . . . ^ . "
      "G-4 . . C-5 . . E-5 . . . G-5 . . . E-5 . "
      "D-5 . . . . . . . .x42 . . . B-4x2F . . .");
  const Track bass =
      BassTrack({{kVerseBass, kAm}, {kVerseBass, kF}, {kVerseBass, kC}, {kVerseBassSlide, kG}});
  return Arrange(kGrooveTempo, kFourBars, lead, Echo(lead),
                 PadTracks({{kVersePad, kAm}, {kVersePad, kF}, {kVersePad, kC}, {kVersePad, kG}}),
                 bass, Drums(Repeat(kVerseDrums, 3) + std::string(kVerseDrumsTurn)),
                 Hats(Repeat(kVerseHats, 4)));
}

Pattern VerseB() {
  const Track lead = Lead(
      "E-5 . . D-5 . . C-5 . . . . . B-4 . C-5 . "
      "A-4 . . . . . . . C-5 . . . F-5 . . . "
      "E-5 . . . . . . . .x42 . . . D-5 . C-5 . "
      "D-5 . . . . . . . .x42 . . . . . ^ .");
  // The plain shape in the last bar too, without the slide up to A: the fill that follows stays on
  // the G chord.
  const Track bass =
      BassTrack({{kVerseBass, kAm}, {kVerseBass, kF}, {kVerseBass, kC}, {kVerseBass, kG}});
  // The last row keeps tempo 4 against the fill's tempo, which the sequencer loads early.
  const Track hats = Hats(Repeat(kVerseHats, 3) + "H . Hv5 . H . Hv5 . H . Hv5 . H . O .x54");
  return Arrange(kGrooveTempo, kFourBars, lead, Echo(lead),
                 PadTracks({{kVersePad, kAm}, {kVersePad, kF}, {kVersePad, kC}, {kVersePad, kG}}),
                 bass, Drums(Repeat(kVerseDrums, 3) + std::string(kVerseDrumsTurn)), hats);
}

Pattern Fill() {
  // One bar in 32 rows: a snare roll, then toms falling in pitch, while the bass rises.
  const auto pads = PadTracks(
      {{"@v6 . . . ~v7 . . . ~v8 . . . ~v9 . . . ~vA . . . ~vB . . . ~vC . . . ~v9 . . .", kG}});
  // The level climbs one step every three rows, from 6 on row 0 to 15 on row 27, and the last four
  // rows add nothing.
  const Track bass = ParseTrack(
      "E-2v6x03 . . ~v7 . . ~v8 . . ~v9 . . ~vA . . ~vB . . ~vC . . ~vD . . ~vE . . ~vF . . . .",
      BassVoice());
  // Snares on every second row up to row 10, then on every row from 12 to 15. The toms enter every
  // four rows from row 16, each sliding down with x1C.
  const Track drums = Drums(
      "Sv6 . Sv7 . Sv8 . Sv9 . SvA . SvB . SvC SvC SvD SvE "
      "C-4x1C . . . A-3x1C . . . F-3x1C . . . D-3x1C . S SvE");
  // Row 0 sets the fill's tempo at once; the last row keeps it against the chorus's tempo.
  const Track hats = Hats(
      "Hx52 . H . H . H . H . H . H . H . "
      "O . . . . . . . O . . . . . . .x52");
  // VerseB's lead has its ^ on row 62, and an echo three rows later would land on row 65, past the
  // pattern's end. The twin channel therefore gets its ^ here, on row 0.
  return Arrange(kFillTempo, kBar32nds, Silence(kBar32nds),
                 ParseTrack("^ " + Repeat(".", 31), LeadVoice()), pads, bass, drums, hats);
}

// Follows the fill the first time and VerseA the second. After VerseA the tempo command on row 0
// changes nothing, as tempo 4 is already in force.
Pattern ChorusA() {
  const Track lead = Lead(
      "C-5 . . . F-5 . . . A-5 . . . G-5 . F-5 . "
      "D-5 . . . . . . . .x42 . . . B-4 . D-5 . "
      "E-5 . . . G-5x2F . . . E-5 . . . D-5 . B-4 . "
      "C-5 . . . B-4 . . . A-4 . .x42 . . .x1F . ^");
  const Track bass =
      BassTrack({{kChorusBass, kF}, {kChorusBass, kG}, {kChorusBass, kEm}, {kChorusBass, kAm}});
  // Row 0 brings tempo 4 back after the fill.
  const Track hats =
      Hats("Hx54 Hv4 Hv7 Hv4 H Hv4 Hv7 Hv4 H Hv4 Hv7 Hv4 H Hv4 O . " + Repeat(kChorusHats, 3));
  // The double moves on the same rows as the lead, so the closing ^ on row 63 still fits for both
  // channels.
  return Arrange(
      kGrooveTempo, kFourBars, lead, Double(lead),
      PadTracks({{kChorusPad, kF}, {kChorusPad, kG}, {kChorusPad, kEm}, {kChorusPad, kAm}}), bass,
      Drums(Repeat(kChorusDrums, 3) + std::string(kChorusDrumsTurn)), hats);
}

// Sits between ChorusA and the breakdown, both at tempo 4, so its hats carry no tempo commands.
Pattern ChorusB() {
  const Track lead = Lead(
      "A-5 . . . G-5 . . . F-5 . . . E-5 . F-5 . "
      "G-5 . . . . . D-5 . . . . . B-4 . D-5 . "
      "E-5 . . . . . . . .x42 . . . G-5x2F . . . "
      "A-5 . . . . . . . .x42 . . . . .x1F . ^");
  const Track bass =
      BassTrack({{kChorusBass, kF}, {kChorusBass, kG}, {kChorusBass, kEm}, {kChorusBass, kAm}});
  return Arrange(
      kGrooveTempo, kFourBars, lead, Double(lead),
      PadTracks({{kChorusPad, kF}, {kChorusPad, kG}, {kChorusPad, kEm}, {kChorusPad, kAm}}), bass,
      Drums(Repeat(kChorusDrums, 3) + std::string(kChorusDrumsTurn)), Hats(Repeat(kChorusHats, 4)));
}

Pattern Breakdown() {
  // The ^ stands on row 60, early enough for the echo's, three rows later, to fall on row 63, the
  // last row.
  const Track lead = Lead(
      "D-5 . . . . . . . .x42 . . . F-5 . E-5 . "
      "E-5 . . . . . . . .x42 . . . C-5 . . . "
      "A-4 . . . . . . . .x42 . . . C-5 . D-5 . "
      "B-4 . . . . . . . .x42 . . . ^ . . .");
  constexpr std::string_view kPad = "@v5 . . . ~v7 . . . ~v9 . . . ~vA . . .";
  constexpr std::string_view kBass = "@ . . . . . . . @v9 . . . ~v7 . . .";
  // The last bar strikes G again on row 8 and slides it up with x02, towards the A of the VerseA
  // that follows.
  const Track bass = BassTrack(
      {{kBass, kDm}, {kBass, kAm}, {kBass, kF}, {"@ . . . . . . . @x02 . . . . . . .", kG}});
  // One kick a bar, then a snare roll: every second row up to row 6 of the last bar, every row
  // from row 8, with levels rising from 4 to 14.
  const Track drums = Drums(Repeat("KvB . . . . . . . . . . . . . . .", 3) +
                            "Sv4 . Sv5 . Sv6 . Sv7 . Sv8 Sv8 Sv9 SvA SvB SvC SvD SvE");
  return Arrange(kGrooveTempo, kFourBars, lead, Echo(lead),
                 PadTracks({{kPad, kDm}, {kPad, kAm}, {kPad, kF}, {kPad, kG}}), bass, drums,
                 Hats(Repeat("Hv6 . Hv4 . Hv6 . Hv4 . Hv6 . Hv4 . Hv6 . Hv4 .", 4)));
}

// The first three bars repeat ChorusA's melody, chords and bass. The fourth holds A minor while
// lead, bass and pads step down in level, over a single kick.
Pattern Outro() {
  const Track lead = Lead(
      "C-5 . . . F-5 . . . A-5 . . . G-5 . F-5 . "
      "D-5 . . . . . . . .x42 . . . B-4 . D-5 . "
      "E-5 . . . G-5x2F . . . E-5 . . . D-5 . B-4 . "
      "A-4 . . . . . . . .x41 . ~vA . ~v8 . ~v6 .");
  const Track bass = BassTrack({{kChorusBass, kF},
                                {kChorusBass, kG},
                                {kChorusBass, kEm},
                                {"@ . . . . . . . ~vA . . . ~v8 . ~v6 .", kAm}});
  const auto pads = PadTracks({{kChorusPad, kF},
                               {kChorusPad, kG},
                               {kChorusPad, kEm},
                               {"@vA . . . ~v9 . . . ~v7 . . . ~v5 . ~v3 .", kAm}});
  // The last bar slows down row by row: tempo 5, 6, 7, and 8 on the very last row.
  const Track hats = Hats(Repeat(kChorusHats, 3) + "H . . . .x55 . . . .x56 . . . .x57 . . .x58");
  // The pattern starts at tempo 4. In the last bar the hats' commands act on rows 4, 8, 12 and 15,
  // and IntroB's row 0 sets tempo 5 again after the loop.
  return Arrange(kGrooveTempo, kFourBars, lead, Double(lead), pads, bass,
                 Drums(Repeat(kChorusDrums, 3) + "K . . . . . . . . . . . . . . ."), hats);
}

}  // namespace

// A pattern's position in this list is its number, which the song's order list refers to;
// inserting or moving an entry shifts the numbers behind it.
std::vector<Pattern> MakeSongPatterns() {
  return {IntroA(),  IntroB(),  VerseA(),    VerseB(), Fill(),
          ChorusA(), ChorusB(), Breakdown(), Outro()};
}

}  // namespace demo_song
