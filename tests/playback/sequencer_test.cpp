// The sequencer stepped interrupt by interrupt: row timing, pattern breaks, the order loop,
// the look-ahead tempo, menu jumps and module values outside their tables.
#include "playback/sequencer.h"

#include <gtest/gtest.h>

#include <vector>

#include "card/card_data.h"
#include "card/card_ports.h"
#include "card_trace.h"
#include "host/menus/row_steps.h"
#include "module_builder.h"
#include "playback/playback_data.h"
#include "shared/shared_data.h"
#include "support/test_machine.h"

namespace {

using namespace playback_test;
using test_support::TestMachine;

// One row step, stamped with the count of handler calls made when it was announced. Counting
// starts at 1, so a step on the first interrupt carries 1.
struct InterruptRowStep {
  int interrupt;
  int order, row, tempo;
  bool operator==(const InterruptRowStep&) const = default;
};

std::ostream& operator<<(std::ostream& out, const InterruptRowStep& s) {
  return out << "{" << s.interrupt << ": order " << s.order << " row " << s.row << " tempo "
             << s.tempo << "}";
}

// Calls the timer handler directly instead of waiting for a card to interrupt, so a test decides
// exactly how many ticks pass and compares the collected steps with a literal list.
class Sequencer : public ::testing::Test {
 protected:
  Sequencer() {
    FillGusPorts(card_test::kBase);
    // No card answers here: the start-up's figure for a full one.
    card_ds.CardMemorySize = 0x100000;
    row_steps_ =
        host::ListenToRowSteps(tm_.machine(), [this](platform::Nanoseconds, const RowStep& s) {
          steps_.push_back({interrupt_, s.order, s.row, s.tempo});
        });
  }

  // ASSERT_TRUE leaves only this function: after a failed load the test body runs on with
  // PlayerHalted still 1.
  void Load(const ModuleBuilder& b) {
    shared_ds.PlayerHalted = 1;
    ASSERT_TRUE(WriteAndLoad(tm_, b.Build()));
    shared_ds.PlayerHalted = 0;
  }

  // The count rises before the handler runs and carries on between calls, so 15 and then 9
  // interrupts put a step at 24.
  void Interrupts(int n) {
    for (int i = 0; i < n; ++i) {
      ++interrupt_;
      PlayTimerHandler();
    }
  }

