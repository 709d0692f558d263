#include "host/menus/key_typist.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "host/core/bios_keys.h"
#include "platform/pc.h"

namespace host {
namespace {

using platform::KeyCode;
using platform::Nanoseconds;

// A program that takes a while over each key: 'a' keeps it busy on the bus for 5 ms, 'd' makes
// a DOS call first. It notes, at every wait, whether a key was there already, and when it got
// each key.
struct SlowReader {
  std::vector<KeyCode> keys;
  std::vector<bool> typed_ahead;
  std::vector<Nanoseconds> waits;
  std::vector<Nanoseconds> read_at;

  void operator()() {
    platform::Machine& m = platform::BoundMachine();
    for (;;) {
      typed_ahead.push_back(!m.keyboard().empty());
      waits.push_back(m.now());
      const uint8_t ascii = dos::ReadKeyNoEcho();
      read_at.push_back(m.now());
      keys.push_back(KeyCode{ascii, ascii == 0 ? dos::ReadKeyNoEcho() : uint8_t{0}});
      if (ascii == 'a') {
        for (int i = 0; i < 5000; ++i) pc::InByte(0x300);
      } else if (ascii == 'd') {
        dos::CurrentDrive();
      }
    }
  }
};

TEST(KeyTypistTest, EachKeyWaitsForTheProgramToAskAgain) {
  const std::vector<KeyCode> typed = {*KeyForCharacter('a'), *KeyByName("Down"),
                                      *KeyForCharacter('a'), *KeyByName("Up"),
                                      *KeyForCharacter('b'), *KeyForCharacter('d')};
  platform::Machine machine(platform::MachineConfig{});
  std::optional<Nanoseconds> waiting;
  KeyTypist typist(machine, typed, [&](Nanoseconds time) {
    EXPECT_FALSE(waiting) << "reported twice";
    waiting = time;
  });
  typist.Start();
  machine.PowerOffAt(platform::kNanosecondsPerSecond);
  SlowReader reader;
  machine.Run([&] { reader(); });

  std::vector<KeyCode> read;  // DOS gives the scan code of extended keys only
  read.reserve(typed.size());
  for (const KeyCode& key : typed) {
    read.push_back(KeyCode{key.ascii, key.ascii == 0 ? key.scan : uint8_t{0}});
  }
  EXPECT_EQ(reader.keys, read);
  EXPECT_TRUE(typist.typed_all());
  for (size_t i = 0; i < reader.typed_ahead.size(); ++i) {
    EXPECT_FALSE(reader.typed_ahead[i]) << "key " << i << " was typed before the program asked";
  }
  // The program waits again after 'd' and its DOS call; nothing more is typed.
  ASSERT_TRUE(waiting);
  ASSERT_EQ(reader.waits.size(), typed.size() + 1);
  EXPECT_EQ(*waiting, reader.waits.back());
  // Each key comes within a poll period of the wait, and never before it.
  for (size_t i = 1; i < typed.size(); ++i) {
    EXPECT_LT(reader.waits[i] - reader.waits[i - 1], 6'000'000 + KeyTypist::kPollPeriod + 20'000);
  }
}

// A key given a time goes in then when the program waits for it already, and as soon as it
// waits when that comes later ('a' keeps it busy for 5 ms).
TEST(KeyTypistTest, AKeyGivenATimeGoesInThenOrWhenTheProgramAsksLater) {
  constexpr Nanoseconds kMs = 1'000'000;
  platform::Machine machine(platform::MachineConfig{});
  KeyTypist typist(
      machine,
      {*KeyForCharacter('b'), *KeyForCharacter('a'), *KeyForCharacter('b'), *KeyForCharacter('d')},
      [](Nanoseconds) {});
  typist.TypeKeyAt(1, 50 * kMs);
  typist.TypeKeyAt(2, 52 * kMs);
  typist.Start();
  machine.PowerOffAt(100 * kMs);
  SlowReader reader;
  machine.Run([&] { reader(); });
  ASSERT_EQ(reader.keys.size(), 4u);
  ASSERT_EQ(reader.waits.size(), 5u);
  EXPECT_LT(reader.waits[1], 3 * kMs) << "the first key as soon as the program asks";
  EXPECT_EQ(reader.read_at[1], 50 * kMs);
  EXPECT_GE(reader.waits[2], 55 * kMs);
  EXPECT_GE(reader.read_at[2], reader.waits[2]);
  EXPECT_LE(reader.read_at[2], reader.waits[2] + KeyTypist::kPollPeriod);
}

TEST(KeyTypistTest, WithoutAnotherDosCallAfterTheLastKeyNoWaitIsReported) {
  platform::Machine machine(platform::MachineConfig{});
  bool reported = false;
  KeyTypist typist(machine, {*KeyForCharacter('b')}, [&](Nanoseconds) { reported = true; });
  typist.Start();
  machine.PowerOffAt(100'000'000);
  SlowReader reader;
  machine.Run([&] { reader(); });
  EXPECT_EQ(reader.keys.size(), 1u);
  EXPECT_FALSE(reported);
}

}  // namespace
}  // namespace host
