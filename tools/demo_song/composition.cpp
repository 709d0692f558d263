#include "demo_song/composition.h"

#include "demo_song/instruments.h"
#include "demo_song/song_patterns.h"

namespace demo_song {

Module ComposeDemoSong() {
  Module song;
  song.message = {"Lantern Grid", "composed for ZUNDA Norkel",
                  "a little tune in A minor, 8 voices"};
  song.samples = MakeInstruments();
  song.patterns = MakeSongPatterns();
  song.orders = {kIntroA,  kIntroB,    kVerseA, kVerseB,  kFill, kChorusA,
                 kChorusB, kBreakdown, kVerseA, kChorusA, kOutro};
  // After the outro's slowing down the song goes on at the second, gentler intro.
  song.loop_order = 1;
  return song;
}

}  // namespace demo_song
