#include "scope/oscilloscope.h"

#include <algorithm>

#include "card/card_memory.h"
#include "card/register_access.h"
#include "scope/scope_data.h"

namespace {

constexpr uint16_t kScreenWidth = 320;
constexpr uint8_t kLastScreenRow = 199;
constexpr uint16_t kFirstColumn = 110;  // 100 columns centred in 320
constexpr uint8_t kVoices = 8;
constexpr uint8_t kDots = sizeof(ScopeData::ScopeTrace);

// The byte under the selected voice's playing position, read back from card memory.
uint8_t ReadVoiceByte() {
  const uint16_t high = ReadGf1Word(gf1_chip::reg::kCurrentAddressHighRead);
  const uint16_t low = ReadGf1Word(gf1_chip::reg::kCurrentAddressLowRead);
  const uint32_t address = gf1_chip::CardAddressFromVoice(high, low);
  return DramPeek(static_cast<uint16_t>(address), static_cast<uint8_t>(address >> 16));
}

// Each voice contributes 0..31 to every dot (16 for silence), so eight voices sum to 0..248
// with the resting line at 128.
void SampleVoices() {
  for (scope_ds.ScopeVoice = 0; scope_ds.ScopeVoice < kVoices; ++scope_ds.ScopeVoice) {
    SelectVoice(scope_ds.ScopeVoice);
    for (uint8_t i = 0; i < kDots; ++i) {
      const auto value = static_cast<uint8_t>((ReadVoiceByte() ^ 0x80) >> 3);
      scope_ds.ScopeTrace[i] =
          scope_ds.ScopeVoice == 0 ? value : static_cast<uint8_t>(scope_ds.ScopeTrace[i] + value);
    }
  }
}

uint8_t& Pixel(uint16_t offset) {
  return *pc::Bytes(pc::FarPtr{kScreenSegment, offset});
}

}  // namespace

// Every old dot is restored before a new one is drawn, so each saved colour is the backdrop's.
// Sums below the picture (200..248) are held on its bottom row: the trace stays inside the
// picture, and the erase restores exactly the pixel that the draw covered.
void DrawScope() {
  pc::InterruptsOff guard;
  SampleVoices();
  for (const ScopeDot& dot : scope_ds.ScopeDots) Pixel(dot.offset) = dot.colour;
  for (uint8_t i = 0; i < kDots; ++i) {
    const uint16_t y = std::min(scope_ds.ScopeTrace[i], kLastScreenRow);
    const auto offset = static_cast<uint16_t>(y * kScreenWidth + kFirstColumn + i);
    scope_ds.ScopeDots[i] = ScopeDot{offset, Pixel(offset)};
    Pixel(offset) = scope_ds.ScopeColour;
  }
}