  TestMachine tm_;
  int interrupt_ = 0;
  std::vector<InterruptRowStep> steps_;
  // Declared last so that it is destroyed first: its callback writes to steps_ and reads
  // interrupt_ through this.
  platform::Subscription row_steps_;
};

TEST_F(Sequencer, AtTempo4RowsComeEvery12Interrupts) {
  ModuleBuilder b;
  b.tempo_list[0] = 4;
  Load(b);
  Interrupts(24);
  EXPECT_EQ(steps_, (std::vector<InterruptRowStep>{{12, 0, 0, 4}, {24, 0, 1, 4}}));
}

TEST_F(Sequencer, AtTempo0EveryInterruptIsARowStep) {
  Load(ModuleBuilder{});
  Interrupts(3);
  EXPECT_EQ(steps_, (std::vector<InterruptRowStep>{{1, 0, 0, 0}, {2, 0, 1, 0}, {3, 0, 2, 0}}));
}

// Row 0 is also pattern 0's last row, so its step already reports tempo 5. It comes after the 6
// ticks of tempo 2, and the next follows 16 ticks later, at 22.
TEST_F(Sequencer, ABreakOf0PlaysRow0AtTheNextPatternsTempo) {
  ModuleBuilder b;
  b.patterns.resize(2);
  b.orders = {0, 1};
  b.tempo_list[0] = 2;
  b.tempo_list[1] = 5;
  b.break_list[0] = 0;
  Load(b);
  Interrupts(22);
  EXPECT_EQ(steps_, (std::vector<InterruptRowStep>{{6, 0, 0, 5}, {22, 1, 0, 5}}));
}

// A break of 1 leaves rows 0 and 1 in each pattern. Interrupt 5 (i = 4) is back at order 0, row 0.
TEST_F(Sequencer, TheOrderListLoopsAtLoopOrderForEver) {
  ModuleBuilder b;
  b.patterns.resize(2);
  b.orders = {0, 1};
  b.break_list[0] = b.break_list[1] = 1;
  Load(b);
  Interrupts(8);
  std::vector<InterruptRowStep> expected;
  expected.reserve(8);
  for (int i = 0; i < 8; ++i) expected.push_back({i + 1, (i / 2) % 2, i % 2, 0});
  EXPECT_EQ(steps_, expected);
}

// The step at 6 is order 0's last row and takes tempo 3, so order 1 starts at 6 + 9 = 15. Order
// 1's last row, at 24, looks ahead across the loop to order 0's tempo 1, giving 24 + 3 = 27.
TEST_F(Sequencer, ALastRowLastsAsTheNextEntrysTempo) {
  ModuleBuilder b;
  b.patterns.resize(2);
  b.orders = {0, 1};
  b.tempo_list[0] = 1;  // 3 ticks a row
  b.tempo_list[1] = 3;  // 9 ticks a row
  b.break_list[0] = b.break_list[1] = 1;
  Load(b);
  Interrupts(27);
  EXPECT_EQ(steps_, (std::vector<InterruptRowStep>{
                        {3, 0, 0, 1}, {6, 0, 1, 3}, {15, 1, 0, 3}, {24, 1, 1, 1}, {27, 0, 0, 1}}));
}

// Without the command, the step at 2 would take tempo 0 from pattern 1. With it, tempo 6 also
// holds through order 1's first row (2 + 21 = 23, 23 + 21 = 44), until that order's last row looks
// ahead to tempo 0.
TEST_F(Sequencer, SetTempoInALastRowOverridesTheLookAhead) {
  ModuleBuilder b;
  b.patterns.resize(2);
  b.orders = {0, 1};
  b.break_list[0] = b.break_list[1] = 1;
  b.patterns[0].at(1, 3) = Command(5, 6);  // 21 ticks a row
  Load(b);
  Interrupts(45);
  EXPECT_EQ(steps_, (std::vector<InterruptRowStep>{
                        {1, 0, 0, 0}, {2, 0, 1, 6}, {23, 1, 0, 6}, {44, 1, 1, 0}, {45, 0, 0, 0}}));
}

// The jump comes 3 ticks into a 12-tick row. OrderIndex and RowOffset name the row to play next,
// and the running tick count is left alone, so order 2 starts at 24, where order 0's row 1 was
// due.
TEST_F(Sequencer, AMenuJumpTakesEffectAtTheNextRowStep) {
  ModuleBuilder b;
  b.patterns.resize(3);
  b.orders = {0, 1, 2};
  b.tempo_list.fill(4);
  Load(b);
  Interrupts(15);
  playback_ds.PlayState.OrderIndex = 2;
  playback_ds.PlayState.RowOffset = 0;
  Interrupts(9);
  EXPECT_EQ(steps_, (std::vector<InterruptRowStep>{{12, 0, 0, 4}, {24, 2, 0, 4}}));
}

// At tempo 0 an unhalted handler would step on the first interrupt and play the note, so any leak
// shows in the port log. Recording starts after Load to keep the loader's own accesses out.
TEST_F(Sequencer, WhileHaltedTheHandlerOnlyAcknowledges) {
  ModuleBuilder b;
  b.patterns[0].at(0, 0) = Note(25, 0, 15);
  Load(b);
  shared_ds.PlayerHalted = 1;
  const PlayStateRecord before = playback_ds.PlayState;
  auto& log = tm_.Record();
  Interrupts(100);
  const auto ack = card_test::Steps{}
                       .Out(card_test::kSelectPort, 0x45)
                       .Out(card_test::kDataHighPort, 0x00)
                       .Out(card_test::kDataHighPort, 0x08)
                       .Out(0x20, 0x20)
                       .Out(0xA0, 0x20)
                       .lines;
  std::vector<std::string> expected;
  for (int i = 0; i < 100; ++i) expected.insert(expected.end(), ack.begin(), ack.end());
  EXPECT_EQ(card_test::Describe(log), expected);
  EXPECT_EQ(playback_ds.PlayState.TickCounter, before.TickCounter);
  EXPECT_EQ(playback_ds.PlayState.RowOffset, before.RowOffset);
  EXPECT_TRUE(steps_.empty());
}

// The limit is applied by the load itself: Tempo reads 15 before the first interrupt.
TEST_F(Sequencer, ATempoAbove15PlaysAs15) {
  ModuleBuilder b;
  b.tempo_list[0] = 200;
  Load(b);
  EXPECT_EQ(playback_ds.PlayState.Tempo, 15);
  Interrupts(48);
  EXPECT_EQ(steps_, (std::vector<InterruptRowStep>{{48, 0, 0, 15}}));
}

TEST_F(Sequencer, ABreakAbove63PlaysAll64Rows) {
  ModuleBuilder b;
  b.patterns.resize(2);
  b.orders = {0, 1};
  b.break_list[0] = 200;
  Load(b);
  Interrupts(65);
  ASSERT_EQ(steps_.size(), 65u);
  EXPECT_EQ(steps_[63], (InterruptRowStep{64, 0, 63, 0}));
  EXPECT_EQ(steps_[64], (InterruptRowStep{65, 1, 0, 0}));
}

// The order in a step is the index into the list, not the pattern number: the first step shows 0
// although that entry names pattern 1.
TEST_F(Sequencer, ALoopOrderBeyondTheListRestartsAt0) {
  ModuleBuilder b;
  b.patterns.resize(2);
  b.orders = {1, 0};
  b.loop_order = 50;
  b.break_list[0] = b.break_list[1] = 0;
  Load(b);
  Interrupts(3);
  EXPECT_EQ(steps_, (std::vector<InterruptRowStep>{{1, 0, 0, 0}, {2, 1, 0, 0}, {3, 0, 0, 0}}));
}

// Entry 2 names pattern 7 of a two-pattern song, so the list is cut to two entries and the 0
// behind it is not reached. Loop order 1 then repeats entry 1.
TEST_F(Sequencer, AnOrderNamingAPatternNotLoadedEndsTheList) {
  ModuleBuilder b;
  b.patterns.resize(2);
  b.orders = {0, 1, 7, 0};
  b.loop_order = 1;
  b.break_list[0] = b.break_list[1] = 0;
  Load(b);
  Interrupts(4);
  EXPECT_EQ(steps_, (std::vector<InterruptRowStep>{
                        {1, 0, 0, 0}, {2, 1, 0, 0}, {3, 1, 0, 0}, {4, 1, 0, 0}}));
}

}  // namespace
