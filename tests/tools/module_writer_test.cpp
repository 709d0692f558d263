/*
 * Builds one small valid module, writes it, and reads the bytes back through the test reader to
 * check the layout. Slot builders are compared with expected bytes, and out-of-range input must
 * throw. The refusal cases each spoil one field of the small module, so it has to stay valid, or a
 * throw would say nothing about the spoiled field.
 */
#include "demo_song/module_writer.h"

#include <gtest/gtest.h>

#include <functional>

#include "tools/module_file.h"

namespace demo_song {
namespace {

Module TinyModule() {
  Module module;
  module.message = {"tiny", "", "end"};
  Sample one_shot{"click", std::vector<uint8_t>(100, 0x80), 0, kNoLoop};
  // The loop end equals the data size, the highest end the writer accepts; the refusal case with
  // 301 is one past it.
  Sample looped{"hum", std::vector<uint8_t>(300, 0x90), 40, 300};
  module.samples = {one_shot, looped};
  module.patterns.resize(2);
  module.patterns[1].tempo = 6;
  module.patterns[1].last_row = 31;
  module.patterns[1].rows[2][7] = NoteSlot(25, 1, 12, kVibrato, 3);
  module.orders = {1, 0, 1};
  module.loop_order = 1;
  return module;
}

TEST(ModuleWriter, LaysOutHeaderRecordsPatternsAndData) {
  const std::vector<uint8_t> bytes = WriteModule(TinyModule());
  // The fixed header takes 497 bytes: 2 for the mark, 3 * 36 of text, 3 single bytes and 3 * 128
  // of tables. A sample record is 13 + 3 * 4 bytes, a pattern 64 * 8 * 3.
  ASSERT_EQ(bytes.size(), 497u + 2 * 25 + 2 * 1536 + 100 + 300);
  const std::optional<tools_test::ModuleFile> file = tools_test::ReadModuleFile(bytes);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->magic, 0x6669);
  EXPECT_EQ(file->message[0], "tiny" + std::string(32, ' '));
  EXPECT_EQ(file->orders, (std::vector<uint8_t>{1, 0, 1}));
  EXPECT_TRUE(file->order_end_marked);
  EXPECT_EQ(file->loop_order, 1);
  EXPECT_EQ(file->tempos[1], 6);
  EXPECT_EQ(file->breaks[1], 31);
  // Pattern 0 never sets its break, so the default last row is stored.
  EXPECT_EQ(file->breaks[0], 63);
  // The explicit length keeps the padding zeros, which a plain C string would drop.
  EXPECT_EQ(file->samples[0].name, std::string("click\0\0\0\0\0\0\0\0", 13));
  EXPECT_EQ(file->samples[0].loop_end, 0x000FFFFFu);
  EXPECT_EQ(file->samples[1].loop_start, 40u);
  EXPECT_EQ(file->samples[1].loop_end, 300u);
  EXPECT_EQ(file->samples[1].data, std::vector<uint8_t>(300, 0x90));
  // Note 25 of sample 1 at volume 12 with vibrato 3, on row 2 of channel 7.
  const std::vector<uint8_t>& pattern = file->patterns[1];
  // A row is 8 slots of 3 bytes, so this slot starts at byte 2 * 24 + 7 * 3 = 69.
  EXPECT_EQ(pattern[2 * 24 + 7 * 3 + 0], 25 << 2);
  EXPECT_EQ(pattern[2 * 24 + 7 * 3 + 1], 0x1C);
  EXPECT_EQ(pattern[2 * 24 + 7 * 3 + 2], 0x43);
  // Untouched slots hold nothing.
  EXPECT_EQ(pattern[0], 0xFF);
  EXPECT_EQ(pattern[2], 0xFF);
}

TEST(ModuleWriter, SlotBuildersEncodeSampleNumbersAcrossBothBytes) {
  struct Case {
    Slot slot;
    uint8_t b0, b1, b2;
  };
  // Sample 0x25 is split: 37 << 2 is 0x94, its upper bits add 2 to give 0x96, and its low digit 5
  // joins volume 9 as 0x59.
  const Case cases[] = {
      {NoteSlot(1, 0, 0), 0x04, 0x00, 0xFF},
      {NoteSlot(59, 63, 15, kSetTempo, 15), 0xEF, 0xFF, 0x5F},
      {NoteSlot(37, 0x25, 9, kPortamentoDown, 12), 0x96, 0x59, 0x1C},
      {VolumeSlot(6), 0xFE, 0x06, 0xFF},
      {VolumeSlot(0, kTonePortamento, 1), 0xFE, 0x00, 0x21},
      {EmptySlot(), 0xFF, 0x00, 0xFF},
      {EmptySlot(kFrequencyAdjust, 0), 0xFF, 0x00, 0x30},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.slot.b0, c.b0);
    EXPECT_EQ(c.slot.b1, c.b1);
    EXPECT_EQ(c.slot.b2, c.b2);
  }
  EXPECT_EQ(NoteSlot(37, 0x25, 9).SampleNumber(), 0x25);
}

TEST(ModuleWriter, RefusesWhatTheFormatCannotHold) {
  // Numeric limits are missed by one where possible, which pins the exact boundary: loop order 3
  // with three orders, pattern 2 with two patterns.
  const std::pair<const char*, std::function<void(Module*)>> cases[] = {
      {"tempo 16", [](Module* m) { m->patterns[0].tempo = 16; }},
      {"break 64", [](Module* m) { m->patterns[0].last_row = 64; }},
      {"order of a missing pattern", [](Module* m) { m->orders.push_back(2); }},
      {"loop order behind the list", [](Module* m) { m->loop_order = 3; }},
      {"no orders", [](Module* m) { m->orders.clear(); }},
      {"128 orders leave no end mark", [](Module* m) { m->orders.assign(128, 0); }},
      {"line of 37 characters", [](Module* m) { m->message[2] = std::string(37, 'x'); }},
      {"sample name of 14 characters", [](Module* m) { m->samples[0].name = "fourteen chars"; }},
      {"sample without data", [](Module* m) { m->samples[0].data.clear(); }},
      {"empty loop", [](Module* m) { m->samples[1].loop_start = 300; }},
      {"loop end behind the data", [](Module* m) { m->samples[1].loop_end = 301; }},
      {"65 samples", [](Module* m) { m->samples.resize(65, m->samples[0]); }},
  };
  for (const auto& [what, spoil] : cases) {
    // A fresh module for each case keeps one spoiled field from causing the next throw.
    Module module = TinyModule();
    spoil(&module);
    EXPECT_THROW(WriteModule(module), std::invalid_argument) << what;
  }
  EXPECT_THROW(NoteSlot(60, 0, 0), std::invalid_argument);
  EXPECT_THROW(NoteSlot(0, 0, 0), std::invalid_argument);
  EXPECT_THROW(NoteSlot(1, 64, 0), std::invalid_argument);
  EXPECT_THROW(VolumeSlot(16), std::invalid_argument);
  EXPECT_THROW(EmptySlot(6, 0), std::invalid_argument);
}

}  // namespace
}  // namespace demo_song
