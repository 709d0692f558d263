// Builders for 669 modules: channel slots, patterns, sample records and the file image.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace demo_song {

inline constexpr int kChannels = 8;
inline constexpr int kRowsPerPattern = 64;
inline constexpr int kMaxSamples = 64;
inline constexpr int kMaxPatterns = 128;
inline constexpr int kMessageLines = 3;
inline constexpr int kMessageLineLength = 36;
inline constexpr int kSampleNameLength = 13;
inline constexpr uint8_t kNoCommand = 15;
inline constexpr uint8_t kHighestNote = 59;  // notes 60..63 have no frequency
inline constexpr uint8_t kHighestVolume = 15;
inline constexpr uint8_t kHighestTempo = 15;
inline constexpr uint8_t kOrderEnd = 0xFF;
inline constexpr uint32_t kNoLoop = 0x000FFFFF;

enum Command : uint8_t {
  kPortamentoUp = 0,
  kPortamentoDown = 1,
  kTonePortamento = 2,
  kFrequencyAdjust = 3,
  kVibrato = 4,
  kSetTempo = 5,
};

// One channel slot of a row: the three bytes as stored.
struct Slot {
  uint8_t b0 = 0xFF;
  uint8_t b1 = 0x00;
  uint8_t b2 = 0xFF;

  bool HasNote() const { return b0 < 0xFE; }
  bool IsVolumeOnly() const { return b0 == 0xFE; }
  uint8_t Note() const { return b0 >> 2; }
  uint8_t SampleNumber() const { return static_cast<uint8_t>(((b0 & 3) << 4) | (b1 >> 4)); }
  uint8_t Volume() const { return b1 & 0x0F; }
  uint8_t CommandNumber() const { return b2 >> 4; }
  uint8_t CommandValue() const { return b2 & 0x0F; }
  bool operator==(const Slot&) const = default;
};

// A note (1..59) of a sample (0..63) at a volume (0..15), with a command (0..5, or kNoCommand).
Slot NoteSlot(uint8_t note, uint8_t sample, uint8_t volume, uint8_t command = kNoCommand,
              uint8_t value = 0);
// No note, a volume change (FEh).
Slot VolumeSlot(uint8_t volume, uint8_t command = kNoCommand, uint8_t value = 0);
// No note and no volume (FFh); the command still acts.
Slot EmptySlot(uint8_t command = kNoCommand, uint8_t value = 0);
// The same slot with another command.
Slot WithCommand(Slot slot, uint8_t command, uint8_t value);
// The same slot with another volume (notes and volume slots only).
Slot WithVolume(Slot slot, uint8_t volume);

using Row = std::array<Slot, kChannels>;

struct Pattern {
  std::array<Row, kRowsPerPattern> rows{};
  uint8_t tempo = 4;
  uint8_t last_row = kRowsPerPattern - 1;  // the break: rows behind it are never played
};

// Raw 8-bit unsigned sample data, midpoint 80h, with its loop in file terms.
struct Sample {
  std::string name;
  std::vector<uint8_t> data;
  uint32_t loop_start = 0;
  uint32_t loop_end = kNoLoop;

  bool Loops() const { return loop_end != kNoLoop; }
};

struct Module {
  std::array<std::string, kMessageLines> message;
  std::vector<Sample> samples;
  std::vector<Pattern> patterns;
  std::vector<uint8_t> orders;  // pattern numbers in playing order, without the end mark
  uint8_t loop_order = 0;
};

// The file image of a module. Throws std::invalid_argument when a field does not fit the
// format (counts, text lengths, tempos, breaks, loops, orders naming missing patterns).
std::vector<uint8_t> WriteModule(const Module& module);

}  // namespace demo_song
