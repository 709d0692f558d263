// The patterns of the demo song.
#pragma once

#include <vector>

#include "demo_song/module_writer.h"

namespace demo_song {

// Pattern numbers, in the order MakeSongPatterns returns them.
enum SongPattern : uint8_t {
  kIntroA,  // pads swelling alone, the lead enters; slow
  kIntroB,  // the melody softly over pads and long bass notes
  kVerseA,  // the groove: drums, bass, pads, melody with its echo
  kVerseB,
  kFill,     // one bar of snare roll and falling toms at double resolution
  kChorusA,  // the melody doubled and detuned
  kChorusB,
  kBreakdown,  // drums thinned out, vibrato melody, snare build
  kOutro,      // the chorus once more, slowing down at its end
  kSongPatternCount,
};

std::vector<Pattern> MakeSongPatterns();

}  // namespace demo_song
