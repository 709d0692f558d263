// LoadBackdrop on any file, then scope frames while the eight voices play the same bytes from
// card memory: nothing outside the 64,000 pixels at A000:0000..F9FF changes, only the DAC and
// ScopeColour besides, and a header that does not fit leaves the screen black.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "card/card_memory.h"
#include "card/voice_control.h"
#include "fuzz_check.h"
#include "platform/vga.h"
#include "scope/backdrop.h"
#include "scope/oscilloscope.h"
#include "scope/scope_data.h"
#include "shared/shared_data.h"
#include "support/playback_rig.h"

namespace {

constexpr uint32_t kScreen = 0xA0000;
constexpr uint32_t kPixels = 64000;
constexpr uint32_t kBiosData = 0x400;  // the BIOS tick count moves while the machine runs
constexpr uint32_t kBiosDataBytes = 0x100;
constexpr int kFrames = 6;
constexpr platform::Nanoseconds kFrameSpacing = 258'000'000;  // eleven PC-timer ticks

// The input's first bytes as a looping sample under all eight voices at different pitches.
void PlayInputOnTheVoices(const uint8_t* data, size_t size) {
  const auto n = static_cast<uint16_t>(std::min<size_t>(size, 8192));
  if (n < 2) return;
  std::memcpy(pc::Bytes(pc::FarPtr{0x3000, 0}), data, n);
  UploadSampleBlock(pc::FarPtr{0x3000, 0}, n, 0);
  shared_ds.SampleInfo[0] = SampleInfoRecord{{}, 0, 0, n - 1u, 0};
  pc::InterruptsOff off;
  for (uint8_t c = 0; c < 8; ++c) {
    shared_ds.CurrentChannel = c;
    shared_ds.ChannelState[c].Sample = 0;
    shared_ds.ChannelState[c].Frequency = static_cast<uint16_t>(1000 + 1500 * c);
    shared_ds.ChannelState[c].PitchAdjust = 0;
    shared_ds.ChannelState[c].Volume = 0xDEFF;
    StartNote();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  test_support::PlaybackRig rig(256);
  platform::Machine& m = rig.machine();
  rig.tm().folder().WriteFile("SCOPE.BMP", std::vector<uint8_t>(data, data + size));
  std::strcpy(shared_ds.BackdropPath, "C:\\SCOPE.BMP");
  scope_ds.ScopeColour = 15;
  PlayInputOnTheVoices(data, size);

  bios::SetVideoMode(0x13);
  static std::vector<uint8_t> before;  // kept, so that every input does not map a fresh copy
  before.assign(m.memory(), m.memory() + platform::Machine::kMemoryBytes);
  LoadBackdrop();
  const bool fits = size >= 54 && data[0] == 'B' && data[1] == 'M' && data[10] == 0x36 &&
                    data[11] == 0x04 && data[18] == 0x40 && data[19] == 0x01 && data[22] == 200 &&
                    data[23] == 0 && data[28] == 8 && data[29] == 0;
  if (!fits) {
    FUZZ_CHECK(std::all_of(m.memory() + kScreen, m.memory() + kScreen + kPixels,
                           [](uint8_t b) { return b == 0; }));
    FUZZ_CHECK(scope_ds.ScopeColour == 15);
  }
  for (int frame = 0; frame < kFrames; ++frame) {
    DrawScope();
    rig.Idle(kFrameSpacing);
  }

  // Everything but the picture and the BIOS data area is as it was.
  const auto same = [&](uint32_t from, uint32_t to) {
    return std::memcmp(m.memory() + from, before.data() + from, to - from) == 0;
  };
  FUZZ_CHECK(same(0, kBiosData));
  FUZZ_CHECK(same(kBiosData + kBiosDataBytes, kScreen));
  FUZZ_CHECK(same(kScreen + kPixels, platform::Machine::kMemoryBytes));
  return 0;
}
