// The live audio device, through SDL's disk driver, which writes what the device plays to a
// file: every frame it is given, in order, none lost, none changed.
#include "host/live/sdl_audio_sink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

#include "support/scoped_variable.h"
#include "support/temp_folder.h"

namespace host {
namespace {

constexpr uint32_t kCardRateHz = 44100;
constexpr size_t kPeriodFrames = 220;  // a pacing period's worth
// As full as the ring goes without dropping a period: a busy test machine may stall this thread
// for long without the device running dry.
constexpr platform::Nanoseconds kQueueHigh = SdlAudioSink::kMaxQueued - 10'000'000;

TEST(SdlAudioSinkTest, TheDevicePlaysExactlyTheFramesItIsGiven) {
  test_support::TempFolder folder;
  const std::string played = (folder.path() / "played.raw").string();
  const test_support::ScopedVariable driver("SDL_AUDIODRIVER", "disk");
  const test_support::ScopedVariable file("SDL_DISKAUDIOFILE", played.c_str());
  std::ostringstream diagnostics;
  std::unique_ptr<LiveAudioSink> device = SdlAudioSink::Open(diagnostics);
  ASSERT_TRUE(device) << diagnostics.str();

  // Half a second in which no two frames next to each other are alike, none silent.
  std::vector<int16_t> frames(2 * kCardRateHz / 2);
  for (size_t i = 0; i < frames.size(); ++i) {
    frames[i] = static_cast<int16_t>(1 + (i * 7919 + i / 2 * 104729) % 60000 - 30000);
    if (frames[i] == 0) frames[i] = 1;
  }
  // Given as a live run gives them: a period at a time, the queue kept under a high mark.
  for (size_t at = 0; at < frames.size() / 2; at += kPeriodFrames) {
    while (device->queued() >= kQueueHigh) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    device->WriteFrames(frames.data() + at * 2, std::min(kPeriodFrames, frames.size() / 2 - at),
                        kCardRateHz);
  }
  while (device->queued() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the driver's own buffer
  device.reset();

  std::ifstream in(played, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  // Silence before the first frame (the device plays while it waits) and after the last.
  size_t first = 0;
  while (first < samples.size() && samples[first] == 0) ++first;
  ASSERT_GE(samples.size() - first, frames.size());
  EXPECT_TRUE(std::equal(frames.begin(), frames.end(), samples.begin() + first));
}

}  // namespace
}  // namespace host
