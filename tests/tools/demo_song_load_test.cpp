// The demo song through the player's own loader: where its samples land in card memory.
#include <gtest/gtest.h>

#include "card/card_data.h"
#include "card/card_ports.h"
#include "demo_song/composition.h"
#include "module_builder.h"
#include "playback/playback_data.h"
#include "shared/shared_data.h"
#include "support/test_machine.h"

namespace {

TEST(DemoSongLoad, EverySampleGetsAPlayableStretchOfCardMemory) {
  test_support::TestMachine tm;
  FillGusPorts(0x220);
  card_ds.CardMemorySize = 0x100000;  // no card answers here: the start-up's figure for a full one
  shared_ds.PlayerHalted = 1;
  const demo_song::Module song = demo_song::ComposeDemoSong();
  ASSERT_TRUE(playback_test::WriteAndLoad(tm, demo_song::WriteModule(song)));
  ASSERT_EQ(playback_ds.ModuleHeader.SampleCount, song.samples.size());
  uint32_t base = 0;
  for (size_t i = 0; i < song.samples.size(); ++i) {
    const demo_song::Sample& sample = song.samples[i];
    const SampleInfoRecord& info = shared_ds.SampleInfo[i];
    SCOPED_TRACE(sample.name);
    EXPECT_EQ(info.Start, base);
    EXPECT_EQ(info.OneShot, sample.Loops() ? 0 : 1);
    // The voice plays the whole waveform, or round its loop.
    EXPECT_EQ(info.End, base + (sample.Loops() ? sample.loop_end
                                               : static_cast<uint32_t>(sample.data.size())));
    EXPECT_GT(info.End, info.Start);
    if (sample.Loops()) {
      EXPECT_EQ(info.LoopStart, base + sample.loop_start);
      EXPECT_GE(info.End - info.LoopStart, 256u);
    }
    base = (sample.Loops() ? base + sample.loop_end
                           : base + static_cast<uint32_t>(sample.data.size())) +
           1;
  }
  EXPECT_LE(base, 256u * 1024) << "fits the smallest card";
}

}  // namespace
