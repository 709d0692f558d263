// A single-producer, single-consumer ring of 16-bit stereo frames between the machine's thread
// (which writes) and the audio device's thread (which reads). Lock-free: each side owns one
// index and publishes it with release ordering. A full ring drops what does not fit; an empty
// one reads as silence.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

class AudioRing {
 public:
  // Room for capacity_frames frames.
  explicit AudioRing(size_t capacity_frames);

  // Producer: appends up to `frames` frames; returns how many fit.
  size_t Write(const int16_t* interleaved_stereo, size_t frames);
  // Consumer: fills `frames` frames, the missing ones with silence; returns how many were real.
  size_t Read(int16_t* interleaved_stereo, size_t frames);
  // Frames written and not yet read (either side; exact on the producer's).
  size_t queued_frames() const;
  size_t capacity_frames() const { return samples_.size() / 2 - 1; }

 private:
  std::vector<int16_t> samples_;  // one slot stays free to tell full from empty
  std::atomic<size_t> write_{0};  // frame index, owned by the producer
  std::atomic<size_t> read_{0};   // frame index, owned by the consumer
};

}  // namespace host
