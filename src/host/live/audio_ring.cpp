/*
 * Passes stereo frames between two threads through a circular buffer without locks. Write and Read
 * each load their own index relaxed and the other side's with acquire, copy the samples, and only
 * then publish their own index with release, so neither side touches a slot before the other has
 * finished with it. This holds for one writing and one reading thread at a time.
 */
#include "host/live/audio_ring.h"

#include <algorithm>
#include <cstring>

namespace host {

AudioRing::AudioRing(size_t capacity_frames) : samples_((capacity_frames + 1) * 2, 0) {}

size_t AudioRing::Write(const int16_t* interleaved_stereo, size_t frames) {
  const size_t slots = samples_.size() / 2;
  const size_t write = write_.load(std::memory_order_relaxed);
  const size_t read = read_.load(std::memory_order_acquire);
  // A capacity of 3 gives 4 slots: read 0 and write 3 leave (0 + 4 - 3 - 1) % 4 = 0, full, while
  // equal indices leave 3, empty.
  const size_t room = (read + slots - write - 1) % slots;
  const size_t count = std::min(frames, room);
  for (size_t i = 0; i < count; ++i) {
    const size_t slot = (write + i) % slots;
    samples_[slot * 2] = interleaved_stereo[i * 2];
    samples_[slot * 2 + 1] = interleaved_stereo[i * 2 + 1];
  }
  write_.store((write + count) % slots, std::memory_order_release);
  return count;
}

size_t AudioRing::Read(int16_t* interleaved_stereo, size_t frames) {
  const size_t slots = samples_.size() / 2;
  const size_t read = read_.load(std::memory_order_relaxed);
  const size_t write = write_.load(std::memory_order_acquire);
  // Adding slots first keeps the unsigned difference from going below zero once write has wrapped:
  // (1 + 4 - 3) % 4 = 2.
  const size_t available = (write + slots - read) % slots;
  const size_t count = std::min(frames, available);
  for (size_t i = 0; i < count; ++i) {
    const size_t slot = (read + i) % slots;
    interleaved_stereo[i * 2] = samples_[slot * 2];
    interleaved_stereo[i * 2 + 1] = samples_[slot * 2 + 1];
  }
  std::memset(interleaved_stereo + count * 2, 0, (frames - count) * 2 * sizeof(int16_t));
  read_.store((read + count) % slots, std::memory_order_release);
  return count;
}

size_t AudioRing::queued_frames() const {
  const size_t slots = samples_.size() / 2;
  return (write_.load(std::memory_order_acquire) + slots - read_.load(std::memory_order_acquire)) %
         slots;
}

}  // namespace host
