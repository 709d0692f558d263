/*
 * Sets up a song in the data segment of a test machine, ticks the display over it and reads back
 * the text page, so that screen tests need no module file. The set-up methods write to the shared
 * playback_ds and shared_ds, from which the display handler draws on page 1. A pattern needs
 * AddPattern before PutSlot can fill it, and StartMainScreen must precede the first Tick of a
 * playing song, since the constructor leaves the player halted.
 */
#include "screen_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/core/text_snapshot.h"
#include "platform/pc.h"
#include "playback/playback_data.h"
#include "screens/live_displays.h"
#include "shared/shared_data.h"

namespace screens_test {

using playback_test::Command;
using playback_test::Note;
using playback_test::VolumeOnly;

ScreenTest::ScreenTest() {
  bios::SelectDisplayPage(1);
  shared_ds.PlayerHalted = 1;
  // Tick calls the display handler directly, without installing it, so the saved vector is filled
  // in by hand.
  shared_ds.OldTimerVector = pc::GetVector(0x08);  // the BIOS tick
}

void ScreenTest::AddPattern(uint8_t p) {
  uint16_t segment = 0;
  // 1536 / 16 + 1 = 97 paragraphs, which leaves 16 spare bytes after the pattern for tests that
  // write past its end.
  ASSERT_TRUE(dos::Allocate(1536 / 16 + 1, &segment));
  playback_ds.PatternTable[p] = pc::FarPtr{segment, 0};
  for (int slot = 0; slot < 64 * 8; ++slot) {
    PutSlot(p, static_cast<uint8_t>(slot / 8), slot % 8, Slot{});
  }
}

// A row is 8 slots of 3 bytes, 24 in all: row 33, channel 2 lies at 33 * 24 + 2 * 3 = 798. Nothing
// checks the ranges.
void ScreenTest::PutSlot(uint8_t pattern, uint8_t row, uint8_t channel, Slot slot) {
  uint8_t* bytes =
      pc::Bytes(playback_ds.PatternTable[pattern] + static_cast<uint16_t>(row * 24 + channel * 3));
  bytes[0] = slot.b0;
  bytes[1] = slot.b1;
  bytes[2] = slot.b2;
}

void ScreenTest::NameSample(uint8_t i, std::string_view name) {
  std::memset(shared_ds.SampleInfo[i].Name, 0, 13);
  std::memcpy(shared_ds.SampleInfo[i].Name, name.data(), std::min<size_t>(name.size(), 13));
}

// The list must not be empty: LastOrder would become 255.
void ScreenTest::SetOrders(std::initializer_list<uint8_t> orders) {
  std::memset(playback_ds.ModuleHeader.OrderList, 0xFF, sizeof(playback_ds.ModuleHeader.OrderList));
  std::copy(orders.begin(), orders.end(), playback_ds.ModuleHeader.OrderList);
  playback_ds.PlayState.LastOrder = static_cast<uint8_t>(orders.size() - 1);
}

void ScreenTest::SetSongText(std::string_view text) {
  std::memset(playback_ds.ModuleHeader.SongMessage, ' ', 108);
  std::memcpy(playback_ds.ModuleHeader.SongMessage, text.data(),
              std::min<size_t>(text.size(), 108));
}

// Pattern 0, row r: channel 0 plays note r of sample 1 at volume 15 (C-1 at row 0, the two
// unnamed and two blank notes at the end); channel 1 a volume change every fourth row, else a
// note with a command; channel 2 a command without a note; channel 3 sample 0 at volume 0;
// channels 4-7 are empty but for a few rows. Pattern 1 holds one note.
void ScreenTest::SetUpFixtureSong() {
  ModuleHeaderRecord& h = playback_ds.ModuleHeader;
  h.Magic = 0x6669;
  SetSongText(
      "Fixture song of the display tests   "
      "two patterns, three samples         "
      "and ten order entries               ");
  h.SampleCount = 3;
  h.PatternCount = 2;
  SetOrders({0, 1, 0, 1, 0, 1, 0, 1, 0, 1});
  NameSample(0, "kick.smp");
  NameSample(1, "SNARE.SMP");
  NameSample(2, "bass loop 2");
  AddPattern(0);
  AddPattern(1);
  for (uint8_t r = 0; r < 64; ++r) {
    PutSlot(0, r, 0, Note(r, 1, 15));
    PutSlot(0, r, 1,
            r % 4 == 0 ? VolumeOnly(9, 3, 5)
                       : Note(static_cast<uint8_t>(r * 7 % 60), 2, r % 16, r % 6, r % 16));
    PutSlot(0, r, 2, Command(r % 5, r % 16));
    PutSlot(0, r, 3, Note(static_cast<uint8_t>(24 + r % 12), 0, 0));
    if (r % 8 == 3) PutSlot(0, r, 6, Note(36, 2, 12, 5, 1));
  }
  PutSlot(1, 0, 0, Note(12, 2, 7));
}

void ScreenTest::StartMainScreen() {
  shared_ds.PlayerHalted = 0;
  shared_ds.DisplayMode = 1;
  // Neither value matches a real position, as row offsets end at 63 * 24 = 1512. Zeros would make
  // order 0, row 0 look already drawn.
  shared_ds.ShownOrder = 0xFF;
  shared_ds.ShownRow = 0xFFFF;
}

void ScreenTest::Tick() {
  // The guard needs a name so that it lasts until the handler has returned; a temporary would end
  // at once.
  pc::InterruptsOff interrupt_entry;
  DisplayTimerHandler();
}

// Page 1 lies 4096 bytes after page 0 at B800:0000.
uint8_t* ScreenTest::Page() const {
  return pc::Bytes(pc::FarPtr{0xB900, 0});
}

uint8_t ScreenTest::Character(int row, int column) const {
  return Page()[row * 160 + column * 2];
}

uint8_t ScreenTest::Attribute(int row, int column) const {
  return Page()[row * 160 + column * 2 + 1];
}

std::string ScreenTest::Text(int row, int column, int count) const {
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>(Character(row, column + i));
  return text;
}

void ExpectGoldenPage(platform::Machine& machine, const std::string& name) {
  const char* source = std::getenv("ZUNDA_SOURCE_DIR");
  ASSERT_NE(source, nullptr) << "ZUNDA_SOURCE_DIR is not set";
  const auto path =
      std::filesystem::path(source) / "tests" / "screens" / "golden" / (name + ".txt");
  const std::string page = host::TextSnapshot(machine);
  if (std::getenv("ZUNDA_REGENERATE_GOLDEN") != nullptr) {
    std::ofstream(path, std::ios::binary) << page;
    // Fails on purpose, so that a run that rewrites the file cannot pass for a comparison.
    ADD_FAILURE() << "regenerated " << path;
    return;
  }
  std::ifstream file(path, std::ios::binary);
  ASSERT_TRUE(file) << "missing golden page " << path;
  std::stringstream golden;
  golden << file.rdbuf();
  EXPECT_EQ(page, golden.str()) << "page differs from " << path;
}

}  // namespace screens_test
