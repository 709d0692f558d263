/*
 * Turns a description of a song into the bytes of a 669 file and can hand them to the player's
 * loader. Slots and sample specs made by the small helpers are collected in a ModuleBuilder, and
 * Build writes them out as header, sample records, patterns, sample data and trailing bytes.
 * Nothing is checked on the way, so a test can record counts, lengths and loops that contradict
 * the data.
 */
#include "module_builder.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "playback/module_loader.h"
#include "shared/shared_data.h"

namespace playback_test {

namespace {

// Low byte first: 0x00000200 becomes 00 02 00 00.
void PutDword(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

Slot Note(uint8_t note, uint8_t sample, uint8_t volume, uint8_t command, uint8_t value) {
  // Six bits of note, six of sample and four of volume share two bytes. Note(25, 1, 15, 4, 3)
  // gives 64h, 1Fh, 43h.
  return Slot{static_cast<uint8_t>((note << 2) | (sample >> 4)),
              static_cast<uint8_t>(((sample & 0x0F) << 4) | volume),
              static_cast<uint8_t>((command << 4) | value)};
}

Slot VolumeOnly(uint8_t volume, uint8_t command, uint8_t value) {
  return Slot{0xFE, volume, static_cast<uint8_t>((command << 4) | value)};
}

Slot Command(uint8_t command, uint8_t value) {
  return Slot{0xFF, 0x00, static_cast<uint8_t>((command << 4) | value)};
}

SampleSpec OneShot(std::vector<uint8_t> data, std::optional<uint32_t> length) {
  SampleSpec s;
  s.data = std::move(data);
  s.length = length;
  return s;
}

SampleSpec Looped(std::vector<uint8_t> data, uint32_t loop_start, uint32_t loop_end) {
  SampleSpec s = OneShot(std::move(data));
  s.loop_start = loop_start;
  s.loop_end = loop_end;
  return s;
}

std::vector<uint8_t> SampleBytes(uint32_t n, uint8_t seed) {
  std::vector<uint8_t> bytes(n);
  // As 7 is odd, 256 neighbouring bytes all differ, so shifted data shows up in a comparison.
  for (uint32_t k = 0; k < n; ++k) bytes[k] = static_cast<uint8_t>(k * 7 + seed);
  return bytes;
}

std::vector<uint8_t> ModuleBuilder::Build() const {
  std::vector<uint8_t> out(497, 0);
  out[0] = 'i';
  out[1] = 'f';
  std::memcpy(&out[2], "built in a test", 15);
  out[110] = sample_count.value_or(static_cast<uint8_t>(samples.size()));
  out[111] = pattern_count.value_or(static_cast<uint8_t>(patterns.size()));
  out[112] = loop_order;
  // Fills the whole list first, so entries behind the given orders mark its end. At most 128
  // orders fit before the tempo list at 241.
  std::memset(&out[113], 0xFF, 128);
  std::memcpy(&out[113], orders.data(), orders.size());
  std::memcpy(&out[241], tempo_list.data(), 128);
  std::memcpy(&out[369], break_list.data(), 128);
  for (size_t i = 0; i < samples.size(); ++i) {
    const SampleSpec& s = samples[i];
    char name[14];
    std::snprintf(name, sizeof name, "SAMPLE%02u.WAV", static_cast<unsigned>(i % 100));
    // Twelve characters and the closing zero; three dwords complete the 25-byte record.
    out.insert(out.end(), name, name + 13);
    PutDword(out, s.length.value_or(static_cast<uint32_t>(s.data.size())));
    PutDword(out, s.loop_start);
    PutDword(out, s.loop_end);
  }
  for (const Pattern& p : patterns) {
    for (const Slot& slot : p.slots) out.insert(out.end(), {slot.b0, slot.b1, slot.b2});
  }
  for (const SampleSpec& s : samples) out.insert(out.end(), s.data.begin(), s.data.end());
  out.insert(out.end(), trailing.begin(), trailing.end());
  return out;
}

bool WriteAndLoad(test_support::TestMachine& tm, const std::vector<uint8_t>& file) {
  tm.folder().WriteFile("SONG.669", file);
  // LoadModule takes no argument and finds the file through this shared name, so it must be set
  // first.
  std::strcpy(shared_ds.SongFileName, "SONG.669");
  return LoadModule();
}

}  // namespace playback_test
