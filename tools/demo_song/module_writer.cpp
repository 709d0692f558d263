/*
 * Packs notes, volumes and commands into three-byte slots and turns a whole module into one byte
 * vector. WriteModule checks counts, orders, tempos, breaks and loops before anything is written,
 * because the header code narrows counts to bytes without looking. Text lengths are checked only
 * as each field is written. Slot ranges are enforced by the builders; WriteModule copies slot
 * bytes as they stand.
 */
#include "demo_song/module_writer.h"

#include <stdexcept>

namespace demo_song {

namespace {

// Entries in each of the order, tempo and break tables, which are written at full length however
// few are used.
constexpr size_t kListSize = 128;

void Require(bool condition, const std::string& what) {
  if (!condition) throw std::invalid_argument("669 module: " + what);
}

void PutWord32(std::vector<uint8_t>* out, uint32_t value) {
  // Low byte first: 300 goes out as 2C 01 00 00.
  for (int shift = 0; shift < 32; shift += 8) out->push_back(static_cast<uint8_t>(value >> shift));
}

// A text field padded to its width with `fill`.
void PutText(std::vector<uint8_t>* out, const std::string& text, size_t width, char fill) {
  // Text that fills the width exactly is accepted and gets no fill, so the field then has no
  // terminator.
  Require(text.size() <= width, "text too long: \"" + text + "\"");
  for (size_t i = 0; i < width; ++i) {
    out->push_back(static_cast<uint8_t>(i < text.size() ? text[i] : fill));
  }
}

void PutHeader(std::vector<uint8_t>* out, const Module& module) {
  out->push_back('i');
  out->push_back('f');
  for (const std::string& line : module.message) PutText(out, line, kMessageLineLength, ' ');
  out->push_back(static_cast<uint8_t>(module.samples.size()));
  out->push_back(static_cast<uint8_t>(module.patterns.size()));
  out->push_back(module.loop_order);
  for (size_t i = 0; i < kListSize; ++i) {
    // CheckModule keeps the orders below 128, so at least one end mark follows them.
    out->push_back(i < module.orders.size() ? module.orders[i] : kOrderEnd);
  }
  for (size_t i = 0; i < kListSize; ++i) {
    out->push_back(i < module.patterns.size() ? module.patterns[i].tempo : 0);
  }
  for (size_t i = 0; i < kListSize; ++i) {
    out->push_back(i < module.patterns.size() ? module.patterns[i].last_row : 0);
  }
}

void PutSampleRecord(std::vector<uint8_t>* out, const Sample& sample) {
  PutText(out, sample.name, kSampleNameLength, '\0');
  PutWord32(out, static_cast<uint32_t>(sample.data.size()));
  PutWord32(out, sample.loop_start);
  PutWord32(out, sample.loop_end);
}

void CheckModule(const Module& module) {
  Require(!module.samples.empty() && module.samples.size() <= kMaxSamples, "sample count");
  Require(!module.patterns.empty() && module.patterns.size() <= kMaxPatterns, "pattern count");
  // Strictly less, to leave room for the end mark.
  Require(!module.orders.empty() && module.orders.size() < kListSize, "order count");
  Require(module.loop_order < module.orders.size(), "loop order behind the last order");
  for (const uint8_t order : module.orders) {
    Require(order < module.patterns.size(), "order names a missing pattern");
  }
  for (const Pattern& pattern : module.patterns) {
    Require(pattern.tempo <= kHighestTempo, "tempo above 15");
    Require(pattern.last_row < kRowsPerPattern, "break above 63");
  }
  for (const Sample& sample : module.samples) {
    Require(!sample.data.empty(), "sample without data: " + sample.name);
    // One-shot samples must skip these checks, since their kNoLoop end would normally lie far
    // behind the data.
    if (sample.Loops()) {
      Require(sample.loop_start < sample.loop_end, "empty loop: " + sample.name);
      // The loop end is exclusive, so it may equal the data size.
      Require(sample.loop_end <= sample.data.size(), "loop end behind the data: " + sample.name);
    }
  }
}

}  // namespace

// The note fills the upper six bits of the first byte and the sample number straddles both bytes.
// Note 10, sample 20, volume 7 gives 0x29, 0x47. With notes capped at 59 the first byte stays at
// or below 0xEF, clear of the FEh and FFh marks.
Slot NoteSlot(uint8_t note, uint8_t sample, uint8_t volume, uint8_t command, uint8_t value) {
  Require(note >= 1 && note <= kHighestNote, "note out of range");
  Require(sample < kMaxSamples, "sample number out of range");
  Require(volume <= kHighestVolume, "volume out of range");
  return WithCommand({static_cast<uint8_t>((note << 2) | (sample >> 4)),
                      static_cast<uint8_t>(((sample & 0x0F) << 4) | volume), 0},
                     command, value);
}

Slot VolumeSlot(uint8_t volume, uint8_t command, uint8_t value) {
  Require(volume <= kHighestVolume, "volume out of range");
  return WithCommand({0xFE, volume, 0}, command, value);
}

Slot EmptySlot(uint8_t command, uint8_t value) {
  return WithCommand({0xFF, 0x00, 0}, command, value);
}

Slot WithCommand(Slot slot, uint8_t command, uint8_t value) {
  Require(command <= kSetTempo || command == kNoCommand, "command out of range");
  Require(value <= 15, "command value out of range");
  // Without a command the byte becomes FFh whatever the value, though a value above 15 is still
  // refused.
  slot.b2 = static_cast<uint8_t>((command << 4) | (command == kNoCommand ? 0x0F : value));
  return slot;
}

Slot WithVolume(Slot slot, uint8_t volume) {
  Require(slot.b0 != 0xFF, "an empty slot has no volume");
  Require(volume <= kHighestVolume, "volume out of range");
  // The upper half holds the low bits of a note's sample number and must survive.
  slot.b1 = static_cast<uint8_t>((slot.b1 & 0xF0) | volume);
  return slot;
}

std::vector<uint8_t> WriteModule(const Module& module) {
  CheckModule(module);
  std::vector<uint8_t> out;
  PutHeader(&out, module);
  for (const Sample& sample : module.samples) PutSampleRecord(&out, sample);
  for (const Pattern& pattern : module.patterns) {
    for (const Row& row : pattern.rows) {
      for (const Slot& slot : row) out.insert(out.end(), {slot.b0, slot.b1, slot.b2});
    }
  }
  // Records carry lengths but no offsets, so the data must follow in the same order as the
  // records.
  for (const Sample& sample : module.samples) {
    out.insert(out.end(), sample.data.begin(), sample.data.end());
  }
  return out;
}

}  // namespace demo_song
