// The PC-timer handler: it chains the old handler first, draws by DisplayMode only while the
// player runs, paces the scope to every eleventh tick and ends with the EOI.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/pc.h"
#include "screen_fixture.h"
#include "screens/screen_data.h"
#include "screens/song_panel.h"
#include "shared/shared_data.h"

namespace screens_test {
namespace {

struct ChainRecord {
  std::vector<platform::PortAccess>* log = nullptr;
  std::vector<size_t> accesses_before;  // port accesses made before each call
  bool interrupts_were_enabled = false;
};
ChainRecord g_chain;

void OldTimerStub() {
  g_chain.accesses_before.push_back(g_chain.log->size());
  g_chain.interrupts_were_enabled |= pc::InterruptsEnabled();
}

class DisplayTimer : public ScreenTest {
 protected:
  DisplayTimer() {
    SetUpFixtureSong();
    ShowSongPanel();
    StartMainScreen();
    g_chain = ChainRecord{};
    g_chain.log = &tm_.Record();
    shared_ds.OldTimerVector = OldTimerStub;
  }

  std::vector<platform::PortAccess>& log() { return *g_chain.log; }
};

TEST_F(DisplayTimer, ChainsFirstAndEndsTheInterruptLast) {
  for (const uint8_t mode : {0, 1, 2}) {
    SCOPED_TRACE(int{mode});
    shared_ds.DisplayMode = mode;
    screen_ds.ScopeTickCount = 10;  // a scope frame on this tick in mode 2
    log().clear();
    g_chain.accesses_before.clear();
    Tick();
    ASSERT_EQ(g_chain.accesses_before, std::vector<size_t>{0});
    ASSERT_FALSE(log().empty());
    const platform::PortAccess& last = log().back();
    EXPECT_EQ(last.port, 0x20);
    EXPECT_EQ(last.value, 0x20);
    EXPECT_EQ(last.direction, platform::PortDirection::kWrite);
  }
  EXPECT_FALSE(g_chain.interrupts_were_enabled);
}

TEST_F(DisplayTimer, DrawsNothingWhileHaltedOrInOtherModes) {
  struct Case {
    uint8_t halted, mode;
  };
  for (const Case c : {Case{1, 1}, Case{1, 2}, Case{0, 0}, Case{0, 3}, Case{0, 255}}) {
    SCOPED_TRACE(testing::Message() << int{c.halted} << " " << int{c.mode});
    shared_ds.PlayerHalted = c.halted;
    shared_ds.DisplayMode = c.mode;
    screen_ds.ScopeTickCount = 10;
    shared_ds.ChannelLevels[2] = 7;
    std::vector<uint8_t> before(Page(), Page() + 4000);
    log().clear();
    Tick();
    EXPECT_EQ(std::memcmp(Page(), before.data(), 4000), 0);
    EXPECT_EQ(log().size(), 1u);  // the EOI alone
    EXPECT_EQ(shared_ds.ChannelLevels[2], 7);
    EXPECT_EQ(shared_ds.ShownRow, 0xFFFF);
    EXPECT_EQ(screen_ds.ScopeTickCount, 10);
  }
}

TEST_F(DisplayTimer, ScopeFrameOnEveryEleventhTick) {
  shared_ds.DisplayMode = kDisplayScope;
  shared_ds.ChannelLevels[0] = 12;
  std::vector<uint8_t> before(Page(), Page() + 4000);
  std::vector<int> frame_ticks;
  for (int tick = 1; tick <= 33; ++tick) {
    log().clear();
    Tick();
    if (log().size() > 1) frame_ticks.push_back(tick);
  }
  EXPECT_EQ(frame_ticks, (std::vector<int>{11, 22, 33}));
  EXPECT_EQ(screen_ds.ScopeTickCount, 0);
  // The text page and the bar levels wait for the main screen.
  EXPECT_EQ(std::memcmp(Page(), before.data(), 4000), 0);
  EXPECT_EQ(shared_ds.ChannelLevels[0], 12);
}

}  // namespace
}  // namespace screens_test
